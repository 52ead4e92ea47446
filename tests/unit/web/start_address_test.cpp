#include <gtest/gtest.h>

#include <ostream>

#include <optional>
#include <string>

#include "config/configuration.hpp"
#include "web/start_address.hpp"

namespace {

using namespace corvanta;

struct AddressCase {
    // Also becomes part of the test's name, so it must be unique and hold just letters, digits and
    // underscores.
    const char* name;
    std::string url_field;
    std::optional<std::string> frontend;
    std::string expected; // the serialized address, or the error text
    bool ok = true;
};

void PrintTo(const AddressCase& c, std::ostream* os) {
    *os << c.name;
}

class StartAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(StartAddress, ResolvesAgainstTheFrontEnd) {
    const auto& c = GetParam();
    config::BuildSection build;
    if (c.frontend) {
        auto parsed = Url::parse(*c.frontend);
        ASSERT_TRUE(parsed.ok()) << *c.frontend;
        build.frontend_source = *parsed;
    }
    auto address = web::resolve_start_address(c.url_field, build.base_address());
    // On a wrong outcome this stops the test and prints what came instead, so the next line
    // compares expected with the right kind of text.
    ASSERT_EQ(address.ok(), c.ok) << (address.ok() ? address->href() : address.error().message);
    EXPECT_EQ(address.ok() ? address->href() : address.error().message, c.expected);
}

const std::string studio = "https://studio.corvanta.app/?v=3";

INSTANTIATE_TEST_SUITE_P(
    Fields, StartAddress,
    ::testing::Values(
        AddressCase{"index_keeps_query", "index.html", studio, studio},
        AddressCase{"path_replaces_query", "help.html", "https://h/?v=3", "https://h/help.html"},
        AddressCase{"path_after_last_slash", "help.html", "https://h/app/main?v=3",
                    "https://h/app/help.html"},
        AddressCase{"dot_segments", "../up.html", "https://h/a/b/", "https://h/a/up.html"},
        AddressCase{"absolute_path", "/settings?tab=1", studio, "https://studio.corvanta.app/settings?tab=1"},
        AddressCase{"index_without_frontend", "index.html", std::nullopt, "nuvet://localhost"},
        AddressCase{"path_without_frontend", "about.html", std::nullopt, "nuvet://localhost/about.html"},
        AddressCase{"external_as_given", "https://example.com/x?y#z", studio, "https://example.com/x?y#z"},
        AddressCase{"custom_scheme_as_given", "nuvet://localhost/other", studio, "nuvet://localhost/other"},
        AddressCase{"blank", "about:blank", studio, "about:blank"},
        AddressCase{"data_refused", "data:text/html,<p>hi</p>", studio,
                    "invalid window url: data URLs are not supported in this build", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
