// The pointer's side buttons (X buttons 8 and 9) over a web view go to the core and never reach
// WebKit: WebKitGTK hands them to pages as primary-button events (button 0, no buttons held), which
// would reach page listeners as ordinary clicks, beside the events the core makes.

#include <cmath>

#include "gtk_backend.hpp"
#include "signal_table.hpp"

namespace corvanta::native::gtk {

namespace {

constexpr guint kBackButton = 8;
constexpr guint kForwardButton = 9;

WebViewRecord& record_of(gpointer data) {
    return *static_cast<WebViewRecord*>(data);
}

PointerModifiers modifiers_of(GtkWidget* widget, GdkModifierType state) {
    // Super arrives as one of Mod2 to Mod5; the keymap says which. Meta is left out: keymaps
    // commonly put it on Alt's modifier, which would make Alt both option and command.
    gdk_keymap_add_virtual_modifiers(gdk_keymap_get_for_display(gtk_widget_get_display(widget)), &state);
    return {(state & GDK_CONTROL_MASK) != 0, (state & GDK_SUPER_MASK) != 0, (state & GDK_SHIFT_MASK) != 0,
            (state & GDK_MOD1_MASK) != 0};
}

// GTK counts repeated presses only up to three and reports them as extra events after the press;
// the count is needed with the press itself, so it is kept here by the toolkit's own settings.
int click_count(WebViewRecord& record, const GdkEventButton& event) {
    SideButtonClicks& clicks = record.side_clicks;
    int interval = 400, distance = 5;
    g_object_get(gtk_widget_get_settings(GTK_WIDGET(record.view)), "gtk-double-click-time", &interval,
                 "gtk-double-click-distance", &distance, nullptr);
    const bool repeated =
        clicks.count > 0 && clicks.button == event.button && event.time - clicks.time <= guint32(interval) &&
        std::abs(event.x - clicks.x) <= distance && std::abs(event.y - clicks.y) <= distance;
    clicks.count = repeated ? clicks.count + 1 : 1;
    clicks.button = event.button;
    clicks.time = event.time;
    clicks.x = event.x;
    clicks.y = event.y;
    return clicks.count;
}

gboolean on_button(GtkWidget* widget, GdkEventButton* event, gpointer data) noexcept {
    if (event->button != kBackButton && event->button != kForwardButton)
        return FALSE;
    WebViewRecord& record = record_of(data);
    const bool back = event->button == kBackButton;
    const bool pressed = event->type == GDK_BUTTON_PRESS;
    if (!pressed && event->type != GDK_BUTTON_RELEASE)
        return TRUE; // GTK's double and triple press reports: counted already
    (back ? record.side_held.back : record.side_held.forward) = pressed;

    SideButtonEvent side;
    side.button = back ? SideButton::Back : SideButton::Forward;
    side.pressed = pressed;
    side.position = {event->x, event->y};
    const auto state = GdkModifierType(event->state);
    side.held = {(state & GDK_BUTTON1_MASK) != 0, (state & GDK_BUTTON3_MASK) != 0,
                 (state & GDK_BUTTON2_MASK) != 0, record.side_held.back, record.side_held.forward};
    side.click_count = pressed ? click_count(record, *event) : std::max(record.side_clicks.count, 1);
    side.modifiers = modifiers_of(widget, state);
    side.page_zoom = webkit_web_view_get_zoom_level(record.view);
    record.backend->report(fact::SideMouseButton{record.id, side});
    return TRUE;
}

} // namespace

void connect_side_buttons(WebViewRecord& record) {
    // Ahead of the web view's own handler, which would otherwise pass the press to the page.
    connect<"button-press-event">(record.view, on_button, &record);
    connect<"button-release-event">(record.view, on_button, &record);
}

} // namespace corvanta::native::gtk
