// Downloads a web view of ours starts (a download link, a context-menu download item, a response the
// core turned into one): the core says whether it may happen and what to ask, GTK's file chooser
// asks the user where to put it, modal to the web view's window, and the end is reported once.

#include <algorithm>

#include "gtk_backend.hpp"
#include "signal_table.hpp"

namespace corvanta::native::gtk {

// One download the core let through, from its start until WebKit says it finished. The download
// is held so that a dialog still open can always answer it.
struct DownloadTrack {
    GtkBackend* backend = nullptr;
    GRef<WebKitDownload> download;
    WebViewId webview = 0;
    DownloadId id = 0; // given when the place is asked for
    GtkWidget* dialog = nullptr;
    bool cancelled = false;          // by us: the failure that follows is not one to tell
    bool ended = false;              // failed or finished: nothing left to cancel
    std::optional<std::string> path; // the place the user chose
    std::optional<std::string> failure;
};

namespace {

void forget(DownloadTrack& track) {
    auto& downloads = track.backend->downloads();
    downloads.erase(std::remove(downloads.begin(), downloads.end(), &track), downloads.end());
}

bool alive(GtkBackend& backend, const DownloadTrack* track) {
    const auto& downloads = backend.downloads();
    return std::find(downloads.begin(), downloads.end(), track) != downloads.end();
}

void cancel(DownloadTrack& track) {
    track.cancelled = true;
    if (!track.ended)
        webkit_download_cancel(track.download.get());
}

// The user's answer, or the dialog gone without one (its window closed, the download failed).
// Called once per dialog. The core hears the answer first; WebKit may end the download, and free
// the track, inside the calls after that, so nothing of the track is used after them.
void answer(DownloadTrack& track, std::optional<std::string> path) {
    GtkWidget* dialog = std::exchange(track.dialog, nullptr);
    g_signal_handlers_disconnect_by_data(dialog, &track);
    gtk_widget_destroy(dialog);
    if (track.ended)
        path.reset();
    GtkBackend& backend = *track.backend;
    backend.report(fact::SaveAnswered{track.webview, track.id, path.has_value()});
    // An ended download has nothing left to set or cancel; one dropped during the report is gone.
    if (!alive(backend, &track) || track.ended)
        return;
    if (path) {
        track.path = path;
        // The dialog has already asked whether to replace an existing file.
        webkit_download_set_allow_overwrite(track.download.get(), TRUE);
        webkit_download_set_destination(track.download.get(), path->c_str());
    } else {
        cancel(track);
    }
}

void on_dialog_response(GtkDialog* dialog, gint response, gpointer data) noexcept {
    auto& track = *static_cast<DownloadTrack*>(data);
    std::optional<std::string> path;
    if (response == GTK_RESPONSE_ACCEPT) {
        GText chosen(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
        if (chosen.get())
            path = chosen.get();
    }
    answer(track, std::move(path));
}

// Destroyed before it answered: its window went.
void on_dialog_destroy(GtkWidget*, gpointer data) noexcept {
    auto& track = *static_cast<DownloadTrack*>(data);
    if (track.dialog)
        answer(track, std::nullopt);
}

void show_dialog(DownloadTrack& track, GtkWindow* parent, const SaveQuestion& question) {
    // GTK's own dialog rather than the portal's: it takes the line naming the site, and its
    // replace question is the one the user answers.
    GtkWidget* dialog =
        gtk_file_chooser_dialog_new(question.title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                    GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    if (!question.directory.empty())
        gtk_file_chooser_set_current_folder(chooser, question.directory.c_str());
    gtk_file_chooser_set_current_name(chooser, question.file_name.c_str());
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    if (!question.detail.empty()) {
        GtkWidget* detail = gtk_label_new(question.detail.c_str()); // plain text, never markup
        gtk_label_set_xalign(GTK_LABEL(detail), 0);
        gtk_label_set_ellipsize(GTK_LABEL(detail), PANGO_ELLIPSIZE_MIDDLE);
        gtk_widget_show(detail);
        gtk_file_chooser_set_extra_widget(chooser, detail);
    }
    track.dialog = dialog;
    connect<"response">(dialog, on_dialog_response, &track);
    connect<"destroy">(dialog, on_dialog_destroy, &track);
    gtk_window_present(GTK_WINDOW(dialog));
}

// The place is asked for once WebKit has the response. TRUE: WebKit waits for a destination or a
// cancel, whichever comes later.
gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer data) noexcept {
    auto& track = *static_cast<DownloadTrack*>(data);
    GtkBackend& backend = *track.backend;
    WebViewRecord* view = backend.webview_by_id(track.webview);
    if (!view || track.cancelled || !backend.window_by_id(view->window)) {
        cancel(track);
        return TRUE;
    }
    const WindowId window_id = view->window;
    WebKitURIRequest* request = webkit_download_get_request(download);
    const gchar* url = request ? webkit_uri_request_get_uri(request) : nullptr;
    const gchar* page = webkit_web_view_get_uri(view->view);
    track.id = backend.next_download_id();
    std::optional<SaveQuestion> question = backend.save_question(
        {track.webview, track.id, url ? url : "", suggested ? suggested : "", page ? page : ""});
    if (!alive(backend, &track))
        return TRUE;
    // The window may have gone while the core was asked.
    WindowRecord* window = backend.window_by_id(window_id);
    if (!question || !window)
        cancel(track);
    else
        show_dialog(track, GTK_WINDOW(window->window), *question);
    return TRUE;
}

void on_failed(WebKitDownload*, GError* error, gpointer data) noexcept {
    auto& track = *static_cast<DownloadTrack*>(data);
    track.ended = true;
    if (!track.cancelled)
        track.failure = error && error->message ? error->message : "the download failed";
}

// Always the last signal of a download, after a failure too.
void on_finished(WebKitDownload* download, gpointer data) noexcept {
    std::unique_ptr<DownloadTrack> track(static_cast<DownloadTrack*>(data));
    track->ended = true;
    forget(*track);
    g_signal_handlers_disconnect_by_data(download, track.get());
    // Failed while its question was up: the question goes unanswered by the user.
    if (track->dialog)
        answer(*track, std::nullopt);
    if (track->path && !track->cancelled)
        track->backend->report(fact::DownloadEnded{track->webview, track->id, *track->path, track->failure});
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) noexcept {
    auto& backend = *static_cast<GtkBackend*>(data);
    WebKitURIRequest* request = webkit_download_get_request(download);
    const gchar* url = request ? webkit_uri_request_get_uri(request) : nullptr;
    WebKitWebView* view = webkit_download_get_web_view(download);
    WebViewRecord* record = view ? backend.webview_by_view(view) : nullptr;
    // A download no web view of ours started has nobody to ask: it does not happen.
    if (!record || backend.ask(ask::Download{record->id, url ? url : ""}) != Verdict::Allow) {
        webkit_download_cancel(download);
        return;
    }
    auto* track = new DownloadTrack;
    track->backend = &backend;
    track->download = GRef<WebKitDownload>::ref(download);
    track->webview = record->id;
    backend.downloads().push_back(track);
    connect<"decide-destination">(download, on_decide_destination, track);
    connect<"failed">(download, on_failed, track);
    g_signal_connect_data(download, "finished", to_gcallback<void(WebKitDownload*, gpointer)>(on_finished),
                          track, nullptr, GConnectFlags(0));
}

} // namespace

void connect_downloads(WebKitWebContext* context, GtkBackend& backend) {
    connect<"download-started">(context, on_download_started, &backend);
}

void drop_downloads(GtkBackend& backend) {
    std::vector<DownloadTrack*> downloads = std::move(backend.downloads());
    backend.downloads().clear();
    for (DownloadTrack* track : downloads) {
        g_signal_handlers_disconnect_by_data(track->download.get(), track);
        if (track->dialog) {
            g_signal_handlers_disconnect_by_data(track->dialog, track);
            gtk_widget_destroy(track->dialog);
        }
        cancel(*track);
        delete track;
    }
}

} // namespace corvanta::native::gtk
