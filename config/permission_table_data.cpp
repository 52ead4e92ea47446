/*
 * Builds the permission table from fixed rows in two steps. First each row becomes a family
 * holding an allow and a deny record per command, plus a default set. Then the granted set is
 * followed through nested sets down to single permissions, and each command key found gets a grant
 * tied to one window pattern. The second step looks families up in the table, so the first must be
 * complete before it starts. A reference that leads nowhere fails the whole build.
 */
#include "config/permission_table_data.hpp"

#include <initializer_list>
#include <string_view>

namespace corvanta::config {
namespace {

// The lists only point at their elements. Those live as long as the families table because its
// rows are written directly in a namespace-scope array; a row built in a function and kept longer
// would be left with dangling lists.
struct FamilyData {
    std::string_view identifier;
    std::initializer_list<std::string_view> commands;    // each gets an allow- and a deny- record
    // Hyphenated names, not the underscore spelling of commands. A bare name is looked up in the
    // same family; one with a family in front, such as core:path:default, in that family.
    std::initializer_list<std::string_view> default_set; // stored order
};

// clang-format off
const FamilyData families[] = {
    {"core", {},
     {"core:path:default", "core:event:default", "core:window:default", "core:webview:default",
      "core:app:default", "core:image:default", "core:resources:default", "core:menu:default",
      "core:tray:default"}},
    {"core:app",
     {"app_hide", "app_show", "bundle_type", "default_window_icon", "fetch_data_store_identifiers", "identifier",
      "name", "nuvet_version", "register_listener", "remove_data_store", "remove_listener", "set_app_theme",
      "set_dock_visibility", "supports_multiple_windows", "version"},
     {"allow-version", "allow-name", "allow-nuvet-version", "allow-identifier", "allow-bundle-type",
      "allow-register-listener", "allow-remove-listener", "allow-supports-multiple-windows"}},
    {"core:event", {"emit", "emit_to", "listen", "unlisten"},
     {"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"}},
    {"core:image", {"from_bytes", "from_path", "new", "rgba", "size"},
     {"allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba", "allow-size"}},
    {"core:menu",
     {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup", "prepend",
      "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
      "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon", "set_text",
      "text"},
     {"allow-new", "allow-append", "allow-prepend", "allow-insert", "allow-remove", "allow-remove-at",
      "allow-items", "allow-get", "allow-popup", "allow-create-default", "allow-set-as-app-menu",
      "allow-set-as-window-menu", "allow-text", "allow-set-text", "allow-is-enabled", "allow-set-enabled",
      "allow-set-accelerator", "allow-set-as-windows-menu-for-nsapp", "allow-set-as-help-menu-for-nsapp",
      "allow-is-checked", "allow-set-checked", "allow-set-icon"}},
    {"core:path",
     {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"},
     {"allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join", "allow-dirname",
      "allow-extname", "allow-basename", "allow-is-absolute"}},
    {"core:resources", {"close"}, {"allow-close"}},
    {"core:tray",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template",
      "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"},
     {"allow-new", "allow-get-by-id", "allow-remove-by-id", "allow-set-icon", "allow-set-menu",
      "allow-set-tooltip", "allow-set-title", "allow-set-visible", "allow-set-temp-dir-path",
      "allow-set-icon-as-template", "allow-set-icon-with-as-template", "allow-set-show-menu-on-left-click"}},
    {"core:webview",
     {"clear_all_browsing_data", "create_webview", "create_webview_window", "get_all_webviews",
      "internal_toggle_devtools", "print", "reparent", "set_webview_auto_resize", "set_webview_background_color",
      "set_webview_focus", "set_webview_position", "set_webview_size", "set_webview_zoom", "webview_close",
      "webview_hide", "webview_position", "webview_show", "webview_size"},
     {"allow-get-all-webviews", "allow-webview-position", "allow-webview-size", "allow-internal-toggle-devtools"}},
    {"core:window",
     {"activity_name", "available_monitors", "center", "close", "create", "current_monitor", "cursor_position",
      "destroy", "get_all_windows", "hide", "inner_position", "inner_size", "internal_toggle_maximize",
      "is_always_on_top", "is_closable", "is_decorated", "is_enabled", "is_focused", "is_fullscreen",
      "is_maximizable", "is_maximized", "is_minimizable", "is_minimized", "is_resizable", "is_visible", "maximize",
      "minimize", "monitor_from_point", "outer_position", "outer_size", "primary_monitor",
      "request_user_attention", "scale_factor", "scene_identifier", "set_always_on_bottom", "set_always_on_top",
      "set_background_color", "set_badge_count", "set_badge_label", "set_closable", "set_content_protected",
      "set_cursor_grab", "set_cursor_icon", "set_cursor_position", "set_cursor_visible", "set_decorations",
      "set_effects", "set_enabled", "set_focus", "set_focusable", "set_fullscreen", "set_icon",
      "set_ignore_cursor_events", "set_max_size", "set_maximizable", "set_min_size", "set_minimizable",
      "set_overlay_icon", "set_position", "set_progress_bar", "set_resizable", "set_shadow",
      "set_simple_fullscreen", "set_size", "set_size_constraints", "set_skip_taskbar", "set_theme", "set_title",
      "set_title_bar_style", "set_visible_on_all_workspaces", "show", "start_dragging", "start_resize_dragging",
      "theme", "title", "toggle_maximize", "unmaximize", "unminimize"},
     {"allow-get-all-windows", "allow-scale-factor", "allow-inner-position", "allow-outer-position",
      "allow-inner-size", "allow-outer-size", "allow-is-fullscreen", "allow-is-minimized", "allow-is-maximized",
      "allow-is-focused", "allow-is-decorated", "allow-is-resizable", "allow-is-maximizable",
      "allow-is-minimizable", "allow-is-closable", "allow-is-visible", "allow-is-enabled", "allow-title",
      "allow-current-monitor", "allow-primary-monitor", "allow-monitor-from-point", "allow-available-monitors",
      "allow-cursor-position", "allow-theme", "allow-is-always-on-top", "allow-activity-name",
      "allow-scene-identifier", "allow-internal-toggle-maximize"}},
    {"log", {"log"}, {"allow-log"}},
};
// clang-format on

// The single capability of this program.
constexpr std::string_view granted_set = "core:default";
// Compiled as a glob, and without wildcards it matches just this text.
constexpr std::string_view granted_window = "main";
// Stops sets that refer to each other from recursing without end: depth 8 is still expanded, 9 is
// an error. The present data needs only 2, with core:default at 0, core:path:default at 1 and
// allow-join at 2.
constexpr int max_set_depth = 8;

// Gives the spelling used in permission names, so get_by_id becomes get-by-id. The default sets
// are matched against the result, so both must follow the same rule.
std::string permission_suffix(std::string_view command) {
    std::string out(command);
    for (auto& c : out)
        if (c == '_')
            c = '-';
    return out;
}

PermissionFamily make_family(const FamilyData& data) {
    PermissionFamily family;
    for (auto command : data.commands) {
        auto suffix = permission_suffix(command);
        PermissionRecord allow, deny;
        allow.identifier = "allow-" + suffix;
        // The record keeps the underscore spelling, since the command key is later made from it.
        allow.allowed_commands = {std::string(command)};
        deny.identifier = "deny-" + suffix;
        deny.denied_commands = {std::string(command)};
        // The key is copied before the record is moved from, because a pair builds its first
        // member first. A command listed twice would keep its first record, as emplace does not
        // overwrite.
        family.permissions.emplace(allow.identifier, std::move(allow));
        family.permissions.emplace(deny.identifier, std::move(deny));
    }
    // Set even for a row without commands. The core family has no records of its own and serves
    // only through this set.
    family.default_set = PermissionSet{"default", "", {data.default_set.begin(), data.default_set.end()}};
    return family;
}

// "plugin:window|inner_size" for command inner_size of family "core:window"; "plugin:log|log" for "log".
std::string command_key(std::string_view family, std::string_view command) {
    auto colon = family.find(':');
    auto short_name = colon == std::string_view::npos ? family : family.substr(colon + 1);
    return "plugin:" + std::string(short_name) + "|" + std::string(command);
}

// Null means only that no set has this name; expand then tries it as a single permission. The
// default set is held apart from the named ones, and make_family adds no named sets.
const PermissionSet* find_set(const PermissionFamily& family, std::string_view id) {
    if (id == "default")
        return family.default_set ? &*family.default_set : nullptr;
    auto it = family.named_sets.find(std::string(id));
    return it == family.named_sets.end() ? nullptr : &it->second;
}

// Expands a permission or set reference ("family:name", or "name" within `family`) into the
// command keys its permissions allow.
Status expand(const PermissionTable& table, std::string_view family_id, std::string_view reference, int depth,
              std::vector<std::string>& keys) {
    if (depth > max_set_depth)
        return Error::internal("permission sets nest too deeply at `" + std::string(reference) + "`");
    // Splits at the last colon because family names contain one themselves: core:path:default
    // gives family core:path and name default. A bare name such as allow-join keeps the family
    // passed in. The family has to be cut out before reference is shortened.
    if (auto colon = reference.rfind(':'); colon != std::string_view::npos) {
        family_id = reference.substr(0, colon);
        reference = reference.substr(colon + 1);
    }
    auto family = table.families.find(std::string(family_id));
    if (family == table.families.end())
        return Error::internal("unknown permission family `" + std::string(family_id) + "`");
    // Sets are tried before records, so a set would win over a permission of the same name.
    if (const auto* set = find_set(family->second, reference)) {
        // Members are expanded with the set's own family, which is how its bare names find their
        // records. An error in one member ends the walk, leaving the keys gathered so far in
        // place.
        for (const auto& member : set->permissions)
            TRY_STATUS(expand(table, family_id, member, depth + 1, keys));
        return {};
    }
    auto record = family->second.permissions.find(std::string(reference));
    if (record == family->second.permissions.end())
        return Error::internal("unknown permission `" + std::string(family_id) + ":" +
                               std::string(reference) + "`");
    // Only allowed commands are collected, so a reference to a deny record would succeed and add
    // nothing.
    for (const auto& command : record->second.allowed_commands)
        keys.push_back(command_key(family_id, command));
    return {};
}

} // namespace

// Fills families and allowed; the denied and scope maps stay empty.
Result<PermissionTable> build_permission_table() {
    PermissionTable table;
    for (const auto& data : families)
        table.families.emplace(std::string(data.identifier), make_family(data));

    std::vector<std::string> keys;
    // The empty family is replaced at once, since core:default names its own. One path runs from
    // core:default over core:window:default and allow-inner-size to the key
    // plugin:window|inner_size. Commands outside the default sets, such as close in core:window,
    // have records but get no key, and the same holds for the log family, which core:default does
    // not list.
    TRY_STATUS(expand(table, "", granted_set, 0, keys));
    // Compiled once ahead of the loop, so a bad pattern fails before any grant is made; each grant
    // then takes a copy.
    auto pattern = TRY(GlobPattern::compile(granted_window));
    for (auto& key : keys) {
        Grant grant;
        // The rest keeps its defaults: no scope, no webview patterns and a context that is not
        // remote.
        grant.window_patterns = {pattern};
        // Assignment replaces an existing entry, so a command reached by two paths ends with one
        // grant, not two. The strings in keys are moved out and not used again.
        table.allowed[std::move(key)] = {std::move(grant)};
    }
    return table;
}

} // namespace corvanta::config
