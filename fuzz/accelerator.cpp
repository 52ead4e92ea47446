// Accelerator texts: an accepted text names one key, and modifiers when it has a "+"; spaces
// around it and letter case change nothing, and the parse is the same every time.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz_check.hpp"
#include "menus/accelerator.hpp"

using namespace corvanta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto parsed = menus::parse_accelerator(text);
    auto again = menus::parse_accelerator("  " + text + " ");
    FUZZ_CHECK(parsed.ok() == again.ok());
    std::string upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
    auto shouted = menus::parse_accelerator(upper);
    FUZZ_CHECK(parsed.ok() == shouted.ok());
    if (!parsed.ok()) {
        FUZZ_CHECK(!menus::item_accelerator(text));
        return 0;
    }
    FUZZ_CHECK(*parsed == *again && *parsed == *shouted);
    FUZZ_CHECK(parsed->key != native::KeyCode::None);
    FUZZ_CHECK((parsed->modifiers & ~std::uint32_t(0xF)) == 0);
    // Every token before the key names a modifier: "+K" is no accelerator at all, not a plain K.
    FUZZ_CHECK(text.find('+') == std::string::npos || parsed->modifiers != 0);
    FUZZ_CHECK(menus::item_accelerator(text) == *parsed);
    return 0;
}
