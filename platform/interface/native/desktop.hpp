#pragma once
// The desktop as a whole: monitors, the cursor and the system's appearance.

#include <optional>
#include <string>
#include <vector>

#include "native/units.hpp"

namespace corvanta::native {

struct Monitor {
    std::optional<std::string> name;
    PhysicalRect frame;     // whole monitor, physical, desktop coordinates
    PhysicalRect work_area; // minus panels, physical
    double scale_factor = 1;
    bool primary = false;
};

struct Desktop {
    std::vector<Monitor> monitors; // the primary one is marked
    std::optional<LogicalPoint> cursor;
    Theme theme = Theme::Light; // the system's appearance
};

} // namespace corvanta::native
