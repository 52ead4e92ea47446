#pragma once
// The image value pages hand over: RGBA pixels, 8 bits per channel, rows top to bottom, either
// inline or as the resource id of an image the calling web view holds. Every path from page data
// to pixels goes through `read_image`, which makes the one checked type native conversions take.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "handles/resource_table.hpp"
#include "native/image.hpp"
#include "support/json.hpp"

namespace corvanta::handles {

// An image a page holds by handle; its pixels were checked when it was made.
struct Image final : Resource {
    explicit Image(native::RgbaImage image) : pixels(std::move(image)) {}
    std::size_t image_bytes() const override { return pixels.size(); }
    native::RgbaImage pixels;
};

// An image argument as written: pixels a handle stands for (checked when the image was made), or
// inline pixels not checked yet.
struct ImageArgument {
    std::optional<native::RgbaImage> held;
    std::vector<std::uint8_t> rgba;
    std::uint32_t width = 0, height = 0;
};

// The forms, tried in order: a string (refused: a file path), an array of numbers (refused: raw
// bytes), a number (an image in `webview_table`), an object "rgba", "width", "height".
Result<ImageArgument> read_image_argument(const Json& value, const ResourceTable& webview_table);
// Its pixels: "invalid icon: ..." when the byte count is not 4 × width × height.
Result<native::RgbaImage> pixels_of(ImageArgument argument);
// Both at once, for callers that report either error as it is.
Result<native::RgbaImage> read_image(const Json& value, const ResourceTable& webview_table);

// The pixels when their count is 4 × width × height; "invalid icon: " and why not otherwise.
Result<native::RgbaImage> checked_icon(std::vector<std::uint8_t> rgba, std::uint32_t width,
                                       std::uint32_t height);

} // namespace corvanta::handles
