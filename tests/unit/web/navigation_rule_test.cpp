#include <gtest/gtest.h>

#include <string>

#include "web/navigation_rule.hpp"

namespace {

using corvanta::Url;
using corvanta::web::navigation_allowed;

struct NavigationCase {
    std::string url;
    bool allowed_from_studio; // the studio served over https
    bool allowed_from_assets; // the program's own assets as the front end
};

// A page cannot send a web view, or a frame, to the shell's asset scheme, where its document would
// count as local, unless the program's content is served from there.
TEST(NavigationRule, TheAssetSchemeIsOnlyForAProgramServedFromIt) {
    const Url studio = *Url::parse("https://localhost:8443/?v=3");
    const Url assets = *Url::parse("nuvet://localhost");
    const NavigationCase cases[] = {
        {"nuvet://localhost/", false, true},
        {"nuvet://localhost", false, true},
        {"nuvet://localhost/index.html?from=remote#x", false, true},
        {"NUVET://LOCALHOST/", false, true},
        {"nuvet://localhost:443/", false, true},
        {"nuvet://other.host/", false, true},
        {"nuvet:localhost", false, true},
        {"https://localhost:8443/other?x", true, true},
        {"http://127.0.0.1:9/page.html", true, true},
        {"https://sub.localhost:8443/", true, true},
        {"about:blank", true, true},
        {"data:text/html,<p>x</p>", true, true},
        {"ipc://localhost/x", true, true},
        {"not a url", true, true},
        {"", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(navigation_allowed(c.url, studio), c.allowed_from_studio) << c.url;
        EXPECT_EQ(navigation_allowed(c.url, assets), c.allowed_from_assets) << c.url;
    }
}

} // namespace
