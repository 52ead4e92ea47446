#pragma once
// How the engine behaves in a web view made from a window entry.

#include "config/window_entry.hpp"
#include "native/webview.hpp"

namespace corvanta::web {

// `echo_console`: the test build copies page console lines to standard output for its logs.
native::WebViewSettings webview_settings_for(const config::WindowEntry& entry, bool echo_console);

// The engine's own context-menu items that work in this shell: editing, copying, spelling, input
// methods, media controls and the download items (which ask where to save). Opening links or
// new windows, history, reloading (which would restart the studio) and the inspector are left
// out.
native::EngineMenuItems engine_menu_items();

} // namespace corvanta::web
