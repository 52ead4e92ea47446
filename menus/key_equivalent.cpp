/*
 * Turns a parsed accelerator into the character string and modifier mask of a macOS menu item,
 * once check_key_equivalent has accepted its key.
 */
#include "menus/key_equivalent.hpp"

#include "menus/unsupported_key.hpp"
#include "native/appkit_values.hpp"

namespace corvanta::menus {

namespace {

// Each flag is tested on its own, so combinations add up and bits outside these four are ignored:
// shift with command gives kModifierShift | kModifierCommand, no flags give 0.
std::uint64_t modifier_mask(std::uint32_t modifiers) {
    std::uint64_t mask = 0;
    if (modifiers & kAccelShift)
        mask |= appkit::kModifierShift;
    if (modifiers & kAccelControl)
        mask |= appkit::kModifierControl;
    if (modifiers & kAccelOption)
        mask |= appkit::kModifierOption;
    if (modifiers & kAccelCommand)
        mask |= appkit::kModifierCommand;
    return mask;
}

} // namespace

Result<KeyEquivalent> key_equivalent_of(const ParsedAccelerator& accelerator) {
    TRY_STATUS(check_key_equivalent(accelerator.key));
    auto character = native::appkit::key_equivalent_character(accelerator.key);
    if (!character) // only a key built by hand, never one read from a text
        return Error::internal("no key equivalent for key code " +
                               std::to_string(std::uint32_t(accelerator.key)));
    return KeyEquivalent{std::u16string(1, *character), modifier_mask(accelerator.modifiers)};
}

} // namespace corvanta::menus
