/*
 * Decides which keys a native menu item can carry and words the error for the others.
 * check_key_equivalent builds on has_key_equivalent, so both give the same verdict.
 */
#include "menus/unsupported_key.hpp"

#include "config/issue_tracker.hpp"
#include "menus/key_names.hpp"

namespace corvanta::menus {

using native::KeyCode;

// Lists the refused keys, so a KeyCode added later counts as supported until it is named here.
// None is refused as well.
bool has_key_equivalent(KeyCode key) {
    switch (key) {
    case KeyCode::None:
    case KeyCode::CapsLock:
    case KeyCode::NumLock:
    case KeyCode::AudioVolumeDown:
    case KeyCode::AudioVolumeMute:
    case KeyCode::AudioVolumeUp:
        return false;
    default:
        return true;
    }
}

Status check_key_equivalent(KeyCode key) {
    if (has_key_equivalent(key))
        return {};
    return Error::invalid("Couldn't recognize \"" + key_code_name(key) +
                          "\" as a valid key for accelerator, if you feel like it should be, please report "
                          "this to " +
                          std::string(config::kIssueTrackerAddress));
}

} // namespace corvanta::menus
