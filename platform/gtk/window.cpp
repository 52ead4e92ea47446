// Native windows: a GtkWindow holding a vertical box (menu-bar slot, then the web view). A new
// window takes its properties through the same code as a later change.

#include <cmath>
#include <string>
#include <utility>

#include "base/overloaded.hpp"
#include "conversions.hpp"
#include "gtk_backend.hpp"

namespace corvanta::native::gtk {

namespace {

// Limits describe the content area, but the hints cover the whole window. The menu height
// therefore goes along with each height, and 0 with each width: a minimum of 400 by 300 under a 28
// high bar passes 300 and 28 for the height. Must run again whenever the limits or the bar height
// change.
void apply_size_hints(WindowRecord& record) {
    const auto& limits = record.size_limits;
    GdkGeometry geometry{};
    int mask = 0;
    if (limits.min) {
        geometry.min_width = to_gtk_hint(limits.min->width, 0);
        geometry.min_height = to_gtk_hint(limits.min->height, record.menu_height);
        mask |= GDK_HINT_MIN_SIZE;
    }
    if (limits.max) {
        geometry.max_width = to_gtk_hint(limits.max->width, 0);
        geometry.max_height = to_gtk_hint(limits.max->height, record.menu_height);
        mask |= GDK_HINT_MAX_SIZE;
    }
    // With neither limit set the mask is 0 and the geometry null, which lifts hints set earlier.
    gtk_window_set_geometry_hints(GTK_WINDOW(record.window), nullptr, mask ? &geometry : nullptr,
                                  GdkWindowHints(mask));
}

// A window that cannot be resized keeps its content area at the requested size.
void apply_fixed_size(WindowRecord& record) {
    if (record.style.has(StyleFlag::Resizable)) {
        // -1 withdraws the size request, so the user can shrink the window again after a fixed
        // spell.
        gtk_widget_set_size_request(record.box, -1, -1);
        return;
    }
    gtk_widget_set_size_request(record.box, to_gtk_length(record.requested_inner.width),
                                to_gtk_length(record.requested_inner.height) + record.menu_height);
}

// Keeps the size in requested_inner without the bar, so it can be applied again when the bar's
// height changes. GTK gets the outer size: 800 by 600 with a 28 high bar becomes 800 by 628.
void apply_inner_size(WindowRecord& record, LogicalSize size) {
    record.requested_inner = size;
    GtkWindow* window = GTK_WINDOW(record.window);
    // gtk_window_resize refuses sizes below 1, so an empty request becomes 1 by 1.
    int width = std::max(to_gtk_length(size.width), 1);
    int height = std::max(to_gtk_length(size.height) + record.menu_height, 1);
    // A window that cannot be resized keeps at least its default size: both move together.
    gtk_window_set_default_size(window, width, height);
    // The default size serves only until the window is first shown; a realized window has to be
    // resized as well.
    if (gtk_widget_get_realized(record.window))
        gtk_window_resize(window, width, height);
    // Runs last because it reads the requested_inner stored above.
    apply_fixed_size(record);
}

void apply_background(WindowRecord& record, const std::optional<Rgba>& colour) {
    GtkStyleContext* style = gtk_widget_get_style_context(record.window);
    // The old provider is removed first, so repeated changes do not pile up on the style context.
    // With no new colour the window then falls back to its theme.
    if (record.background) {
        gtk_style_context_remove_provider(style, GTK_STYLE_PROVIDER(record.background.get()));
        record.background = GRef<GtkCssProvider>();
    }
    if (!colour)
        return;
    std::string css = "window { background-color: " + to_css(*colour) + "; }";
    GRef<GtkCssProvider> provider(gtk_css_provider_new());
    gtk_css_provider_load_from_data(provider.get(), css.c_str(), -1, nullptr);
    gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(provider.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // Kept so that the next change can remove exactly this provider.
    record.background = std::move(provider);
}

// The visual has to be set before the window is realized, so create_window calls this before
// showing anything. On a screen without an RGBA visual nothing changes and the window stays
// opaque. App-paintable stops GTK from painting its own background over the transparency.
void apply_transparency(GtkWidget* window) {
    GdkScreen* screen = gtk_widget_get_screen(window);
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) {
        gtk_widget_set_visual(window, visual);
        gtk_widget_set_app_paintable(window, TRUE);
    }
}

// Serves both creation and later changes, so each handler must work on a window that is not yet
// realized. A new kind of change needs its own handler here, or the visit does not compile.
void apply_change(WindowRecord& record, const WindowChange& change) {
    namespace c = window_change;
    GtkWindow* window = GTK_WINDOW(record.window);
    std::visit(Overloaded{
                   [&](const c::Title& t) { gtk_window_set_title(window, t.text.c_str()); },
                   [&](const c::InnerSize& s) { apply_inner_size(record, s.size); },
                   [&](const c::Position& p) {
                       if (p.top_left)
                           gtk_window_move(window, to_gtk_coordinate(p.top_left->x),
                                           to_gtk_coordinate(p.top_left->y));
                       else
                           gtk_window_set_position(window, GTK_WIN_POS_CENTER);
                   },
                   [&](const c::SizeLimits& l) {
                       // Replaces both limits at once: a change carrying only a minimum drops an
                       // earlier maximum. They are stored because refit_menu_slot applies them
                       // again.
                       record.size_limits = l;
                       apply_size_hints(record);
                   },
                   [&](const c::Style& s) {
                       // Stored first because apply_fixed_size reads Resizable from the record,
                       // and so do later size changes.
                       record.style = s.style;
                       gtk_window_set_decorated(window, s.style.has(StyleFlag::Titled));
                       gtk_window_set_deletable(window, s.style.has(StyleFlag::Closable));
                       gtk_window_set_resizable(window, s.style.has(StyleFlag::Resizable));
                       apply_fixed_size(record);
                   },
                   [&](const c::Level& l) {
                       KeepLayer layer = to_gtk(l.level);
                       // Both flags are set each time, so moving from one layer to another clears
                       // the one left behind.
                       gtk_window_set_keep_above(window, layer.above);
                       gtk_window_set_keep_below(window, layer.below);
                   },
                   [&](const c::AllWorkspaces& a) {
                       if (a.value)
                           gtk_window_stick(window);
                       else
                           gtk_window_unstick(window);
                   },
                   [&](const c::SkipTaskbar& s) {
                       gtk_window_set_skip_taskbar_hint(window, s.value);
                       // Taskbar and pager are separate hints in GTK; one switch drives both here.
                       gtk_window_set_skip_pager_hint(window, s.value);
                   },
                   [&](const c::Focusable& f) { gtk_window_set_accept_focus(window, f.value); },
                   [&](const c::Background& b) { apply_background(record, b.colour); },
                   [&](const c::Icon& i) { gtk_window_set_icon(window, to_pixbuf(i.icon).get()); },
                   [&](const c::Maximized& m) {
                       if (m.value)
                           gtk_window_maximize(window);
                       else
                           gtk_window_unmaximize(window);
                   },
                   [&](const c::FullScreen& f) {
                       // GTK has no full screen that keeps the window in place.
                       if (f.mode == FullScreenMode::None)
                           gtk_window_unfullscreen(window);
                       else if (f.mode == FullScreenMode::Native)
                           gtk_window_fullscreen(window);
                   },
                   // GTK3 offers no switch for these: the window manager draws the frame.
                   [](const c::TitleBar&) {},
                   [](const c::Maximizable&) {},
                   [](const c::Shadow&) {},
                   [](const c::ContentProtected&) {},
               },
               change);
}

} // namespace

// Brings limits and size in line with the bar's current height. An unrealized window grows to make
// room: a requested 800 by 600 with a new 30 high bar gets a default size of 800 by 630. A
// realized one in its normal state is sized again from its measured content, which also becomes
// the new requested size.
void refit_menu_slot(WindowRecord& record) {
    int height = 0;
    gtk_widget_get_preferred_height(record.menu_slot, nullptr, &height);
    // An unchanged height ends here, so calling this again costs no resize.
    if (height == record.menu_height)
        return;
    // Stored before the calls below, which all read it from the record.
    record.menu_height = height;
    apply_size_hints(record);
    if (!gtk_widget_get_realized(record.window)) {
        // Not on screen yet: the size asked for so far (if any) now includes the bar.
        if (record.requested_inner.width > 0 || record.requested_inner.height > 0)
            apply_inner_size(record, record.requested_inner);
        return;
    }
    // A maximized or full-screen window keeps its frame; the content area gives way.
    if (record.state.maximized || record.state.fullscreen)
        apply_fixed_size(record);
    else
        apply_inner_size(record, measure_window(record).content.size);
}

// Builds the widgets, then the bar, then applies the properties, and only then connects signals
// and shows the window. The record enters m_windows at the very end, so a failure on the way
// leaves no entry.
Status GtkBackend::create_window(const WindowSpec& spec) {
    if (m_windows.contains(spec.id))
        return Error::runtime("failed to create window");
    // Signal handlers hold this record's address, which stays the same when the pointer is moved
    // into m_windows.
    auto record = std::make_unique<WindowRecord>();
    record->backend = this;
    record->id = spec.id;
    record->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!record->window)
        return Error::runtime("failed to create window");
    GtkWindow* window = GTK_WINDOW(record->window);
    record->box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    record->menu_slot = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(record->box), record->menu_slot, FALSE, FALSE, 0);
    gtk_widget_show(record->menu_slot); // a hidden widget measures 0 high, bar or not
    gtk_container_add(GTK_CONTAINER(record->window), record->box);
    // The empty slot's height is the baseline refit_menu_slot compares with.
    gtk_widget_get_preferred_height(record->menu_slot, nullptr, &record->menu_height);
    // Matches GTK's own default for a new window. Without it, an InnerSize change that comes
    // before any Style change would pin the box to a fixed size.
    record->style.set(StyleFlag::Resizable);
    // The bar is in place before the size is applied: the content area gets the size asked for.
    install_menu_bar(*record, spec.menu_bar);
    // A parent id that is not found is passed over, and the window is created without a parent.
    if (spec.parent)
        if (WindowRecord* parent = window_by_id(*spec.parent))
            gtk_window_set_transient_for(window, GTK_WINDOW(parent->window));
    if (spec.transparent)
        apply_transparency(record->window);
    for (const WindowChange& change : spec.properties)
        apply_change(*record, change);
    // Asked after the properties, since a Focusable change may have turned focus off: focused with
    // Focusable false gives FALSE.
    gtk_window_set_focus_on_map(window, spec.focused && gtk_window_get_accept_focus(window));
    record->last_scale = gtk_widget_get_scale_factor(record->window);
    // Connected after the properties, so setting them up sets off none of these handlers, and
    // before showing, so the first events reach them.
    connect_window_signals(*record);
    connect_key_routing(*record);
    // Shows the contents only; whether the window itself appears is decided next.
    gtk_widget_show_all(record->box);
    if (spec.visible) {
        // Presenting also asks for the focus, while a plain show leaves that to the focus-on-map
        // setting above.
        if (spec.focused)
            gtk_window_present(window);
        else
            gtk_widget_show(record->window);
    }
    m_windows.emplace(spec.id, std::move(record));
    return {};
}

void GtkBackend::change_window(WindowId id, const WindowChange& change) {
    if (WindowRecord* record = window_by_id(id))
        apply_change(*record, change);
}

// The window's handlers go first, so none runs while its records are being taken apart. The id is
// copied because the argument dies with the erase.
void GtkBackend::forget_window(WindowRecord& record) {
    WindowId id = record.id;
    g_signal_handlers_disconnect_by_data(record.window, &record);
    // The size handler from add_to_window sits on the web view but carries this window's record,
    // so it is removed here.
    if (record.webview)
        g_signal_handlers_disconnect_by_data(record.webview, &record);
    // Reported while the window and its web views still have their records.
    report(fact::WindowClosing{id});
    // Each pass erases from m_webviews, so the list walked here must not depend on that map's
    // iterators.
    for (WebViewRecord* webview : webviews_in(id))
        forget_webview(*webview);
    m_windows.erase(id);
}

std::optional<WindowSnapshot> GtkBackend::window_snapshot(WindowId id) {
    WindowRecord* record = window_by_id(id);
    if (!record)
        return std::nullopt;
    // GTK's gboolean is an int, and braces refuse to narrow it to bool without the casts.
    return WindowSnapshot{measure_window(*record), record->state,
                          bool(gtk_window_is_active(GTK_WINDOW(record->window))),
                          bool(gtk_widget_get_visible(record->window))};
}

} // namespace corvanta::native::gtk
