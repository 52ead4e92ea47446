#include "web/side_buttons.hpp"

namespace corvanta::web {

void SideButtons::on_button(native::WebViewId webview, const native::SideButtonEvent& event) {
    if (!m_is_live(webview))
        return;
    auto script = m_script(event);
    if (!script.ok())
        return;
    if (event.pressed) {
        m_backend.evaluate_in_shell_world(webview, *script, [](Result<bool>) {});
        return;
    }
    const auto action = event.button == native::SideButton::Back ? native::WebViewAction::GoBack
                                                                 : native::WebViewAction::GoForward;
    // Only a plain true moves the history: a failed or refused dispatch, or any other value, does not.
    m_backend.evaluate_in_shell_world(webview, *script, [this, webview, action](Result<bool> not_prevented) {
        if (not_prevented.ok() && *not_prevented && m_is_live(webview))
            m_backend.webview_action(webview, action);
    });
}

} // namespace corvanta::web
