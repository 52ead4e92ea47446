// The baseline for the ipc benchmark: WebKitGTK alone, with an "ipc" scheme handler that reads each
// request and answers the bytes the shell sends for a call that returns null. No shell code runs.
// Usage: bench_bare_ipc_scheme URL (a page that measures its own fetches to ipc://localhost/).
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <vector>

namespace {

// Reads until g_input_stream_read returns 0 at the end or -1 on an error; both stop the loop, so a
// failed read counts as the end of the body. A null stream, as for a request without a body,
// returns at once.
void drain(GInputStream* stream) {
    if (!stream)
        return;
    // The bytes are kept until the function returns, so each request pays for copying them and
    // growing the buffer although nothing looks at them.
    std::vector<char> body;
    char chunk[64 * 1024];
    gssize n;
    while ((n = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, nullptr)) > 0)
        body.insert(body.end(), chunk, chunk + n);
}

void answer(WebKitURISchemeRequest* request, gpointer) {
    GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
    drain(body);
    if (body)
        g_object_unref(body);

    // Static storage lets g_bytes_new_static borrow the text without a copy. sizeof counts the
    // terminator, 5 bytes here, so the answer is sizeof - 1 = 4 bytes long.
    static const char k_null[] = "null";
    GBytes* bytes = g_bytes_new_static(k_null, sizeof k_null - 1);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, sizeof k_null - 1);
    webkit_uri_scheme_response_set_status(response, 200, "OK");
    webkit_uri_scheme_response_set_content_type(response, "application/json");
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", "application/json");
    soup_message_headers_append(headers, "Nuvet-Response", "ok");
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
    // A cross-origin page could not read Nuvet-Response from its fetch without this header,
    // because CORS hides response headers that are not listed.
    soup_message_headers_append(headers, "Access-Control-Expose-Headers", "Nuvet-Response");
    webkit_uri_scheme_response_set_http_headers(response, headers); // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    // These drop this function's own references; WebKit, the stream and the response hold theirs
    // for as long as they need them. The headers are not freed here because the response owns
    // them.
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s URL\n", argv[0]);
        return 2;
    }
    gtk_init(&argc, &argv);
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    // The handler belongs to the context, so it has to be registered before a view of that context
    // loads a page that fetches from ipc.
    webkit_web_context_register_uri_scheme(context, "ipc", answer, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    // Without the secure mark an https page's fetch to ipc would be blocked as mixed content; the
    // CORS mark on the next line lets pages of other origins make requests to the scheme.
    webkit_security_manager_register_uri_scheme_as_secure(security, "ipc");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "ipc");

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "bare ipc scheme");
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    // The context can be set only at construction, hence g_object_new with the property. A view in
    // the default context would not know the ipc handler.
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
