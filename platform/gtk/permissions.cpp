// What a page asks of the engine that needs the shell's consent (camera, microphone, pointer lock,
// full screen, location, notifications...): the core's verdict is applied, and when it lets the
// user decide, a yes/no question modal to the window asks without blocking the loop.

#include <algorithm>

#include "gtk_backend.hpp"
#include "signal_table.hpp"

namespace corvanta::native::gtk {

struct PermissionAsk {
    WebViewRecord* record = nullptr;
    GRef<WebKitPermissionRequest> request;
    PermissionRequest facts;
    GtkWidget* dialog = nullptr;
};

namespace {

constexpr const char* k_shell_world = "corvanta-shell";

// Only what the core tells apart; everything else (location, notifications, screen sharing...)
// is one kind, which it refuses.
PermissionKind kind_of(WebKitPermissionRequest* request) {
    if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
        auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
        if (webkit_user_media_permission_is_for_display_device(media))
            return PermissionKind::Other;
        bool audio = webkit_user_media_permission_is_for_audio_device(media);
        bool video = webkit_user_media_permission_is_for_video_device(media);
        if (audio && video)
            return PermissionKind::CameraAndMicrophone;
        if (video)
            return PermissionKind::Camera;
        if (audio)
            return PermissionKind::Microphone;
        return PermissionKind::Other;
    }
    if (WEBKIT_IS_POINTER_LOCK_PERMISSION_REQUEST(request))
        return PermissionKind::PointerLock;
    return PermissionKind::Other;
}

void forget(PermissionAsk& ask) {
    auto& asks = ask.record->asks;
    asks.erase(std::remove(asks.begin(), asks.end(), &ask), asks.end());
}

void on_response(GtkDialog* dialog, gint response, gpointer data) noexcept {
    std::unique_ptr<PermissionAsk> ask(static_cast<PermissionAsk*>(data));
    bool granted = response == GTK_RESPONSE_YES;
    if (granted)
        webkit_permission_request_allow(ask->request.get());
    else
        webkit_permission_request_deny(ask->request.get());
    forget(*ask);
    g_signal_handlers_disconnect_by_data(dialog, ask.get());
    gtk_widget_destroy(GTK_WIDGET(dialog));
    ask->record->backend->report(fact::PermissionAnswered{ask->record->id, ask->facts, granted});
}

void ask_user(WebViewRecord& record, WebKitPermissionRequest* request, PermissionRequest facts) {
    WindowRecord* window = record.backend->window_by_id(record.window);
    if (!window) {
        webkit_permission_request_deny(request);
        return;
    }
    auto* ask =
        new PermissionAsk{&record, GRef<WebKitPermissionRequest>::ref(request), std::move(facts), nullptr};
    PermissionQuestion question = record.backend->question(ask->facts);
    ask->dialog = gtk_message_dialog_new(GTK_WINDOW(window->window), GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                                         GTK_BUTTONS_YES_NO, "%s", question.text.c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(ask->dialog), "%s", question.detail.c_str());
    gtk_dialog_set_default_response(GTK_DIALOG(ask->dialog), GTK_RESPONSE_NO);
    connect<"response">(ask->dialog, on_response, ask);
    record.asks.push_back(ask);
    gtk_widget_show(ask->dialog);
}

gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer data) noexcept {
    auto& record = *static_cast<WebViewRecord*>(data);
    PermissionRequest facts{kind_of(request), record.document_url};
    switch (record.backend->ask(ask::Permission{record.id, facts})) {
    case Verdict::Allow:
        webkit_permission_request_allow(request);
        break;
    case Verdict::AskUser:
        ask_user(record, request, std::move(facts));
        break;
    case Verdict::Deny:
        webkit_permission_request_deny(request);
        break;
    }
    return TRUE;
}

// WebKit wants the answer before this returns, so there is no time to ask: AskUser refuses. A
// refusal keeps the window as it is, but WebKit has already let the element take the whole view,
// so the page is also told to leave full screen, from a script world of the shell's own where page
// script cannot have replaced document.exitFullscreen.
gboolean on_enter_fullscreen(WebKitWebView* view, gpointer data) noexcept {
    auto& record = *static_cast<WebViewRecord*>(data);
    record.had_fullscreen = true;
    PermissionRequest facts{PermissionKind::FullScreen, record.document_url};
    if (record.backend->ask(ask::Permission{record.id, facts}) == Verdict::Allow)
        return FALSE;
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        +[](gpointer view) noexcept -> gboolean {
            constexpr const char* leave = "document.fullscreenElement && document.exitFullscreen()";
            webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), leave, -1, k_shell_world, nullptr,
                                                nullptr, nullptr, nullptr);
            return G_SOURCE_REMOVE;
        },
        g_object_ref(view), g_object_unref);
    return TRUE;
}

} // namespace

void connect_permission_requests(WebViewRecord& record) {
    connect<"permission-request">(record.view, on_permission_request, &record);
    connect<"enter-fullscreen">(record.view, on_enter_fullscreen, &record);
}

// WebKitGTK 2.50 keeps work in flight from a full-screen episode that touches the web view after it
// is finalized (seen under Xvfb as a crash in a WebKit timer, a second or two after a window whose
// page had been full screen was closed). Holding the last reference for a while lets that work
// finish against a live object; the view itself is already disposed and shows nothing.
void keep_after_fullscreen(WebViewRecord& record) {
    if (!record.had_fullscreen)
        return;
    g_timeout_add_seconds_full(
        G_PRIORITY_DEFAULT, 30, +[](gpointer) noexcept -> gboolean { return G_SOURCE_REMOVE; },
        g_object_ref(record.view), g_object_unref);
}

void withdraw_permission_asks(WebViewRecord& record) {
    std::vector<PermissionAsk*> asks = std::move(record.asks);
    record.asks.clear();
    for (PermissionAsk* ask : asks) {
        webkit_permission_request_deny(ask->request.get());
        g_signal_handlers_disconnect_by_data(ask->dialog, ask);
        gtk_widget_destroy(ask->dialog);
        delete ask;
    }
}

} // namespace corvanta::native::gtk
