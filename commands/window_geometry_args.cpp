/*
 * Turns the JSON a page sends for sizes, positions and pixel lengths into typed values. The outer
 * key picks the physical or logical alternative, and the content under it is read with that
 * alternative's number type; no scaling happens here. A failed read ends the call at once, so a
 * caller gets either a complete value or an error.
 */
#include "commands/window_geometry_args.hpp"

#include <string_view>

#include "support/json_read.hpp"

namespace corvanta::commands {
namespace {

// The readers below take index 0 as physical, so swapping these two would swap the number types as
// well.
constexpr std::string_view units[] = {"Physical", "Logical"};

// Two fields of one number type, e.g. {"width", "height"} or [width, height].
template <typename Out, typename Number>
Result<Out> read_pair(const Json& value, std::string_view name, std::string_view first,
                      std::string_view second, Result<Number> (*read)(const Json&)) {
    Number numbers[2] = {};
    const json::RecordField fields[] = {{first}, {second}};
    // The callback stores each number at its field's index, so width ends up in numbers[0] and
    // height in numbers[1].
    TRY_STATUS(json::read_record(value, name, fields, [&](std::size_t i, const Json& field) -> Status {
        numbers[i] = TRY(read(field));
        return {};
    }));
    // Braces fill Out in member order, so first must name Out's first member. They also refuse a
    // Number that would narrow.
    return Out{numbers[0], numbers[1]};
}

} // namespace

Result<Size> read_size(const Json& value) {
    auto unit = TRY(json::read_newtype_variant(value, units));
    if (unit.index == 0)
        return Size(TRY(read_pair<windows::PhysicalSize>(*unit.content, "struct PhysicalSize", "width",
                                                         "height", json::read_u32)));
    return Size(TRY(read_pair<native::LogicalSize>(*unit.content, "struct LogicalSize", "width", "height",
                                                   json::read_f64)));
}

Result<Position> read_position(const Json& value) {
    auto unit = TRY(json::read_newtype_variant(value, units));
    if (unit.index == 0)
        return Position(TRY(read_pair<windows::PhysicalPosition>(*unit.content, "struct PhysicalPosition",
                                                                 "x", "y", json::read_i32)));
    return Position(TRY(
        read_pair<native::LogicalPoint>(*unit.content, "struct LogicalPosition", "x", "y", json::read_f64)));
}

Result<PixelUnit> read_pixel_unit(const Json& value) {
    auto unit = TRY(json::read_newtype_variant(value, units));
    if (unit.index == 0)
        return PixelUnit(PhysicalPixels{TRY(json::read_i32(*unit.content))});
    return PixelUnit(LogicalPixels{TRY(json::read_f64(*unit.content))});
}

Result<SizeConstraints> read_size_constraints(const Json& value) {
    SizeConstraints out;
    // Must keep the order of fields below, because the callback uses one index for both.
    std::optional<PixelUnit>* limits[] = {&out.min_width, &out.min_height, &out.max_width, &out.max_height};
    const json::RecordField fields[] = {
        {"minWidth", false}, {"minHeight", false}, {"maxWidth", false}, {"maxHeight", false}};
    TRY_STATUS(json::read_record(value, "struct WindowSizeConstraints", fields,
                                 [&](std::size_t i, const Json& field) -> Status {
                                     *limits[i] = TRY(read_pixel_unit(field));
                                     return {};
                                 }));
    return out;
}

} // namespace corvanta::commands
