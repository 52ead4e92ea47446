/*
 * Checks the web view commands from the page's call to what reaches the backend. A fixture builds
 * a window model and a fake backend holding the same two windows, sends commands as the main
 * window's page, drains the main thread's queue and compares the answer with the changes, actions
 * and closings the fake recorded. Where timing matters, a test does the draining itself. The last
 * test runs a whole application on the fake instead, with steps that execute after launch, to
 * check creation, listing and closing against the application's own records and events.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "app/startup.hpp"
#include "base/overloaded.hpp"
#include "commands/webview_family.hpp"
#include "doubles/fake_backend.hpp"
#include "unit/calls/as_registered.hpp"

namespace {

using namespace corvanta;
using commands::WebviewFamily;
using corvanta::testing::FakeBackend;
using Kind = calls::CallAnswer::Kind;

// The fake reports window closings to it; the family's records are the model's, not a listener's.
struct QuietListener final : native::Listener {
    void on_fact(native::Fact) override {}
    native::Verdict on_ask(const native::Ask&) override { return native::Verdict::Deny; }
    native::PermissionQuestion permission_question(const native::PermissionRequest&) override { return {}; }
    std::optional<native::SaveQuestion> save_question(const native::SaveRequest&) override { return {}; }
};

// Turns a recorded change into text so that tests can compare plain strings. `std::to_string`
// prints floating-point values with six decimals, which is why the tables expect "zoom 1.500000".
std::string describe(const native::WebViewChange& change) {
    namespace c = native::webview_change;
    // There is no catch-all lambda, so an alternative added to the variant needs its own lambda
    // here before this compiles.
    return std::visit(Overloaded{
                          [](const c::Visible& v) { return std::string(v.value ? "shown" : "hidden"); },
                          [](const c::Background& b) {
                              // No colour is a request of its own, to have no background, and must
                              // stay distinct from black or a transparent colour.
                              if (!b.colour)
                                  return std::string("background none");
                              const auto& k = *b.colour;
                              return "background " + std::to_string(k.red) + "," + std::to_string(k.green) +
                                     "," + std::to_string(k.blue) + "," + std::to_string(k.alpha);
                          },
                          [](const c::Zoom& z) { return "zoom " + std::to_string(z.factor); },
                      },
                      change);
}

std::string describe(native::WebViewAction action) {
    switch (action) {
    case native::WebViewAction::Reload:
        return "reload";
    case native::WebViewAction::Focus:
        return "focus";
    case native::WebViewAction::PrintDialog:
        return "print dialog";
    case native::WebViewAction::ClearWebsiteData:
        return "clear website data";
    case native::WebViewAction::GoBack:
        return "go back";
    case native::WebViewAction::GoForward:
        return "go forward";
    }
    // Reached only by a value outside the enumerators above; the switch has no default, so that
    // compilers can warn when one is added.
    return "?";
}

// Runs a command of `family` as the dispatcher does: an error the handler returns is the answer.
calls::CallAnswer run_command(const calls::CommandFamily& family, calls::Caller caller,
                              const std::string& command, Json args) {
    // The answer is held through a shared pointer because the resolver keeps its own copy of it,
    // so a late answer still has somewhere valid to go after this function has returned.
    auto answer = std::make_shared<std::optional<calls::CallAnswer>>();
    calls::Call c{std::move(caller),
                  command,
                  std::move(args),
                  {},
                  {},
                  calls::Resolver([answer](calls::CallAnswer a) { *answer = std::move(a); }),
                  true};
    EXPECT_TRUE(family.commands().run(c)) << command;
    // Nothing is drained here, so the handler must have answered by the time `run` returns;
    // otherwise the caller sees the error "unanswered".
    return answer->value_or(calls::CallAnswer{Kind::Error, "unanswered", {}});
}

// Anything but an error with a string value becomes "answered ..." plus its JSON. A test expecting
// an error then fails showing what came back, and a plain success reads "answered null".
std::string error_text(const calls::CallAnswer& answer) {
    return answer.kind == Kind::Error && answer.value.is_string() ? answer.value.get<std::string>()
                                                                  : "answered " + answer.value.dump();
}

// Two windows with their own web views: "main" at scale 1 and "other" at scale 2. Everything runs
// on this thread, the main thread, unless a test starts another.
class WebviewFamilyTest : public ::testing::Test {
  protected:
    struct Ids {
        native::WindowId window = 0;
        native::WebViewId webview = 0;
    };

    WebviewFamilyTest() {
        // The backend is initialised and the main thread bound before `add` creates the windows.
        // The thread that constructs the fixture becomes the main thread.
        EXPECT_TRUE(backend.init(listener, {}).ok());
        main.bind_to_current_thread();
        // The second rectangle of each geometry is the content area in logical units, followed by
        // the scale. The sizes are chosen so that both windows come to 800 by 600 physical pixels:
        // 800 by 600 at scale 1, and 400 by 300 at scale 2.
        main_ids = add("main", {{{100, 50}, {800, 628}}, {{100, 78}, {800, 600}}, 1.0});
        other_ids = add("other", {{{0, 0}, {400, 330}}, {{10.5, 30}, {400, 300}}, 2.0});
    }

    // Sets up one window in both places that need it: the fake backend, and the model with its
    // window record, web view and geometry. The returned ids are what tests compare with the
    // backend's records.
    Ids add(const std::string& label, native::WindowGeometry geometry) {
        Ids ids{windows.next_window_id(), windows.next_webview_id()};
        native::WindowSpec spec;
        // The backend's window gets the id the model handed out, so an id in `backend.closed` can
        // be matched with a window of the model.
        spec.id = ids.window;
        EXPECT_TRUE(backend.create_window(spec).ok());
        windows::WindowRecord record;
        record.id = ids.window;
        record.label = label;
        windows.add_window(std::move(record));
        // The web view shares its window's label, so one label such as "other" names both.
        windows.add_webview({ids.webview, label, ids.window, label, "https://studio.test"});
        windows.watch(ids.window, native::Theme::Light, native::WindowSnapshot{geometry, {}, true, true});
        return ids;
    }

    // The main window's page calls, as the program runs it; rows of a later turn run then.
    calls::CallAnswer call(const std::string& command, Json args = Json::object()) {
        auto answer = std::make_shared<std::optional<calls::CallAnswer>>();
        calls::Call c{{main_ids.webview, "main", main_ids.window, "main", 1},
                      command,
                      std::move(args),
                      {},
                      {},
                      calls::Resolver([answer](calls::CallAnswer a) { *answer = std::move(a); }),
                      true};
        EXPECT_EQ(registered.handle(c), calls::FamilyRegistry::Outcome::Taken) << command;
        // Some commands answer on a later turn of the main thread. Draining before the answer is
        // read lets tests treat these like the ones that answer at once.
        main.drain();
        return answer->value_or(calls::CallAnswer{Kind::Error, "unanswered", {}});
    }

    // Lists the changes first and then the actions, each group in recorded order. The order
    // between a change and an action is therefore lost, and a test that depends on it has to look
    // at the backend itself.
    std::vector<std::string> changes() const {
        std::vector<std::string> seen;
        for (const auto& [id, change] : backend.webview_changes)
            seen.push_back(std::to_string(id) + " " + describe(change));
        for (const auto& [id, action] : backend.webview_actions)
            seen.push_back(std::to_string(id) + " " + describe(action));
        return seen;
    }
    // Covers changes, actions and closings. Created windows are left out, as the fixture's
    // constructor has already made two.
    bool backend_untouched() const {
        return backend.webview_changes.empty() && backend.webview_actions.empty() && backend.closed.empty();
    }

    QuietListener listener;
    FakeBackend backend;
    MainThread main{[this] { backend.wake(); }};
    windows::WindowModel windows;
    // Holds the entries the creator below accepted. No window comes of them in the model or the
    // backend.
    std::vector<config::WindowEntry> created;
    Ids main_ids, other_ids;
    // Stands in for the application's creator: a taken label is refused as it refuses it.
    WebviewFamily family{
        "/* webview page script */", windows, backend, [this](const config::WindowEntry& entry) -> Status {
            // Only the model's labels count as taken. An accepted entry is not added to the model,
            // so asking twice for the same new label would be accepted twice.
            if (windows.has_window_label(entry.label))
                return Error::invalid("a window with label `" + entry.label + "` already exists");
            created.push_back(entry);
            return {};
        }};
    // Members are constructed in declaration order: `family` is handed `windows` and `backend`,
    // and this one is handed `family` and `main`, so those must stay declared above their users.
    corvanta::testing::AsRegistered registered{family, main};
};

TEST_F(WebviewFamilyTest, ListsEveryWebViewWithItsWindow) {
    auto answer = call("get_all_webviews");
    ASSERT_EQ(answer.kind, Kind::Json);
    ASSERT_TRUE(answer.value.is_array());
    std::vector<std::string> references;
    for (const auto& reference : answer.value)
        references.push_back(reference.dump()); // members in the order pages see them
    // Sorted so that the test doesn't depend on the order in which the model lists its web views.
    std::sort(references.begin(), references.end());
    EXPECT_EQ(references, (std::vector<std::string>{R"({"window_label":"main","label":"main"})",
                                                    R"({"window_label":"other","label":"other"})"}));
    EXPECT_EQ(family.page_script(), "/* webview page script */");
}

// The web view fills its window's content area: it sits at the area's origin wherever the window
// is, and its size is the area's, in the window's pixels.
TEST_F(WebviewFamilyTest, GeometryIsTheContentAreaInPhysicalPixels) {
    // A missing, empty or null label means the caller's own web view, here "main". For "other" the
    // 400 by 300 content area at scale 2 gives 800 by 600.
    struct Case {
        Json args;
        const char* position;
        const char* size;
    } cases[] = {
        {Json::object(), R"({"x":0,"y":0})", R"({"width":800,"height":600})"},
        {{{"label", ""}}, R"({"x":0,"y":0})", R"({"width":800,"height":600})"},
        {{{"label", nullptr}}, R"({"x":0,"y":0})", R"({"width":800,"height":600})"},
        {{{"label", "other"}}, R"({"x":0,"y":0})", R"({"width":800,"height":600})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(call("webview_position", c.args).value.dump(), c.position) << c.args;
        EXPECT_EQ(call("webview_size", c.args).value.dump(), c.size) << c.args;
    }
    // The content area is now 500 by 400 at scale 2, hence 1000 by 800 pixels. Its origin of (0,
    // 30) must not show up in the position, which stays (0, 0).
    windows.on_geometry(other_ids.window, {{{0, 0}, {500, 430}}, {{0, 30}, {500, 400}}, 2.0});
    EXPECT_EQ(call("webview_size", {{"label", "other"}}).value.dump(), R"({"width":1000,"height":800})")
        << "the last reported geometry counts";
    EXPECT_EQ(call("webview_position", {{"label", "other"}}).value.dump(), R"({"x":0,"y":0})")
        << "not where the window went on the desktop";
}

TEST_F(WebviewFamilyTest, ChangesAndActionsReachTheNamedWebView) {
    const auto main_id = std::to_string(main_ids.webview), other_id = std::to_string(other_ids.webview);
    // Colours come as hex text or as an array. In "#00ff0080" the last pair is the alpha, 0x80 =
    // 128; the short form "#0f0" doubles each digit to 0,255,0; without an alpha, 255 is filled
    // in. A null or missing value asks for no background.
    struct Case {
        const char* command;
        Json args;
        std::string expected;
    } cases[] = {
        {"set_webview_zoom", {{"value", 1.5}}, main_id + " zoom 1.500000"},
        {"set_webview_zoom", {{"label", "other"}, {"value", 3}}, other_id + " zoom 3.000000"},
        {"set_webview_background_color",
         {{"label", "other"}, {"value", "#00ff0080"}},
         other_id + " background 0,255,0,128"},
        {"set_webview_background_color", {{"value", "#0f0"}}, main_id + " background 0,255,0,255"},
        {"set_webview_background_color",
         {{"value", Json::array({1, 2, 3})}},
         main_id + " background 1,2,3,255"},
        {"set_webview_background_color", {{"value", nullptr}}, main_id + " background none"},
        {"set_webview_background_color", Json::object(), main_id + " background none"},
        {"webview_hide", {{"label", ""}}, main_id + " hidden"},
        {"webview_show", {{"label", "other"}}, other_id + " shown"},
        {"set_webview_focus", {{"label", "other"}}, other_id + " focus"},
        {"clear_all_browsing_data", Json::object(), main_id + " clear website data"},
        {"print", {{"label", "other"}}, other_id + " print dialog"},
    };
    for (const auto& c : cases) {
        // Emptied for each row, so that the comparison below shows exactly one effect, on the
        // right web view, and nothing left over from the row before.
        backend.webview_changes.clear();
        backend.webview_actions.clear();
        auto answer = call(c.command, c.args);
        EXPECT_EQ(answer.kind, Kind::Json) << c.command << " " << c.args << ": " << answer.value;
        EXPECT_TRUE(answer.value.is_null()) << c.command;
        EXPECT_EQ(changes(), std::vector<std::string>{c.expected}) << c.command << " " << c.args;
    }
    // Closings are not part of `changes()`, so they are checked separately.
    EXPECT_TRUE(backend.closed.empty());
}

// Both on a later turn, never inside the page's call; the page has its answer before the modal
// dialog opens, and before its window goes.
TEST_F(WebviewFamilyTest, PrintAndCloseWaitForALaterTurn) {
    // One entry for each answer: the command, whether it was null, and whether the backend had
    // recorded anything by the time the answer came.
    std::vector<std::string> seen;
    // Builds the call by hand because the fixture's `call` drains the queue at once, which would
    // hide the wait being tested. `command` is captured by value: the answer comes after this
    // lambda has returned, when its parameter no longer exists.
    auto run = [&](const char* command, Json args) {
        calls::Call c{{main_ids.webview, "main", main_ids.window, "main", 1},
                      command,
                      std::move(args),
                      {},
                      {},
                      calls::Resolver([&, command](calls::CallAnswer a) {
                          seen.push_back(std::string(command) + (a.value.is_null() ? " null" : " error") +
                                         (backend_untouched() ? " first" : " after"));
                      }),
                      true};
        registered.handle(c);
    };
    run("print", Json::object());
    run("webview_close", {{"label", "other"}});
    // Both requests have been handled but not drained: no answer yet, and no effect on the
    // backend.
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(backend_untouched());
    main.drain();
    // "first" shows that the page had its answer before the print dialog was recorded. The close
    // reads "after" because `backend_untouched` also counts that dialog, so the word says nothing
    // about the close's own order.
    EXPECT_EQ(seen, (std::vector<std::string>{"print null first", "webview_close null after"}));
    EXPECT_EQ(changes(), std::vector<std::string>{std::to_string(main_ids.webview) + " print dialog"});
    EXPECT_EQ(backend.closed, std::vector<native::WindowId>{other_ids.window}) << "its window goes with it";
}

// Every web view here fills its own window: these are checked, answered and left alone.
TEST_F(WebviewFamilyTest, PlacementRequestsKeepTheWebViewFillingItsWindow) {
    // A null value means success, since an error carries its text. The size below is given as an
    // array, while the next test gives it as an object with width and height; both forms are
    // accepted.
    EXPECT_TRUE(
        call("set_webview_position", {{"value", {{"Physical", {{"x", 5}, {"y", 6}}}}}}).value.is_null());
    EXPECT_TRUE(call("set_webview_size", {{"label", "other"}, {"value", {{"Logical", {200.5, 100}}}}})
                    .value.is_null());
    EXPECT_TRUE(call("set_webview_auto_resize", {{"value", false}}).value.is_null());
    EXPECT_TRUE(backend_untouched());
}

TEST_F(WebviewFamilyTest, AnUnknownLabelIsNotFoundAndChangesNothing) {
    // These values are valid on purpose: arguments are read before the lookup, so a malformed one
    // would produce a different error and hide the missing web view.
    const Json position = {{"Physical", {{"x", 0}, {"y", 0}}}};
    const Json size = {{"Logical", {{"width", 1}, {"height", 1}}}};
    struct Case {
        const char* command;
        Json args;
    } cases[] = {
        {"webview_position", {}},
        {"webview_size", {}},
        {"set_webview_position", {{"value", position}}},
        {"set_webview_size", {{"value", size}}},
        {"set_webview_auto_resize", {{"value", true}}},
        {"set_webview_focus", {}},
        {"set_webview_zoom", {{"value", 2}}},
        {"set_webview_background_color", {{"value", "#fff"}}},
        {"webview_show", {}},
        {"webview_hide", {}},
        {"webview_close", {}},
        {"print", {}},
        {"clear_all_browsing_data", {}},
        {"reparent", {{"window", "main"}}},
    };
    for (const auto& c : cases) {
        // Rows written as `{}` hold JSON null, so they are turned into an empty object before the
        // label is set.
        Json args = c.args.is_object() ? c.args : Json::object();
        args["label"] = "Main"; // labels are exact
        EXPECT_EQ(error_text(call(c.command, args)), "webview not found") << c.command;
    }
    EXPECT_TRUE(backend_untouched());
}

TEST_F(WebviewFamilyTest, ACallerWhoseWebViewIsGoneFindsNothing) {
    // The calls below still carry the ids of the window that has just been unregistered. Without a
    // label they fall back to that caller, and so find nothing.
    windows.unregister_window(main_ids.window);
    EXPECT_EQ(error_text(call("webview_show")), "webview not found");
    EXPECT_EQ(error_text(call("webview_size")), "webview not found");
    EXPECT_TRUE(call("webview_show", {{"label", "other"}}).value.is_null()) << "others are still there";
    auto listed = call("get_all_webviews").value;
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["label"], "other");
}

// Arguments are read in order ("label" first) before any web view is looked up.
TEST_F(WebviewFamilyTest, WrongArgumentsAreRefusedBeforeTheLookup) {
    const std::string zoom = "invalid args `value` for command `set_webview_zoom`: ";
    const std::string colour = "invalid args `value` for command `set_webview_background_color`: ";
    // Several rows pair a bad value with the unknown label "nope": getting the argument error
    // instead of "webview not found" shows that the value was read before the lookup. The row with
    // both `label` and `value` wrong expects the complaint about `label`, which is read first.
    struct Case {
        const char* command;
        Json args;
        std::string error; // the whole text, or its beginning when it ends in ": "
    } cases[] = {
        {"webview_show", {{"label", 5}}, "invalid args `label` for command `webview_show`: "},
        {"set_webview_zoom",
         {{"label", 5}, {"value", "x"}},
         "invalid args `label` for command `set_webview_zoom`: "},
        {"set_webview_zoom",
         {{"label", "nope"}},
         zoom + "command set_webview_zoom missing required key value"},
        {"set_webview_zoom", {{"label", "nope"}, {"value", "2"}}, zoom},
        {"set_webview_zoom",
         {{"value", 0}},
         zoom + "invalid value: integer `0`, expected a zoom factor above 0"},
        {"set_webview_zoom",
         {{"value", -0.5}},
         zoom + "invalid value: floating point `-0.5`, expected a zoom factor above 0"},
        {"set_webview_background_color",
         {{"label", "nope"}, {"value", "#12345"}},
         colour +
             "Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or #ffffffff"},
        {"set_webview_background_color",
         {{"value", Json::array({1, 2})}},
         colour + "data did not match any variant of untagged enum Color"},
        {"set_webview_position",
         {{"value", {{"Physical", {{"x", 1.5}, {"y", 0}}}}}},
         "invalid args `value` for command `set_webview_position`: "},
        {"set_webview_size",
         {{"value", {{"Physical", {1, 2}}, {"Logical", {1, 2}}}}},
         "invalid args `value` for command `set_webview_size`: "},
        {"set_webview_auto_resize",
         {{"value", "yes"}},
         "invalid args `value` for command `set_webview_auto_resize`: "},
        {"reparent", {{"label", "nope"}}, "invalid args `window` for command `reparent`: "},
        {"reparent", {{"window", 3}}, "invalid args `window` for command `reparent`: "},
        {"create_webview_window", Json::object(),
         "invalid args `options` for command `create_webview_window`: "
         "command create_webview_window missing required key options"},
        {"create_webview_window",
         {{"options", 5}},
         "invalid args `options` for command `create_webview_window`: "},
        {"create_webview_window",
         {{"options", {{"width", "wide"}}}},
         "invalid args `options` for command `create_webview_window`: "},
    };
    for (const auto& c : cases) {
        auto text = error_text(call(c.command, c.args));
        if (c.error.ends_with(": ")) {
            // The size check demands some detail after the prefix, so an error that stops at the
            // colon fails.
            EXPECT_TRUE(text.starts_with(c.error) && text.size() > c.error.size()) << text;
        } else {
            EXPECT_EQ(text, c.error);
        }
    }
    // A refused argument must leave no trace, either in the backend or with the creator.
    EXPECT_TRUE(backend_untouched());
    EXPECT_TRUE(created.empty());
}

TEST_F(WebviewFamilyTest, ReparentLooksBothUpThenRefusesAWindowsOwnWebView) {
    // Both lookups succeed in these two calls, so the refusal itself is what comes back, whichever
    // web view is named.
    EXPECT_EQ(error_text(call("reparent", {{"window", "other"}})),
              "cannot reparent when using a WebviewWindow");
    EXPECT_EQ(error_text(call("reparent", {{"label", "other"}, {"window", "main"}})),
              "cannot reparent when using a WebviewWindow");
    EXPECT_EQ(error_text(call("reparent", {{"window", "elsewhere"}})), "window not found");
    // With both names unknown the web view is reported, which fixes the order of the lookups.
    EXPECT_EQ(error_text(call("reparent", {{"label", "nope"}, {"window", "elsewhere"}})),
              "webview not found");
    EXPECT_TRUE(backend_untouched());
}

TEST_F(WebviewFamilyTest, ChildWebViewsAreNeverCreated) {
    // The refusal is the same for no arguments, for plausible ones and for a bare number, so it
    // can't depend on the arguments being readable.
    for (const Json& args :
         {Json::object(), Json{{"label", "child"}, {"options", {{"label", "child"}}}}, Json(7)})
        EXPECT_EQ(error_text(call("create_webview", args)), commands::kChildWebviewRefused) << args;
    EXPECT_TRUE(created.empty());
}

TEST_F(WebviewFamilyTest, CreateWebviewWindowHandsTheEntryToTheCreator) {
    auto answer =
        call("create_webview_window",
             {{"options", {{"label", "second"}, {"title", "Second"}, {"width", 300}, {"url", "help.html"}}}});
    EXPECT_TRUE(answer.value.is_null()) << answer.value;
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].label, "second");
    EXPECT_EQ(created[0].title, "Second");
    EXPECT_EQ(created[0].width, 300);
    EXPECT_EQ(created[0].url, "help.html");
    // "other" is in the model, so the creator refuses it and its error text reaches the page
    // unchanged. The count below stays at one.
    EXPECT_EQ(error_text(call("create_webview_window", {{"options", {{"label", "other"}}}})),
              "a window with label `other` already exists");
    EXPECT_EQ(created.size(), 1u);
}

// The family as the program registers it: the creator it reaches is the application's own, and a
// closed web view leaves the application's records with its window.
TEST(WebviewFamilyInTheApplication, CreatesListsAndClosesThroughTheApplication) {
    std::vector<std::string> events;
    std::vector<Json> listed;
    std::vector<std::string> errors;
    app::StartOptions options;
    // Shared with the application so that the test can still inspect what was recorded after the
    // run has ended.
    std::shared_ptr<FakeBackend> backend;
    // Calls as the page of "main", or of "second" once "main" is gone. The second step after
    // launch depends on this fallback, because the first one closes "main".
    auto call = [](app::Application& application, const std::string& command, Json args) {
        auto webview = application.windows().webview_by_label("main");
        if (!webview)
            webview = application.windows().webview_by_label("second");
        calls::Caller caller{webview->id, webview->label, webview->window, webview->window_label, 0};
        calls::CommandFamily* family = nullptr;
        application.families().for_each([&](calls::CommandFamily& f) {
            if (f.name() == "webview")
                family = &f;
        });
        return run_command(*family, caller, command, std::move(args));
    };
    options.make_backend = [&] {
        backend = std::make_shared<FakeBackend>();
        // The cast relies on the application passing itself to the backend as its listener.
        auto application = [](FakeBackend& b) -> app::Application& {
            return *static_cast<app::Application*>(b.listener);
        };
        // The steps run after this factory has returned. They therefore copy `application`, a
        // local of the factory, while the references reach the test's own variables, which live
        // until the run is over.
        backend->after_launch = {
            [&, application](FakeBackend& b) {
                auto& app = application(b);
                auto created = call(app, "create_webview_window", {{"options", {{"label", "second"}}}});
                errors.push_back(error_text(created));
                // The same label again: the first window now exists, so the application must
                // refuse this one.
                auto again = call(app, "create_webview_window", {{"options", {{"label", "second"}}}});
                errors.push_back(error_text(again));
                listed.push_back(call(app, "get_all_webviews", {}).value);
                // No label, so the caller closes its own web view, "main", and its window with it.
                // The application keeps running because "second" is still open.
                call(app, "webview_close", {});
            },
            [&, application](FakeBackend& b) {
                auto& app = application(b);
                // Listed before "second" is closed, so exactly one entry should be left. Closing
                // it afterwards removes the last window, which leads to the exit event expected
                // below.
                listed.push_back(call(app, "get_all_webviews", {}).value);
                call(app, "webview_close", {{"label", "second"}});
            },
        };
        return backend;
    };
    options.stderr_line = [](const std::string&) {};
    options.setup_hook = [&](app::Application& application) -> Status {
        application.set_run_callback([&](app::Application&, const windows::AppEvent& event) {
            // Only destroyed windows and the exit are noted; other events are ignored so that the
            // expected list stays short and exact.
            if (auto* w = std::get_if<windows::WindowEventOf>(&event)) {
                if (std::holds_alternative<windows::Destroyed>(w->event))
                    events.push_back("destroyed:" + w->label);
            } else if (std::holds_alternative<windows::Exit>(event)) {
                events.push_back("exit");
            }
        });
        return {};
    };
    EXPECT_EQ(app::run_application(std::move(options)), 0);
    EXPECT_EQ(errors,
              (std::vector<std::string>{"answered null", "a window with label `second` already exists"}));
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].size(), 2u);
    EXPECT_EQ(listed[1].dump(), R"([{"window_label":"second","label":"second"}])");
    // The fake keeps its entries for closed windows, so their ids can still be compared with the
    // closings, which must come in the order "main", then "second".
    ASSERT_EQ(backend->windows.size(), 2u);
    EXPECT_EQ(backend->closed,
              (std::vector<native::WindowId>{backend->windows[0].id, backend->windows[1].id}));
    EXPECT_EQ(events, (std::vector<std::string>{"destroyed:main", "destroyed:second", "exit"}));
    // The backend must not have been called from any thread but the main one during the whole run.
    EXPECT_EQ(backend->off_main_calls(), 0);
}

} // namespace
