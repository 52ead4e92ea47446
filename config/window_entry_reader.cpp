/*
 * Builds a WindowEntry from a JSON object by way of one table that ties each accepted key to a
 * typed reader. read_window_entry finds the row for a key, and the row's function picks the
 * read_into overload that fits the member. The same table supplies the key list and the text of
 * the unknown-field error, so the three cannot drift apart. The first error ends the read and the
 * partly filled entry is dropped.
 */
#include "config/window_entry_reader.hpp"

#include <algorithm>
#include <array>
#include <bitset>
#include <iterator>

#include "config/color_reader.hpp"
#include "config/window_appearance_reader.hpp"
#include "support/json_read.hpp"

namespace corvanta::config {
namespace {

// One overload per field type; `read_member` picks the right one from the member's type.
Status read_into(const Json& v, bool& out) {
    // TRY leaves the function on an error before the assignment happens, so the target keeps its
    // old value.
    out = TRY(json::read_bool(v));
    return {};
}

Status read_into(const Json& v, std::string& out) {
    out = TRY(json::read_string(v));
    return {};
}

Status read_into(const Json& v, double& out) {
    out = TRY(json::read_f64(v));
    return {};
}

Status read_into(const Json& v, native::Rgba& out) {
    out = TRY(read_color(v));
    return {};
}

Status read_into(const Json& v, native::Theme& out) {
    out = TRY(read_theme(v));
    return {};
}

Status read_into(const Json& v, TitleBarStyle& out) {
    out = TRY(read_title_bar_style(v));
    return {};
}

// Words must match exactly, unlike the theme and title-bar words: "Suspend" is refused. On an
// unknown word the target is left unchanged.
Status read_into(const Json& v, BackgroundThrottling& out) {
    auto read = json::read_string(v);
    if (!read.ok())
        return read.take_error();
    // A reference into `read`, which therefore has to stay alive until the comparisons and the
    // error message are done.
    const auto& text = read.value();
    if (text == "disabled")
        out = BackgroundThrottling::Disabled;
    else if (text == "suspend")
        out = BackgroundThrottling::Suspend;
    else if (text == "throttle")
        out = BackgroundThrottling::Throttle;
    else
        return json::unknown_variant(text, {"disabled", "suspend", "throttle"});
    return {};
}

Status read_into(const Json& v, ScrollBarStyle& out) {
    auto text = TRY(json::read_string(v));
    if (text == "default")
        out = ScrollBarStyle::Default;
    else if (text == "fluentOverlay")
        out = ScrollBarStyle::FluentOverlay;
    else
        return json::unknown_variant(text, {"default", "fluentOverlay"});
    return {};
}

// Both coordinates are required. x is stored before y is read, so a failure on y leaves a
// half-written target; the optional overload below absorbs this by reading into a temporary.
Status read_into(const Json& v, LogicalPosition& out) {
    if (!v.is_object())
        return json::invalid_type(v, "a position with `x` and `y`");
    json::MemberReader members(v);
    out.x = TRY(members.required<double>("x", json::read_f64));
    out.y = TRY(members.required<double>("y", json::read_f64));
    return {};
}

// Both sides are required and go through the unsigned 32-bit reader, so a margin cannot be given
// for one side alone.
Status read_into(const Json& v, OverflowMargin& out) {
    if (!v.is_object())
        return json::invalid_type(v, "a margin with `width` and `height`");
    json::MemberReader members(v);
    out.width = TRY(members.required<std::uint32_t>("width", json::read_u32));
    out.height = TRY(members.required<std::uint32_t>("height", json::read_u32));
    return {};
}

// The JSON type chooses the alternative: a boolean is stored as it is, and an object is tried as a
// margin. Null does not get this far, because the entry's member is optional and that overload
// handles null first.
Status read_into(const Json& v, PreventOverflow& out) {
    if (v.is_boolean()) {
        out = v.get<bool>();
        return {};
    }
    OverflowMargin margin;
    // The margin reader's own error is replaced by one general message. For example {"width": 5}
    // fails because height is missing, but the caller only learns that no variant matched.
    if (!v.is_object() || !read_into(v, margin).ok())
        return Error::invalid("data did not match any variant of untagged enum PreventOverflow");
    out = margin;
    return {};
}

Status read_into(const Json& v, std::array<std::uint8_t, 16>& out) {
    if (!v.is_array())
        return json::invalid_type(v, "an array of length 16");
    // The length is checked before any item is read, so 15 items give "invalid length 15" even if
    // one of them is also bad.
    if (v.size() != 16)
        return Error::invalid("invalid length " + std::to_string(v.size()) +
                              ", expected an array of length 16");
    // Bytes are stored as they are read. If the item at index 5 fails, the first five are already
    // replaced, which is harmless only while the target is a temporary.
    for (std::size_t i = 0; i < 16; ++i)
        out[i] = TRY(json::read_u8(v[i]));
    return {};
}

template <typename T> Status read_into(const Json& v, std::optional<T>& out);

Status read_into(const Json& v, WindowEffects& out) {
    out = TRY(read_window_effects(v));
    return {};
}

// An absent optional and null are the same.
template <typename T> Status read_into(const Json& v, std::optional<T>& out) {
    // Null is settled here, before the inner reader runs. So "x": null leaves x unset, while
    // "width": null goes directly to the number reader because width is not optional.
    if (v.is_null()) {
        out.reset();
        return {};
    }
    // Reading into a local value means the optional changes only after the whole value has been
    // read.
    T value{};
    // The overload for T must be declared above this template. Argument-dependent lookup does not
    // reach into this unnamed namespace, so a later overload for a class type would not be found.
    TRY_STATUS(read_into(v, value));
    out = std::move(value);
    return {};
}

// Turns a pointer to member into an ordinary function. Every instance has the same signature
// whatever the member's type, which lets fields of different types share one table.
template <auto Member> Status read_member(const Json& v, WindowEntry& entry) {
    return read_into(v, entry.*Member);
}

// One row of the table. The main key is the spelling used in the duplicate-field message,
// whichever spelling the input had.
struct Field {
    std::string_view key;
    // Room for two other spellings; unused places are empty views, which the key list leaves out.
    std::array<std::string_view, 2> alternatives;
    Status (*read)(const Json&, WindowEntry&);
};

using E = WindowEntry;

// Field order of the entry; the unknown-field message lists the keys in this order.
constexpr Field fields[] = {
    {"label", {}, read_member<&E::label>},
    {"create", {}, read_member<&E::create>},
    {"url", {}, read_member<&E::url>},
    {"userAgent", {"user-agent"}, read_member<&E::user_agent>},
    {"dragDropEnabled", {"drag-drop-enabled"}, read_member<&E::drag_drop_enabled>},
    {"center", {}, read_member<&E::center>},
    {"x", {}, read_member<&E::x>},
    {"y", {}, read_member<&E::y>},
    {"width", {}, read_member<&E::width>},
    {"height", {}, read_member<&E::height>},
    {"minWidth", {"min-width"}, read_member<&E::min_width>},
    {"minHeight", {"min-height"}, read_member<&E::min_height>},
    {"maxWidth", {"max-width"}, read_member<&E::max_width>},
    {"maxHeight", {"max-height"}, read_member<&E::max_height>},
    {"preventOverflow", {"prevent-overflow"}, read_member<&E::prevent_overflow>},
    {"resizable", {}, read_member<&E::resizable>},
    {"maximizable", {}, read_member<&E::maximizable>},
    {"minimizable", {}, read_member<&E::minimizable>},
    {"closable", {}, read_member<&E::closable>},
    {"title", {}, read_member<&E::title>},
    {"fullscreen", {}, read_member<&E::fullscreen>},
    {"focus", {}, read_member<&E::focus>},
    {"focusable", {}, read_member<&E::focusable>},
    {"transparent", {}, read_member<&E::transparent>},
    {"maximized", {}, read_member<&E::maximized>},
    {"visible", {}, read_member<&E::visible>},
    {"decorations", {}, read_member<&E::decorations>},
    {"alwaysOnBottom", {"always-on-bottom"}, read_member<&E::always_on_bottom>},
    {"alwaysOnTop", {"always-on-top"}, read_member<&E::always_on_top>},
    {"visibleOnAllWorkspaces", {"visible-on-all-workspaces"}, read_member<&E::visible_on_all_workspaces>},
    {"contentProtected", {"content-protected"}, read_member<&E::content_protected>},
    {"skipTaskbar", {"skip-taskbar"}, read_member<&E::skip_taskbar>},
    {"windowClassname", {}, read_member<&E::window_classname>},
    {"theme", {}, read_member<&E::theme>},
    {"titleBarStyle", {"title-bar-style"}, read_member<&E::title_bar_style>},
    {"trafficLightPosition", {"traffic-light-position"}, read_member<&E::traffic_light_position>},
    {"hiddenTitle", {"hidden-title"}, read_member<&E::hidden_title>},
    {"acceptFirstMouse", {"accept-first-mouse"}, read_member<&E::accept_first_mouse>},
    {"tabbingIdentifier", {"tabbing-identifier"}, read_member<&E::tabbing_identifier>},
    {"additionalBrowserArgs", {"additional-browser-args"}, read_member<&E::additional_browser_args>},
    {"shadow", {}, read_member<&E::shadow>},
    {"windowEffects", {"window-effects"}, read_member<&E::window_effects>},
    {"incognito", {}, read_member<&E::incognito>},
    {"parent", {}, read_member<&E::parent>},
    {"proxyUrl", {"proxy-url"}, read_member<&E::proxy_url>},
    {"zoomHotkeysEnabled", {"zoom-hotkeys-enabled"}, read_member<&E::zoom_hotkeys_enabled>},
    {"browserExtensionsEnabled", {"browser-extensions-enabled"}, read_member<&E::browser_extensions_enabled>},
    {"useHttpsScheme", {"use-https-scheme"}, read_member<&E::use_https_scheme>},
    {"devtools", {}, read_member<&E::devtools>},
    {"backgroundColor", {"background-color"}, read_member<&E::background_color>},
    {"backgroundThrottling", {"background-throttling"}, read_member<&E::background_throttling>},
    {"javascriptDisabled", {"javascript-disabled"}, read_member<&E::javascript_disabled>},
    {"allowLinkPreview", {"allow-link-preview"}, read_member<&E::allow_link_preview>},
    {"disableInputAccessoryView",
     {"disable-input-accessory-view", "disable_input_accessory_view"},
     read_member<&E::disable_input_accessory_view>},
    {"dataDirectory", {"data-directory"}, read_member<&E::data_directory>},
    {"dataStoreIdentifier", {"data-store-identifier"}, read_member<&E::data_store_identifier>},
    {"scrollBarStyle", {"scroll-bar-style"}, read_member<&E::scroll_bar_style>},
    {"activityName", {"activity-name"}, read_member<&E::activity_name>},
    {"createdByActivityName", {"created-by-activity-name"}, read_member<&E::created_by_activity_name>},
    {"requestedBySceneIdentifier",
     {"requested-by-scene-identifier"},
     read_member<&E::requested_by_scene_identifier>},
    {"generalAutofillEnabled", {"general-autofill-enabled"}, read_member<&E::general_autofill_enabled>},
};

constexpr std::size_t field_count = std::size(fields);
// Guards against a row being added or lost by accident. The number equals the count of WindowEntry
// members, so adding a member means adding a row and raising it.
static_assert(field_count == 61);

// Compares the main key and both alternatives, with case significant. The result points into
// `fields`, which the caller relies on to work out the row number.
const Field* find_field(std::string_view key) {
    for (const auto& f : fields)
        if (f.key == key || f.alternatives[0] == key || f.alternatives[1] == key)
            return &f;
    return nullptr;
}

// Lists every accepted spelling, not just the main keys, so the expected part begins `label`,
// `create`, `url`, `userAgent`, `user-agent`.
Error unknown_field(std::string_view key) {
    std::string expected;
    for (auto k : window_entry_keys()) {
        if (!expected.empty())
            expected += ", ";
        expected += "`" + std::string(k) + "`";
    }
    return Error::invalid("unknown field `" + std::string(key) + "`, expected " + expected);
}

} // namespace

// The views point at string literals in the table, so they stay valid for the life of the program.
std::vector<std::string_view> window_entry_keys() {
    std::vector<std::string_view> keys;
    for (const auto& f : fields) {
        keys.push_back(f.key);
        for (auto alt : f.alternatives)
            if (!alt.empty())
                keys.push_back(alt);
    }
    return keys;
}

Result<WindowEntry> read_window_entry(const Json& options) {
    if (!options.is_object())
        return json::invalid_type(options, "a window configuration map");
    // Starts with all the defaults; each key that is present then overwrites its own member.
    WindowEntry entry;
    // One bit for each row rather than each spelling, so "minWidth" together with "min-width"
    // counts as a duplicate.
    std::bitset<field_count> seen;
    for (const auto& [key, value] : options.items()) {
        const Field* field = find_field(key);
        // An unknown key fails the whole read instead of being skipped, so a misspelt option is
        // reported.
        if (!field)
            return unknown_field(key);
        // The distance from the start of the table is the row number: "url" is the third row and
        // gives 2.
        auto index = static_cast<std::size_t>(field - fields);
        // Checked before the value is read, so a second spelling cannot overwrite what the first
        // one stored.
        if (seen.test(index))
            return Error::invalid("duplicate field `" + std::string(field->key) + "`");
        seen.set(index);
        TRY_STATUS(field->read(value, entry));
    }
    return entry;
}

} // namespace corvanta::config
