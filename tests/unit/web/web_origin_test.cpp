// The Mac tells a late call message from the current document's by comparing the origin WebKit
// reports for the posting frame with the origin of the address last committed: the two sides come
// in different terms and must meet exactly when the origins are the same.

#include <gtest/gtest.h>

#include <optional>

#include "native/appkit_values.hpp"

namespace corvanta {
namespace {

using native::appkit::web_origin;

struct Parts {
    const char* scheme;
    const char* host;
    std::optional<long> port;
};

TEST(WebOrigin, AnAddressAndAFramesOriginMeetExactlyWhenTheOriginIsTheSame) {
    struct Case {
        const char* name;
        Parts address; // as NSURL gives it
        Parts frame;   // as WKSecurityOrigin gives it (port 0: none)
        bool same;
    } cases[] = {
        {"same site", {"https", "studio.corvanta.app", {}}, {"https", "studio.corvanta.app", {}}, true},
        {"case", {"HTTPS", "Studio.Corvanta.App", {}}, {"https", "studio.corvanta.app", {}}, true},
        {"written default port",
         {"https", "studio.corvanta.app", 443},
         {"https", "studio.corvanta.app", {}},
         true},
        {"http default port", {"http", "127.0.0.1", 80}, {"http", "127.0.0.1", {}}, true},
        {"own port", {"http", "127.0.0.1", 8080}, {"http", "127.0.0.1", 8080}, true},
        {"custom scheme", {"nuvet", "localhost", {}}, {"nuvet", "localhost", {}}, true},
        {"file", {"file", "", {}}, {"file", "", {}}, true},
        {"ipv6 brackets", {"http", "::1", 8080}, {"http", "[::1]", 8080}, true},
        {"other site", {"https", "studio.corvanta.app", {}}, {"https", "evil.example", {}}, false},
        {"subdomain", {"https", "studio.corvanta.app", {}}, {"https", "corvanta.app", {}}, false},
        {"other scheme", {"https", "studio.corvanta.app", {}}, {"http", "studio.corvanta.app", {}}, false},
        {"other port", {"http", "127.0.0.1", 8080}, {"http", "127.0.0.1", 8081}, false},
        {"default port of the other scheme", {"http", "host", 443}, {"http", "host", {}}, false},
        {"opaque frame", {"https", "studio.corvanta.app", {}}, {"", "", {}}, false},
    };
    for (const Case& c : cases) {
        auto address = web_origin(c.address.scheme, c.address.host, c.address.port);
        auto frame = web_origin(c.frame.scheme, c.frame.host, c.frame.port);
        EXPECT_EQ(address == frame, c.same) << c.name;
    }
}

} // namespace
} // namespace corvanta
