/*
 * Reads typed values out of parsed JSON and reports mismatches as errors. Scalars are checked by
 * kind before they are fetched, since fetching the wrong kind could throw or silently convert, and
 * the integer readers share one widened form for their range checks. Records and variants only
 * pick out the parts and leave the content to the caller, through a callback or as a pointer into
 * the value read. The type and value errors share one description of the offending value, so their
 * wording stays the same across readers.
 */
#include "support/json_read.hpp"

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace corvanta::json {
namespace {

// A text as a JSON reader's messages quote it: escapes for quotes, backslashes and controls.
std::string quote(const std::string& s) {
    std::string out = "\"";
    // Unsigned, so UTF-8 bytes from 0x80 up do not pass for controls in the comparison below.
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
    // Asked first because the integer test below is also true for unsigned values, and fetching
    // those as int64 would spoil values above its maximum.
    if (v.is_number_unsigned())
        return Integer{false, v.get<std::uint64_t>()};
    if (v.is_number_integer()) {
        auto i = v.get<std::int64_t>();
        // Adding one before negating avoids overflow for the lowest int64: the negation gives 2^63
        // - 1, and the last + 1 makes it 2^63.
        if (i < 0)
            return Integer{true, static_cast<std::uint64_t>(-(i + 1)) + 1};
        return Integer{false, static_cast<std::uint64_t>(i)};
    }
    // A number stored as floating point ends here too, even a whole one such as 5.0.
    return std::nullopt;
}

template <typename T> Result<T> read_integer(const Json& v, std::string_view expected) {
    auto i = as_integer(v);
    if (!i)
        return invalid_type(v, expected);
    using Limits = std::numeric_limits<T>;
    // Negative magnitudes are compared less one because a signed minimum has no positive twin: for
    // int32, -2147483648 gives 2147483647 on both sides. Unsigned types refuse any negative value.
    bool fits = i->negative ? Limits::is_signed && i->magnitude - 1 <= std::uint64_t(-(Limits::min() + 1))
                            : i->magnitude <= std::uint64_t(Limits::max());
    if (!fits)
        return invalid_value(v, expected);
    // Negating the magnitude less one, then subtracting one, stays in range even for the lowest
    // int64: a magnitude of 5 becomes -4, then -5.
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
        // NaN and the infinities are handled apart because dump writes null for them.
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
    // Integers count as numbers here; those above 2^53 may be rounded to a nearby double.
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
Result<std::int64_t> read_i64(const Json& v) {
    return read_integer<std::int64_t>(v, "i64");
}
Result<std::uint64_t> read_u64(const Json& v) {
    return read_integer<std::uint64_t>(v, "u64");
}

Result<Json> read_any(const Json& v) {
    return v;
}

// The callback runs as fields are met, so a failure can come after earlier fields have already
// been handed over.
Status read_record(const Json& value, std::string_view name, std::span<const RecordField> fields,
                   const std::function<Status(std::size_t, const Json&)>& read_field) {
    // Shared by both forms, so that null means absent only for optional fields; a required field
    // passes its null on to the callback.
    auto present = [&](std::size_t i, const Json& field) -> Status {
        if (field.is_null() && !fields[i].required)
            return {};
        return read_field(i, field);
    };
    if (value.is_array()) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            // A short array fails even when the missing field is optional, and only after the
            // fields before it were read: one value for two fields reports length 1.
            if (i >= value.size())
                return Error::invalid("invalid length " + std::to_string(i) + ", expected " +
                                      std::string(name) + " with " + std::to_string(fields.size()) +
                                      " elements");
            TRY_STATUS(present(i, value[i]));
        }
        if (value.size() > fields.size())
            return Error::invalid("invalid length " + std::to_string(value.size()) +
                                  ", expected fewer elements in array");
        return {};
    }
    if (!value.is_object())
        return invalid_type(value, name);
    std::vector<bool> seen(fields.size(), false);
    for (const auto& [key, field] : value.items()) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].key != key)
                continue;
            // Set for null too, so a required field given as null is judged by the callback and
            // not called missing.
            seen[i] = true;
            TRY_STATUS(present(i, field));
        }
    }
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (!seen[i] && fields[i].required)
            return missing_field(fields[i].key);
    return {};
}

Result<Variant> read_variant(const Json& value, std::span<const std::string_view> names) {
    std::string_view name;
    const Json* content = nullptr;
    if (value.is_string()) {
        name = value.get_ref<const std::string&>();
    } else if (value.is_object()) {
        // An empty object fails here too, before its first member is touched below.
        if (value.size() != 1)
            return invalid_value(value, "map with a single key");
        name = value.begin().key();
        // Points into the value passed in, so the returned Variant must not outlive it.
        content = &value.begin().value();
    } else {
        return invalid_type(value, "string or map");
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return Variant{i, content};
    return unknown_variant(name, names);
}

Result<Variant> read_newtype_variant(const Json& value, std::span<const std::string_view> names) {
    auto variant = TRY(read_variant(value, names));
    // A null content still counts as present: the pointer is then set and refers to a JSON null.
    if (!variant.content)
        return Error::invalid("invalid type: unit variant, expected newtype variant");
    return variant;
}

Result<std::size_t> read_unit_variant(const Json& value, std::span<const std::string_view> names) {
    auto variant = TRY(read_variant(value, names));
    if (variant.content && !variant.content->is_null())
        return invalid_type(*variant.content, "unit");
    return variant.index;
}

// This version never fails; the Result return leaves room for overrides that do. The pointer
// refers into the object given at construction, which must outlive the reader.
Result<const Json*> MemberReader::member(std::string_view key) const {
    // A value that is no object was stored as null, so lookups find nothing and required members
    // are reported missing.
    if (!m_object)
        return static_cast<const Json*>(nullptr);
    auto it = m_object->find(key);
    return it == m_object->end() ? nullptr : &*it;
}

} // namespace corvanta::json
