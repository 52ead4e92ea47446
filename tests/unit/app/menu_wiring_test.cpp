// The menu family in the whole program against the in-memory backend: a page's handler channel
// hears of its item's activation, sent by the native layer as a fact.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/startup.hpp"
#include "support/fake_backend.hpp"

namespace {

using namespace corvanta;
using corvanta::testing::FakeBackend;

constexpr const char* kStudioPage = "https://studio.corvanta.app/editor?v=3";

TEST(MenuWiring, AnActivatedItemsIdReachesItsPagesChannel) {
    std::shared_ptr<FakeBackend> backend;
    app::StartOptions options;
    options.make_backend = [&backend]() -> std::shared_ptr<native::Backend> {
        backend = std::make_shared<FakeBackend>();
        backend->after_launch = {
            [](FakeBackend& b) {
                auto view = b.webviews.at(0).second.id;
                b.report(native::fact::DocumentShown{view, 1, kStudioPage});
                std::string envelope = R"({"cmd":"plugin:menu|new","callback":1,"error":2,"payload":)"
                                       R"({"kind":"MenuItem","options":{"id":"save","text":"Save"},)"
                                       R"("handler":"__CHANNEL__:7"},"__NUVET_INVOKE_KEY__":")" +
                                       b.process.invoke_key + "\"}";
                b.report(native::fact::ScriptMessaged{view, {envelope, kStudioPage, true, 1}});
                b.report(native::fact::MenuActivated{0, "save"});
                b.report(native::fact::MenuActivated{0, "other"});
            },
            [](FakeBackend& b) { b.report(native::fact::QuitAsked{}); }};
        return backend;
    };
    options.stderr_line = [](const std::string&) {};
    ASSERT_EQ(app::run_application(std::move(options)), 0);
    int to_channel = 0;
    bool answered = false;
    for (const auto& [webview, script] : backend->scripts()) {
        answered |= script.rfind("window.__NUVET_INTERNALS__.runCallback(1, [", 0) == 0;
        if (script.rfind("window.__NUVET_INTERNALS__.runCallback(7, ", 0) == 0 &&
            script.find("\"save\"") != std::string::npos)
            ++to_channel;
    }
    EXPECT_TRUE(answered) << "\"new\" answered [rid, id]";
    EXPECT_EQ(to_channel, 1);
}

} // namespace
