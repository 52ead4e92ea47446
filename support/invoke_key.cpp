#include "support/invoke_key.hpp"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/random.h> // getentropy: declared here by both glibc and macOS

#include "support/z85.hpp"

namespace corvanta {

Result<std::string> generate_invoke_key() {
    std::array<std::uint8_t, 16> bytes{};
    if (getentropy(bytes.data(), bytes.size()) != 0)
        return Error::platform(std::string("getentropy failed: ") + std::strerror(errno));
    return z85_encode(bytes);
}

} // namespace corvanta
