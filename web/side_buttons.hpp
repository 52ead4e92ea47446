#pragma once
// The pointer's side buttons over a web view. The page gets each press and release as a
// "mousedown" or "mouseup" at the element under the pointer, and a "mouseup" that no listener
// prevented moves the page history: back for button 3, forward for button 4.
//
// The events are made in the shell's own script world, so a page that replaced MouseEvent,
// dispatchEvent or elementFromPoint cannot change what is dispatched or what is answered; and the
// history moves through the web view itself, never through page-reachable functions such as
// history.back. Main thread only.

#include <functional>
#include <string>

#include "base/result.hpp"
#include "native/backend.hpp"

namespace corvanta::web {

class SideButtons {
  public:
    using IsLive = std::function<bool(native::WebViewId)>;
    // The shell-world script that dispatches the event and answers whether nobody prevented it;
    // the bridge writes it, and whoever composes the application hands it in.
    using Script = std::function<Result<std::string>(const native::SideButtonEvent&)>;
    SideButtons(native::Backend& backend, IsLive is_live, Script script)
        : m_backend(backend), m_is_live(std::move(is_live)), m_script(std::move(script)) {}

    void on_button(native::WebViewId webview, const native::SideButtonEvent& event);

  private:
    native::Backend& m_backend;
    IsLive m_is_live;
    Script m_script;
};

} // namespace corvanta::web
