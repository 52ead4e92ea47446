// The JSON reader every call's arguments go through: an accepted text's value writes out to a
// text that reads back to the same value.
#include <cstdint>
#include <string>

#include "calls/json_reader.hpp"
#include "fuzz_check.hpp"

using namespace corvanta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto value = calls::read_json(text);
    if (!value.ok()) {
        FUZZ_CHECK(!value.error().message.empty());
        return 0;
    }
    std::string written = value->dump();
    auto back = calls::read_json(written);
    FUZZ_CHECK(back.ok());
    FUZZ_CHECK(*back == *value);
    FUZZ_CHECK(back->dump() == written);
    return 0;
}
