#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "commands/event_family.hpp"

namespace {

using namespace corvanta;
using bridge::Json;

struct Evaluated {
    std::string webview_label;
    std::string script;
};

// The family against a real registry and emitter; scripts land in `evaluated`.
struct EventFamilyFixture : ::testing::Test {
    bridge::EventRegistry registry;
    std::vector<Evaluated> evaluated;
    bridge::EventEmitter emitter{registry, [this](const std::string& label, std::string script) {
                                     evaluated.push_back({label, std::move(script)});
                                     return true;
                                 }};
    commands::EventFamily family{registry, emitter, [this](native::WebViewId, std::string script) {
                                     evaluated.push_back({"(caller)", std::move(script)});
                                 }};

    // Calls a command from the web view "main"; returns the answer (value, or the error text).
    bridge::CallAnswer call(const std::string& command, bridge::CallBody body,
                            const std::string& webview_label = "main") {
        std::optional<bridge::CallAnswer> answer;
        bridge::Call c{{1, webview_label, 1, webview_label},
                       command,
                       std::move(body),
                       {},
                       {},
                       bridge::Resolver([&](bridge::CallAnswer a) { answer = std::move(a); })};
        EXPECT_TRUE(family.handle(c));
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(bridge::CallAnswer{});
    }
};

TEST_F(EventFamilyFixture, ListenRegistersInThePageAndTheRegistryAndAnswersTheId) {
    auto first = call("listen", Json{{"event", "saved"}, {"target", {{"kind", "Any"}}}, {"handler", 77}});
    auto second = call("listen", Json{{"event", "saved"}, {"target", {{"kind", "Any"}}}, {"handler", 78}});
    ASSERT_EQ(first.kind, bridge::CallAnswer::Kind::Json);
    EXPECT_EQ(first.value, 0);
    EXPECT_EQ(second.value, 1);
    ASSERT_EQ(evaluated.size(), 2u);
    EXPECT_EQ(evaluated[0].webview_label, "(caller)");
    EXPECT_NE(evaluated[0].script.find("77"), std::string::npos);

    evaluated.clear();
    EXPECT_EQ(call("emit", Json{{"event", "saved"}, {"payload", {{"n", 1}}}}).value, nullptr);
    ASSERT_EQ(evaluated.size(), 1u); // one delivery script carries both ids
    EXPECT_EQ(evaluated[0].webview_label, "main");
    EXPECT_NE(evaluated[0].script.find("[0,1]"), std::string::npos);
    EXPECT_NE(evaluated[0].script.find("{\"n\":1}"), std::string::npos);
}

TEST_F(EventFamilyFixture, UnlistenStopsDeliveryAndIgnoresUnknownIds) {
    call("listen",
         Json{{"event", "saved"}, {"target", {{"kind", "Window"}, {"label", "main"}}}, {"handler", 5}});
    EXPECT_EQ(call("unlisten", Json{{"event", "saved"}, {"eventId", 0}}).value, nullptr);
    EXPECT_EQ(call("unlisten", Json{{"event", "other"}, {"eventId", 42}}).kind,
              bridge::CallAnswer::Kind::Json);
    evaluated.clear();
    call("emit", Json{{"event", "saved"}});
    EXPECT_TRUE(evaluated.empty());
}

TEST_F(EventFamilyFixture, EmitToReachesOnlyMatchingTargets) {
    call("listen", Json{{"event", "e"}, {"target", {{"kind", "App"}}}, {"handler", 1}}, "a");
    call("listen", Json{{"event", "e"}, {"target", {{"kind", "Webview"}, {"label", "b"}}}, {"handler", 2}},
         "b");
    evaluated.clear();
    call("emit_to", Json{{"target", {{"kind", "AnyLabel"}, {"label", "b"}}}, {"event", "e"}});
    ASSERT_EQ(evaluated.size(), 1u);
    EXPECT_EQ(evaluated[0].webview_label, "b");
    evaluated.clear();
    call("emit_to", Json{{"target", {{"kind", "Any"}}}, {"event", "e"}});
    EXPECT_EQ(evaluated.size(), 2u);
}

struct Refusal {
    const char* command;
    Json payload;
    const char* message;
};

TEST_F(EventFamilyFixture, RefusesBadArgumentsWithTheirTexts) {
    const std::vector<Refusal> cases = {
        {"listen", Json{{"event", "has space"}, {"target", {{"kind", "Any"}}}, {"handler", 1}},
         "invalid args `event` for command `listen`: Event name must include only alphanumeric characters, "
         "`-`, "
         "`/`, `:` and `_`."},
        {"emit", Json{{"event", "a.b"}},
         "invalid args `event` for command `emit`: Event name must include only alphanumeric characters, "
         "`-`, `/`, "
         "`:` and `_`."},
        {"unlisten", Json{{"event", "x"}, {"event_id", 1}},
         "invalid args `eventId` for command `unlisten`: command unlisten missing required key eventId"},
        {"listen", Json{{"event", "x"}, {"handler", 1}},
         "invalid args `target` for command `listen`: command listen missing required key target"},
    };
    for (const auto& c : cases) {
        auto answer = call(c.command, c.payload);
        EXPECT_EQ(answer.kind, bridge::CallAnswer::Kind::Error) << c.command;
        EXPECT_EQ(answer.value, c.message);
    }
    auto bytes = call("emit", bridge::Bytes{1, 2, 3});
    EXPECT_EQ(bytes.value,
              "invalid args `event` for command `emit`: command emit expected a value for key event but "
              "the IPC call used a bytes payload");
}

TEST_F(EventFamilyFixture, AcceptsNamesInAnyScriptAndTheEmptyName) {
    for (const char* name : {"", "nuvet://resize", "ünïcode-名前_1:2/3"}) {
        auto answer = call("listen", Json{{"event", name}, {"target", {{"kind", "Any"}}}, {"handler", 1}});
        EXPECT_EQ(answer.kind, bridge::CallAnswer::Kind::Json) << name;
    }
}

TEST_F(EventFamilyFixture, LeavesUnknownCommandsToTheDispatcher) {
    bridge::Call c{{}, "emit_all", Json::object(), {}, {}, bridge::Resolver([](bridge::CallAnswer) {})};
    EXPECT_FALSE(family.handle(c));
}

} // namespace
