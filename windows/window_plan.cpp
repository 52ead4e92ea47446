/*
 * Turns a window entry into settings and a native spec, stopping at the first failed check:
 * characters, then duplicates, then the parent.
 */
#include "windows/window_plan.hpp"

#include "windows/placement.hpp"
#include "windows/window_label.hpp"

namespace corvanta::windows {

Result<WindowPlan> plan_window(const config::WindowEntry& entry, const WindowPlanContext& context) {
    TRY_STATUS(check_window_label(entry.label));
    if (context.window_label_taken && context.window_label_taken(entry.label))
        return duplicate_window_label(entry.label);
    std::optional<native::WindowId> parent;
    if (entry.parent) {
        // Without a lookup a named parent counts as not found, whereas a missing
        // window_label_taken just skips its check.
        parent = context.window_by_label ? context.window_by_label(*entry.parent) : std::nullopt;
        if (!parent)
            return Error::not_found("window not found");
    }

    WindowPlan plan;
    plan.settings = place_window(settings_from_entry(entry), context.monitors);
    // Built from the placed settings, so placement has to come first.
    plan.spec =
        build_window_spec(plan.settings, {context.id, parent, context.monitors, context.default_icon});
    plan.automatic_tabbing = allows_automatic_tabbing(plan.settings);
    return plan;
}

} // namespace corvanta::windows
