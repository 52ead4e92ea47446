// The WebKit web context: persistent website data, the custom schemes and their requests.

#include <libsoup/soup.h>

#include <strings.h>

#include "platform/gtk/gtk_backend.hpp"

namespace corvanta::native::gtk {

namespace {

constexpr const char* k_schemes[] = {"ipc", "nuvet"};

std::string user_dir(const gchar* base, const std::string& app_identifier) {
    const gchar* name = app_identifier.empty() ? g_get_prgname() : app_identifier.c_str();
    GText path(g_build_filename(base, name ? name : "corvanta", nullptr));
    return path.get();
}

GRef<WebKitWebsiteDataManager> persistent_data_manager(const std::string& app_identifier) {
    std::string data = user_dir(g_get_user_data_dir(), app_identifier);
    std::string cache = user_dir(g_get_user_cache_dir(), app_identifier);
    GRef<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
    // Without a persistent storage the cookie jar lives in memory only.
    GText cookies(g_build_filename(data.c_str(), "cookies.sqlite", nullptr));
    webkit_cookie_manager_set_persistent_storage(
        webkit_website_data_manager_get_cookie_manager(manager.get()), cookies.get(),
        WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    return manager;
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
    static_cast<GtkBackend*>(data)->take_scheme_request(request);
}

void on_download(WebKitWebContext*, WebKitDownload* download, gpointer data) {
    // Nothing is ever saved to disk; the core only learns that the page asked.
    auto* backend = static_cast<GtkBackend*>(data);
    WebKitURIRequest* request = webkit_download_get_request(download);
    const gchar* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    WebKitWebView* view = webkit_download_get_web_view(download);
    if (WebViewRecord* record = view ? backend->webview_by_view(view) : nullptr)
        backend->listener().on_navigation(record->id, uri ? uri : "", NavigationKind::Download);
    webkit_download_cancel(download);
}

GRef<WebKitWebContext> make_context(GRef<WebKitWebsiteDataManager> manager, GtkBackend& backend) {
    GRef<WebKitWebContext> context(webkit_web_context_new_with_website_data_manager(manager.get()));
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context.get());
    for (const char* scheme : k_schemes) {
        webkit_web_context_register_uri_scheme(context.get(), scheme, on_scheme_request, &backend, nullptr);
        // An https page may only fetch a scheme that is secure (else: mixed content) and CORS-enabled.
        webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
    }
    g_signal_connect(context.get(), "download-started", G_CALLBACK(on_download), &backend);
    return context;
}

std::vector<std::uint8_t> read_all(GInputStream* stream) {
    std::vector<std::uint8_t> body;
    if (!stream)
        return body;
    std::uint8_t chunk[64 * 1024];
    for (;;) {
        gssize n = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, nullptr);
        if (n <= 0)
            break;
        body.insert(body.end(), chunk, chunk + n);
    }
    return body;
}

std::vector<Header> read_headers(SoupMessageHeaders* headers) {
    std::vector<Header> out;
    if (!headers)
        return out;
    soup_message_headers_foreach(
        headers,
        +[](const char* name, const char* value, gpointer data) {
            static_cast<std::vector<Header>*>(data)->emplace_back(name, value);
        },
        &out);
    return out;
}

} // namespace

WebKitWebContext* GtkBackend::web_context(const WebViewSpec& spec) {
    if (spec.incognito) {
        if (!m_ephemeral_context)
            m_ephemeral_context = make_context(
                GRef<WebKitWebsiteDataManager>(webkit_website_data_manager_new_ephemeral()), *this);
        return m_ephemeral_context.get();
    }
    if (!m_context)
        m_context = make_context(persistent_data_manager(spec.app_identifier), *this);
    return m_context.get();
}

void GtkBackend::take_scheme_request(WebKitURISchemeRequest* request) {
    WebViewRecord* record = webview_by_view(webkit_uri_scheme_request_get_web_view(request));
    if (!record) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no such web view");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    SchemeRequest out;
    out.id = m_next_request++;
    out.webview = record->id;
    out.scheme = webkit_uri_scheme_request_get_scheme(request);
    const gchar* method = webkit_uri_scheme_request_get_http_method(request);
    out.method = method ? method : "GET";
    out.uri = webkit_uri_scheme_request_get_uri(request);
    out.headers = read_headers(webkit_uri_scheme_request_get_http_headers(request));
    GRef<GInputStream> body(webkit_uri_scheme_request_get_http_body(request));
    out.body = read_all(body.get());
    m_requests.emplace(out.id, LiveRequest{GRef<WebKitURISchemeRequest>::ref(request), record->id});
    m_listener->on_scheme_request(std::move(out));
}

void GtkBackend::finish_scheme_request(RequestId id, SchemeResponse response) {
    if (on_main_thread()) {
        answer_scheme_request(id, response);
        return;
    }
    struct Hop {
        GtkBackend* backend;
        RequestId id;
        SchemeResponse response;
    };
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        +[](gpointer data) -> gboolean {
            auto* hop = static_cast<Hop*>(data);
            hop->backend->answer_scheme_request(hop->id, hop->response);
            return G_SOURCE_REMOVE;
        },
        new Hop{this, id, std::move(response)}, +[](gpointer data) { delete static_cast<Hop*>(data); });
}

void GtkBackend::answer_scheme_request(RequestId id, SchemeResponse& response) {
    auto it = m_requests.find(id);
    if (it == m_requests.end())
        return; // already answered, or its web view is gone
    GRef<WebKitURISchemeRequest> request = std::move(it->second.request);
    m_requests.erase(it);

    gsize length = response.body.size();
    GBytes* bytes = g_bytes_new(response.body.data(), length);
    GRef<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
    g_bytes_unref(bytes);
    GRef<WebKitURISchemeResponse> answer(webkit_uri_scheme_response_new(stream.get(), gint64(length)));
    webkit_uri_scheme_response_set_status(answer.get(), guint(response.status), nullptr);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : response.headers) {
        if (strcasecmp(name.c_str(), "Content-Type") == 0)
            webkit_uri_scheme_response_set_content_type(answer.get(), value.c_str());
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(answer.get(), headers); // takes the headers
    webkit_uri_scheme_request_finish_with_response(request.get(), answer.get());
}

void GtkBackend::cancel_requests_of(WebViewId webview) {
    std::vector<RequestId> gone;
    for (auto& [id, live] : m_requests)
        if (live.webview == webview)
            gone.push_back(id);
    for (RequestId id : gone) {
        m_requests.erase(id);
        m_listener->on_request_cancelled(id);
    }
}

} // namespace corvanta::native::gtk
