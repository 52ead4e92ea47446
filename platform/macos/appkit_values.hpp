#pragma once
// The AppKit numbers the shell's behaviour is defined in, computed from the portable values so the
// backend's Objective-C only passes them on. Plain C++, so the unit tests can pin them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "native/menu.hpp"
#include "native/webview.hpp"
#include "native/window.hpp"

namespace corvanta::native::appkit {

namespace style_mask {
inline constexpr std::uint64_t borderless = 0;
inline constexpr std::uint64_t titled = 1u << 0;
inline constexpr std::uint64_t closable = 1u << 1;
inline constexpr std::uint64_t miniaturizable = 1u << 2;
inline constexpr std::uint64_t resizable = 1u << 3;
inline constexpr std::uint64_t full_size_content_view = 1u << 15;
} // namespace style_mask

constexpr std::uint64_t style_mask_of(WindowStyle style) {
    std::uint64_t mask = style_mask::borderless;
    if (style.has(StyleFlag::Titled))
        mask |= style_mask::titled;
    if (style.has(StyleFlag::Closable))
        mask |= style_mask::closable;
    if (style.has(StyleFlag::Minimizable))
        mask |= style_mask::miniaturizable;
    if (style.has(StyleFlag::Resizable))
        mask |= style_mask::resizable;
    if (style.has(StyleFlag::FullSizeContentView))
        mask |= style_mask::full_size_content_view;
    return mask;
}

constexpr long window_level_of(WindowLevel level) {
    switch (level) {
    case WindowLevel::AboveOthers:
        return 5; // NSFloatingWindowLevel
    case WindowLevel::BelowOthers:
        return -1;
    case WindowLevel::Normal:
        break;
    }
    return 0; // NSNormalWindowLevel
}

// NSEventModifierFlags
namespace modifier {
inline constexpr std::uint64_t shift = 1u << 17;
inline constexpr std::uint64_t control = 1u << 18;
inline constexpr std::uint64_t option = 1u << 19;
inline constexpr std::uint64_t command = 1u << 20;
} // namespace modifier

// The modifier mask of a menu item's key equivalent; Super is the Command key.
constexpr std::uint64_t modifier_mask_of(std::uint32_t modifiers) {
    std::uint64_t mask = 0;
    if (modifiers & kModShift)
        mask |= modifier::shift;
    if (modifiers & kModControl)
        mask |= modifier::control;
    if (modifiers & kModAlt)
        mask |= modifier::option;
    if (modifiers & kModSuper)
        mask |= modifier::command;
    return mask;
}

// The modifier keys of a pointer event, from its modifierFlags.
constexpr PointerModifiers pointer_modifiers_of(std::uint64_t flags) {
    return {(flags & modifier::control) != 0, (flags & modifier::command) != 0,
            (flags & modifier::shift) != 0, (flags & modifier::option) != 0};
}

// NSEvent's buttonNumber of the side buttons.
constexpr std::optional<SideButton> side_button_of(long button_number) {
    if (button_number == 3)
        return SideButton::Back;
    if (button_number == 4)
        return SideButton::Forward;
    return std::nullopt;
}

// The buttons held once a side button's press or release is done, from +[NSEvent
// pressedMouseButtons] (bit 0 left, 1 right, 2 middle, 3 and 4 the side buttons). The mask is read
// when the event is handled, not when it happened, so the button of the event itself is set from
// the event.
constexpr MouseButtons buttons_held_after(std::uint64_t pressed, SideButton button, bool down) {
    MouseButtons held{(pressed & 1u) != 0, (pressed & 2u) != 0, (pressed & 4u) != 0, (pressed & 8u) != 0,
                      (pressed & 16u) != 0};
    (button == SideButton::Back ? held.back : held.forward) = down;
    return held;
}

// The key-equivalent character AppKit matches a key by: letters in lower case, keypad keys as the
// main keyboard's character, named keys as AppKit's function-key characters (NSUpArrowFunctionKey
// and so on). None for a key that has no key equivalent (the modifier and media keys).
constexpr std::optional<char16_t> key_equivalent_character(KeyCode key) {
    constexpr std::pair<KeyCode, char16_t> named[] = {
        {KeyCode::Up, 0xF700},          {KeyCode::Down, 0xF701},         {KeyCode::Left, 0xF702},
        {KeyCode::Right, 0xF703},       {KeyCode::Insert, 0xF727},       {KeyCode::Home, 0xF729},
        {KeyCode::End, 0xF72B},         {KeyCode::PageUp, 0xF72C},       {KeyCode::PageDown, 0xF72D},
        {KeyCode::PrintScreen, 0xF72E}, {KeyCode::ScrollLock, 0xF72F},   {KeyCode::Enter, 0x000D},
        {KeyCode::NumpadEnter, 0x000D}, {KeyCode::Tab, 0x21E5},          {KeyCode::Backspace, 0x0008},
        {KeyCode::Delete, 0x007F},      {KeyCode::Escape, 0x001B},       {KeyCode::Space, u' '},
        {KeyCode::NumpadAdd, u'+'},     {KeyCode::NumpadSubtract, u'-'}, {KeyCode::NumpadMultiply, u'*'},
        {KeyCode::NumpadDivide, u'/'},  {KeyCode::NumpadDecimal, u'.'},  {KeyCode::NumpadEqual, u'='},
    };
    auto code = std::uint32_t(key);
    if (code >= 'A' && code <= 'Z')
        return char16_t(code - 'A' + 'a');
    if (code > 0x20 && code < 0x7F)
        return char16_t(code);
    for (const auto& [named_key, character] : named)
        if (named_key == key)
            return character;
    if (code >= std::uint32_t(KeyCode::F1) && code <= std::uint32_t(KeyCode::F24))
        return char16_t(0xF704 + (code - std::uint32_t(KeyCode::F1)));
    if (code >= std::uint32_t(KeyCode::Numpad0) && code <= std::uint32_t(KeyCode::Numpad9))
        return char16_t(u'0' + (code - std::uint32_t(KeyCode::Numpad0)));
    return std::nullopt;
}

// A web origin in the terms WebKit's WKSecurityOrigin gives a frame's: scheme and host in lower
// case, the port 0 when it is the scheme's default or there is none.
struct WebOrigin {
    std::string scheme, host;
    long port = 0;
    bool operator==(const WebOrigin&) const = default;
};

// From an address's parts as NSURL gives them (no port: none written), or from WKSecurityOrigin's
// protocol, host and port. Both sides of a comparison come through here.
inline WebOrigin web_origin(std::string_view scheme, std::string_view host, std::optional<long> port) {
    auto lower = [](std::string_view text) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        return out;
    };
    // NSURL gives an IPv6 host without its brackets, WebKit with them.
    if (host.size() > 1 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    WebOrigin origin{lower(scheme), lower(host), port.value_or(0)};
    constexpr std::pair<std::string_view, long> defaults[] = {
        {"http", 80}, {"https", 443}, {"ws", 80}, {"wss", 443}};
    for (const auto& [name, number] : defaults)
        if (origin.scheme == name && origin.port == number)
            origin.port = 0;
    return origin;
}

} // namespace corvanta::native::appkit
