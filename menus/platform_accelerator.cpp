/*
 * Translates an accelerator's modifier bits through the given map, once the key has passed
 * check_key_equivalent. The key itself goes through unchanged.
 */
#include "menus/platform_accelerator.hpp"

#include "menus/unsupported_key.hpp"

namespace corvanta::menus {

Result<native::Accelerator> platform_accelerator(const ParsedAccelerator& accelerator,
                                                 const ModifierMap& modifiers) {
    TRY_STATUS(check_key_equivalent(accelerator.key));
    const std::pair<std::uint32_t, std::uint32_t> table[] = {
        {kAccelShift, modifiers.shift},
        {kAccelControl, modifiers.control},
        {kAccelOption, modifiers.option},
        {kAccelCommand, modifiers.command},
    };
    std::uint32_t native = 0;
    // Shift with Command gives modifiers.shift | modifiers.command; a bit without a row in the
    // table is dropped.
    for (auto [modifier, native_modifier] : table)
        if (accelerator.modifiers & modifier)
            native |= native_modifier;
    return native::Accelerator{accelerator.key, native};
}

} // namespace corvanta::menus
