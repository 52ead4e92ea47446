#pragma once
// Pixels on their way to a native picture (a window icon, a menu image, an About panel's icon).
// RGBA, 8 bits a channel, rows top to bottom. Only `RgbaImage::checked` makes one, so a backend
// that turns it into a native image can copy 4 × width × height bytes without looking again.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.hpp"

namespace corvanta::native {

class RgbaImage {
  public:
    // The pixels when `rgba` holds exactly 4 × width × height bytes; otherwise why not, as
    // "N bytes of RGBA data for a WxH image, which needs M". The product is never wrapped.
    static Result<RgbaImage> checked(std::vector<std::uint8_t> rgba, std::uint32_t width,
                                     std::uint32_t height) {
        if (auto fault = size_fault(rgba.size(), width, height))
            return Error::invalid(std::move(*fault));
        return RgbaImage(std::make_shared<const std::vector<std::uint8_t>>(std::move(rgba)), width, height);
    }
    static Result<RgbaImage> checked(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                     std::uint32_t height) {
        return checked(std::vector<std::uint8_t>(rgba.begin(), rgba.end()), width, height);
    }

    // Why `bytes` is not 4 × width × height, or nothing when it is.
    static std::optional<std::string> size_fault(std::size_t bytes, std::uint32_t width,
                                                 std::uint32_t height) {
        std::uint64_t pixels = std::uint64_t(width) * height; // at most (2^32 - 1)^2: fits
        bool fits = pixels <= std::numeric_limits<std::size_t>::max() / 4;
        if (fits && bytes == pixels * 4)
            return std::nullopt;
        return std::to_string(bytes) + " bytes of RGBA data for a " + std::to_string(width) + "x" +
               std::to_string(height) + " image, which needs " +
               (fits ? std::to_string(pixels * 4) : "more than any memory holds");
    }

    const std::uint8_t* data() const { return m_pixels->data(); }
    std::size_t size() const { return m_pixels->size(); }
    const std::vector<std::uint8_t>& bytes() const { return *m_pixels; }
    std::uint32_t width() const { return m_width; }
    std::uint32_t height() const { return m_height; }
    bool empty() const { return m_pixels->empty(); }

    bool operator==(const RgbaImage& other) const {
        return m_width == other.m_width && m_height == other.m_height &&
               (m_pixels == other.m_pixels || *m_pixels == *other.m_pixels);
    }

  private:
    RgbaImage(std::shared_ptr<const std::vector<std::uint8_t>> pixels, std::uint32_t width,
              std::uint32_t height)
        : m_pixels(std::move(pixels)), m_width(width), m_height(height) {}

    // Shared and never changed: copies of an icon cost a reference, not its pixels.
    std::shared_ptr<const std::vector<std::uint8_t>> m_pixels;
    std::uint32_t m_width = 0, m_height = 0;
};

// A picture handed to the backend, or none.
using IconView = std::optional<RgbaImage>;

} // namespace corvanta::native
