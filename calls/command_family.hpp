#pragma once
// A named group of native commands ("path", "event", "window", ...), registered at start-up.

#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "calls/call.hpp"
#include "calls/command_table.hpp"
#include "windows/app_event.hpp"

namespace corvanta::calls {

class CommandFamily {
  public:
    CommandFamily() = default;
    // A family's table may hold handlers bound to the family itself.
    CommandFamily(const CommandFamily&) = delete;
    CommandFamily& operator=(const CommandFamily&) = delete;
    virtual ~CommandFamily() = default;
    virtual std::string_view name() const = 0;
    // Called once, at registration on the main thread, with the family's plugin setting (JSON null
    // here).
    virtual Status initialize(const Json& /*config*/) { return {}; }
    // Page script the family places in every page (wrapped by the caller), or empty.
    virtual std::string page_script() const { return {}; }
    // The commands the family answers; a call to any other is an unknown command. Every row runs
    // on the main thread, one call at a time.
    virtual const CommandTable& commands() const = 0;
    // Sees every application event after the application's own processing, in registration
    // order; may prevent an exit request.
    virtual void on_event(const windows::AppEvent& /*event*/) {}
    // A web view's main-frame document is gone (a new one shows, or the web view closed): what the
    // family keeps for that document goes with it. Main thread.
    virtual void on_document_gone(native::WebViewId /*webview*/) {}
};

} // namespace corvanta::calls
