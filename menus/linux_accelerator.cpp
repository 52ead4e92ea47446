/*
 * Rewrites a parsed accelerator for the GTK backend, keeping its key code and giving each of the
 * four modifier flags a native flag of its own.
 */
#include "menus/linux_accelerator.hpp"

#include "menus/unsupported_key.hpp"

namespace corvanta::shell {

Result<native::Accelerator> linux_accelerator(const ParsedAccelerator& accelerator) {
    TRY_STATUS(check_key_equivalent(accelerator.key));
    // Command with Control, for example, ends as kModControl | kModSuper.
    std::uint32_t modifiers = 0;
    if (accelerator.modifiers & kAccelShift)
        modifiers |= native::kModShift;
    if (accelerator.modifiers & kAccelCommand)
        modifiers |= native::kModControl;
    if (accelerator.modifiers & kAccelControl)
        modifiers |= native::kModSuper;
    if (accelerator.modifiers & kAccelOption)
        modifiers |= native::kModAlt;
    return native::Accelerator{accelerator.key, modifiers};
}

} // namespace corvanta::shell
