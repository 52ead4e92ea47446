/*
 * Reads attention requests and progress states out of page JSON into native enums and numbers.
 * Each name is looked up in a list, and its position there becomes the enum value.
 */
#include "commands/window_attention_values.hpp"

#include <algorithm>
#include <string_view>

#include "support/json_read.hpp"

namespace corvanta::commands {
namespace {

// The order must match the enumerators of the native enums, as positions are cast to them
// unchecked.
constexpr std::string_view attention_types[] = {"Critical", "Informational"};
constexpr std::string_view statuses[] = {"none", "normal", "indeterminate", "paused", "error"};

} // namespace

Result<UserAttention> read_user_attention(const Json& value) {
    UserAttention out = UserAttention::Critical;
    const json::RecordField fields[] = {{"type"}};
    TRY_STATUS(json::read_record(
        value, "struct UserAttention", fields, [&](std::size_t, const Json& type) -> Status {
            out = static_cast<UserAttention>(TRY(json::read_unit_variant(type, attention_types)));
            return {};
        }));
    return out;
}

std::optional<double> ProgressBarState::fraction() const {
    if (!progress)
        return std::nullopt;
    // Capped before the division: 45 gives 0.45, and 250 becomes 100 and gives 1.0.
    return static_cast<double>(std::min<std::uint64_t>(*progress, 100)) / 100.0;
}

Result<ProgressBarState> read_progress_bar_state(const Json& value) {
    ProgressBarState out;
    const json::RecordField fields[] = {{"status", false}, {"progress", false}};
    TRY_STATUS(json::read_record(
        value, "struct ProgressBarState", fields, [&](std::size_t i, const Json& field) -> Status {
            // `i` is the position in `fields`, so reordering that list means changing this test.
            if (i == 0)
                out.status = static_cast<ProgressStatus>(TRY(json::read_unit_variant(field, statuses)));
            else
                out.progress = TRY(json::read_u64(field));
            return {};
        }));
    return out;
}

} // namespace corvanta::commands
