# Embeds every page script (page_scripts/js/*.js) into the core library as C++ string data. The file is
# regenerated whenever a script changes, and a new script only needs a CMake re-run (globbed).

file(GLOB CORVANTA_PAGE_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/page_scripts/js/*.js)
list(SORT CORVANTA_PAGE_SCRIPTS)
set(CORVANTA_EMBEDDED_SCRIPTS_CPP ${CMAKE_BINARY_DIR}/generated/page_scripts/embedded_scripts.cpp)

add_custom_command(
  OUTPUT ${CORVANTA_EMBEDDED_SCRIPTS_CPP}
  COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${CORVANTA_EMBEDDED_SCRIPTS_CPP}"
          "-DSCRIPTS=${CORVANTA_PAGE_SCRIPTS}"
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/write_embedded_scripts.cmake
  DEPENDS ${CORVANTA_PAGE_SCRIPTS} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/write_embedded_scripts.cmake
  COMMENT "Embedding page scripts"
  VERBATIM)

target_sources(corvanta_page_scripts PRIVATE ${CORVANTA_EMBEDDED_SCRIPTS_CPP})
