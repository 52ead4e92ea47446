/*
 * Checks how plan_window turns a configuration entry into either an error or a plan for a new
 * native window. The context stands in for the running application: it answers which labels are
 * taken, maps labels to ids and lists the monitors. Refusal cases change a default entry and
 * compare the error message. The remaining tests read the resulting spec and settings, looking up
 * single properties by type.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <string>
#include <vector>

#include "doubles/window_properties.hpp"
#include "windows/window_plan.hpp"

namespace {

using namespace corvanta;

// One monitor at scale 1, whose work area starts 25 points down and is 1440 x 875.
const std::vector<native::Monitor> laptop = {
    {std::nullopt, {{0, 0}, {1440, 900}}, {{0, 25}, {1440, 875}}, 1, true}};

// Windows "main" (id 1) and "tools" (id 2) already exist.
windows::WindowPlanContext existing_windows() {
    windows::WindowPlanContext context;
    context.id = 9;
    context.window_label_taken = [](std::string_view label) { return label == "main" || label == "tools"; };
    context.window_by_label = [](std::string_view label) -> std::optional<native::WindowId> {
        if (label == "main")
            return 1;
        if (label == "tools")
            return 2;
        return std::nullopt;
    };
    context.monitors = laptop;
    return context;
}

// configure edits a default entry. That entry already clashes with the existing "main", so the
// duplicate case changes nothing.
struct RefusalCase {
    const char* name;
    std::function<void(config::WindowEntry&)> configure;
    std::string message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowPlanRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(WindowPlanRefusal, NamesTheProblem) {
    const auto& c = GetParam();
    config::WindowEntry entry;
    c.configure(entry);
    auto plan = windows::plan_window(entry, existing_windows());
    ASSERT_FALSE(plan.ok());
    EXPECT_EQ(plan.error().message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, WindowPlanRefusal,
    ::testing::Values(
        RefusalCase{"duplicate_main", [](config::WindowEntry&) {},
                    "a window with label `main` already exists"},
        RefusalCase{"bad_characters_checked_first", [](config::WindowEntry& e) { e.label = "my window"; },
                    "runtime error: Window labels must only include alphanumeric characters, `-`, "
                    "`/`, `:` and `_`."},
        RefusalCase{"unknown_parent",
                    [](config::WindowEntry& e) {
                        // A free label is needed here, since the default one would be a duplicate
                        // as well.
                        e.label = "child";
                        e.parent = "nowhere";
                    },
                    "window not found"}),
    [](const auto& info) { return std::string(info.param.name); });

// The margin limits the width to 1440 - 100 = 1340, while 600 fits within 875 - 100 = 775 and
// stays. Centred in the work area, x is (1440 - 1340) / 2 = 50 and y is 25 plus (875 - 600) / 2 =
// 137.5, of which the half is dropped. The parent label "tools" resolves to id 2.
TEST(WindowPlan, PlacesAndBuildsTheSpec) {
    config::WindowEntry entry;
    entry.label = "child";
    entry.parent = "tools";
    entry.center = true;
    entry.width = 2000;
    entry.height = 600;
    entry.prevent_overflow = config::OverflowMargin{100, 100};
    entry.tabbing_identifier = "group";
    auto plan = windows::plan_window(entry, existing_windows());
    ASSERT_TRUE(plan.ok()) << plan.error().message;
    EXPECT_EQ(plan->spec.id, 9u);
    EXPECT_EQ(plan->spec.parent, std::optional<native::WindowId>(2));
    using corvanta::testing::property;
    namespace change = native::window_change;
    EXPECT_EQ(property<change::InnerSize>(plan->spec)->size, (native::LogicalSize{1340, 600}));
    EXPECT_EQ(property<change::Position>(plan->spec)->top_left, (native::LogicalPoint{50, 25 + 137}));
    EXPECT_TRUE(plan->automatic_tabbing);
}

// skipTaskbar goes from the entry into the settings, the record setters change later, and into
// the window as it is made.
TEST(WindowPlan, SkipTaskbarIsRecordedAndSentAtCreation) {
    using corvanta::testing::property;
    namespace change = native::window_change;
    // Both values are tried, so a fixed default could not pass.
    for (bool skip : {false, true}) {
        config::WindowEntry entry;
        entry.label = "panel";
        entry.skip_taskbar = skip;
        auto plan = windows::plan_window(entry, existing_windows());
        ASSERT_TRUE(plan.ok()) << plan.error().message;
        EXPECT_EQ(plan->settings.skip_taskbar, skip);
        // The property must be listed for false too, and this check has to come before the value
        // is read through the optional.
        ASSERT_TRUE(property<change::SkipTaskbar>(plan->spec).has_value());
        EXPECT_EQ(property<change::SkipTaskbar>(plan->spec)->value, skip);
    }
}

} // namespace
