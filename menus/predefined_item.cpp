/*
 * Answers questions about predefined menu items from one constant table. Lookups by kind use the
 * enumerator's value as the row index, while the lookup by name scans the rows. The default text
 * is the one answer that is put together at the call, because it may contain the application's
 * name.
 */
#include "menus/predefined_item.hpp"

#include <iterator>

#include "menus/menu_text.hpp"

namespace corvanta::menus {
namespace {

// Everything fixed about one kind. A `key` of 0 alone decides that there is no accelerator;
// `modifiers` is not consulted for that.
struct Row {
    PredefinedKind kind;
    std::string_view name;
    std::string_view text; // "{app}" follows when `names_app`
    bool names_app;
    std::uint32_t modifiers; // with `key`; no key: no accelerator
    char key;
    native::MenuRole role;
};

using native::MenuRole;
constexpr std::uint32_t cmd = kAccelCommand;

// In PredefinedKind's order.
constexpr Row rows[] = {
    {PredefinedKind::Separator, "Separator", "", false, 0, 0, MenuRole::Separator},
    {PredefinedKind::Copy, "Copy", "&Copy", false, cmd, 'C', MenuRole::Copy},
    {PredefinedKind::Cut, "Cut", "Cu&t", false, cmd, 'X', MenuRole::Cut},
    {PredefinedKind::Paste, "Paste", "&Paste", false, cmd, 'V', MenuRole::Paste},
    {PredefinedKind::SelectAll, "SelectAll", "Select &All", false, cmd, 'A', MenuRole::SelectAll},
    {PredefinedKind::Undo, "Undo", "Undo", false, cmd, 'Z', MenuRole::Undo},
    {PredefinedKind::Redo, "Redo", "Redo", false, kAccelShift | cmd, 'Z', MenuRole::Redo},
    {PredefinedKind::Minimize, "Minimize", "&Minimize", false, cmd, 'M', MenuRole::Minimize},
    {PredefinedKind::Maximize, "Maximize", "Zoom", false, 0, 0, MenuRole::Maximize},
    {PredefinedKind::Fullscreen, "Fullscreen", "Toggle Full Screen", false, kAccelControl | cmd, 'F',
     MenuRole::Fullscreen},
    {PredefinedKind::Hide, "Hide", "Hide ", true, cmd, 'H', MenuRole::Hide},
    {PredefinedKind::HideOthers, "HideOthers", "Hide Others", false, kAccelOption | cmd, 'H',
     MenuRole::HideOthers},
    {PredefinedKind::ShowAll, "ShowAll", "Show All", false, 0, 0, MenuRole::ShowAll},
    {PredefinedKind::CloseWindow, "CloseWindow", "C&lose Window", false, cmd, 'W', MenuRole::CloseWindow},
    {PredefinedKind::Quit, "Quit", "Quit ", true, cmd, 'Q', MenuRole::Quit},
    {PredefinedKind::About, "About", "About ", true, 0, 0, MenuRole::About},
    {PredefinedKind::Services, "Services", "Services", false, 0, 0, MenuRole::Services},
    {PredefinedKind::BringAllToFront, "BringAllToFront", "Bring All to Front", false, 0, 0,
     MenuRole::BringAllToFront},
};
// Measures the table against the last enumerator, so a kind added after BringAllToFront must be
// named here too. It checks the count only; keeping the order is up to whoever edits the rows.
static_assert(std::size(rows) == std::size_t(PredefinedKind::BringAllToFront) + 1);

// Relies on the rows standing in enumerator order, and does no bounds check.
const Row& row(PredefinedKind kind) {
    return rows[std::size_t(kind)];
}

// Returns a view into the caller's characters, which must outlive it. Text made of nothing but
// whitespace gives an empty view.
std::string_view trimmed(std::string_view text) {
    auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<PredefinedKind> predefined_named(std::string_view name) {
    for (const Row& r : rows)
        if (r.name == name)
            return r.kind;
    return std::nullopt;
}

std::string_view predefined_name(PredefinedKind kind) {
    return row(kind).name;
}

// With the app name "Demo", Hide gives "Hide Demo"; with an empty name, trimming removes the space
// left at the end and gives "Hide". Mnemonics are stripped after the name is appended, so
// strip_mnemonics sees the name's characters as well.
std::string predefined_text(PredefinedKind kind, std::string_view app_name) {
    const Row& r = row(kind);
    std::string text(r.text);
    if (r.names_app)
        text += app_name;
    return strip_mnemonics(trimmed(text));
}

// Undo and Redo share the key 'Z' and differ only in Shift, so the modifiers are as much part of
// the accelerator as the key.
std::optional<ParsedAccelerator> predefined_accelerator(PredefinedKind kind) {
    const Row& r = row(kind);
    if (!r.key)
        return std::nullopt;
    return ParsedAccelerator{r.modifiers, native::key_for_character(r.key)};
}

native::MenuRole predefined_role(PredefinedKind kind) {
    return row(kind).role;
}

} // namespace corvanta::menus
