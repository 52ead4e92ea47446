/*
 * Turns a parsed accelerator into the one character and the modifier bits that AppKit matches a
 * menu shortcut against. Support for the key is checked first; then printable ASCII codes map
 * directly, and what is left goes through a table and two consecutive ranges. Modifiers are
 * translated separately from the key, bit by bit.
 */
#include "shell/menu/key_equivalent.hpp"

#include <optional>

#include "shell/menu/unsupported_key.hpp"

namespace corvanta::shell {

using native::KeyCode;

namespace {

std::optional<char16_t> named_key_character(KeyCode key) {
    static constexpr std::pair<KeyCode, char16_t> named[] = {
        {KeyCode::Up, 0xF700},          {KeyCode::Down, 0xF701},         {KeyCode::Left, 0xF702},
        {KeyCode::Right, 0xF703},       {KeyCode::Insert, 0xF727},       {KeyCode::Home, 0xF729},
        {KeyCode::End, 0xF72B},         {KeyCode::PageUp, 0xF72C},       {KeyCode::PageDown, 0xF72D},
        {KeyCode::PrintScreen, 0xF72E}, {KeyCode::ScrollLock, 0xF72F},   {KeyCode::Enter, 0x000D},
        {KeyCode::NumpadEnter, 0x000D}, {KeyCode::Tab, 0x21E5},          {KeyCode::Backspace, 0x0008},
        {KeyCode::Delete, 0x007F},      {KeyCode::Escape, 0x001B},       {KeyCode::Space, u' '},
        {KeyCode::NumpadAdd, u'+'},     {KeyCode::NumpadSubtract, u'-'}, {KeyCode::NumpadMultiply, u'*'},
        {KeyCode::NumpadDivide, u'/'},  {KeyCode::NumpadDecimal, u'.'},  {KeyCode::NumpadEqual, u'='},
    };
    for (const auto& [named_key, character] : named)
        if (named_key == key)
            return character;
    // Function keys run on from 0xF704 in step with their key codes, so F5 gives 0xF704 + 4 =
    // 0xF708. This relies on F1 to F24 being consecutive in KeyCode, as the numpad digits below
    // must be.
    auto code = std::uint32_t(key);
    if (code >= std::uint32_t(KeyCode::F1) && code <= std::uint32_t(KeyCode::F24))
        return char16_t(0xF704 + (code - std::uint32_t(KeyCode::F1)));
    if (code >= std::uint32_t(KeyCode::Numpad0) && code <= std::uint32_t(KeyCode::Numpad9))
        return char16_t(u'0' + (code - std::uint32_t(KeyCode::Numpad0)));
    return std::nullopt;
}

std::optional<char16_t> key_character(KeyCode key) {
    auto code = std::uint32_t(key);
    // Letters are given in lower case because AppKit reads an upper-case key equivalent as
    // including Shift: 'S' becomes 's', and Shift travels only in the mask.
    if (code >= 'A' && code <= 'Z')
        return char16_t(code - 'A' + 'a');
    // Tested before the named keys, so a named key whose code fell between 0x21 and 0x7E would
    // never reach its table entry.
    if (code > 0x20 && code < 0x7F)
        return char16_t(code);
    return named_key_character(key);
}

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
    auto character = key_character(accelerator.key);
    if (!character) // only a key built by hand, never one read from a text
        return Error::internal("no key equivalent for key code " +
                               std::to_string(std::uint32_t(accelerator.key)));
    return KeyEquivalent{std::u16string(1, *character), modifier_mask(accelerator.modifiers)};
}

} // namespace corvanta::shell
