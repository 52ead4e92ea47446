/*
 * Turns page text into a JSON value or an error that carries a position. read_json first scans the
 * raw text for nesting, then lets the library parse it through Reader, which records a failure
 * instead of throwing; position_text turns the offset from either step into a line and column.
 */
#include "bridge/json_reader.hpp"

namespace corvanta::bridge {

namespace {

using Json = nlohmann::json;

std::string position_text(std::string_view text, size_t offset) {
    size_t line = 1, column = 0;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    return " at line " + std::to_string(line) + " column " + std::to_string(column);
}

// Finds where the nesting first goes deeper than the limit, skipping string contents.
std::optional<size_t> too_deep_at(std::string_view text) {
    int depth = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets behind it stay uncounted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            // Depth 128 passes and the 129th open bracket is refused. The offset includes the
            // bracket itself, so 129 brackets in a row report column 129.
            if (++depth > kMaxJsonDepth)
                return i + 1;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

// Builds the value like the library's own reader but keeps the failure instead of throwing.
class Reader : public nlohmann::detail::json_sax_dom_parser<Json> {
  public:
    explicit Reader(Json& result) : json_sax_dom_parser(result, false) {}

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        m_failed = true;
        m_position = position;
        // The library's text reads "[json.exception...] parse error at line 1, column 2: <what>".
        std::string_view what = ex.what();
        // Cuts the prefix at the first colon followed by a space; a text without one is kept
        // whole.
        size_t colon = what.find(": ");
        m_description = std::string(colon == std::string_view::npos ? what : what.substr(colon + 2));
        // False tells the parser to stop, so the first failure is the one kept.
        return false;
    }

    bool failed() const { return m_failed; }
    size_t position() const { return m_position; }
    const std::string& description() const { return m_description; }

  private:
    bool m_failed = false;
    size_t m_position = 0;
    std::string m_description;
};

} // namespace

Result<Json> read_json(std::string_view text) {
    if (auto at = too_deep_at(text))
        return Error::invalid("recursion limit exceeded" + position_text(text, *at));
    Json result;
    Reader reader(result);
    // The final argument makes trailing content an error: "1 2" fails instead of yielding 1.
    Json::sax_parse(text.begin(), text.end(), &reader, nlohmann::detail::input_format_t::json, true);
    if (reader.failed()) {
        return Error::invalid(reader.description() + position_text(text, reader.position()));
    }
    return result;
}

std::string bytes_json_array(const std::vector<std::uint8_t>& bytes) {
    std::string out = "[";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i)
            out += ',';
        out += std::to_string(bytes[i]);
    }
    return out + "]";
}

} // namespace corvanta::bridge
