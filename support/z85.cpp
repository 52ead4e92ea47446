/*
 * Writes each group of four bytes, read as one big-endian number, as five base-85 digits with the
 * most significant first.
 */
#include "support/z85.hpp"

namespace corvanta {
namespace {
constexpr char k_alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
} // namespace

Result<std::string> z85_encode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() % 4 != 0)
        return Error::invalid("z85 input length must be a multiple of 4");
    std::string out;
    out.reserve(bytes.size() / 4 * 5);
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        std::uint32_t value = (std::uint32_t{bytes[i]} << 24) | (std::uint32_t{bytes[i + 1]} << 16) |
                              (std::uint32_t{bytes[i + 2]} << 8) | std::uint32_t{bytes[i + 3]};
        char chunk[5];
        // Remainders come lowest digit first, so the chunk fills from the back. Five digits
        // suffice because 85^5 is 4437053125, above 2^32.
        for (int k = 4; k >= 0; --k) {
            chunk[k] = k_alphabet[value % 85];
            value /= 85;
        }
        out.append(chunk, 5);
    }
    return out;
}

} // namespace corvanta
