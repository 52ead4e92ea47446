#pragma once
// Application events, as the application, the command families' hooks and the run callback see them.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "shell/window_event.hpp"

namespace corvanta::app {

// A one-shot "prevent" signal: handlers send it; the loop reads it once after all have run.
class PreventSignal {
public:
    void prevent() { m_prevented = true; }
    bool prevented() const { return m_prevented; }

private:
    bool m_prevented = false;
};

struct Ready {};
struct Resumed {};
struct MainEventsCleared {};
struct WindowEventOf {
    std::string label;
    shell::WindowEvent event;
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

} // namespace corvanta::app
