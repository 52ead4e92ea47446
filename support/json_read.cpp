#include "support/json_read.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

namespace corvanta::json {
namespace {

// A text as a JSON reader's messages quote it: escapes for quotes, backslashes and controls.
std::string quote(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u{%x}", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

// Signed or unsigned integer value, widened so the range checks are plain comparisons.
struct Integer {
    bool negative;
    std::uint64_t magnitude;
};

std::optional<Integer> as_integer(const Json& v) {
    if (v.is_number_unsigned())
        return Integer{false, v.get<std::uint64_t>()};
    if (v.is_number_integer()) {
        auto i = v.get<std::int64_t>();
        if (i < 0)
            return Integer{true, static_cast<std::uint64_t>(-(i + 1)) + 1};
        return Integer{false, static_cast<std::uint64_t>(i)};
    }
    return std::nullopt;
}

template <typename T> Result<T> read_integer(const Json& v, std::string_view expected) {
    auto i = as_integer(v);
    if (!i)
        return invalid_type(v, expected);
    using Limits = std::numeric_limits<T>;
    bool fits = i->negative ? Limits::is_signed && i->magnitude - 1 <= std::uint64_t(-(Limits::min() + 1))
                            : i->magnitude <= std::uint64_t(Limits::max());
    if (!fits)
        return invalid_value(v, expected);
    return i->negative ? static_cast<T>(-static_cast<std::int64_t>(i->magnitude - 1) - 1)
                       : static_cast<T>(i->magnitude);
}

} // namespace

std::string describe(const Json& v) {
    using T = Json::value_t;
    switch (v.type()) {
    case T::null:
        return "null";
    case T::boolean:
        return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case T::number_integer:
        return "integer `" + std::to_string(v.get<std::int64_t>()) + "`";
    case T::number_unsigned:
        return "integer `" + std::to_string(v.get<std::uint64_t>()) + "`";
    case T::number_float: {
        double d = v.get<double>();
        if (std::isnan(d))
            return "floating point `NaN`";
        if (std::isinf(d))
            return d > 0 ? "floating point `inf`" : "floating point `-inf`";
        return "floating point `" + v.dump() + "`";
    }
    case T::string:
        return "string " + quote(v.get_ref<const std::string&>());
    case T::object:
        return "map";
    case T::array:
        return "sequence";
    case T::binary:
        return "byte array";
    case T::discarded:
        return "invalid JSON";
    }
    return "unknown value";
}

Error invalid_type(const Json& v, std::string_view expected) {
    return Error::invalid("invalid type: " + describe(v) + ", expected " + std::string(expected));
}

Error invalid_value(const Json& v, std::string_view expected) {
    return Error::invalid("invalid value: " + describe(v) + ", expected " + std::string(expected));
}

Error missing_field(std::string_view key) {
    return Error::invalid("missing field `" + std::string(key) + "`");
}

Error unknown_variant(std::string_view text, std::span<const std::string_view> variants) {
    std::string list;
    for (std::size_t i = 0; i < variants.size(); ++i) {
        if (i > 0)
            list += variants.size() == 2 ? " or " : ", ";
        list += "`" + std::string(variants[i]) + "`";
    }
    std::string expected = variants.size() > 2 ? "one of " + list : list;
    return Error::invalid("unknown variant `" + std::string(text) + "`, expected " + expected);
}

Error unknown_variant(std::string_view text, std::initializer_list<std::string_view> variants) {
    return unknown_variant(text, std::span<const std::string_view>(variants.begin(), variants.size()));
}

Result<bool> read_bool(const Json& v) {
    if (!v.is_boolean())
        return invalid_type(v, "a boolean");
    return v.get<bool>();
}

Result<std::string> read_string(const Json& v) {
    if (!v.is_string())
        return invalid_type(v, "a string");
    return v.get<std::string>();
}

Result<double> read_f64(const Json& v) {
    if (!v.is_number())
        return invalid_type(v, "f64");
    double d = v.get<double>();
    if (!std::isfinite(d))
        return invalid_value(v, "a finite f64");
    return d;
}

Result<std::uint8_t> read_u8(const Json& v) {
    return read_integer<std::uint8_t>(v, "u8");
}
Result<std::uint32_t> read_u32(const Json& v) {
    return read_integer<std::uint32_t>(v, "u32");
}
Result<std::int32_t> read_i32(const Json& v) {
    return read_integer<std::int32_t>(v, "i32");
}
Result<std::uint64_t> read_u64(const Json& v) {
    return read_integer<std::uint64_t>(v, "u64");
}

Result<Json> read_any(const Json& v) {
    return v;
}

Result<const Json*> MemberReader::member(std::string_view key) const {
    if (!m_object)
        return static_cast<const Json*>(nullptr);
    auto it = m_object->find(key);
    return it == m_object->end() ? nullptr : &*it;
}

} // namespace corvanta::json
