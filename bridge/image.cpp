#include "bridge/image.hpp"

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

Result<native::IconView> icon_view(const Image& image) {
    std::uint64_t expected = std::uint64_t(image.width) * image.height * 4;
    if (image.rgba.size() != expected)
        return Error::invalid("invalid icon: " + std::to_string(image.rgba.size()) +
                              " bytes of RGBA data for a " + std::to_string(image.width) + "x" +
                              std::to_string(image.height) + " image, which needs " +
                              std::to_string(expected));
    return native::IconView{image.rgba.data(), image.width, image.height};
}

} // namespace corvanta::bridge
