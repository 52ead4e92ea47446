/*
 * Converts an accelerator to the native layer's fixed modifier bits, refusing keys without a key
 * equivalent before anything else.
 */
#include "menus/platform_accelerator.hpp"
#include "menus/unsupported_key.hpp"

namespace corvanta::shell {

Result<native::Accelerator> platform_accelerator(const ParsedAccelerator& accelerator) {
    TRY_STATUS(check_key_equivalent(accelerator.key));
    // Flags are tested independently, so combinations add up: Option with Command gives kModAlt |
    // kModSuper, and no modifier gives 0.
    std::uint32_t modifiers = 0;
    if (accelerator.modifiers & kAccelShift)
        modifiers |= native::kModShift;
    if (accelerator.modifiers & kAccelControl)
        modifiers |= native::kModControl;
    if (accelerator.modifiers & kAccelOption)
        modifiers |= native::kModAlt;
    if (accelerator.modifiers & kAccelCommand)
        modifiers |= native::kModSuper;
    return native::Accelerator{accelerator.key, modifiers};
}

} // namespace corvanta::shell
