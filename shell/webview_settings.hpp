#pragma once
// How the engine behaves in a web view made from a window entry.

#include "config/window_entry.hpp"
#include "native/webview.hpp"

namespace corvanta::shell {

// `echo_console`: the test build copies page console lines to standard output for its logs.
native::WebViewSettings webview_settings_for(const config::WindowEntry& entry, bool echo_console);

} // namespace corvanta::shell
