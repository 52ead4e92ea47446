/*
 * Fills the engine settings for a web view, where the user agent, the JavaScript switch and the
 * console echo come from the caller and the rest is fixed, and chooses the engine's context-menu
 * items.
 */
#include "web/webview_settings.hpp"

namespace corvanta::web {

native::WebViewSettings webview_settings_for(const config::WindowEntry& entry, bool echo_console) {
    native::WebViewSettings settings;
    settings.user_agent = entry.user_agent;
    settings.javascript_enabled = !entry.javascript_disabled;
    // Media starts as the studio asks; a desktop app has no autoplay nuisance to guard against.
    settings.media_needs_user_gesture = false;
    settings.tab_reaches_links = true;
    settings.history_swipe_gestures = false;
    settings.developer_tools = false;
    settings.back_forward_cache = false;
    settings.echo_console = echo_console;
    return settings;
}

native::EngineMenuItems engine_menu_items() {
    using Item = native::EngineMenuItem;
    // Starting from all() makes the list below one of exclusions: an item not named there stays as
    // all() gave it.
    auto items = native::EngineMenuItems::all();
    for (Item item : {Item::OpenLink, Item::OpenInNewWindow, Item::Back, Item::Forward, Item::Stop,
                      Item::Reload, Item::Inspect})
        items.keep(item, false);
    return items;
}

} // namespace corvanta::web
