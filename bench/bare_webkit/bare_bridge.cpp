// The baseline of the bridge benchmark (bench/bridge_figures.py): WebKitGTK alone, no shell code.
// - "ipc" scheme: every request is read whole and answered with the bytes the shell sends for a
//   call that returns null; a call that emits "bench/ev" first has the shell's delivery script for
//   it evaluated, as an emit to a page listener does in the shell; "/bulk-down/N" is answered with N
//   raw bytes (the shell's test pattern) and "/bulk-up" with its own body, as raw bytes.
// - script message handler "ipc": each envelope is answered with evaluate_javascript of the
//   script the shell's fallback answers with.
// Usage: bench_bare_bridge URL
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string read_all(GInputStream* stream) {
    std::string body;
    if (!stream)
        return body;
    char chunk[64 * 1024];
    gssize n;
    while ((n = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, nullptr)) > 0)
        body.append(chunk, static_cast<size_t>(n));
    return body;
}

void evaluate(WebKitWebView* view, const std::string& script) {
    webkit_web_view_evaluate_javascript(view, script.data(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
}

// The body is the page's {"event":"bench/ev","payload":...}: the payload is the rest of the object.
void deliver_event(WebKitWebView* view, std::string_view body) {
    constexpr std::string_view key = "\"payload\":";
    size_t at = body.find(key);
    if (at == std::string_view::npos || body.empty() || body.back() != '}')
        return;
    std::string_view payload = body.substr(at + key.size(), body.size() - 1 - at - key.size());
    std::string script =
        "(function () { const fn = window['__internal_unstable_listeners_function_id__']; fn && "
        "fn({event: 'bench/ev', payload: ";
    script += payload;
    script += "}, [0]) })()";
    evaluate(view, script);
}

// Byte `offset` of the shell's test answers: the XOR of the offset's bytes.
guint8 pattern_byte(size_t offset) {
    guint8 b = 0;
    for (; offset; offset >>= 8)
        b ^= static_cast<guint8>(offset & 0xff);
    return b;
}

void answer(WebKitURISchemeRequest* request, gpointer) {
    GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
    std::string body = read_all(stream);
    if (stream)
        g_object_unref(stream);
    if (body.find("\"event\":\"bench/ev\"") != std::string::npos)
        deliver_event(webkit_uri_scheme_request_get_web_view(request), body);

    const char* path = webkit_uri_scheme_request_get_path(request);
    constexpr std::string_view bulk = "/bulk-down/";
    GBytes* bytes;
    const char* type = "application/json";
    if (path && std::string_view(path).starts_with(bulk)) {
        size_t size = std::strtoul(path + bulk.size(), nullptr, 10);
        auto* data = static_cast<guint8*>(g_malloc(size ? size : 1));
        for (size_t i = 0; i < size; i++)
            data[i] = pattern_byte(i);
        bytes = g_bytes_new_take(data, size);
        type = "application/octet-stream";
    } else if (path && std::string_view(path) == "/bulk-up") {
        size_t size = body.size();
        bytes = g_bytes_new_take(g_memdup2(body.data(), size ? size : 1), size);
        type = "application/octet-stream";
    } else {
        static const char k_null[] = "null";
        bytes = g_bytes_new_static(k_null, sizeof k_null - 1);
    }
    GInputStream* answer_stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(answer_stream, static_cast<gint64>(g_bytes_get_size(bytes)));
    webkit_uri_scheme_response_set_status(response, 200, "OK");
    webkit_uri_scheme_response_set_content_type(response, type);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", type);
    soup_message_headers_append(headers, "Nuvet-Response", "ok");
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
    soup_message_headers_append(headers, "Access-Control-Expose-Headers", "Nuvet-Response");
    webkit_uri_scheme_response_set_http_headers(response, headers); // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(answer_stream);
    g_bytes_unref(bytes);
}

// The envelope's success callback id, found the way a reader that skips everything else would.
long callback_id(std::string_view envelope) {
    constexpr std::string_view key = "\"callback\":";
    size_t at = envelope.find(key);
    if (at == std::string_view::npos)
        return -1;
    return std::strtol(envelope.data() + at + key.size(), nullptr, 10);
}

void on_envelope(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value))
        return;
    char* text = jsc_value_to_string(value);
    long id = callback_id(text);
    g_free(text);
    if (id < 0)
        return;
    evaluate(WEBKIT_WEB_VIEW(data),
             "window.__NUVET_INTERNALS__.runCallback(" + std::to_string(id) + ", null)");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s URL\n", argv[0]);
        return 2;
    }
    gtk_init(&argc, &argv);
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    webkit_web_context_register_uri_scheme(context, "ipc", answer, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, "ipc");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "ipc");

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler(content, "ipc");

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "bare bridge");
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    GtkWidget* view = GTK_WIDGET(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
    g_signal_connect(content, "script-message-received::ipc", G_CALLBACK(on_envelope), view);
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
