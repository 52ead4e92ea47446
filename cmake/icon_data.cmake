# The default window icon: icons/32x32.png decoded at build time into constant RGBA data that is
# compiled into the core library.

find_package(PNG REQUIRED)

add_executable(corvanta_icon_to_cpp ${PROJECT_SOURCE_DIR}/tools/icon_to_cpp.cpp)
target_link_libraries(corvanta_icon_to_cpp PRIVATE PNG::PNG)

set(CORVANTA_ICON_DATA ${CMAKE_BINARY_DIR}/generated/config/default_icon_data.cpp)
add_custom_command(
  OUTPUT ${CORVANTA_ICON_DATA}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/config
  COMMAND corvanta_icon_to_cpp ${PROJECT_SOURCE_DIR}/icons/32x32.png ${CORVANTA_ICON_DATA}
  DEPENDS corvanta_icon_to_cpp ${PROJECT_SOURCE_DIR}/icons/32x32.png
  COMMENT "Decoding the default window icon"
  VERBATIM)
target_sources(corvanta_config PRIVATE ${CORVANTA_ICON_DATA})
