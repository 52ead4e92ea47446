# The bundle's identifier, version and name, read from the configuration record's source so that
# the Info.plist, the desktop entry and the record cannot drift apart. Sets
# CORVANTA_BUNDLE_IDENTIFIER, CORVANTA_BUNDLE_VERSION and CORVANTA_DISPLAY_NAME; a record whose
# shape moved stops the configuration.

function(corvanta_record_text file pattern out)
  file(STRINGS ${file} _lines REGEX "${pattern} = \"[^\"]+\"")
  list(LENGTH _lines _count)
  if(NOT _count EQUAL 1)
    message(FATAL_ERROR "cannot read '${pattern}' from ${file}: found ${_count} lines")
  endif()
  string(REGEX REPLACE ".*${pattern} = \"([^\"]+)\".*" "\\1" _value "${_lines}")
  set(${out} "${_value}" PARENT_SCOPE)
endfunction()

corvanta_record_text(${CMAKE_CURRENT_LIST_DIR}/../config/configuration.cpp "record\\.identifier"
                     CORVANTA_BUNDLE_IDENTIFIER)
corvanta_record_text(${CMAKE_CURRENT_LIST_DIR}/../config/package_identity.hpp "version_text"
                     CORVANTA_BUNDLE_VERSION)
corvanta_record_text(${CMAKE_CURRENT_LIST_DIR}/../config/package_identity.hpp "display_name"
                     CORVANTA_DISPLAY_NAME)
