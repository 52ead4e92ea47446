/*
 * Plain value types, one for each kind of event, gathered in a variant so that a listener can tell
 * them apart by type.
 */
#pragma once
// What a live window reports, after the core has filtered the backend's raw facts.

#include <string>
#include <variant>
#include <vector>

#include "native/units.hpp"
#include "windows/units.hpp"

namespace corvanta::windows {

struct Resized {
    // The inner size; a change of the outer size alone sends this event too.
    PhysicalSize size;
};
struct Moved {
    PhysicalPosition position;
};
struct CloseRequested {};
struct Destroyed {};
struct Focused {
    bool focused = false;
};
struct ScaleFactorChanged {
    double scale_factor = 1;
    // In pixels of the new scale, or zero by zero when no snapshot came with the report.
    PhysicalSize inner_size;
};
struct ThemeChanged {
    native::Theme theme = native::Theme::Light;
};
struct DragEntered {
    std::vector<std::string> paths;
    PhysicalPosition position;
};
struct DragOver {
    PhysicalPosition position;
};
struct DragDropped {
    std::vector<std::string> paths;
    PhysicalPosition position;
};
struct DragLeft {};

using WindowEvent = std::variant<Resized, Moved, CloseRequested, Destroyed, Focused, ScaleFactorChanged,
                                 ThemeChanged, DragEntered, DragOver, DragDropped, DragLeft>;

} // namespace corvanta::windows
