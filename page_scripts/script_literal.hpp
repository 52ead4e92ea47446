#pragma once
// JSON text written into an evaluated script as a literal. A literal is read as script, not as
// JSON: an object member named "__proto__" (in any escaped spelling) would set the object's
// prototype instead of becoming a member. Such keys are written as computed keys, which give the
// own member JSON.parse gives; everything else stays as it is.

#include <string>
#include <string_view>

namespace corvanta::page_scripts {

// `json_text` must be valid JSON text.
std::string script_literal(std::string_view json_text);

} // namespace corvanta::page_scripts
