/*
 * Turns accelerator text into modifier flags and a key in two stages: split_accelerator cuts at
 * the last "+" and reads the modifiers, then parse_accelerator looks up the key name. A malformed
 * text is therefore reported before an unknown key. Both say why they fail, while item_accelerator
 * drops the reason and gives nothing.
 */
#include "menus/accelerator.hpp"

#include "menus/key_names.hpp"
#include "support/ascii.hpp"
#include "support/white_space.hpp"

namespace corvanta::menus {

namespace {

// Letter case is ignored and several spellings share a flag: "Cmd", "Super" and "CmdOrCtrl" give
// kAccelCommand, while "Ctrl" stays kAccelControl.
std::optional<std::uint32_t> modifier_named(std::string_view token) {
    static constexpr std::pair<std::string_view, std::uint32_t> names[] = {
        {"shift", kAccelShift},           {"ctrl", kAccelControl},
        {"control", kAccelControl},       {"alt", kAccelOption},
        {"option", kAccelOption},         {"cmd", kAccelCommand},
        {"command", kAccelCommand},       {"super", kAccelCommand},
        {"cmdorctrl", kAccelCommand},     {"cmdorcontrol", kAccelCommand},
        {"commandorctrl", kAccelCommand}, {"commandorcontrol", kAccelCommand},
    };
    for (const auto& [name, flag] : names)
        if (ascii_iequals(token, name))
            return flag;
    return std::nullopt;
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

Result<std::uint32_t> read_modifiers(std::string_view text, std::string_view whole) {
    // Called only for a text with a "+": an empty part before it ("+K") is an empty token too.
    std::uint32_t modifiers = 0;
    // Takes one token per turn; the last has no "+" after it and ends the loop. "CmdOrCtrl+Shift"
    // gives 8, then 8 | 1 = 9, and a repeated modifier changes nothing. `whole` serves the error
    // texts.
    while (true) {
        std::size_t plus = text.find('+');
        std::string_view token = trim_white_space(text.substr(0, plus));
        if (token.empty())
            return Error::invalid("empty token in accelerator " + quoted(whole));
        auto flag = modifier_named(token);
        if (!flag)
            return Error::invalid("invalid accelerator format " + quoted(whole) + ": " + quoted(token) +
                                  " is not a modifier");
        modifiers |= *flag;
        if (plus == std::string_view::npos)
            return modifiers;
        text.remove_prefix(plus + 1);
    }
}

} // namespace

Result<AcceleratorParts> split_accelerator(std::string_view text) {
    std::string_view whole = trim_white_space(text);
    if (whole.empty())
        return Error::invalid("invalid accelerator format: the text is empty");
    std::size_t plus = whole.rfind('+');
    if (plus == std::string_view::npos)
        return AcceleratorParts{0, std::string(whole)};
    std::string_view key = trim_white_space(whole.substr(plus + 1));
    std::string_view modifiers = whole.substr(0, plus);
    if (key.empty()) {
        // The text ends in "+": that is the key, and the "+" before it only separates.
        key = "+";
        // "Ctrl++" arrives here as "Ctrl+" and leaves "Ctrl". A lone "+" leaves nothing, which
        // read_modifiers refuses as an empty token. "Ctrl+ +" fails too, because the space stops
        // the trimming.
        while (!modifiers.empty() && modifiers.back() == '+')
            modifiers.remove_suffix(1);
    }
    return AcceleratorParts{TRY(read_modifiers(modifiers, whole)), std::string(key)};
}

Result<ParsedAccelerator> parse_accelerator(std::string_view text) {
    AcceleratorParts parts = TRY(split_accelerator(text));
    auto key = key_from_name(parts.key_name);
    if (!key)
        return Error::invalid("unsupported accelerator key " + quoted(parts.key_name));
    return ParsedAccelerator{parts.modifiers, *key};
}

std::optional<ParsedAccelerator> item_accelerator(std::string_view text) {
    auto parsed = parse_accelerator(text);
    if (!parsed)
        return std::nullopt;
    return *parsed;
}

} // namespace corvanta::menus
