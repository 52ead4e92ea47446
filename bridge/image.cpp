/*
 * Reads an image argument from JSON and checks pixel data before an icon is made from it. A number
 * is looked up as a resource id in the given table, an object is read as inline pixels, and other
 * forms give an error. Reading does not compare the byte count with the dimensions; icon_view
 * does.
 */
#include "bridge/image.hpp"

#include <limits>

#include "support/json_read.hpp"

namespace corvanta::bridge {
namespace {

Error matches_no_form() {
    return Error::invalid("data did not match any variant of untagged enum Image");
}

bool all_numbers(const Json& value) {
    for (const auto& element : value)
        if (!element.is_number())
            return false;
    return true;
}

Result<std::shared_ptr<const Image>> inline_image(const Json& value) {
    json::MemberReader members(value);
    json::Read<std::vector<std::uint8_t>> read_bytes = [](const Json& v) {
        return json::read_sequence(v, json::read_u8);
    };
    auto rgba = members.required<std::vector<std::uint8_t>>("rgba", read_bytes);
    auto width = members.required<std::uint32_t>("width", json::read_u32);
    auto height = members.required<std::uint32_t>("height", json::read_u32);
    // The members' own errors are dropped: whichever one is wrong, the caller hears only that no
    // form matched.
    if (!rgba.ok() || !width.ok() || !height.ok())
        return matches_no_form();
    auto image = std::make_shared<Image>();
    image->rgba = std::move(*rgba);
    image->width = *width;
    image->height = *height;
    return std::shared_ptr<const Image>(std::move(image));
}

} // namespace

Result<std::shared_ptr<const Image>> read_image(const Json& value, const ResourceTable& webview_table) {
    if (value.is_string())
        return Error::invalid("expected RGBA image data, found a file path");
    // An empty array passes all_numbers and gets this message too; [1,"a"] falls through to the
    // general one.
    if (value.is_array() && all_numbers(value))
        return Error::invalid("expected RGBA image data, found raw bytes");
    if (value.is_number()) {
        auto rid = json::read_u32(value);
        if (!rid.ok())
            return matches_no_form();
        std::shared_ptr<const Image> held = TRY(webview_table.get<Image>(*rid));
        return held;
    }
    if (value.is_object())
        return inline_image(value);
    return matches_no_form();
}

std::optional<std::string> rgba_size_fault(std::size_t bytes, std::uint32_t width, std::uint32_t height) {
    std::uint64_t pixels = std::uint64_t(width) * height; // at most (2^32 - 1)^2: fits
    // Dividing the limit avoids overflow in pixels * 4. A 2x2 image needs exactly 16 bytes, so 15
    // or 17 is a fault.
    bool fits = pixels <= std::numeric_limits<std::size_t>::max() / 4;
    if (fits && bytes == pixels * 4)
        return std::nullopt;
    return std::to_string(bytes) + " bytes of RGBA data for a " + std::to_string(width) + "x" +
           std::to_string(height) + " image, which needs " +
           (fits ? std::to_string(pixels * 4) : "more than any memory holds");
}

Result<native::IconView> icon_view(const Image& image) {
    if (auto fault = rgba_size_fault(image.rgba.size(), image.width, image.height))
        return Error::invalid("invalid icon: " + *fault);
    // The byte count is not passed on, so the check above must come first.
    return native::IconView{image.rgba.data(), image.width, image.height};
}

} // namespace corvanta::bridge
