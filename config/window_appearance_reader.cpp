/*
 * Turns JSON values into a theme, a title-bar style or a set of window effects. The first two
 * forgive unknown words, while effect and state names must match exactly or the read fails.
 * read_window_effects drives the two local readers by handing them to a member reader, and TRY
 * passes the first error straight back to the caller.
 */
#include "config/window_appearance_reader.hpp"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "config/color_reader.hpp"
#include "support/ascii.hpp"
#include "support/json_read.hpp"

namespace corvanta::config {
namespace {

// Keeps the order and any repeats of the input, and an empty array gives an empty list. One bad
// item fails the whole list, so no partial result gets out.
Result<std::vector<std::string>> read_effect_names(const Json& v) {
    static constexpr std::string_view names[] = {"appearanceBased",
                                                 "light",
                                                 "dark",
                                                 "mediumLight",
                                                 "ultraDark",
                                                 "titlebar",
                                                 "selection",
                                                 "menu",
                                                 "popover",
                                                 "sidebar",
                                                 "headerView",
                                                 "sheet",
                                                 "windowBackground",
                                                 "hudWindow",
                                                 "fullScreenUI",
                                                 "tooltip",
                                                 "contentBackground",
                                                 "underWindowBackground",
                                                 "underPageBackground",
                                                 "mica",
                                                 "micaDark",
                                                 "micaLight",
                                                 "tabbed",
                                                 "tabbedDark",
                                                 "tabbedLight",
                                                 "blur",
                                                 "acrylic"};
    if (!v.is_array())
        return json::invalid_type(v, "a sequence");
    std::vector<std::string> effects;
    for (const auto& item : v) {
        auto text = TRY(json::read_string(item));
        // The comparison is case-sensitive: "mica" passes, "Mica" is an unknown variant.
        if (std::find(std::begin(names), std::end(names), text) == std::end(names))
            return json::unknown_variant(text, names);
        effects.push_back(std::move(text));
    }
    return effects;
}

Result<std::string> read_effect_state(const Json& v) {
    auto text = TRY(json::read_string(v));
    if (text != "followsWindowActiveState" && text != "active" && text != "inactive")
        return json::unknown_variant(text, {"followsWindowActiveState", "active", "inactive"});
    return text;
}

} // namespace

// Only the word matters here, so any other text is the default choice rather than an error.
Result<native::Theme> read_theme(const Json& value) {
    // Lower-casing comes first, so "DARK" gives Dark, while "drak" gives Light without an error. A
    // failed string read is still returned as an error.
    auto text = ascii_lowercase(TRY(json::read_string(value)));
    return text == "dark" ? native::Theme::Dark : native::Theme::Light;
}

Result<TitleBarStyle> read_title_bar_style(const Json& value) {
    auto text = ascii_lowercase(TRY(json::read_string(value)));
    // "Overlay" becomes "overlay" and matches; "hidden" matches neither word and ends as Visible.
    return text == "transparent" ? TitleBarStyle::Transparent
           : text == "overlay"   ? TitleBarStyle::Overlay
                                 : TitleBarStyle::Visible;
}

Result<WindowEffects> read_window_effects(const Json& value) {
    if (!value.is_object())
        return json::invalid_type(value, "window effects");
    json::MemberReader members(value);
    WindowEffects out;
    // This key must be present, though its array may be empty; the other three may be left out.
    // Members are read in this order, so a bad effect name is reported before a bad state.
    out.effects = TRY(members.required<std::vector<std::string>>("effects", read_effect_names));
    out.state = TRY(members.optional<std::string>("state", read_effect_state));
    out.radius = TRY(members.optional<double>("radius", json::read_f64));
    out.color = TRY(members.optional<native::Rgba>("color", read_color));
    return out;
}

} // namespace corvanta::config
