/*
 * Hands the accelerator to linux_accelerator and returns its result unchanged, errors included.
 */
#include "menus/linux_accelerator.hpp"
#include "menus/platform_accelerator.hpp"

namespace corvanta::shell {

Result<native::Accelerator> platform_accelerator(const ParsedAccelerator& accelerator) {
    return linux_accelerator(accelerator);
}

} // namespace corvanta::shell
