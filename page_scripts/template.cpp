/*
 * Fills page-script templates in one forward pass, copying plain text and putting stored script
 * text in place of each placeholder. TemplateValues holds that text in its final form: JSON values
 * become expressions when they are added, so render_template only looks names up and appends.
 * Values have to be added before rendering, and a placeholder without one ends it with an error
 * instead of partial output.
 */
#include "page_scripts/template.hpp"

namespace corvanta::page_scripts {

namespace {

constexpr std::string_view kOpening = "__TEMPLATE_";
constexpr std::string_view kClosing = "__";

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Length of the placeholder name starting at `text`, or 0 when no well-formed name ends in "__".
std::size_t name_length(std::string_view text) {
    // Takes runs of name characters joined by single underscores. For "event_id__" the first run
    // stops at 5, where "_i" is no closing, so the underscore is stepped over and the second run
    // returns 8. A leading underscore, a capital or a missing "__" gives 0.
    std::size_t i = 0;
    while (i < text.size()) {
        if (!is_name_char(text[i]))
            return 0;
        while (i < text.size() && is_name_char(text[i]))
            ++i;
        if (text.substr(i, kClosing.size()) == kClosing)
            return i;
        if (i < text.size() && text[i] == '_')
            ++i;
    }
    return 0;
}

} // namespace

TemplateValues& TemplateValues::value(std::string name, const Json& value) {
    return value_text(std::move(name), json_text(value));
}

TemplateValues& TemplateValues::value_text(std::string name, std::string_view json) {
    // A name given twice keeps the later text.
    m_replacements.insert_or_assign(std::move(name), json_parse_expression(json));
    return *this;
}

TemplateValues& TemplateValues::raw(std::string name, std::string script_text) {
    m_replacements.insert_or_assign(std::move(name), std::move(script_text));
    return *this;
}

const std::string* TemplateValues::find(std::string_view name) const {
    const auto it = m_replacements.find(name);
    return it == m_replacements.end() ? nullptr : &it->second;
}

Result<std::string> render_template(std::string_view source, const TemplateValues& values) {
    std::string out;
    out.reserve(source.size());
    std::size_t pos = 0;
    while (pos < source.size()) {
        const std::size_t start = source.find(kOpening, pos);
        if (start == std::string_view::npos)
            break;
        const std::size_t name_start = start + kOpening.size();
        const std::size_t length = name_length(source.substr(name_start));
        if (length == 0) {
            // An opening without a well-formed name is ordinary text: it is copied, and the search
            // goes on behind it.
            out.append(source.substr(pos, name_start - pos));
            pos = name_start;
            continue;
        }
        const std::string_view name = source.substr(name_start, length);
        const std::string* replacement = values.find(name);
        if (!replacement)
            return Error::internal("template placeholder `" + std::string(name) + "` has no value");
        out.append(source.substr(pos, start - pos));
        out.append(*replacement);
        // In "x(__TEMPLATE_id__)" this is 13 + 2 + 2 = 17, the index of the closing parenthesis.
        pos = name_start + length + kClosing.size();
    }
    out.append(source.substr(pos));
    return out;
}

std::string json_parse_expression(std::string_view json_text) {
    std::string out = "JSON.parse('";
    out.reserve(json_text.size() + 16);
    for (const char c : json_text) {
        // Line breaks are legal whitespace in JSON text but would end the script's string literal.
        if (c == '\n') {
            out.append("\\n");
            continue;
        }
        if (c == '\r') {
            out.append("\\r");
            continue;
        }
        // The text is read twice, first as a string literal and then by JSON.parse, so the
        // backslash of a JSON escape must be doubled to survive the first reading.
        if (c == '\\' || c == '\'')
            out.push_back('\\');
        out.push_back(c);
    }
    out.append("')");
    return out;
}

std::string json_text(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace corvanta::page_scripts
