#include "web_extension/envelope_key.hpp"

#include <nlohmann/json.hpp>

namespace corvanta::web_extension {

namespace {

constexpr const char* k_key_member = "__NUVET_INVOKE_KEY__";

// Tracks the nesting depth and stops the parse (by returning false) once the key member has been
// judged. The parser keeps its own explicit stack, so deep nesting costs no native stack.
class KeyFinder final : public nlohmann::json_sax<nlohmann::json> {
  public:
    explicit KeyFinder(std::string_view key) : m_key(key) {}
    bool accepted = false;

    bool null() override { return scalar(); }
    bool boolean(bool) override { return scalar(); }
    bool number_integer(number_integer_t) override { return scalar(); }
    bool number_unsigned(number_unsigned_t) override { return scalar(); }
    bool number_float(number_float_t, const string_t&) override { return scalar(); }
    bool binary(binary_t&) override { return scalar(); }
    bool string(string_t& value) override {
        if (m_depth == 1 && m_at_key) {
            accepted = same_secret(value, m_key);
            return false;
        }
        return scalar();
    }
    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& name) override {
        if (m_depth == 1)
            m_at_key = name == k_key_member;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    // A value other than a string under the key member, or a top level that is not an object.
    bool scalar() { return !(m_depth == 0 || (m_depth == 1 && m_at_key)); }
    bool open(bool object) {
        if (m_depth == 0 && !object)
            return false;
        if (m_depth == 1 && m_at_key)
            return false;
        ++m_depth;
        return true;
    }
    bool close() {
        --m_depth;
        return m_depth > 0; // the top-level object ended without the key
    }

    std::string_view m_key;
    long m_depth = 0;
    bool m_at_key = false;
};

} // namespace

bool same_secret(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

bool carries_invoke_key(std::string_view text, std::string_view key) {
    if (key.empty())
        return false;
    KeyFinder finder(key);
    try {
        nlohmann::json::sax_parse(text.begin(), text.end(), &finder);
    } catch (...) {
        return false; // out of memory while reading a member name
    }
    return finder.accepted;
}

} // namespace corvanta::web_extension
