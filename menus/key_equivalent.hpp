#pragma once
// An accelerator in AppKit's terms: the key-equivalent characters and modifier mask the macOS
// backend sets on an NSMenuItem as they are.

#include <cstdint>
#include <string>

#include "base/result.hpp"
#include "menus/accelerator.hpp"
#include "native/appkit_values.hpp"

namespace corvanta::menus {

namespace appkit {
inline constexpr std::uint64_t kModifierShift = native::appkit::modifier::shift;
inline constexpr std::uint64_t kModifierControl = native::appkit::modifier::control;
inline constexpr std::uint64_t kModifierOption = native::appkit::modifier::option;
inline constexpr std::uint64_t kModifierCommand = native::appkit::modifier::command;
} // namespace appkit

struct KeyEquivalent {
    std::u16string characters; // for -[NSMenuItem setKeyEquivalent:], UTF-16 like NSString
    std::uint64_t modifier_mask = 0;
    bool operator==(const KeyEquivalent&) const = default;
};

// Letters give their lower-case letter, keypad keys the main keyboard's character, named keys
// AppKit's function-key characters. Keys without key equivalent fail with check_key_equivalent's
// error.
Result<KeyEquivalent> key_equivalent_of(const ParsedAccelerator& accelerator);

} // namespace corvanta::menus
