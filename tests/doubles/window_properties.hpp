#pragma once
// Reads one property out of the list a window is built from.

#include <optional>
#include <variant>

#include "native/window.hpp"

namespace corvanta::testing {

// The value the window spec gives the property, or none when it does not set it.
template <typename Change> std::optional<Change> property(const native::WindowSpec& spec) {
    for (const auto& p : spec.properties)
        if (auto* c = std::get_if<Change>(&p))
            return *c;
    return std::nullopt;
}

} // namespace corvanta::testing
