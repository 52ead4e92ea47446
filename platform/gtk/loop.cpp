// Start-up of GTK, the run loop, the wake-up source and the process signals that mean quit.

#include <glib-unix.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <utility>

#include "gtk_backend.hpp"
#include "signal_table.hpp"

namespace corvanta::native::gtk {

namespace {

gboolean quit_on_signal(gpointer data) noexcept {
    static_cast<GtkBackend*>(data)->report(fact::QuitAsked{});
    return G_SOURCE_CONTINUE;
}

gboolean report_launched(gpointer data) noexcept {
    static_cast<GtkBackend*>(data)->report(fact::Launched{});
    return G_SOURCE_REMOVE;
}

// GLib accepts one log writer per process, for good: the first init that drops records decides.
void drop_platform_diagnostics() {
    static bool installed = false;
    if (std::exchange(installed, true))
        return;
    g_log_set_writer_func(
        +[](GLogLevelFlags, const GLogField*, gsize, gpointer) noexcept { return G_LOG_WRITER_HANDLED; },
        nullptr, nullptr);
}

// GLib keeps one application name per process and warns when it is set again: the first init
// names the process. Linux has no name of its own for a running program; GTK shows GLib's.
std::string application_name(const std::string& wanted) {
    static bool named = false;
    if (!wanted.empty() && !std::exchange(named, true))
        g_set_application_name(wanted.c_str());
    const gchar* name = g_get_application_name();
    return name && *name ? name : wanted;
}

} // namespace

Result<ProcessFacts> GtkBackend::init(Listener& listener, const ProcessSpec& spec) {
    attach(listener, spec);
    if (!spec.keep_platform_diagnostics)
        drop_platform_diagnostics();
    // Without the extension no document could post a call with a known sender: no start at all.
    m_extension_dir = TRY(find_web_extension_dir());
    // GTK gets no arguments of ours: the program takes no command-line options.
    if (!gtk_init_check(nullptr, nullptr))
        return Error::platform("cannot open the display");
    m_signal_sources[0] = g_unix_signal_add(SIGTERM, quit_on_signal, this);
    m_signal_sources[1] = g_unix_signal_add(SIGINT, quit_on_signal, this);
    GtkSettings* settings = gtk_settings_get_default();
    auto theme_changed = +[](GObject*, GParamSpec*, gpointer data) noexcept {
        static_cast<GtkBackend*>(data)->report_theme_to_all();
    };
    m_theme_handlers[0] = connect<"notify::gtk-application-prefer-dark-theme">(settings, theme_changed, this);
    m_theme_handlers[1] = connect<"notify::gtk-theme-name">(settings, theme_changed, this);
    return ProcessFacts{application_name(spec.application_name)};
}

void GtkBackend::run_loop() {
    if (!m_launched) {
        m_launched = true;
        g_idle_add_full(G_PRIORITY_DEFAULT, report_launched, this, nullptr);
    }
    gtk_main();
}

void GtkBackend::quit_loop() {
    if (gtk_main_level() > 0)
        gtk_main_quit();
}

void GtkBackend::queue_wake() {
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        +[](gpointer data) noexcept -> gboolean {
            static_cast<GtkBackend*>(data)->woken();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
}

void GtkBackend::schedule(std::chrono::milliseconds delay, std::function<void()> task) {
    struct Timer {
        GtkBackend* backend;
        guint source;
        std::function<void()> task;
    };
    auto* timer = new Timer{this, 0, std::move(task)};
    timer->source = g_timeout_add_full(
        G_PRIORITY_DEFAULT, guint(std::max<std::chrono::milliseconds::rep>(delay.count(), 0)),
        +[](gpointer data) noexcept -> gboolean {
            auto* timer = static_cast<Timer*>(data);
            timer->backend->m_timers.erase(timer->source);
            timer->task();
            return G_SOURCE_REMOVE;
        },
        timer, +[](gpointer data) noexcept { delete static_cast<Timer*>(data); });
    m_timers.insert(timer->source);
}

GtkBackend::~GtkBackend() {
    close_quietly();
}

// Whatever is still open goes without reporting to a core that is shutting down. Safe to repeat.
void GtkBackend::close_quietly() {
    if (m_theme_handlers[0] || m_theme_handlers[1]) {
        GtkSettings* settings = gtk_settings_get_default();
        for (gulong& handler : m_theme_handlers)
            if (settings && handler)
                g_signal_handler_disconnect(settings, std::exchange(handler, 0));
    }
    for (guint& source : m_signal_sources)
        if (source)
            g_source_remove(std::exchange(source, 0));
    drop_requests();
    for (guint timer : m_timers)
        g_source_remove(timer);
    m_timers.clear();
    if (m_about) {
        g_object_remove_weak_pointer(G_OBJECT(m_about), reinterpret_cast<gpointer*>(&m_about));
        gtk_widget_destroy(std::exchange(m_about, nullptr));
    }
    drop_downloads(*this);
    for (auto& [id, record] : m_webviews) {
        g_signal_handlers_disconnect_by_data(record->view, record.get());
        withdraw_permission_asks(*record);
        keep_after_fullscreen(*record);
        if (record->drag.pending_leave)
            g_source_remove(record->drag.pending_leave);
    }
    for (auto& [id, record] : m_windows) {
        g_signal_handlers_disconnect_by_data(record->window, record.get());
        if (record->webview)
            g_signal_handlers_disconnect_by_data(record->webview, record.get());
        gtk_widget_destroy(record->window);
    }
    m_webviews.clear();
    m_windows.clear();
}

} // namespace corvanta::native::gtk
