#include "windows/window_creator.hpp"

#include "web/start_address.hpp"
#include "web/webview_settings.hpp"
#include "windows/window_label.hpp"
#include "windows/window_plan.hpp"

namespace corvanta::windows {

// Label checks, settings, placement and the native window; then the web view with its scripts;
// then the records, so a failure leaves nothing registered.
native::IconView WindowCreator::checked_icon(const config::IconData& icon) {
    auto image = native::RgbaImage::checked(icon.rgba, icon.width, icon.height);
    if (!image.ok())
        return std::nullopt;
    return std::move(*image);
}

Status WindowCreator::create_window(const config::WindowEntry& entry) {
    const auto monitors = m_backend.desktop().monitors;
    WindowPlanContext plan_context{
        m_windows.next_window_id(),
        [this](std::string_view label) { return m_windows.has_window_label(std::string(label)); },
        [this](std::string_view label) { return m_windows.window_by_label(std::string(label)); },
        monitors,
        m_default_icon,
    };
    auto plan = TRY(plan_window(entry, plan_context));
    if (m_windows.has_webview_label(entry.label))
        return duplicate_webview_label(entry.label);
    auto address = TRY(web::resolve_start_address(entry.url, m_config.build.base_address()));

    std::vector<native::UserScript> scripts;
    if (m_page_scripts)
        scripts = TRY(m_page_scripts(entry));

    native::WebViewSpec webview_spec;
    webview_spec.id = m_windows.next_webview_id();
    webview_spec.label = entry.label;
    webview_spec.url = address.href();
    webview_spec.settings = web::webview_settings_for(entry, m_echo_page_console);
    webview_spec.scripts = std::move(scripts);
    webview_spec.drag_drop_enabled = entry.drag_drop_enabled;
    webview_spec.incognito = entry.incognito;
    webview_spec.engine_menu = web::engine_menu_items();
    // The entry's visibility is the window's: its web view is shown with it whenever that happens,
    // so a window created hidden and shown later is not blank.
    webview_spec.properties = {native::webview_change::Visible{true},
                               native::webview_change::Background{entry.background_color}};

    const auto window_id = plan.spec.id;
    const auto theme = plan.settings.theme;
    // GTK and AppKit both theme the whole application, not one window.
    if (theme)
        m_backend.set_appearance(theme);
    if (m_menu_bar)
        plan.spec.menu_bar = m_menu_bar(window_id, plan.settings.title);
    if (!m_backend.create_window(plan.spec).ok())
        return Error::runtime("runtime error: failed to create window");
    WindowRecord record;
    record.id = window_id;
    record.label = entry.label;
    record.desired = std::move(plan.settings);
    m_windows.add_window(std::move(record));
    if (auto made = m_backend.create_webview(window_id, webview_spec); !made.ok()) {
        m_windows.remove_window(window_id);
        m_backend.window_action(window_id, native::window_action::Destroy{});
        return Error::runtime("runtime error: failed to create webview: " + made.error().message);
    }
    m_windows.add_webview({webview_spec.id, entry.label, window_id, entry.label, address.origin()});

    auto snapshot = m_backend.window_snapshot(window_id);
    m_windows.watch(window_id, theme.value_or(m_backend.desktop().theme), snapshot);
    if (m_created)
        m_created(window_id, entry.label);
    return {};
}

} // namespace corvanta::windows
