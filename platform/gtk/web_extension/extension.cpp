// Runs inside WebKit's web content processes. For each new document it installs a posting
// function whose closure holds facts about that document, captured by the engine before any page
// script ran: the frame's URL, whether it is the main frame, and the main-frame document it
// belongs to. Call messages reach the shell only through it, as user messages to the web view,
// and only when they carry the run's invoke key, which this process gets from the shell at start
// and never shows a page. The other way, a main-frame document gets a guard holding its own id,
// with which the shell's scripts for a document refuse to run in any other.

#include <webkit2/webkit-web-extension.h>

#include <sys/random.h>

#include <cstdint>
#include <string>

#include "signal.hpp"
#include "web_extension/envelope_key.hpp"
#include "web_extension/page_messages.hpp"

// The one signal the extension connects. Its types belong to the web process API, which cannot be
// included beside the backend's signal table.
template <> struct corvanta::native::gtk::Signal<"window-object-cleared"> {
    using type = void(WebKitScriptWorld*, WebKitWebPage*, WebKitFrame*, gpointer);
};

namespace corvanta::web_extension {

namespace {

struct Run {
    WebKitWebExtension* extension = nullptr;
    std::string invoke_key;
    std::size_t max_message_bytes = 0;
};
Run g_run;

// What one document's posting function knows about its sender.
struct Sender {
    guint64 page = 0;
    std::string frame_url;
    bool main_frame = true;
    std::uint64_t document = 0;
};

constexpr const char* k_document_data = "corvanta-main-document";

// Document ids are random so that web processes, which may be swapped on a cross-site navigation,
// never hand out the same id twice, and a page cannot guess another document's id.
bool fresh_document_id(std::uint64_t& id) {
    do {
        if (getentropy(&id, sizeof id) != 0)
            return false;
    } while (id == 0);
    return true;
}

WebKitUserMessage* call_message(GBytes* text, const Sender& sender) {
    GVariant* body = g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, text, TRUE);
    return webkit_user_message_new(k_call,
                                   g_variant_new("(@aysbt)", body, sender.frame_url.c_str(),
                                                 gboolean(sender.main_frame), guint64(sender.document)));
}

WebKitUserMessage* document_message(const Sender& sender) {
    return webkit_user_message_new(
        k_document, g_variant_new(k_document_type, guint64(sender.document), sender.frame_url.c_str()));
}

void send(guint64 page_id, WebKitUserMessage* message) {
    WebKitWebPage* page = webkit_web_extension_get_page(g_run.extension, page_id);
    if (page) {
        webkit_web_page_send_message_to_view(page, message, nullptr, nullptr, nullptr);
        return;
    }
    g_object_ref_sink(message);
    g_object_unref(message);
}

// The posting function: reads nothing but its first argument, and only when that is a string, so
// no page code (getters, toString) runs inside it.
void post(GPtrArray* arguments, gpointer data) noexcept {
    const auto& sender = *static_cast<const Sender*>(data);
    if (!arguments || arguments->len == 0)
        return;
    auto* value = static_cast<JSCValue*>(g_ptr_array_index(arguments, 0));
    if (!jsc_value_is_string(value))
        return;
    GBytes* text = jsc_value_to_string_as_bytes(value);
    gsize length = 0;
    const char* bytes = static_cast<const char*>(g_bytes_get_data(text, &length));
    bool accepted = length <= g_run.max_message_bytes &&
                    carries_invoke_key(std::string_view(bytes ? bytes : "", length), g_run.invoke_key);
    if (accepted)
        send(sender.page, call_message(text, sender));
    else
        send(sender.page, webkit_user_message_new(k_refused, nullptr));
    g_bytes_unref(text);
}

// The guard: reads nothing but its first argument, and only when that is a string.
gboolean guard(GPtrArray* arguments, gpointer data) noexcept {
    const auto& own = *static_cast<const std::string*>(data);
    bool same = false;
    if (arguments && arguments->len > 0) {
        auto* value = static_cast<JSCValue*>(g_ptr_array_index(arguments, 0));
        if (jsc_value_is_string(value)) {
            gchar* text = jsc_value_to_string(value);
            same = text && own == text;
            g_free(text);
        }
    }
    return same;
}

// Neither writable, enumerable nor configurable: page script can neither replace nor delete it,
// nor shadow it with a declaration of its own.
void define_fixed(JSCContext* context, const char* name, JSCValue* function) {
    JSCValue* global = jsc_context_get_global_object(context);
    jsc_value_object_define_property_data(global, name, JSCValuePropertyFlags(0), function);
    jsc_context_clear_exception(context);
    g_object_unref(global);
    g_object_unref(function);
}

void install_guard(JSCContext* context, std::uint64_t document) {
    JSCValue* function = jsc_value_new_function_variadic(
        context, k_document_guard, native::gtk::to_gcallback<gboolean(GPtrArray*, gpointer)>(guard),
        new std::string(std::to_string(document)),
        +[](gpointer data) noexcept { delete static_cast<std::string*>(data); }, G_TYPE_BOOLEAN);
    define_fixed(context, k_document_guard, function);
}

void install_post(JSCContext* context, Sender sender) {
    auto* held = new Sender(std::move(sender));
    JSCValue* function = jsc_value_new_function_variadic(
        context, k_post_function, native::gtk::to_gcallback<void(GPtrArray*, gpointer)>(post), held,
        +[](gpointer data) noexcept { delete static_cast<Sender*>(data); }, G_TYPE_NONE);
    define_fixed(context, k_post_function, function);
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame,
                              gpointer) noexcept {
    Sender sender;
    sender.page = webkit_web_page_get_id(page);
    const char* uri = webkit_frame_get_uri(frame);
    sender.frame_url = uri && g_utf8_validate(uri, -1, nullptr) ? uri : "";
    sender.main_frame = webkit_frame_is_main_frame(frame);
    if (sender.main_frame) {
        if (!fresh_document_id(sender.document))
            return; // no id, no way in: the page's calls fail rather than go unattributed
        g_object_set_data_full(
            G_OBJECT(page), k_document_data, new std::uint64_t(sender.document),
            +[](gpointer data) noexcept { delete static_cast<std::uint64_t*>(data); });
        send(sender.page, document_message(sender));
    } else {
        auto* document = static_cast<std::uint64_t*>(g_object_get_data(G_OBJECT(page), k_document_data));
        sender.document = document ? *document : 0;
    }
    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
    if (sender.main_frame)
        install_guard(context, sender.document);
    install_post(context, std::move(sender));
    g_object_unref(context);
}

} // namespace

} // namespace corvanta::web_extension

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                               const GVariant* data) {
    using namespace corvanta::web_extension;
    gchar* key = nullptr;
    guint64 cap = 0;
    gboolean keep_diagnostics = FALSE;
    auto* settings = const_cast<GVariant*>(data);
    if (!settings || !g_variant_is_of_type(settings, G_VARIANT_TYPE(k_init_data_type)))
        return; // without the run's facts no function is installed and no call gets through
    g_variant_get(settings, k_init_data_type, &key, &cap, &keep_diagnostics);
    if (!keep_diagnostics)
        g_log_set_writer_func(
            +[](GLogLevelFlags, const GLogField*, gsize, gpointer) noexcept { return G_LOG_WRITER_HANDLED; },
            nullptr, nullptr);
    g_run.extension = extension;
    g_run.invoke_key = key ? key : "";
    g_run.max_message_bytes = cap;
    g_free(key);
    corvanta::native::gtk::connect<"window-object-cleared">(webkit_script_world_get_default(),
                                                            on_window_object_cleared, nullptr);
}
