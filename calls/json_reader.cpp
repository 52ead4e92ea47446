#include "calls/json_reader.hpp"

#include <iterator>
#include <memory>
#include <unordered_set>

namespace corvanta::calls {

namespace {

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

// Walks the text for the library's reader and keeps count of what it has taken, so that a fault
// the builder finds (a repeated key, nesting too deep) can name its place too.
class CountingIterator {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator() = default;
    CountingIterator(const char* at, const char* begin, std::size_t* taken)
        : m_at(at), m_begin(begin), m_taken(taken) {}

    reference operator*() const { return *m_at; }
    CountingIterator& operator++() {
        ++m_at;
        *m_taken = static_cast<std::size_t>(m_at - m_begin);
        return *this;
    }
    CountingIterator operator++(int) {
        auto before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CountingIterator& other) const { return m_at == other.m_at; }

  private:
    const char* m_at = nullptr;
    const char* m_begin = nullptr;
    std::size_t* m_taken = nullptr;
};

// Builds the value from the library's events, members in the order written. Objects grow by
// appending, with a key set only once they are large, so a hostile object of many keys costs
// neither quadratic time nor a second copy of every small object's keys.
class Builder final : public nlohmann::json_sax<Json> {
  public:
    explicit Builder(const std::size_t& taken) : m_taken(taken) {}

    bool null() override { return add(Json(nullptr)); }
    bool boolean(bool value) override { return add(Json(value)); }
    bool number_integer(number_integer_t value) override { return add(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return add(Json(value)); }
    bool number_float(number_float_t value, const string_t&) override { return add(Json(value)); }
    bool string(string_t& value) override { return add(Json(std::move(value))); }
    bool binary(binary_t& value) override { return add(Json::binary(std::move(value))); }
    bool start_object(std::size_t) override { return open(Json::object()); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_array() override { return close(); }
    bool key(string_t& key) override;
    bool parse_error(std::size_t position, const std::string&, const Json::exception& ex) override;

    Json take() { return std::move(m_root); }
    // The fault's description and where the reader was; empty when there was none.
    const std::string& fault() const { return m_fault; }
    std::size_t fault_position() const { return m_fault_position; }

  private:
    struct Open {
        Json* value;
        std::string key;                                       // of the member whose value comes next
        std::unique_ptr<std::unordered_set<std::string>> keys; // once the object is large
    };
    static constexpr std::size_t kKeySetFrom = 16;

    bool add(Json value);
    bool open(Json container);
    bool close() {
        m_open.pop_back();
        return true;
    }
    bool fail(std::string fault, std::size_t position) {
        m_fault = std::move(fault);
        m_fault_position = position;
        return false;
    }
    bool seen(Open& object, const std::string& key);

    const std::size_t& m_taken;
    Json m_root;
    std::vector<Open> m_open;
    std::string m_fault;
    std::size_t m_fault_position = 0;
};

Json* place(Json& container, std::string& key, Json value) {
    if (container.is_array()) {
        container.get_ref<Json::array_t&>().push_back(std::move(value));
        return &container.get_ref<Json::array_t&>().back();
    }
    // Appended, not inserted: the key was checked when it was read.
    auto& members = container.get_ref<Json::object_t&>();
    members.emplace_back(std::move(key), std::move(value));
    return &members.back().second;
}

bool Builder::add(Json value) {
    if (m_open.empty())
        m_root = std::move(value);
    else
        place(*m_open.back().value, m_open.back().key, std::move(value));
    return true;
}

bool Builder::open(Json container) {
    if (m_open.size() >= kMaxJsonDepth)
        return fail("recursion limit exceeded", m_taken);
    Json* value = &m_root;
    if (m_open.empty())
        m_root = std::move(container);
    else
        value = place(*m_open.back().value, m_open.back().key, std::move(container));
    m_open.push_back({value, {}, nullptr});
    return true;
}

bool Builder::seen(Open& object, const std::string& key) {
    const auto& members = object.value->get_ref<const Json::object_t&>();
    if (!object.keys && members.size() < kKeySetFrom) {
        for (const auto& member : members)
            if (member.first == key)
                return true;
        return false;
    }
    if (!object.keys) {
        object.keys = std::make_unique<std::unordered_set<std::string>>();
        for (const auto& member : members)
            object.keys->insert(member.first);
    }
    return !object.keys->insert(key).second;
}

bool Builder::key(string_t& key) {
    auto& object = m_open.back();
    if (seen(object, key))
        return fail("duplicate key `" + key + "`", m_taken);
    object.key = std::move(key);
    return true;
}

bool Builder::parse_error(std::size_t position, const std::string&, const Json::exception& ex) {
    // The library's text reads "[json.exception...] parse error at line 1, column 2: <what>".
    std::string_view what = ex.what();
    size_t colon = what.find(": ");
    return fail(std::string(colon == std::string_view::npos ? what : what.substr(colon + 2)), position);
}

} // namespace

Result<Json> read_json(std::string_view text) {
    std::size_t taken = 0;
    Builder builder(taken);
    const char* begin = text.data();
    Json::sax_parse(CountingIterator(begin, begin, &taken),
                    CountingIterator(begin + text.size(), begin, &taken), &builder);
    if (!builder.fault().empty())
        return Error::invalid(builder.fault() + position_text(text, builder.fault_position()));
    return builder.take();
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

} // namespace corvanta::calls
