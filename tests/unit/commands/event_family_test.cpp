/*
 * Drives the event commands against a real registry and emitter, with page scripts recorded
 * instead of run. Scripts take two paths: those the family sends to the calling page go through
 * evaluate and may report back later through a completion callback, while deliveries go through
 * the emitter's function, which returns its status at once. Both append to the same list, so tests
 * clear it before the step they want to count. By swapping outcome, hand_over or hold, a test
 * decides whether a script succeeds, fails or stays unfinished.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "commands/event_family.hpp"

namespace {

using namespace corvanta;
using calls::Json;

// One script and where it went: a web view's label for a delivery, or the fixed text "(caller)"
// for a script sent back to the calling page.
struct Evaluated {
    std::string webview_label;
    std::string script;
};

// The family against a real registry and emitter; scripts land in `evaluated`. A registration's
// outcome comes from `outcome`, a delivery's hand-over from `hand_over` (success unless a test says
// otherwise).
struct EventFamilyFixture : ::testing::Test {
    // Declaration order matters: the emitter is built from the registry and the family from both,
    // so the registry must come first and be destroyed last.
    events::EventRegistry registry;
    std::vector<Evaluated> evaluated;
    std::function<Status(const Evaluated&)> outcome = [](const Evaluated&) { return Status{}; };
    std::function<Status(const Evaluated&)> hand_over = [](const Evaluated&) { return Status{}; };
    std::vector<events::EvaluationDone> held; // evaluations still running, when `hold` is set
    bool hold = false;

    // Stands in for running a script in the calling page. The script is recorded before its
    // outcome is decided, so a failed or held evaluation still shows up in the list.
    void evaluate(Evaluated e, events::EvaluationDone done) {
        evaluated.push_back(e);
        // A script sent without a completion callback has nobody waiting for its result, so
        // recording it is enough.
        if (!done)
            return;
        // Keeping the callback without calling it imitates a page that has not run the script yet,
        // which leaves the command unanswered.
        if (hold)
            held.push_back(std::move(done));
        else
            done(outcome(e));
    }

    // The script is recorded before hand_over is asked, so a refused delivery counts as an
    // attempt. This path never looks at hold.
    events::EventEmitter emitter{registry, [this](const std::string& label, std::string script) {
                                     evaluated.push_back({label, std::move(script)});
                                     return hand_over(evaluated.back());
                                 }};
    commands::EventFamily family{
        registry, emitter, [this](const calls::Caller&, std::string script, events::EvaluationDone done) {
            evaluate({"(caller)", std::move(script)}, std::move(done));
        }};

    // Calls a command from the web view "main"; returns the answer (value, or the error text), or
    // none while it is not answered yet.
    std::optional<calls::CallAnswer> try_call(const std::string& command, calls::CallBody body,
                                              const std::string& webview_label = "main", bool local = true) {
        // The slot is shared with the resolver because a held evaluation may keep the resolver
        // alive after this function has returned. It stays empty until an answer arrives, which is
        // how a test tells a pending call from an answered one.
        auto answer = std::make_shared<std::optional<calls::CallAnswer>>();
        calls::Call c{{1, webview_label, 1, webview_label},
                      command,
                      std::move(body),
                      {},
                      {},
                      calls::Resolver([answer](calls::CallAnswer a) { *answer = std::move(a); }),
                      local};
        EXPECT_TRUE(family.commands().run(c));
        return *answer;
    }
    // For commands that must be answered before run returns. A missing answer fails the test but
    // still yields a default value, so the remaining checks can run without reading an empty
    // optional.
    calls::CallAnswer call(const std::string& command, calls::CallBody body,
                           const std::string& webview_label = "main", bool local = true) {
        auto answer = try_call(command, std::move(body), webview_label, local);
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(calls::CallAnswer{});
    }
};

TEST_F(EventFamilyFixture, ListenRegistersInThePageAndTheRegistryAndAnswersTheId) {
    // Ids count up from 0 in a fresh registry, so the two registrations get 0 and 1. The handler
    // number 77 has to appear in the script, since that is how the page knows which callback to
    // attach.
    auto first = call("listen", Json{{"event", "saved"}, {"target", {{"kind", "Any"}}}, {"handler", 77}});
    auto second = call("listen", Json{{"event", "saved"}, {"target", {{"kind", "Any"}}}, {"handler", 78}});
    ASSERT_EQ(first.kind, calls::CallAnswer::Kind::Json);
    EXPECT_EQ(first.value, 0);
    EXPECT_EQ(second.value, 1);
    ASSERT_EQ(evaluated.size(), 2u);
    EXPECT_EQ(evaluated[0].webview_label, "(caller)");
    EXPECT_NE(evaluated[0].script.find("77"), std::string::npos);

    // Drops the two registration scripts, so that what remains comes from the emit alone.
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
    // Id 0 is the one the listen above received, as the first in this registry.
    EXPECT_EQ(call("unlisten", Json{{"event", "saved"}, {"eventId", 0}}).value, nullptr);
    // Neither this event nor id 42 was ever registered, yet the answer is an ordinary value and
    // not an error.
    EXPECT_EQ(call("unlisten", Json{{"event", "other"}, {"eventId", 42}}).kind,
              calls::CallAnswer::Kind::Json);
    evaluated.clear();
    call("emit", Json{{"event", "saved"}});
    EXPECT_TRUE(evaluated.empty());
}

// A registration is answered from the page: one the page could not run leaves no record, and none
// is answered before the page ran it. An emit is answered once its deliveries are handed over, so a
// page slow to run scripts holds nobody up; one that cannot be handed over says so and visits no
// further web view.
TEST_F(EventFamilyFixture, ListenAnswersFromThePageAndEmitFromTheHandOver) {
    // The page reports a script error, and its text must reach the caller unchanged.
    outcome = [](const Evaluated&) -> Status { return Error::runtime("ReferenceError: boom"); };
    auto refused = call("listen", Json{{"event", "e"}, {"target", {{"kind", "Any"}}}, {"handler", 1}});
    EXPECT_EQ(refused.kind, calls::CallAnswer::Kind::Error);
    EXPECT_EQ(refused.value, "ReferenceError: boom");
    outcome = [](const Evaluated&) { return Status{}; };
    evaluated.clear();
    call("emit", Json{{"event", "e"}});
    EXPECT_TRUE(evaluated.empty()) << "a failed registration left a record";

    call("listen", Json{{"event", "e"}, {"target", {{"kind", "Any"}}}, {"handler", 1}}, "a");
    call("listen", Json{{"event", "e"}, {"target", {{"kind", "Any"}}}, {"handler", 2}}, "b");
    // Only web view "a" refuses its delivery. Because attempts are recorded before they are
    // refused, a list of one script below means "a" was tried and "b" was not visited.
    hand_over = [](const Evaluated& e) -> Status {
        return e.webview_label == "a" ? Status(Error::runtime("failed to send message to the webview"))
                                      : Status{};
    };
    evaluated.clear();
    auto failed = call("emit", Json{{"event", "e"}});
    EXPECT_EQ(failed.kind, calls::CallAnswer::Kind::Error);
    EXPECT_EQ(failed.value, "failed to send message to the webview");
    EXPECT_EQ(evaluated.size(), 1u) << "delivery went on after a failure";

    hand_over = [](const Evaluated&) { return Status{}; };
    // From here the caller's evaluations stay unfinished. The listen therefore gets no answer and
    // its callback waits in held, while the emit that follows is answered although hold is still
    // set.
    hold = true;
    EXPECT_FALSE(
        try_call("listen", Json{{"event", "f"}, {"target", {{"kind", "Any"}}}, {"handler", 3}}).has_value());
    EXPECT_EQ(held.size(), 1u);
    evaluated.clear();
    auto emitted = try_call("emit", Json{{"event", "e"}});
    ASSERT_TRUE(emitted.has_value()) << "an emit waited for the pages to run its deliveries";
    EXPECT_EQ(emitted->value, nullptr);
    // The listeners in "a" and "b" each get a script. The registration refused at the start of the
    // test adds none.
    EXPECT_EQ(evaluated.size(), 2u);
}

// File paths dragged over a window reach only listeners that registered from a local page.
TEST_F(EventFamilyFixture, RemoteListenersGetNoEventsThatCarryPaths) {
    // The last argument of call says whether the calling page is local: "a" registers as local and
    // "b" as remote, both for the same event and target.
    call("listen", Json{{"event", "nuvet://drag-drop"}, {"target", {{"kind", "Any"}}}, {"handler", 1}}, "a",
         true);
    call("listen", Json{{"event", "nuvet://drag-drop"}, {"target", {{"kind", "Any"}}}, {"handler", 2}}, "b",
         false);
    // Without an audience argument collect returns both listeners; LocalOnly leaves out the one
    // from "b".
    auto everyone = registry.collect("nuvet://drag-drop", events::EmitToEverything{});
    auto local =
        registry.collect("nuvet://drag-drop", events::EmitToEverything{}, events::Audience::LocalOnly);
    EXPECT_EQ(everyone.size(), 2u);
    ASSERT_EQ(local.size(), 1u);
    EXPECT_EQ(local[0].webview_label, "a");

    // Removing web view "a" takes its listener along. The one in "b" remains but is remote, so the
    // local audience is empty.
    registry.remove_webview("a");
    EXPECT_TRUE(registry.collect("nuvet://drag-drop", events::EmitToEverything{}, events::Audience::LocalOnly)
                    .empty());
}

TEST_F(EventFamilyFixture, EmitToReachesOnlyMatchingTargets) {
    // The first listener is bound to the application and has no label to match; the second is
    // bound to the web view labelled "b". Emitting to the label "b" therefore reaches only the
    // second, while the target Any reaches both.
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
    // The messages are compared whole, as pages see them. A space and a dot are both refused in
    // event names. The key event_id does not stand in for eventId, so it counts as missing, and a
    // listen without a target is refused rather than given a default.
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
        EXPECT_EQ(answer.kind, calls::CallAnswer::Kind::Error) << c.command;
        EXPECT_EQ(answer.value, c.message);
    }
    // A raw bytes body has no keys to look up, so the command fails on event, the first argument
    // it needs, with a text of its own.
    auto bytes = call("emit", calls::Bytes{1, 2, 3});
    EXPECT_EQ(bytes.value,
              "invalid args `event` for command `emit`: command emit expected a value for key event but "
              "the IPC call used a bytes payload");
}

// Letters are not limited to ASCII, and the Hindi and Thai names also contain combining vowel
// signs, which a check for plain letters alone would reject. The empty name passes because it
// holds no forbidden character.
TEST_F(EventFamilyFixture, AcceptsNamesInAnyScriptAndTheEmptyName) {
    for (const char* name : {"", "nuvet://resize", "ünïcode-名前_1:2/3", "हिंदी", "สวัสดี"}) {
        auto answer = call("listen", Json{{"event", name}, {"target", {{"kind", "Any"}}}, {"handler", 1}});
        EXPECT_EQ(answer.kind, calls::CallAnswer::Kind::Json) << name;
    }
}

TEST_F(EventFamilyFixture, LeavesUnknownCommandsToTheDispatcher) {
    calls::Call c{{}, "emit_all", Json::object(), {}, {}, calls::Resolver([](calls::CallAnswer) {}), true};
    // A false return means the family has no such command, so the caller of run still has to
    // answer the page.
    EXPECT_FALSE(family.commands().run(c));
}

} // namespace
