#pragma once
// Facts fixed for the whole run, given to the backend once at init.

#include <cstddef>
#include <string>

namespace corvanta::native {

struct ProcessSpec {
    // Lets a backend refuse a call message whose key is wrong before it reaches this process.
    std::string invoke_key;
    // The largest call message or request body accepted; a larger one is refused unread.
    std::size_t max_message_bytes = 0;
    // Test builds keep the platform libraries' warnings for failure logs; the product drops them.
    bool keep_platform_diagnostics = false;
};

} // namespace corvanta::native
