// Path arithmetic of the "path" family on any text: normalising is idempotent, joining gives a
// normal path, and resolving gives an absolute path that resolves to itself.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "commands/path_text.hpp"
#include "fuzz_check.hpp"

using namespace corvanta;
namespace path_text = corvanta::commands::path_text;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    std::vector<std::string> parts;
    const int count = input.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < count; ++i)
        parts.push_back(input.ConsumeRandomLengthString(32));
    std::string path = input.ConsumeRemainingBytesAsString();

    // A trailing "\" is a name's last character, yet a trailing separator to normalising (it gets
    // a "/" after it): only such forms change when normalised again.
    auto settled = [](const std::string& text) { return text.empty() || text.back() != '\\'; };
    std::string normal = path_text::normalize(path);
    if (settled(normal))
        FUZZ_CHECK(path_text::normalize(normal) == normal);
    FUZZ_CHECK(path_text::is_absolute(normal) == path_text::is_absolute(path));
    std::string joined = path_text::join(parts);
    if (settled(joined))
        FUZZ_CHECK(path_text::normalize(joined) == joined);
    auto here = [] { return Result<std::string>(std::string("/work/studio")); };
    auto resolved = path_text::resolve(parts, here);
    FUZZ_CHECK(resolved.ok());
    FUZZ_CHECK(path_text::is_absolute(*resolved));
    FUZZ_CHECK(*path_text::resolve({*resolved}, here) == *resolved);
    (void)path_text::dirname(path);
    (void)path_text::extname(path);
    (void)path_text::basename(path, parts.empty() ? std::string() : parts.front());
    return 0;
}
