# Script mode: writes OUTPUT, a C++ file holding the text of every file in SCRIPTS as raw string
# literals, listed by file name.

set(_delimiter "corvanta_js")
set(_body "")
foreach(_script IN LISTS SCRIPTS)
  get_filename_component(_name "${_script}" NAME)
  file(READ "${_script}" _text)
  string(FIND "${_text}" ")${_delimiter}\"" _clash)
  if(NOT _clash EQUAL -1)
    message(FATAL_ERROR "${_name} contains the raw-string delimiter")
  endif()
  string(APPEND _body "    {\"${_name}\", R\"${_delimiter}(${_text})${_delimiter}\"},\n")
endforeach()

set(_content "// Generated from page_scripts/js/*.js at build time. Do not edit.
#include \"page_scripts/embedded_scripts.hpp\"

namespace corvanta::page_scripts {

namespace {
constexpr EmbeddedScript kScripts[] = {
${_body}};
} // namespace

std::span<const EmbeddedScript> embedded_scripts() { return kScripts; }

} // namespace corvanta::page_scripts
")

file(WRITE "${OUTPUT}" "${_content}")
