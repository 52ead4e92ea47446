#pragma once
// Event names: letters and numbers of any script, "-", "/", ":" and "_"; the empty name passes.

#include <string_view>

#include "base/result.hpp"

namespace corvanta::events {

Status check_event_name(std::string_view name);

} // namespace corvanta::events
