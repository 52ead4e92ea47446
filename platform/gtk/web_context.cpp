// The WebKit web contexts: persistent website data, the custom schemes, and the web process
// extension every content process loads with the run's facts.

#include "gtk_backend.hpp"
#include "signal_table.hpp"
#include "web_extension/page_messages.hpp"

namespace corvanta::native::gtk {

namespace {

GRef<WebKitWebsiteDataManager> persistent_data_manager(const ProcessSpec& spec) {
    GRef<WebKitWebsiteDataManager> manager(
        webkit_website_data_manager_new("base-data-directory", spec.data_directory.c_str(),
                                        "base-cache-directory", spec.cache_directory.c_str(), nullptr));
    // Without a persistent storage the cookie jar lives in memory only.
    GText cookies(g_build_filename(spec.data_directory.c_str(), "cookies.sqlite", nullptr));
    webkit_cookie_manager_set_persistent_storage(
        webkit_website_data_manager_get_cookie_manager(manager.get()), cookies.get(),
        WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    return manager;
}

// One handler serves every custom scheme in both contexts; the request itself tells which address
// was asked for. The data is the backend that make_context registered.
void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) noexcept {
    static_cast<GtkBackend*>(data)->take_scheme_request(request);
}

// Asked before each new content process starts; the invoke key reaches the extension only this way.
void on_initialize_extensions(WebKitWebContext* context, gpointer data) noexcept {
    auto* backend = static_cast<GtkBackend*>(data);
    const ProcessSpec& spec = backend->process_spec();
    webkit_web_context_set_web_extensions_directory(context, backend->web_extension_dir().c_str());
    // The extension checks this value against the same type string before unpacking it, and
    // installs nothing if they differ, so a change of the type has to be made on both sides. The
    // casts matter because g_variant_new is variadic: it reads each argument at the width the type
    // string names, and no conversion happens on the way.
    webkit_web_context_set_web_extensions_initialization_user_data(
        context, g_variant_new(web_extension::k_init_data_type, spec.invoke_key.c_str(),
                               guint64(spec.max_message_bytes), gboolean(spec.keep_platform_diagnostics)));
}

// The scheme handler and the signal handlers get the backend as a bare pointer, so it must outlive
// the context. Everything is registered before the context is returned, and so before any web view
// can use it.
GRef<WebKitWebContext> make_context(GRef<WebKitWebsiteDataManager> manager, GtkBackend& backend) {
    GRef<WebKitWebContext> context(webkit_web_context_new_with_website_data_manager(manager.get()));
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context.get());
    for (const CustomScheme& scheme : backend.process_spec().schemes) {
        const char* name = scheme.name.c_str();
        webkit_web_context_register_uri_scheme(context.get(), name, on_scheme_request, &backend, nullptr);
        // Pages loaded over https may use a secure scheme without it being blocked as mixed
        // content.
        if (scheme.secure)
            webkit_security_manager_register_uri_scheme_as_secure(security, name);
        if (scheme.cors_enabled)
            webkit_security_manager_register_uri_scheme_as_cors_enabled(security, name);
    }
    connect_downloads(context.get(), backend);
    connect<"initialize-web-extensions">(context.get(), on_initialize_extensions, &backend);
    return context;
}

} // namespace

// Builds each context at its first use and returns the same one from then on, so all incognito
// views share one in-memory store, apart from the persistent one. The member keeps the reference;
// the caller gets a borrowed pointer, and shut_down lets go of both.
WebKitWebContext* GtkBackend::web_context(const WebViewSpec& spec) {
    if (spec.incognito) {
        if (!m_ephemeral_context)
            m_ephemeral_context = make_context(
                GRef<WebKitWebsiteDataManager>(webkit_website_data_manager_new_ephemeral()), *this);
        return m_ephemeral_context.get();
    }
    if (!m_context)
        m_context = make_context(persistent_data_manager(process_spec()), *this);
    return m_context.get();
}

} // namespace corvanta::native::gtk
