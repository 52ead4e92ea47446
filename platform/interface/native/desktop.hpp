#pragma once
// The desktop as a whole: monitors, the cursor and the system's appearance.

#include <optional>
#include <string>
#include <vector>

#include "native/units.hpp"

namespace corvanta::native {

struct Monitor {
    std::optional<std::string> name;
    LogicalRect frame;     // the whole monitor
    LogicalRect work_area; // minus panels, menu bar and dock; empty when the platform has no notion
    double scale_factor = 1;
    bool primary = false;
};

// What the application as a whole can be asked to do.
enum class AppAction {
    Show,         // every window that the application hid comes back
    Hide,         // every window goes out of sight, the application keeps running
    ShowDockIcon, // the application's icon in the Dock (macOS); nothing elsewhere
    HideDockIcon,
};

struct Desktop {
    std::vector<Monitor> monitors; // the primary one is marked
    std::optional<LogicalPoint> cursor;
    Theme theme = Theme::Light; // the system's appearance
};

} // namespace corvanta::native
