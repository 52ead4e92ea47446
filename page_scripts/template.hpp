#pragma once
// The one renderer for page-script templates. A template names its placeholders as
// __TEMPLATE_<name>__ (lower case, digits, single underscores). A value placeholder becomes a
// JSON.parse('…') expression of the value's JSON text; a raw placeholder takes script text as is.

#include <map>
#include <string>
#include <string_view>

#include "support/json.hpp"

#include "base/result.hpp"

namespace corvanta::page_scripts {

class TemplateValues {
  public:
    TemplateValues& value(std::string name, const Json& value);
    // For JSON text the caller already holds (for example a target received from the page).
    TemplateValues& value_text(std::string name, std::string_view json_text);
    TemplateValues& raw(std::string name, std::string script_text);

    const std::string* find(std::string_view name) const;

  private:
    std::map<std::string, std::string, std::less<>> m_replacements;
};

// Every placeholder of `source` must have a value; each is replaced once, without rescanning the
// inserted text.
Result<std::string> render_template(std::string_view source, const TemplateValues& values);

// JSON.parse('…') around `json_text`, with its backslashes and apostrophes escaped.
std::string json_parse_expression(std::string_view json_text);

// JSON text of a value; invalid UTF-8 in strings is replaced rather than failing.
std::string json_text(const Json& value);

} // namespace corvanta::page_scripts
