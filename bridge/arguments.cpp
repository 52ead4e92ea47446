/*
 * Turns the JSON arguments of a call into C++ values, or into errors that say what was found and
 * what was expected. ArgumentReader::lookup finds the raw value for a key, the parse functions
 * check and convert one value, and wrap puts the key and the command name in front of a failure's
 * text. The parse functions know nothing of keys or commands, so their messages describe the value
 * alone. Failures here are returned as InvalidInput errors.
 */
#include "bridge/arguments.hpp"

#include <cmath>
#include <limits>

namespace corvanta::bridge {

namespace {

// For a value of the right type that is out of range; invalid_type is for the wrong type.
Error invalid_value(const Json& value, std::string_view expected) {
    return Error::invalid("invalid value: " + describe_unexpected(value) + ", expected " +
                          std::string(expected));
}

// Integers of any JSON number form that holds a whole value; range checked by the caller.
template <typename T> Result<T> parse_integer(const Json& value, std::string_view name) {
    // This test comes first because is_number_integer is also true for unsigned values, and
    // reading one above the int64 range as signed would change it. For u32, 4294967296 exceeds
    // 4294967295 and gives "invalid value: integer `4294967296`, expected u32".
    if (value.is_number_unsigned()) {
        auto n = value.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
            return invalid_value(value, name);
        return static_cast<T>(n);
    }
    if (value.is_number_integer()) {
        auto n = value.get<std::int64_t>();
        // The maximum is compared as unsigned so that it also works for u64, and n > 0 keeps
        // negatives out of that cast, where they would turn huge. For i32, -5 passes both tests;
        // for u32 it is below the minimum of 0.
        if (n < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            (n > 0 &&
             static_cast<std::uint64_t>(n) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
            return invalid_value(value, name);
        return static_cast<T>(n);
    }
    // Floating point numbers end up here too, so 3.0 is refused as an invalid type although it is
    // whole.
    return invalid_type(value, name);
}

} // namespace

std::string describe_unexpected(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "integer `" + value.dump() + "`";
    case Json::value_t::number_float:
        return "floating point `" + value.dump() + "`";
    case Json::value_t::string:
        // dump adds the quotes and escapes. With the replace handler, invalid UTF-8 becomes a
        // replacement character; the default handler would throw while an error is being built.
        return "string " + value.dump(-1, ' ', false, Json::error_handler_t::replace);
    case Json::value_t::array:
        return "sequence";
    case Json::value_t::object:
        return "map";
    default:
        return "byte array";
    }
}

Error invalid_type(const Json& value, std::string_view expected) {
    return Error::invalid("invalid type: " + describe_unexpected(value) + ", expected " +
                          std::string(expected));
}

Result<std::string> parse_string(const Json& value) {
    if (!value.is_string())
        return invalid_type(value, "a string");
    return value.get<std::string>();
}

Result<bool> parse_bool(const Json& value) {
    if (!value.is_boolean())
        return invalid_type(value, "a boolean");
    return value.get<bool>();
}

Result<std::uint32_t> parse_u32(const Json& value) {
    return parse_integer<std::uint32_t>(value, "u32");
}
Result<std::int32_t> parse_i32(const Json& value) {
    return parse_integer<std::int32_t>(value, "i32");
}
Result<std::uint64_t> parse_u64(const Json& value) {
    return parse_integer<std::uint64_t>(value, "u64");
}

Result<double> parse_f64(const Json& value) {
    // Integers are accepted as well and converted; beyond 2^53 they may be rounded.
    if (!value.is_number())
        return invalid_type(value, "f64");
    return value.get<double>();
}

Result<Json> parse_json(const Json& value) {
    return value;
}

// Has three outcomes: an error for a bytes payload, an empty optional when the payload is not an
// object or lacks the key, and otherwise a pointer to the value. A key that is present with null
// yields a pointer to that null, so callers can tell it from an absent key. The pointer refers
// into m_body and must not outlive it.
Result<std::optional<const Json*>> ArgumentReader::lookup(std::string_view key) const {
    if (std::holds_alternative<Bytes>(m_body))
        return wrap(key, "command " + m_command + " expected a value for key " + std::string(key) +
                             " but the IPC call used a bytes payload");
    const Json& payload = std::get<Json>(m_body);
    if (!payload.is_object())
        return std::optional<const Json*>();
    auto it = payload.find(key);
    if (it == payload.end())
        return std::optional<const Json*>();
    return std::optional<const Json*>(&*it);
}

// With key label and command title the text begins "invalid args `label` for command `title`: ",
// followed by the detail.
Error ArgumentReader::wrap(std::string_view key, const std::string& detail) const {
    return Error::invalid("invalid args `" + std::string(key) + "` for command `" + m_command +
                          "`: " + detail);
}

} // namespace corvanta::bridge
