// The bridge host inside the running program, against the in-memory backend: calls judged by the
// document that sent them, records that go with their document, the bounded wrong-key line, the
// engine's permission requests and the time bound on page scripts.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/startup.hpp"
#include "bridge/bridge_host.hpp"
#include "doubles/fake_backend.hpp"

namespace {

using namespace corvanta;
using corvanta::testing::FakeBackend;

constexpr const char* kStudioPage = "https://studio.corvanta.app/editor?v=3";

struct Outcome {
    std::shared_ptr<FakeBackend> backend;
    std::vector<std::string> stderr_lines;
    int status = -1;
};

// Runs the program with these steps after launch (each on the main thread).
Outcome run(std::vector<std::function<void(FakeBackend&)>> steps) {
    auto outcome = std::make_shared<Outcome>();
    app::StartOptions options;
    options.make_backend = [outcome, steps]() -> std::shared_ptr<native::Backend> {
        auto backend = std::make_shared<FakeBackend>();
        backend->after_launch = steps;
        outcome->backend = backend;
        return backend;
    };
    options.stderr_line = [outcome](const std::string& line) { outcome->stderr_lines.push_back(line); };
    outcome->status = app::run_application(std::move(options));
    if (outcome->backend) {
        EXPECT_EQ(outcome->backend->off_main_calls(), 0) << "the backend was called off the main thread";
    }
    return *outcome;
}

native::WebViewId main_webview(FakeBackend& b) {
    return b.webviews.at(0).second.id;
}

std::string envelope(const FakeBackend& b, const std::string& cmd, const std::string& payload,
                     const std::string& key = {}) {
    return R"({"cmd":")" + cmd + R"(","callback":1,"error":2,"payload":)" + payload +
           R"(,"__NUVET_INVOKE_KEY__":")" + (key.empty() ? b.process.invoke_key : key) + "\"}";
}

void post(FakeBackend& b, const std::string& body, native::DocumentId document, const char* url = kStudioPage,
          bool main_frame = true) {
    b.report(native::fact::ScriptMessaged{main_webview(b), {body, url, main_frame, document}});
}

// Scripts evaluated in the main web view since `from`, that answer a call.
std::vector<std::string> answers(FakeBackend& b, size_t from = 0) {
    std::vector<std::string> out;
    auto scripts = b.scripts();
    for (size_t i = from; i < scripts.size(); ++i)
        if (scripts[i].second.rfind("window.__NUVET_INTERNALS__.runCallback(", 0) == 0)
            out.push_back(scripts[i].second);
    return out;
}

const std::string kListenResize =
    R"({"event":"nuvet://resize","target":{"kind":"Window","label":"main"},"handler":9})";
const std::string kListenClose =
    R"({"event":"nuvet://close-requested","target":{"kind":"Window","label":"main"},"handler":9})";

TEST(BridgeHost, GivesTheBackendTheKeyAndTheCap) {
    auto r = run({});
    EXPECT_EQ(r.backend->process.invoke_key.size(), 20u);
    EXPECT_EQ(r.backend->process.max_message_bytes, std::size_t(64) << 20);
}

// A message from a document the web view no longer shows is dropped; the one it shows is served.
TEST(BridgeHost, MessagesOfAnotherDocumentAreDropped) {
    auto r = run({[](FakeBackend& b) {
        b.report(native::fact::DocumentShown{main_webview(b), 41, kStudioPage});
        size_t before = b.scripts().size();
        post(b, envelope(b, "plugin:event|emit", R"({"event":"x"})"), 40);
        EXPECT_TRUE(answers(b, before).empty()) << "a stale document's call was answered";
        post(b, envelope(b, "plugin:event|emit", R"({"event":"x"})"), 41);
        EXPECT_EQ(answers(b, before),
                  std::vector<std::string>{"window.__NUVET_INTERNALS__.runCallback(1, null)"});
    }});
    EXPECT_EQ(r.status, 0);
}

// An iframe (or any document) is judged by its own address, whatever the main frame shows.
TEST(BridgeHost, FramesAreClassifiedByTheirOwnAddress) {
    run({[](FakeBackend& b) {
        b.report(native::fact::DocumentShown{main_webview(b), 7, kStudioPage});
        size_t before = b.scripts().size();
        post(b, envelope(b, "plugin:event|emit", R"({"event":"x"})"), 7, "https://evil.example/frame", false);
        EXPECT_EQ(answers(b, before),
                  std::vector<std::string>{"window.__NUVET_INTERNALS__.runCallback(2, \"Command "
                                           "plugin:event|emit not allowed by ACL\")"});
    }});
}

// Listeners belong to their document: after the main frame shows a new one, no event reaches the
// old ids and an old close-requested listener keeps no window open.
TEST(BridgeHost, ANewDocumentTakesNoneOfTheOldListeners) {
    auto r = run({[](FakeBackend& b) {
                      b.report(native::fact::DocumentShown{main_webview(b), 1, kStudioPage});
                      post(b, envelope(b, "plugin:event|listen", kListenResize), 1);
                      post(b, envelope(b, "plugin:event|listen", kListenClose), 1);
                      ASSERT_EQ(answers(b).size(), 2u);
                      b.report(native::fact::DocumentShown{main_webview(b), 2, "https://evil.example/"});
                      size_t before = b.scripts().size();
                      b.report(native::fact::WindowGeometryChanged{
                          b.windows.at(0).id,
                          native::WindowGeometry{{{0, 0}, {900, 700}}, {{0, 0}, {900, 700}}, 1.0}});
                      for (size_t i = before; i < b.scripts().size(); ++i)
                          EXPECT_EQ(b.scripts()[i].second.find("nuvet://resize"), std::string::npos)
                              << "delivered to a gone document";
                  },
                  [](FakeBackend& b) { b.report(native::fact::CloseAsked{b.windows.at(0).id}); }});
    EXPECT_EQ(r.backend->closed.size(), 1u) << "a gone document's listener kept the window open";
    EXPECT_EQ(r.status, 0);
}

// The rid in a call's answer "[rid, id]".
std::uint32_t answered_rid(const std::string& script) {
    auto open = script.find('[');
    return open == std::string::npos ? 0 : std::uint32_t(std::stoul(script.substr(open + 1)));
}

// A document's menu channels go with it: the menu it installed stays shown, but its items reach
// neither the next document nor the gone one; its handles go too.
TEST(BridgeHost, MenuItemsOfAGoneDocumentCallNobody) {
    auto r = run({[](FakeBackend& b) {
        b.report(native::fact::DocumentShown{main_webview(b), 1, kStudioPage});
        post(
            b,
            envelope(
                b, "plugin:menu|new",
                R"({"kind":"Menu","options":{"items":[{"text":"Save","id":"save","handler":"__CHANNEL__:5"}]}})"),
            1);
        ASSERT_EQ(answers(b).size(), 1u) << "no answer to new";
        auto rid = std::to_string(answered_rid(answers(b)[0]));
        post(b, envelope(b, "plugin:menu|set_as_app_menu", R"({"rid":)" + rid + R"(,"kind":"Menu"})"), 1);
        auto bar = b.menu_bar_of(b.windows.at(0).id);
        ASSERT_TRUE(bar && bar->children.size() == 1) << "the page's menu is not shown";
        const native::MenuHandle save = bar->children[0].handle;
        auto reached = [&b](std::size_t from_scripts, std::size_t from_dropped) {
            int n = 0;
            auto scripts = b.scripts();
            for (std::size_t i = from_scripts; i < scripts.size(); ++i)
                n += scripts[i].second.find("\"save\"") != std::string::npos;
            for (std::size_t i = from_dropped; i < b.dropped_scripts.size(); ++i)
                n += b.dropped_scripts[i].second.find("\"save\"") != std::string::npos;
            return n;
        };
        std::size_t before = b.scripts().size();
        b.report(native::fact::MenuActivated{save});
        EXPECT_EQ(reached(before, 0), 1) << "the studio did not hear its own item";

        b.report(native::fact::DocumentShown{main_webview(b), 2, "https://evil.example/"});
        before = b.scripts().size();
        std::size_t dropped = b.dropped_scripts.size();
        b.report(native::fact::MenuActivated{save});
        EXPECT_EQ(reached(before, dropped), 0) << "an item of the gone document still called a page";
        ASSERT_TRUE(b.menu_bar_of(b.windows.at(0).id)) << "the installed menu went";
        // The next document cannot reach the gone one's handles.
        b.report(native::fact::DocumentShown{main_webview(b), 3, kStudioPage});
        before = answers(b).size();
        post(b, envelope(b, "plugin:menu|items", R"({"rid":)" + rid + R"(,"kind":"Menu"})"), 3);
        ASSERT_EQ(answers(b, 0).size(), before + 1);
        EXPECT_NE(answers(b).back().find("is invalid"), std::string::npos) << answers(b).back();
    }});
    EXPECT_EQ(r.status, 0);
}

TEST(BridgeHost, AListenerOfTheShownDocumentStillKeepsTheWindowOpen) {
    auto r = run({[](FakeBackend& b) {
                      b.report(native::fact::DocumentShown{main_webview(b), 1, kStudioPage});
                      post(b, envelope(b, "plugin:event|listen", kListenClose), 1);
                  },
                  [](FakeBackend& b) { b.report(native::fact::CloseAsked{b.windows.at(0).id}); }});
    EXPECT_TRUE(r.backend->closed.empty());
}

// A listen whose script outcome comes only after the page went away (its process ended and the
// page came back, or it navigated) leaves no record behind: each round would otherwise add one
// that no document can remove, and a close-requested one would keep the window open for good.
TEST(BridgeHost, AListenThatOutlivesItsDocumentLeavesNoRecord) {
    struct Case {
        std::string name;
        bool process_ended; // the web process ended before the new document
        bool document_changed;
        bool window_closes;
    };
    const std::vector<Case> cases{
        {"the document stays", false, false, false},
        {"the page navigated", false, true, true},
        {"the process ended and the page came back", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> late_answers;
        auto r =
            run({[&](FakeBackend& b) {
                     b.script_outcome = [](native::WebViewId, const std::string&) -> std::optional<Status> {
                         return std::nullopt;
                     };
                     b.report(native::fact::DocumentShown{main_webview(b), 1, kStudioPage});
                     for (int i = 0; i < 3; ++i)
                         post(b, envelope(b, "plugin:event|listen", kListenClose), 1);
                     ASSERT_EQ(b.pending_evaluations.size(), 3u);
                     if (c.process_ended)
                         b.report(native::fact::WebProcessEnded{main_webview(b)});
                     if (c.document_changed)
                         b.report(native::fact::DocumentShown{main_webview(b), 2, kStudioPage});
                     b.script_outcome = nullptr;
                     size_t before = b.scripts().size();
                     size_t dropped = b.dropped_scripts.size();
                     for (auto& done : std::exchange(b.pending_evaluations, {}))
                         done({});
                     late_answers = answers(b, before);
                     if (c.document_changed) {
                         EXPECT_TRUE(late_answers.empty()) << "an answer ran in the next document";
                     }
                     // An answer for a gone document is for that document, and so runs nowhere.
                     for (size_t i = dropped; i < b.dropped_scripts.size(); ++i) {
                         EXPECT_EQ(b.dropped_scripts[i].first, 1u);
                         late_answers.push_back(b.dropped_scripts[i].second);
                     }
                 },
                 [](FakeBackend& b) { b.report(native::fact::CloseAsked{b.windows.at(0).id}); }});
        EXPECT_EQ(r.backend->closed.size(), c.window_closes ? 1u : 0u);
        ASSERT_EQ(late_answers.size(), 3u);
        for (const auto& answer : late_answers) {
            if (c.document_changed)
                EXPECT_EQ(answer,
                          "window.__NUVET_INTERNALS__.runCallback(2, \"the document that made the call "
                          "is gone\")");
            else
                EXPECT_EQ(answer.rfind("window.__NUVET_INTERNALS__.runCallback(1, ", 0), 0u) << answer;
        }
    }
}

// A flood of wrong keys, over both paths, writes a few lines and then a count per interval.
TEST(BridgeHost, WrongKeyLinesAreBounded) {
    auto r = run({[](FakeBackend& b) {
        for (int i = 0; i < 500; ++i)
            b.report(native::fact::MessageRefused{main_webview(b)});
        for (int i = 0; i < 500; ++i)
            post(b, envelope(b, "plugin:event|emit", R"({"event":"x"})", "X123456789abcdefghij"), 0);
        native::SchemeRequest request{1,
                                      main_webview(b),
                                      "ipc",
                                      "POST",
                                      "ipc://localhost/plugin%3Aevent%7Cemit",
                                      {{"Nuvet-Invoke-Key", "wrong"},
                                       {"Origin", "https://studio.corvanta.app"},
                                       {"Nuvet-Callback", "1"},
                                       {"Nuvet-Error", "2"}}};
        for (native::RequestId id = 1; id <= 500; ++id) {
            request.id = id;
            b.report(native::fact::SchemeRequested{request});
        }
        EXPECT_EQ(b.failed_requests.size(), 500u);
        EXPECT_TRUE(b.body_reads.empty());
        ASSERT_EQ(b.scheduled.size(), 1u) << "one flush for the whole flood";
        b.run_scheduled();
    }});
    ASSERT_EQ(r.stderr_lines.size(), 6u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(
            r.stderr_lines[i],
            "dropped a call with an invalid invoke key; the page is not allowed to call native commands");
    EXPECT_EQ(r.stderr_lines[5], "dropped 1495 more calls with an invalid invoke key");
    for (const auto& line : r.stderr_lines)
        EXPECT_EQ(line.find(r.backend->process.invoke_key), std::string::npos);
}

// A page that never runs the registration script gets its answer at the time bound.
TEST(BridgeHost, ListenIsAnsweredAtTheTimeBoundWhenThePageDoesNotRunTheScript) {
    run({[](FakeBackend& b) {
        b.script_outcome = [](native::WebViewId, const std::string&) -> std::optional<Status> {
            return std::nullopt;
        };
        b.report(native::fact::DocumentShown{main_webview(b), 1, kStudioPage});
        size_t before = b.scripts().size();
        post(b, envelope(b, "plugin:event|listen", kListenResize), 1);
        EXPECT_TRUE(answers(b, before).empty());
        b.script_outcome = nullptr;
        b.run_scheduled();
        EXPECT_EQ(answers(b, before),
                  std::vector<std::string>{"window.__NUVET_INTERNALS__.runCallback(2, \"the page "
                                           "did not run the script in time\")"});
        // The late outcome changes nothing.
        for (auto& done : std::exchange(b.pending_evaluations, {}))
            done({});
        EXPECT_EQ(answers(b, before).size(), 1u);
    }});
}

// An emit is answered once its delivery is handed to the page, not once the page ran it: a page
// that is busy for longer than the time bound still gets the delivery, and the emit succeeds.
TEST(BridgeHost, AnEmitIsAnsweredWhenItsDeliveryIsHandedOver) {
    run({[](FakeBackend& b) {
        b.report(native::fact::DocumentShown{main_webview(b), 1, kStudioPage});
        post(b, envelope(b, "plugin:event|listen", R"({"event":"x","target":{"kind":"Any"},"handler":9})"),
             1);
        b.script_outcome = [](native::WebViewId, const std::string&) -> std::optional<Status> {
            return std::nullopt;
        };
        size_t before = b.scripts().size();
        post(b, envelope(b, "plugin:event|emit", R"({"event":"x","payload":7})"), 1);
        auto scripts = b.scripts();
        ASSERT_EQ(scripts.size(), before + 2);
        EXPECT_NE(scripts[before].second.find("payload: 7}, [0])"), std::string::npos)
            << scripts[before].second;
        EXPECT_EQ(answers(b, before),
                  std::vector<std::string>{"window.__NUVET_INTERNALS__.runCallback(1, null)"});
        b.script_outcome = nullptr;
        b.run_scheduled();
        EXPECT_EQ(answers(b, before).size(), 1u) << "a second answer came at the time bound";
    }});
}

TEST(BridgeHost, PagesGetNoFullScreenAndCaptureOnlyWhenTheUserSaysSo) {
    run({[](FakeBackend& b) {
        using native::PermissionKind;
        using native::Verdict;
        auto ask = [&](PermissionKind kind, const char* url) {
            return b.ask(native::ask::Permission{main_webview(b), {kind, url}});
        };
        // "": a web view asked before it shows any document (the Mac asks about full screen then).
        for (auto kind : {PermissionKind::FullScreen, PermissionKind::PointerLock, PermissionKind::Other})
            for (const char* url : {kStudioPage, "https://evil.example/", ""})
                EXPECT_EQ(ask(kind, url), Verdict::Deny) << url;
        EXPECT_EQ(ask(PermissionKind::Camera, "https://evil.example/"), Verdict::Deny);
        EXPECT_EQ(ask(PermissionKind::Camera, "http://studio.corvanta.app/"), Verdict::Deny);
        EXPECT_EQ(ask(PermissionKind::Camera, kStudioPage), Verdict::AskUser);
        b.report(
            native::fact::PermissionAnswered{main_webview(b), {PermissionKind::Camera, kStudioPage}, true});
        b.report(native::fact::PermissionAnswered{
            main_webview(b), {PermissionKind::Microphone, kStudioPage}, false});
        EXPECT_EQ(ask(PermissionKind::Camera, "https://studio.corvanta.app/other"), Verdict::Allow);
        EXPECT_EQ(ask(PermissionKind::Microphone, kStudioPage), Verdict::Deny);
        EXPECT_EQ(ask(PermissionKind::CameraAndMicrophone, kStudioPage), Verdict::AskUser);
    }});
}

} // namespace

namespace {

// What the shell lets a page's navigation become: it may go anywhere in its own window except the
// shell's asset scheme (the studio is served elsewhere), but gets no second window, saves only
// through the save dialog (content it cannot show is offered as a download) and never shows an
// error page.
TEST(BridgeHost, NavigationVerdictsComeFromTheCore) {
    run({[](FakeBackend& b) {
        using native::Verdict;
        auto view = main_webview(b);
        EXPECT_EQ(b.ask(native::ask::Navigation{view, "https://elsewhere.example/"}), Verdict::Allow);
        EXPECT_EQ(b.ask(native::ask::Navigation{view, "http://127.0.0.1:9/page"}), Verdict::Allow);
        EXPECT_EQ(b.ask(native::ask::Navigation{view, "nuvet://localhost/"}), Verdict::Deny);
        EXPECT_EQ(b.ask(native::ask::Navigation{view, "nuvet://localhost/index.html?x#y"}), Verdict::Deny);
        EXPECT_EQ(b.ask(native::ask::NewWindow{view, "https://studio.corvanta.app/popup"}), Verdict::Deny);
        EXPECT_EQ(b.ask(native::ask::Download{view, "https://studio.corvanta.app/file.bin"}), Verdict::Allow);
        EXPECT_EQ(b.ask(native::ask::Response{view, "https://studio.corvanta.app/", true}), Verdict::Allow);
        EXPECT_EQ(b.ask(native::ask::Response{view, "https://studio.corvanta.app/x.bin", false}),
                  Verdict::AskUser);
        EXPECT_EQ(b.ask(native::ask::LoadFailed{view, "https://offline.example/"}), Verdict::Deny);
    }});
}

// Whoever waits for a script's outcome hears of it however the evaluation ends; once the loop has
// ended that is the send error, from the main thread and from any other, and nothing is evaluated.
TEST(BridgeHost, AfterTheLoopEndedAScriptsOutcomeIsTheSendError) {
    FakeBackend backend;
    MainThread main([&] { backend.wake(); });
    main.bind_to_current_thread();
    windows::WindowModel windows;
    bridge::BridgeHost host(backend, main, windows, {});
    auto evaluate = [&](bool from_worker) {
        std::optional<Status> outcome;
        auto call = [&] { host.evaluate_script({1, 0}, "1", [&](Status s) { outcome = std::move(s); }); };
        if (from_worker)
            std::thread(call).join();
        else
            call();
        main.drain();
        return outcome ? (outcome->ok() ? std::string("ok") : outcome->error().message) : "no outcome";
    };
    struct Case {
        bool loop_ended;
        bool from_worker;
        std::string outcome;
    };
    const Case cases[] = {
        {false, false, "webview not found"},
        {false, true, "webview not found"},
        {true, false, "failed to send message to the webview"},
        {true, true, "failed to send message to the webview"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.loop_ended ? "ended" : "running") +
                     (c.from_worker ? ", worker" : ", main"));
        if (c.loop_ended)
            main.close();
        EXPECT_EQ(evaluate(c.from_worker), c.outcome);
    }
    EXPECT_TRUE(backend.scripts().empty());
}

} // namespace
