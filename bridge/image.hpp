#pragma once
// The image value pages hand over: RGBA pixels, 8 bits per channel, rows top to bottom, either
// inline or as the resource id of an image the calling web view holds.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/resource_table.hpp"
#include "native/units.hpp"
#include "support/json.hpp"
#include "support/result.hpp"

namespace corvanta::bridge {

struct Image final : Resource {
    std::vector<std::uint8_t> rgba;
    std::uint32_t width = 0, height = 0;
};

// The forms, tried in order: a string (refused: a file path), an array of numbers (refused: raw
// bytes), a number (an image in `webview_table`), an object "rgba", "width", "height".
Result<std::shared_ptr<const Image>> read_image(const Json& value, const ResourceTable& webview_table);

// Why `bytes` is not 4 × width × height, or nothing when it is. Dimensions whose byte count no
// memory could hold never match: the product is checked, never wrapped.
std::optional<std::string> rgba_size_fault(std::size_t bytes, std::uint32_t width, std::uint32_t height);

// The pixels as a native icon, borrowed from `image`; "invalid icon: ..." when the byte count is
// not 4 × width × height.
Result<native::IconView> icon_view(const Image& image);

} // namespace corvanta::bridge
