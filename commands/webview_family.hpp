#pragma once
// The "webview" family: the web views pages see. Every web view of this program is its window's
// own and fills it. Queries answer from the window model; setters and actions answer null once
// they are handed to the backend.

#include <functional>
#include <string>

#include "calls/command_family.hpp"
#include "config/window_entry.hpp"
#include "native/backend.hpp"
#include "windows/window_model.hpp"

namespace corvanta::commands {

inline constexpr const char* kChildWebviewRefused =
    "creating a child webview needs the `unstable` build option, which this program does not enable";
inline constexpr const char* kReparentRefused = "cannot reparent when using a WebviewWindow";

class WebviewFamily final : public calls::CommandFamily {
  public:
    // Makes a window and its web view from an entry as start-up does; called on the main thread.
    using CreateWindow = std::function<Status(const config::WindowEntry&)>;

    WebviewFamily(std::string page_script, windows::WindowModel& windows, native::Backend& backend,
                  CreateWindow create_window);

    std::string_view name() const override { return "webview"; }
    std::string page_script() const override { return m_page_script; }
    const calls::CommandTable& commands() const override { return m_commands; }

  private:
    enum class Part { Position, Size };

    Status create_webview_window(calls::Call& call);
    Status get_all_webviews(calls::Call& call);
    Status geometry(calls::Call& call, Part part);
    template <typename T> Status keep_filling(calls::Call& call, Result<T> (*read)(const Json&));
    Status set_zoom(calls::Call& call);
    Status set_background_color(calls::Call& call);
    Status set_visible(calls::Call& call, bool visible);
    Status act(calls::Call& call, native::WebViewAction action);
    Status close(calls::Call& call);
    Status reparent(calls::Call& call);

    std::string m_page_script;
    windows::WindowModel& m_windows;
    native::Backend& m_backend;
    CreateWindow m_create_window;
    calls::CommandTable m_commands;
};

} // namespace corvanta::commands
