#pragma once
// The values of the "webview" family: how a web view is named to pages, and the zoom factor and
// colour pages pass.
//
//   {"window_label": "main", "label": "main"}

#include "base/result.hpp"
#include "config/window_entry.hpp"
#include "native/units.hpp"
#include "support/json.hpp"
#include "windows/window_model.hpp"

namespace corvanta::commands {

Json webview_reference(const windows::WebViewRecord& webview);

// Any number above 0 (1 is 100 %); 0 and below would leave no page to see.
Result<double> read_zoom_factor(const Json& value);

} // namespace corvanta::commands
