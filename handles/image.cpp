/*
 * Turns a page's image argument into checked RGBA pixels. The argument is either a number, looked
 * up as an image in the web view's resource table, or an object carrying the bytes and dimensions
 * inline. Reading yields an ImageArgument first, and pixels_of then resolves it, so inline
 * dimensions are checked only in that second step.
 */
#include "handles/image.hpp"

#include "support/json_read.hpp"

namespace corvanta::handles {
namespace {

Error matches_no_form() {
    return Error::invalid("data did not match any variant of untagged enum Image");
}

// True for an empty array too, so [] is reported as raw bytes.
bool all_numbers(const Json& value) {
    for (const auto& element : value)
        if (!element.is_number())
            return false;
    return true;
}

Result<ImageArgument> inline_image(const Json& value) {
    json::MemberReader members(value);
    json::Read<std::vector<std::uint8_t>> read_bytes = [](const Json& v) {
        return json::read_sequence(v, json::read_u8);
    };
    auto rgba = members.required<std::vector<std::uint8_t>>("rgba", read_bytes);
    auto width = members.required<std::uint32_t>("width", json::read_u32);
    auto height = members.required<std::uint32_t>("height", json::read_u32);
    // A failure in any member gives the same general message; the member's own error is dropped.
    if (!rgba.ok() || !width.ok() || !height.ok())
        return matches_no_form();
    return ImageArgument{std::nullopt, std::move(*rgba), *width, *height};
}

} // namespace

Result<ImageArgument> read_image_argument(const Json& value, const ResourceTable& webview_table) {
    if (value.is_string())
        return Error::invalid("expected RGBA image data, found a file path");
    if (value.is_array() && all_numbers(value))
        return Error::invalid("expected RGBA image data, found raw bytes");
    if (value.is_number()) {
        auto rid = json::read_u32(value);
        if (!rid.ok())
            return matches_no_form();
        // An rid the table cannot resolve to an Image returns the table's error, not the no-form
        // message.
        auto held = TRY(webview_table.get<Image>(*rid));
        ImageArgument argument;
        // Assigned rather than moved, so the resource in the table keeps its pixels for later
        // reads.
        argument.held = held->pixels;
        return argument;
    }
    if (value.is_object())
        return inline_image(value);
    return matches_no_form();
}

Result<native::RgbaImage> pixels_of(ImageArgument argument) {
    if (argument.held)
        return std::move(*argument.held);
    // Only inline pixels are checked here, for example 16 bytes for a 2 by 2 image; held ones are
    // already an RgbaImage.
    return checked_icon(std::move(argument.rgba), argument.width, argument.height);
}

Result<native::RgbaImage> read_image(const Json& value, const ResourceTable& webview_table) {
    return pixels_of(TRY(read_image_argument(value, webview_table)));
}

Result<native::RgbaImage> checked_icon(std::vector<std::uint8_t> rgba, std::uint32_t width,
                                       std::uint32_t height) {
    auto image = native::RgbaImage::checked(std::move(rgba), width, height);
    if (!image.ok())
        return Error::invalid("invalid icon: " + image.error().message);
    return image;
}

} // namespace corvanta::handles
