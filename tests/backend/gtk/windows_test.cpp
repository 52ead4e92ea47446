// Windows on GTK: each setting on its GtkWindow counterpart.

#include "gtk/gtk_fixture.hpp"
#include "windows/window_plan.hpp"

namespace corvanta::native::conformance {
namespace {

// Every window setting lands on its GTK counterpart.
TEST_F(GtkTest, WindowSpecIsAppliedToTheGtkWindow) {
    namespace change = window_change;
    WindowSpec parent;
    // The parent is created first, so window 2 already exists when the spec below names it as its
    // parent.
    parent.id = 2;
    parent.properties = {change::Title{"parent"}};
    ASSERT_TRUE(backend->create_window(parent).ok());
    // Four bytes per pixel for a 3 by 2 image makes 24 bytes, each 200. The icon below is built
    // with the same 3 and 2, so change the sizes together.
    std::vector<std::uint8_t> pixels(4 * 3 * 2, 200);
    WindowSpec spec;
    spec.id = 1;
    spec.parent = 2;
    spec.properties = {
        change::Title{"Ünïcode title"},
        change::Style{WindowStyle{}.set(StyleFlag::Minimizable)},
        change::InnerSize{{800, 600}},
        change::Position{LogicalPoint{100, 50}},
        change::Focusable{false},
        change::SkipTaskbar{true},
        change::Level{WindowLevel::AboveOthers},
        change::Icon{RgbaImage::checked(pixels, 3, 2).value()},
    };
    ASSERT_TRUE(backend->create_window(spec).ok());

    GtkWindow* window = GTK_WINDOW(gtk().window_by_id(1)->window);
    EXPECT_STREQ(gtk_window_get_title(window), "Ünïcode title");
    // The style holds only Minimizable, so resizable, decorated and deletable must all read false.
    // GTK starts a window with all three true, so a style that was never applied fails here.
    EXPECT_FALSE(gtk_window_get_resizable(window));
    EXPECT_FALSE(gtk_window_get_decorated(window));
    EXPECT_FALSE(gtk_window_get_deletable(window));
    EXPECT_FALSE(gtk_window_get_accept_focus(window));
    EXPECT_TRUE(gtk_window_get_skip_taskbar_hint(window));
    EXPECT_EQ(gtk_window_get_transient_for(window), GTK_WINDOW(gtk().window_by_id(2)->window));
    // GTK keeps ownership of the returned pixbuf, so it is not released here.
    GdkPixbuf* icon = gtk_window_get_icon(window);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(icon), 3);
    EXPECT_EQ(gdk_pixbuf_get_height(icon), 2);
    EXPECT_TRUE(gdk_pixbuf_get_has_alpha(icon));
}

// A later change goes through the same code as creation; the last one of a kind wins.
TEST_F(GtkTest, WindowChangesApplyToAnOpenWindow) {
    namespace change = window_change;
    WindowSpec spec;
    spec.id = 1;
    spec.properties = {change::Title{"before"}, change::InnerSize{{640, 480}},
                       change::Background{Rgba{10, 20, 30, 255}}};
    ASSERT_TRUE(backend->create_window(spec).ok());
    GtkWindow* window = GTK_WINDOW(gtk().window_by_id(1)->window);
    ASSERT_TRUE(gtk_window_get_resizable(window)) << "a new window is resizable until its style says";

    backend->change_window(1, change::Title{"after"});
    // Only Titled is set, so the decoration stays while resizing and the close button go. The
    // resizable check above proves that the later false comes from this change.
    backend->change_window(1, change::Style{WindowStyle{}.set(StyleFlag::Titled)});
    backend->change_window(1, change::Background{Rgba{1, 2, 3, 255}});
    // Two colours have been set by now, at creation and just above; one empty value must clear the
    // record whatever came before.
    backend->change_window(1, change::Background{std::nullopt});
    // No window has id 99: the call must do nothing, and window 1 keeps the title "after".
    backend->change_window(99, change::Title{"nobody"});
    EXPECT_STREQ(gtk_window_get_title(window), "after");
    EXPECT_FALSE(gtk_window_get_resizable(window));
    EXPECT_TRUE(gtk_window_get_decorated(window));
    EXPECT_FALSE(gtk_window_get_deletable(window));
    EXPECT_FALSE(gtk().window_by_id(1)->background) << "the colour providers did not pile up";
}

// A window entry's skipTaskbar reaches the GtkWindow through the core's plan, as start-up and
// window|create make it.
TEST_F(GtkTest, AnEntrySkippingTheTaskbarMakesAWindowThatSkipsIt) {
    // The false case shows that the hint follows the entry and is not simply set on every window.
    for (bool skip : {true, false}) {
        config::WindowEntry entry;
        entry.label = skip ? "panel" : "main";
        entry.skip_taskbar = skip;
        auto monitors = backend->desktop().monitors;
        WindowId id = skip ? 1 : 2;
        auto plan = windows::plan_window(entry, {id, {}, {}, monitors, std::nullopt});
        // A failed plan has no spec to read, so the test stops here with the planner's message.
        ASSERT_TRUE(plan.ok()) << plan.error().message;
        ASSERT_TRUE(backend->create_window(plan->spec).ok());
        EXPECT_EQ(bool(gtk_window_get_skip_taskbar_hint(GTK_WINDOW(gtk().window_by_id(id)->window))), skip);
    }
}

// After the end no record of a window or web view is left.
TEST_F(GtkTest, ShutDownLeavesNoRecords) {
    recorder.pages["page"] = "<p>page</p>";
    open("page");
    // Waiting for the load means the shutdown meets a live window 1 and web view 7, so the null
    // lookups afterwards show removal.
    ASSERT_TRUE(run_until([&] { return recorder.loaded(); }));
    backend->shut_down();
    EXPECT_EQ(gtk().window_by_id(1), nullptr);
    EXPECT_EQ(gtk().webview_by_id(7), nullptr);
}

} // namespace
} // namespace corvanta::native::conformance
