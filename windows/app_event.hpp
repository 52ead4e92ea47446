#pragma once
// Application events, as the application, the command families' hooks and the run callback see them.
// They sit below the application so that families and windows can name them.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "windows/prevent_signal.hpp"
#include "windows/window_event.hpp"

namespace corvanta::windows {

struct Ready {};
struct Resumed {};
struct MainEventsCleared {};
struct WindowEventOf {
    std::string label;
    WindowEvent event;
};
struct ExitRequested {
    std::optional<int> code;
    PreventSignal* prevent = nullptr;
};
struct Exit {};
struct Opened {
    std::vector<std::string> urls;
};
struct Reopen {
    bool has_visible_windows = false;
};
struct MenuEvent {
    std::string id;
};

using AppEvent = std::variant<Ready, Resumed, MainEventsCleared, WindowEventOf, ExitRequested, Exit, Opened,
                              Reopen, MenuEvent>;

} // namespace corvanta::windows
