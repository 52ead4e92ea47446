#pragma once
// Typed reads out of JSON values from outside: command arguments, window options, event targets.
// One phrasing for every error, in the style of a JSON reader:
//   "invalid type: string \"x\", expected a boolean", "missing field `x`".
// Never throws.
//
//   json::MemberReader members(value);
//   auto x = TRY(members.required<double>("x", json::read_f64));
//   auto state = TRY(members.optional<std::string>("state", json::read_string));

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "support/json.hpp"

namespace corvanta::json {

// "string \"x\"", "integer `5`", "floating point `1.5`", "boolean `true`", "null", "map", "sequence".
std::string describe(const Json& value);

Error invalid_type(const Json& value, std::string_view expected);
Error invalid_value(const Json& value, std::string_view expected);
Error missing_field(std::string_view key);
// "unknown variant `x`, expected `a` or `b`" / "expected one of `a`, `b`, `c`".
Error unknown_variant(std::string_view text, std::span<const std::string_view> variants);
Error unknown_variant(std::string_view text, std::initializer_list<std::string_view> variants);

// A reader of one type. Its error message is the detail a caller may wrap.
template <typename T> using Read = std::function<Result<T>(const Json&)>;

Result<bool> read_bool(const Json& value);
Result<std::string> read_string(const Json& value);
// Any finite JSON number, integers included. A page's JSON holds no infinities; values built in
// memory may.
Result<double> read_f64(const Json& value);
// Integers of any JSON number form that holds a whole value, range checked.
Result<std::uint8_t> read_u8(const Json& value);
Result<std::uint32_t> read_u32(const Json& value);
Result<std::int32_t> read_i32(const Json& value);
Result<std::int64_t> read_i64(const Json& value);
Result<std::uint64_t> read_u64(const Json& value);
// The value as it is.
Result<Json> read_any(const Json& value);
// An array, each element read with `read`.
template <typename T>
Result<std::vector<T>> read_sequence(const Json& value, Result<T> (*read)(const Json&)) {
    if (!value.is_array())
        return invalid_type(value, "a sequence");
    std::vector<T> items;
    items.reserve(value.size());
    for (const auto& element : value)
        items.push_back(TRY(read(element)));
    return items;
}

// A record of named fields, as a JSON reader takes a struct: either a map, whose known members are
// read in the map's order (others are ignored) before the first missing required field is named,
// or a sequence of exactly one value per field in field order. `name` is how errors call the
// record ("struct PhysicalSize"). Null optional fields are absent: `read_field` gets only present
// values, with the field's index.
struct RecordField {
    std::string_view key;
    bool required = true;
};
Status read_record(const Json& value, std::string_view name, std::span<const RecordField> fields,
                   const std::function<Status(std::size_t index, const Json& field)>& read_field);

// An enum value named by its variant: a string (the name alone) or a map with a single key, the
// name, holding the variant's content. `content` is null for the name-alone form.
struct Variant {
    std::size_t index = 0;
    const Json* content = nullptr;
};
Result<Variant> read_variant(const Json& value, std::span<const std::string_view> names);
// A variant that carries a value: only the map form.
Result<Variant> read_newtype_variant(const Json& value, std::span<const std::string_view> names);
// A variant without a value: the name alone, or a map whose content is null.
Result<std::size_t> read_unit_variant(const Json& value, std::span<const std::string_view> names);

// Named members of an object, each read with its type's reader. Any value other than an object
// has no members. How a missing member and a failed read are told is up to the subclass: here a
// JSON reader's "missing field `x`" and the read's own error.
class MemberReader {
  public:
    explicit MemberReader(const Json& value) : m_object(value.is_object() ? &value : nullptr) {}
    virtual ~MemberReader() = default;

    template <typename T> Result<T> required(std::string_view key, const Read<T>& read) const {
        const Json* value = TRY(member(key));
        if (!value)
            return missing(key);
        return convert(key, *value, read);
    }
    template <typename T> Result<T> required(std::string_view key, Result<T> (*read)(const Json&)) const {
        return required<T>(key, Read<T>(read));
    }

    // Absent and null are the same.
    template <typename T> Result<std::optional<T>> optional(std::string_view key, const Read<T>& read) const {
        const Json* value = TRY(member(key));
        if (!value || value->is_null())
            return std::optional<T>();
        auto converted = TRY(convert(key, *value, read));
        return std::optional<T>(std::move(converted));
    }
    template <typename T>
    Result<std::optional<T>> optional(std::string_view key, Result<T> (*read)(const Json&)) const {
        return optional<T>(key, Read<T>(read));
    }

  protected:
    // The member under `key`, null when absent.
    virtual Result<const Json*> member(std::string_view key) const;
    virtual Error missing(std::string_view key) const { return missing_field(key); }
    virtual Error failed(std::string_view /*key*/, Error error) const { return error; }

  private:
    template <typename T>
    Result<T> convert(std::string_view key, const Json& value, const Read<T>& read) const {
        auto converted = read(value);
        if (!converted.ok())
            return failed(key, converted.take_error());
        return std::move(converted).value();
    }

    const Json* m_object;
};

} // namespace corvanta::json
