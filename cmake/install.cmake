# What `cmake --install` puts where, in components:
#   program   the product executable
#   runtime   what every build of the program loads at run time (the web process extension,
#             installed by platform/gtk/web_extension)
#   desktop   the desktop entry, the icons, the AppStream metainfo and the manual page
#   e2e-program  (only when asked for) the fixture-address test build, under the product's name,
#             for the test package that scripts/package.sh builds and runs

# The name the desktop shows for the program, the one it runs under (CORVANTA_DISPLAY_NAME).
include(${PROJECT_SOURCE_DIR}/cmake/bundle_identity.cmake)
# GTK names the window's class after the program's name, capitalised (WM_CLASS instance
# "corvanta-studio", class "Corvanta-studio"); launchers match the entry to the window by it.
set(CORVANTA_WM_CLASS "Corvanta-studio")
# The package description of the program's identity, as the catalogue summary.
set(CORVANTA_SUMMARY "A Nuvet App")

set(_linux ${PROJECT_SOURCE_DIR}/packaging/linux)
configure_file(${_linux}/com.corvanta.studio.desktop ${CMAKE_BINARY_DIR}/packaging/com.corvanta.studio.desktop @ONLY)
configure_file(${_linux}/com.corvanta.studio.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/com.corvanta.studio.metainfo.xml @ONLY)

install(TARGETS corvanta-studio RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)

install(FILES ${CMAKE_BINARY_DIR}/packaging/com.corvanta.studio.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT desktop)
install(FILES ${CMAKE_BINARY_DIR}/packaging/com.corvanta.studio.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT desktop)
install(FILES ${_linux}/corvanta-studio.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT desktop)
foreach(_icon IN ITEMS "32x32.png;32x32" "128x128.png;128x128" "128x128@2x.png;256x256")
  list(GET _icon 0 _file)
  list(GET _icon 1 _size)
  install(FILES ${PROJECT_SOURCE_DIR}/icons/${_file} RENAME com.corvanta.studio.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}/apps COMPONENT desktop)
endforeach()
