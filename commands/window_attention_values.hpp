#pragma once
// What a window asks of the user's attention: an attention request and a progress indicator.

#include <cstdint>
#include <optional>

#include "base/result.hpp"
#include "native/window.hpp"
#include "support/json.hpp"

namespace corvanta::commands {

using UserAttention = native::Attention;

// {"type": "Critical"} or {"type": "Informational"}.
Result<UserAttention> read_user_attention(const Json& value);

using ProgressStatus = native::ProgressStatus;

// Both parts optional: an absent one leaves that part of the indicator as it is.
struct ProgressBarState {
    std::optional<ProgressStatus> status;
    std::optional<std::uint64_t> progress; // percent, as the page sent it

    // The progress as a fraction of the whole: a percentage above 100 shows a full bar.
    std::optional<double> fraction() const;
    bool operator==(const ProgressBarState&) const = default;
};

// {"status": "none" | "normal" | "indeterminate" | "paused" | "error", "progress": unsigned}.
Result<ProgressBarState> read_progress_bar_state(const Json& value);

} // namespace corvanta::commands
