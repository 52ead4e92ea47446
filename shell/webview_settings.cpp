#include "shell/webview_settings.hpp"

namespace corvanta::shell {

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

} // namespace corvanta::shell
