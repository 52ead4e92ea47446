/*
 * Builds the JSON answers for window geometry, cursor, theme and monitors. The small overloads are
 * the building blocks: a monitor's object nests their results, and the monitor list holds one such
 * object per entry. Native monitors are first projected to physical pixels, then written.
 */
#include "commands/window_results.hpp"

namespace corvanta::commands {

Json to_json(windows::PhysicalSize size) {
    Json out = Json::object();
    out["width"] = size.width;
    out["height"] = size.height;
    return out;
}

Json to_json(windows::PhysicalPosition position) {
    Json out = Json::object();
    out["x"] = position.x;
    out["y"] = position.y;
    return out;
}

Json to_json(CursorPosition position) {
    Json out = Json::object();
    out["x"] = position.x;
    out["y"] = position.y;
    return out;
}

Json to_json(native::Theme theme) {
    return theme == native::Theme::Dark ? "dark" : "light";
}

Json monitor_json(const std::optional<std::string>& name, const windows::PhysicalMonitor& monitor) {
    Json work_area = Json::object();
    work_area["position"] = to_json(monitor.work_area.position);
    work_area["size"] = to_json(monitor.work_area.size);
    Json out = Json::object();
    // A monitor without a name still has the key, with null as its value.
    out["name"] = name ? Json(*name) : Json();
    out["size"] = to_json(monitor.frame.size);
    out["position"] = to_json(monitor.frame.position);
    out["workArea"] = std::move(work_area);
    out["scaleFactor"] = monitor.scale_factor;
    return out;
}

Json monitor_json(const native::Monitor* monitor) {
    if (!monitor)
        return Json();
    return monitor_json(monitor->name, windows::project(*monitor));
}

Json monitors_json(std::span<const native::Monitor> monitors) {
    // Starting from an array makes an empty list answer [] and not null.
    Json out = Json::array();
    for (const auto& monitor : monitors)
        out.push_back(monitor_json(&monitor));
    return out;
}

} // namespace corvanta::commands
