// Web views on WebKitGTK: user scripts, evaluation in page script, web view properties as
// WebKit and the page see them, website data, side buttons.

#include <algorithm>
#include <chrono>
#include <map>

#include "gtk/gtk_fixture.hpp"

namespace corvanta::native::conformance {
namespace {

using namespace std::chrono_literals;

// Scripts run in order at document start; main-frame-only ones stay out of frames.
TEST_F(GtkTest, UserScriptsRunInOrderAndRespectTheFrameFlag) {
    recorder.pages["top"] = "<iframe src='nuvet://localhost/frame'></iframe><script>" +
                            post("'top:' + window.order.join(',') + ':' + typeof window.everywhere") +
                            "</script>";
    recorder.pages["frame"] =
        "<script>" + post("'frame:' + typeof window.order + ':' + typeof window.everywhere") + "</script>";
    open("top", {{"window.order = ['first'];", true},
                 {"window.order.push('second');", true},
                 {"window.everywhere = 1;", false}});
    ASSERT_TRUE(run_until([&] { return recorder.messages.size() >= 2; }));
    EXPECT_TRUE(recorder.has_message("top:first,second:number"));
    EXPECT_TRUE(recorder.has_message("frame:undefined:number"));
}

// What the suite's vocabulary cannot write: a statement without value, a script that does not
// compile, a thrown error whose message comes from the page.
TEST_F(GtkTest, EvaluationOutcomesOfPageScript) {
    recorder.pages["page"] = "<p>page</p>";
    open("page");
    ASSERT_TRUE(run_until([&] { return recorder.loaded(); }));
    struct Case {
        const char* name;
        std::string script;
        std::optional<std::string> error; // a text the error must contain
    } cases[] = {
        {"no value", "void 0", std::nullopt},
        {"thrown error", "throw new RangeError('boom at ' + location.pathname)", "boom at /page"},
        {"syntax error", "(", "SyntaxError"},
    };
    std::map<std::string, Status> outcomes;
    auto record = [&](std::string name) {
        return [&, name](Status s) { outcomes.emplace(name, std::move(s)); };
    };
    for (const Case& c : cases)
        backend->evaluate_script(7, shown(), c.script, record(c.name));
    ASSERT_TRUE(run_until([&] { return outcomes.size() == std::size(cases); }));
    for (const Case& c : cases) {
        const Status& outcome = outcomes.at(c.name);
        ASSERT_EQ(outcome.ok(), !c.error) << c.name << ": " << (outcome.ok() ? "" : outcome.error().message);
        if (c.error) {
            EXPECT_NE(outcome.error().message.find(*c.error), std::string::npos) << outcome.error().message;
        }
    }
}

// The page replaced what a dispatch would use; the shell's world still has the engine's own, sees
// the same document, and its events reach the page's listeners.
TEST_F(GtkTest, ShellWorldEvaluationsShareTheDocumentButNotThePagesGlobals) {
    recorder.pages["page"] =
        "<p id=p>text</p><script>window.marker = 1; document.elementFromPoint = () => { throw 1; };"
        "EventTarget.prototype.dispatchEvent = () => false; window.MouseEvent = function () { throw 2; };"
        "document.getElementById('p').addEventListener('mouseup', (e) => " +
        post("'page heard ' + e.type + ' ' + e.button") + ");</script>";
    open("page");
    ASSERT_TRUE(run_until([&] { return recorder.loaded(); }));
    struct Case {
        const char* name;
        std::string script;
        std::optional<bool> value; // none: an error
    } cases[] = {
        {"own globals, same document",
         "typeof window.marker === 'undefined' && document.getElementById('p').textContent === 'text'", true},
        {"the engine's built-ins",
         "document.getElementById('p').dispatchEvent(new MouseEvent('mouseup', {button: 3, cancelable: "
         "true}))",
         true},
        {"a string", "'true'", std::nullopt},
    };
    std::map<std::string, Result<bool>> outcomes;
    auto record = [&](std::string name) {
        return [&, name](Result<bool> r) { outcomes.emplace(name, std::move(r)); };
    };
    for (const Case& c : cases)
        backend->evaluate_in_shell_world(7, c.script, record(c.name));
    ASSERT_TRUE(run_until([&] { return outcomes.size() == std::size(cases); }));
    for (const Case& c : cases) {
        const Result<bool>& outcome = outcomes.at(c.name);
        ASSERT_EQ(outcome.ok(), c.value.has_value()) << c.name;
        if (c.value) {
            EXPECT_EQ(*outcome, *c.value) << c.name;
        }
    }
    ASSERT_TRUE(run_until([&] { return recorder.has_message("page heard mouseup 3"); }));
}

// X buttons 8 and 9 over the web view become facts and stop there; other buttons go on to WebKit.
TEST_F(GtkTest, SideButtonsAreReportedInsteadOfHandedToWebKit) {
    recorder.pages["page"] = "<p>page</p>";
    open("page");
    ASSERT_TRUE(run_until([&] { return recorder.loaded(); }));
    webkit_web_view_set_zoom_level(view(), 1.25);
    GtkWidget* widget = GTK_WIDGET(view());
    auto send = [&](GdkEventType type, guint button, double x, double y, guint state, guint32 time) {
        GdkEvent* event = gdk_event_new(type);
        event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
        event->button.button = button;
        event->button.x = x;
        event->button.y = y;
        event->button.state = state;
        event->button.time = time;
        gdk_event_set_device(
            event, gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(widget))));
        const bool handled = gtk_widget_event(widget, event);
        gdk_event_free(event);
        return handled;
    };
    struct Step {
        GdkEventType type;
        guint button;
        double x, y;
        guint state;
        guint32 time;
        bool handled;
    } steps[] = {
        {GDK_BUTTON_PRESS, 8, 10, 20, GDK_BUTTON1_MASK | GDK_SHIFT_MASK, 1000, true},
        {GDK_BUTTON_RELEASE, 8, 10, 20, GDK_BUTTON1_MASK, 1050, true},
        {GDK_BUTTON_PRESS, 8, 11, 21, GDK_CONTROL_MASK, 1100, true}, // soon and near: a second click
        {GDK_2BUTTON_PRESS, 8, 11, 21, 0, 1100, true},               // GTK's own count: not reported
        {GDK_BUTTON_RELEASE, 8, 11, 21, GDK_MOD1_MASK, 1150, true},
        {GDK_BUTTON_PRESS, 9, 300, 200, GDK_BUTTON3_MASK | GDK_BUTTON2_MASK, 1200, true}, // other button
        {GDK_BUTTON_PRESS, 8, 300, 200, 0, 1250, true}, // forward still held
        {GDK_BUTTON_RELEASE, 9, 300, 200, GDK_SUPER_MASK, 1300, true},
        {GDK_BUTTON_RELEASE, 8, 300, 200, 0, 99999, true},
    };
    for (const Step& s : steps)
        EXPECT_EQ(send(s.type, s.button, s.x, s.y, s.state, s.time), s.handled)
            << s.button << " at " << s.time;
    auto event = [](SideButton b, bool pressed, LogicalPoint at, MouseButtons held, int clicks,
                    PointerModifiers mods) {
        SideButtonEvent e;
        e.button = b;
        e.pressed = pressed;
        e.position = at;
        e.held = held;
        e.click_count = clicks;
        e.modifiers = mods;
        e.page_zoom = 1.25;
        return std::pair<WebViewId, SideButtonEvent>{7, e};
    };
    const auto back = SideButton::Back, forward = SideButton::Forward;
    const std::vector<std::pair<WebViewId, SideButtonEvent>> expected = {
        event(back, true, {10, 20}, {true, false, false, true, false}, 1, {false, false, true, false}),
        event(back, false, {10, 20}, {true, false, false, false, false}, 1, {}),
        event(back, true, {11, 21}, {false, false, false, true, false}, 2, {true, false, false, false}),
        event(back, false, {11, 21}, {}, 2, {false, false, false, true}),
        event(forward, true, {300, 200}, {false, true, true, false, true}, 1, {}),
        event(back, true, {300, 200}, {false, false, false, true, true}, 1, {}),
        event(forward, false, {300, 200}, {false, false, false, true, false}, 1, {false, true, false, false}),
        event(back, false, {300, 200}, {}, 1, {}),
    };
    EXPECT_EQ(recorder.side_buttons, expected);

    // The primary button is WebKit's: not reported, and not stopped here.
    const std::size_t before = recorder.side_buttons.size();
    send(GDK_BUTTON_PRESS, 1, 10, 20, 0, 2000);
    send(GDK_BUTTON_RELEASE, 1, 10, 20, GDK_BUTTON1_MASK, 2010);
    EXPECT_EQ(recorder.side_buttons.size(), before);
}

// Web-view properties change later through the same code that applied them at creation.
TEST_F(GtkTest, WebViewChangesApplyToALiveView) {
    recorder.pages["page"] = "<p>page</p>";
    open("page");
    GdkRGBA colour{};
    webkit_web_view_get_background_color(view(), &colour);
    EXPECT_EQ(colour.alpha, 1.0) << "the engine's own opaque background at first";
    backend->change_webview(7, webview_change::Background{Rgba{0, 0, 255, 0}});
    webkit_web_view_get_background_color(view(), &colour);
    EXPECT_EQ(colour.blue, 1.0);
    EXPECT_EQ(colour.alpha, 0.0);
    backend->change_webview(7, webview_change::Background{std::nullopt});
    webkit_web_view_get_background_color(view(), &colour);
    EXPECT_EQ(colour.red, 1.0);
    EXPECT_EQ(colour.alpha, 1.0);
    backend->change_webview(7, webview_change::Visible{false});
    EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(view())));
    backend->change_webview(7, webview_change::Visible{true});
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(view())));
    backend->change_webview(99, webview_change::Visible{false}); // no such view: nothing happens
}

// The page sees its zoom: at 2 its viewport holds half as many CSS pixels.
TEST_F(GtkTest, ZoomChangesWhatThePageLaysOut) {
    recorder.pages["page"] = "<p>page</p>";
    open("page");
    ASSERT_TRUE(run_until([&] { return recorder.loaded(); }));
    backend->evaluate_script(7, shown(), post("'before ' + innerWidth"));
    ASSERT_TRUE(run_until([&] { return recorder.has_message("before 640"); }));
    backend->change_webview(7, webview_change::Zoom{2});
    EXPECT_EQ(webkit_web_view_get_zoom_level(view()), 2);
    backend->evaluate_script(7, shown(), post("'after ' + innerWidth"));
    ASSERT_TRUE(run_until([&] { return recorder.has_message("after 320"); }))
        << recorder.messages.back().text;
    backend->change_webview(99, webview_change::Zoom{3}); // no such view: nothing happens
}

TEST_F(GtkTest, FocusActionGivesTheWebViewTheKeyboardFocus) {
    recorder.pages["page"] = "<p>page</p>";
    open("page");
    GtkWindow* window = GTK_WINDOW(gtk().window_by_id(1)->window);
    gtk_window_set_focus(window, nullptr);
    ASSERT_FALSE(gtk_widget_is_focus(GTK_WIDGET(view())));
    backend->webview_action(7, WebViewAction::Focus);
    EXPECT_TRUE(gtk_widget_is_focus(GTK_WIDGET(view())));
    backend->webview_action(99, WebViewAction::Focus); // no such view: nothing happens
}

// What a page stored is gone once its data store was cleared.
TEST_F(GtkTest, ClearingWebsiteDataEmptiesThePagesStorage) {
    recorder.pages["page"] = "<script>localStorage.setItem('kept', 'yes');" +
                             post("'stored ' + localStorage.getItem('kept')") + "</script>";
    open("page");
    ASSERT_TRUE(run_until([&] { return recorder.has_message("stored yes"); }));
    backend->webview_action(7, WebViewAction::ClearWebsiteData);
    // Clearing is asynchronous: ask the page until it sees it, or the time runs out.
    guint asking = g_timeout_add(
        100,
        +[](gpointer self) -> gboolean {
            auto* test = static_cast<GtkTest*>(self);
            test->backend->evaluate_script(7, test->shown(), post("'now ' + localStorage.getItem('kept')"));
            return G_SOURCE_CONTINUE;
        },
        this);
    bool cleared = run_until([&] { return recorder.has_message("now null"); });
    g_source_remove(asking);
    EXPECT_TRUE(cleared) << (recorder.messages.empty() ? "" : recorder.messages.back().text);
}

} // namespace
} // namespace corvanta::native::conformance
