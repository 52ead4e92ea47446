/*
 * Maps accelerator key names to key codes, and key codes back to one code name. Both directions
 * read a single table, built on first use from generated ranges (letters, digits, keypad digits,
 * function keys) and a list of the remaining keys, and constant from then on. Names are stored in
 * upper case and upper-cased again on lookup, which is how lookups ignore ASCII case.
 */
#include "menus/key_names.hpp"

#include <initializer_list>
#include <unordered_map>

namespace corvanta::menus {

using native::KeyCode;

namespace {

// Stays an aggregate so that brace initialisation keeps the arrays behind `others` alive as long
// as kNamedKeys; a constructor taking the list would leave it dangling.
struct KeyEntry {
    KeyCode key;
    const char* code_name;                     // its upper-cased form is always accepted
    // Stored without passing through upper(), so a name with a lower-case letter here could never
    // be found.
    std::initializer_list<const char*> others; // further accepted names, upper case
};

// Keys that are not generated from a range below.
const KeyEntry kNamedKeys[] = {
    {native::key_for_character('`'), "Backquote", {"`"}},
    {native::key_for_character('\\'), "Backslash", {"\\"}},
    {native::key_for_character('['), "BracketLeft", {"["}},
    {native::key_for_character(']'), "BracketRight", {"]"}},
    {native::key_for_character(','), "Comma", {","}},
    {native::key_for_character('='), "Equal", {"="}},
    {native::key_for_character('-'), "Minus", {"-"}},
    {native::key_for_character('.'), "Period", {"."}},
    {native::key_for_character('\''), "Quote", {"'"}},
    {native::key_for_character(';'), "Semicolon", {";"}},
    {native::key_for_character('/'), "Slash", {"/"}},
    {KeyCode::Backspace, "Backspace", {}},
    {KeyCode::CapsLock, "CapsLock", {}},
    {KeyCode::Enter, "Enter", {}},
    {KeyCode::Space, "Space", {}},
    {KeyCode::Tab, "Tab", {}},
    {KeyCode::Delete, "Delete", {}},
    {KeyCode::End, "End", {}},
    {KeyCode::Home, "Home", {}},
    {KeyCode::Insert, "Insert", {}},
    {KeyCode::PageDown, "PageDown", {}},
    {KeyCode::PageUp, "PageUp", {}},
    {KeyCode::PrintScreen, "PrintScreen", {}},
    {KeyCode::ScrollLock, "ScrollLock", {}},
    {KeyCode::Escape, "Escape", {"ESC"}},
    {KeyCode::Down, "ArrowDown", {"DOWN"}},
    {KeyCode::Left, "ArrowLeft", {"LEFT"}},
    {KeyCode::Right, "ArrowRight", {"RIGHT"}},
    {KeyCode::Up, "ArrowUp", {"UP"}},
    {KeyCode::NumLock, "NumLock", {}},
    {KeyCode::NumpadAdd, "NumpadAdd", {"NUMADD", "NUMPADPLUS", "NUMPLUS"}},
    {KeyCode::NumpadDecimal, "NumpadDecimal", {"NUMDECIMAL"}},
    {KeyCode::NumpadDivide, "NumpadDivide", {"NUMDIVIDE"}},
    {KeyCode::NumpadEnter, "NumpadEnter", {"NUMENTER"}},
    {KeyCode::NumpadEqual, "NumpadEqual", {"NUMEQUAL"}},
    {KeyCode::NumpadMultiply, "NumpadMultiply", {"NUMMULTIPLY"}},
    {KeyCode::NumpadSubtract, "NumpadSubtract", {"NUMSUBTRACT"}},
    {KeyCode::AudioVolumeDown, "AudioVolumeDown", {"VOLUMEDOWN"}},
    {KeyCode::AudioVolumeMute, "AudioVolumeMute", {"VOLUMEMUTE"}},
    {KeyCode::AudioVolumeUp, "AudioVolumeUp", {"VOLUMEUP"}},
};

// Changes only a to z, whatever the locale; other bytes, those of UTF-8 sequences included, stay
// as they are.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return out;
}

// Relies on consecutive codes from `first` on: F1 plus 23 is F24.
KeyCode offset(KeyCode first, int n) {
    return KeyCode(std::uint32_t(first) + std::uint32_t(n));
}

struct KeyTable {
    std::unordered_map<std::string, KeyCode> by_name;
    std::unordered_map<KeyCode, std::string> code_names;

    // emplace leaves an existing entry alone, so the first use of a name or key wins and a later
    // duplicate is ignored without an error.
    void add(KeyCode key, std::string code_name, std::initializer_list<std::string> others) {
        by_name.emplace(upper(code_name), key);
        for (const auto& name : others)
            by_name.emplace(name, key);
        // Moved last, because the upper-cased form above still reads code_name.
        code_names.emplace(key, std::move(code_name));
    }

    KeyTable() {
        for (char c = 'A'; c <= 'Z'; ++c)
            add(native::key_for_character(c), std::string("Key") + c, {std::string(1, c)});
        for (char c = '0'; c <= '9'; ++c) {
            add(native::key_for_character(c), std::string("Digit") + c, {std::string(1, c)});
            // For '5' the offset is 5, giving Numpad0 + 5 under the names "NUMPAD5" and "NUM5".
            add(offset(KeyCode::Numpad0, c - '0'), std::string("Numpad") + c, {std::string("NUM") + c});
        }
        static_assert(std::uint32_t(KeyCode::F24) - std::uint32_t(KeyCode::F1) == 23);
        for (int n = 0; n < 24; ++n)
            add(offset(KeyCode::F1, n), "F" + std::to_string(n + 1), {});
        for (const KeyEntry& entry : kNamedKeys) {
            add(entry.key, entry.code_name, {});
            // These are C strings while add() takes a list of std::string, and one list cannot be
            // made from the other at run time, so they go straight into by_name.
            for (const char* name : entry.others)
                by_name.emplace(name, entry.key);
        }
    }
};

const KeyTable& key_table() {
    // A function-local static is initialised once even when several threads make the first call.
    static const KeyTable table;
    return table;
}

} // namespace

std::optional<KeyCode> key_from_name(std::string_view name) {
    const auto& names = key_table().by_name;
    // The whole name must match: nothing is trimmed, so " a" and the empty string give nothing.
    auto found = names.find(upper(name));
    if (found == names.end())
        return std::nullopt;
    return found->second;
}

std::string key_code_name(KeyCode key) {
    const auto& names = key_table().code_names;
    auto found = names.find(key);
    return found == names.end() ? std::string() : found->second;
}

} // namespace corvanta::menus
