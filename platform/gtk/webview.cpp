// Web views: made with their settings and page scripts, loaded, changed and forgotten. Call
// messages come from the web process extension (messages.cpp); no script message handler is
// registered, so a document has no other way to post one.

#include <cstring>

#include "base/overloaded.hpp"
#include "conversions.hpp"
#include "gtk_backend.hpp"
#include "signal_table.hpp"
#include "web_extension/page_messages.hpp"

namespace corvanta::native::gtk {

namespace {

// Null allow and block lists mean a script runs on pages of any URL, so only the frame choice
// narrows where it goes. It runs at document start, ahead of the page's own scripts.
void add_scripts(WebKitUserContentManager* manager, const std::vector<UserScript>& scripts) {
    for (const UserScript& script : scripts) {
        auto frames = script.main_frame_only ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME
                                             : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES;
        WebKitUserScript* user_script = webkit_user_script_new(
            script.source.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(manager, user_script);
        // The manager took its own reference when the script was added, so ours is dropped here.
        webkit_user_script_unref(user_script);
    }
}

// Packs the view below the menu slot. The first view of a window also becomes window.webview,
// whose size changes make the backend report the window's geometry; later views get no such
// handler.
void add_to_window(WindowRecord& window, WebViewRecord& record) {
    GtkWidget* widget = GTK_WIDGET(record.view);
    gtk_box_pack_start(GTK_BOX(window.box), widget, TRUE, TRUE, 0);
    gtk_widget_show(widget); // until a property says otherwise
    if (!window.webview) {
        window.webview = widget;
        auto on_allocate = +[](GtkWidget*, GtkAllocation*, gpointer data) noexcept {
            auto& window = *static_cast<WindowRecord*>(data);
            window.backend->report_geometry(window);
        };
        // The handler's data is the window's record, not the view's, so forget_webview's
        // disconnect by view record leaves it connected and forget_window has to remove it.
        connect_after<"size-allocate">(widget, on_allocate, &window);
    }
}

void apply_change(WebViewRecord& record, const WebViewChange& change) {
    namespace c = webview_change;
    std::visit(Overloaded{
                   [&](const c::Visible& v) {
                       // Focus moves only on showing. It is grabbed after the widget is made
                       // visible, and hiding hands the focus to no other widget.
                       gtk_widget_set_visible(GTK_WIDGET(record.view), v.value);
                       if (v.value)
                           gtk_widget_grab_focus(GTK_WIDGET(record.view));
                   },
                   [&](const c::Background& b) {
                       // No colour means opaque white, so clearing a colour also ends any
                       // transparency set before.
                       GdkRGBA colour = b.colour ? to_gdk(*b.colour) : GdkRGBA{1, 1, 1, 1};
                       webkit_web_view_set_background_color(record.view, &colour);
                   },
                   [&](const c::Zoom& z) { webkit_web_view_set_zoom_level(record.view, z.factor); },
               },
               change);
}

} // namespace

void configure_webview_settings(WebKitSettings* settings, const WebViewSettings& s) {
    // Without a user agent the call is skipped and WebKit keeps its default.
    if (s.user_agent)
        webkit_settings_set_user_agent(settings, s.user_agent->c_str());
    webkit_settings_set_media_playback_requires_user_gesture(settings, s.media_needs_user_gesture);
    webkit_settings_set_enable_tabs_to_links(settings, s.tab_reaches_links);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, s.history_swipe_gestures);
    webkit_settings_set_enable_developer_extras(settings, s.developer_tools);
    webkit_settings_set_enable_javascript(settings, s.javascript_enabled);
    webkit_settings_set_enable_page_cache(settings, s.back_forward_cache);
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, s.echo_console);
}

// Both checks come before anything is built, so an unknown window or a duplicate id leaves no
// trace.
Status GtkBackend::create_webview(WindowId window_id, const WebViewSpec& spec) {
    WindowRecord* window = window_by_id(window_id);
    if (!window)
        return Error::runtime("window not found");
    if (m_webviews.contains(spec.id))
        return Error::runtime("web view " + std::to_string(spec.id) + " exists already");

    // Signal handlers keep the record's raw address. It lives on the heap, so moving the
    // unique_ptr into m_webviews later does not change that address.
    auto record = std::make_unique<WebViewRecord>();
    record->backend = this;
    record->id = spec.id;
    record->window = window_id;
    record->drag_drop_enabled = spec.drag_drop_enabled;
    record->engine_menu = spec.engine_menu;

    GRef<WebKitUserContentManager> manager(webkit_user_content_manager_new());
    add_scripts(manager.get(), spec.scripts);

    GRef<WebKitSettings> settings(webkit_settings_new());
    configure_webview_settings(settings.get(), spec.settings);
    // The context and content manager can be given only at construction, hence g_object_new. The
    // view takes its own references to the manager and settings; its own floating reference is
    // taken by the box in add_to_window.
    record->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context(spec),
                                                "user-content-manager", manager.get(), "settings",
                                                settings.get(), nullptr));
    // Handlers are connected before the load below, so they see the first navigation too.
    connect_webview_signals(*record);
    connect_page_messages(*record);
    connect_permission_requests(*record);
    connect_side_buttons(*record);
    connect_engine_menu(*record);
    if (spec.drag_drop_enabled)
        connect_file_drop(*record);
    // Properties follow this call because it shows the widget: a Visible change to false applied
    // earlier would be undone.
    add_to_window(*window, *record);
    for (const WebViewChange& change : spec.properties)
        apply_change(*record, change);

    // Copied out because the move on the next line empties record.
    WebKitWebView* view = record->view;
    m_webviews.emplace(spec.id, std::move(record));
    if (!spec.url.empty() && spec.url != "about:blank")
        webkit_web_view_load_uri(view, spec.url.c_str());
    return {};
}

// Handlers and the pending drag timer go first, since both could otherwise run with a dead record.
// The id is copied because erasing destroys the record that the argument refers to.
void GtkBackend::forget_webview(WebViewRecord& record) {
    WebViewId id = record.id;
    g_signal_handlers_disconnect_by_data(record.view, &record);
    withdraw_permission_asks(record);
    keep_after_fullscreen(record);
    // Zero means no timer is waiting.
    if (record.drag.pending_leave)
        g_source_remove(record.drag.pending_leave);
    cancel_requests_of(id);
    m_webviews.erase(id);
}

void GtkBackend::change_webview(WebViewId id, const WebViewChange& change) {
    if (WebViewRecord* record = webview_by_id(id))
        apply_change(*record, change);
}

} // namespace corvanta::native::gtk
