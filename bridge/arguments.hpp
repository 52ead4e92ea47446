#pragma once
// Named command arguments taken from a call's payload, with the page-facing error texts.
//
//   ArgumentReader args(call);
//   auto label = TRY(args.required("label", parse_string));
//   auto delay = TRY(args.optional("delayMs", parse_u32));

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/call.hpp"

namespace corvanta::bridge {

// A converter from a JSON value to an argument type. Its error message is the detail of the
// argument error ("invalid type: string \"x\", expected u32").
template <typename T> using ArgumentParser = std::function<Result<T>(const Json&)>;

Result<std::string> parse_string(const Json& value);
Result<bool> parse_bool(const Json& value);
Result<std::uint32_t> parse_u32(const Json& value);
Result<std::int32_t> parse_i32(const Json& value);
Result<std::uint64_t> parse_u64(const Json& value);
Result<double> parse_f64(const Json& value);
Result<Json> parse_json(const Json& value);

// How a JSON reader names a value it did not expect: "string \"x\"", "integer `5`", "map".
std::string describe_unexpected(const Json& value);
// "invalid type: {unexpected}, expected {expected}".
Error invalid_type(const Json& value, std::string_view expected);

class ArgumentReader {
  public:
    // `command` is the command part, without the family.
    ArgumentReader(std::string command, const CallBody& body) : m_command(std::move(command)), m_body(body) {}
    explicit ArgumentReader(const Call& call) : ArgumentReader(call.command, call.body) {}

    template <typename T> Result<T> required(std::string_view key, const ArgumentParser<T>& parse) const {
        auto value = TRY(lookup(key));
        if (!value)
            return wrap(key, "command " + m_command + " missing required key " + std::string(key));
        return convert(key, *value, parse);
    }
    template <typename T> Result<T> required(std::string_view key, Result<T> (*parse)(const Json&)) const {
        return required<T>(key, ArgumentParser<T>(parse));
    }

    // Absent and null are the same.
    template <typename T>
    Result<std::optional<T>> optional(std::string_view key, const ArgumentParser<T>& parse) const {
        auto value = TRY(lookup(key));
        if (!value || (*value)->is_null())
            return std::optional<T>();
        auto converted = TRY(convert(key, *value, parse));
        return std::optional<T>(std::move(converted));
    }
    template <typename T>
    Result<std::optional<T>> optional(std::string_view key, Result<T> (*parse)(const Json&)) const {
        return optional<T>(key, ArgumentParser<T>(parse));
    }

    const std::string& command() const { return m_command; }

  private:
    // The value under `key`, none when absent; fails for a raw-bytes payload.
    Result<std::optional<const Json*>> lookup(std::string_view key) const;
    Error wrap(std::string_view key, const std::string& detail) const;

    template <typename T>
    Result<T> convert(std::string_view key, const Json* value, const ArgumentParser<T>& parse) const {
        auto converted = parse(*value);
        if (!converted.ok())
            return wrap(key, converted.error().message);
        return std::move(converted).value();
    }

    std::string m_command;
    const CallBody& m_body;
};

} // namespace corvanta::bridge
