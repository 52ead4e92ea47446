# Builds one library per core folder from the table of floors: each links the floors the table
# names below it, so what it may use comes with them and nothing above it is on its link line.
# Each library exposes only its own folder: its include root in the build tree holds one link, to
# that folder, so a source sees its own floor and the floors below it, and an include that runs
# back up does not compile. Folders named platform/* and base have targets of their own
# (corvanta_native, corvanta_base).

function(corvanta_floor_target folder out)
  if(folder STREQUAL "platform/interface")
    set(${out} corvanta_native PARENT_SCOPE)
  else()
    string(REPLACE "/" "_" _name "${folder}")
    set(${out} corvanta_${_name} PARENT_SCOPE)
  endif()
endfunction()

function(corvanta_core_floors table)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
  file(STRINGS ${table} _lines)
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "#.*" "" _line "${_line}")
    if(NOT _line MATCHES "^([^:]+):(.*)$")
      continue()
    endif()
    string(STRIP "${CMAKE_MATCH_1}" _folder)
    separate_arguments(_below UNIX_COMMAND "${CMAKE_MATCH_2}")
    if(_folder STREQUAL "base" OR _folder MATCHES "^platform/")
      continue()
    endif()
    corvanta_floor_target(${_folder} _target)
    file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${_folder}/*.cpp)
    # The entry point and the studio address belong to each executable, not to the library.
    list(FILTER _sources EXCLUDE REGEX "/(app/main|config/studio_address)\\.cpp$")
    # What differs between platforms is in <name>_macos.cpp and <name>_linux.cpp; the build picks
    # this platform's, so no core source chooses with the preprocessor.
    if(APPLE)
      list(FILTER _sources EXCLUDE REGEX "_linux\\.cpp$")
    else()
      list(FILTER _sources EXCLUDE REGEX "_macos\\.cpp$")
    endif()
    add_library(${_target} STATIC ${_sources})
    set(_root ${CMAKE_BINARY_DIR}/floors/${_target})
    get_filename_component(_parent ${_root}/${_folder} DIRECTORY)
    file(MAKE_DIRECTORY ${_parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${_folder} ${_root}/${_folder} SYMBOLIC)
    target_include_directories(${_target} PUBLIC ${_root})
    foreach(_floor IN LISTS _below)
      corvanta_floor_target(${_floor} _floor_target)
      target_link_libraries(${_target} PUBLIC ${_floor_target})
    endforeach()
  endforeach()
endfunction()
