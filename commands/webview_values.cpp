/*
 * Converts between web view values and the JSON that pages send and receive.
 */
#include "commands/webview_values.hpp"

#include "support/json_read.hpp"

namespace corvanta::commands {

Json webview_reference(const windows::WebViewRecord& webview) {
    Json reference = Json::object();
    reference["window_label"] = webview.window_label;
    reference["label"] = webview.label;
    return reference;
}

Result<double> read_zoom_factor(const Json& value) {
    double factor = TRY(json::read_f64(value));
    // Written as a negated test so that NaN, which compares false with everything, is refused too.
    if (!(factor > 0))
        return json::invalid_value(value, "a zoom factor above 0");
    return factor;
}

} // namespace corvanta::commands
