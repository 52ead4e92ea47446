// URLs and origins: an accepted URL's serialisation parses to itself with the same origin, and
// the classification of a call's origin against the studio's address never changes on re-parsing.
#include <cstdint>
#include <string>

#include "fuzz_check.hpp"
#include "support/url.hpp"
#include "web/origin.hpp"

using namespace corvanta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    static const Url studio = *Url::parse("https://studio.corvanta.app/?v=3");
    // Relative inputs resolve against the studio, as a page's links do.
    for (const Url* base : {static_cast<const Url*>(nullptr), &studio}) {
        auto url = Url::parse(input, base);
        if (!url.ok())
            continue;
        auto again = Url::parse(url->href());
        FUZZ_CHECK(again.ok());
        FUZZ_CHECK(again->href() == url->href());
        FUZZ_CHECK(again->origin() == url->origin());
        FUZZ_CHECK(web::classify_origin(*url, studio).is_local() ==
                   web::classify_origin(*again, studio).is_local());
    }
    return 0;
}
