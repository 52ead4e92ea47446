#pragma once
// What a page writes to describe menu items, read before anything is made: the item forms tried
// in their fixed order, predefined kinds (About with its panel's facts) and icons. Images are
// kept as written and resolved when the element is made, since an image may be a handle.

#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "commands/menu_resource.hpp"
#include "menus/menu_element.hpp"
#include "support/json.hpp"

namespace corvanta::commands {

// A native icon name or an image form, checked for shape only.
struct IconDescription {
    Json value;
};

struct PredefinedDescription {
    menus::PredefinedKind kind = menus::PredefinedKind::Separator;
    menus::AboutMetadata about; // without its icon, which is resolved when made
    std::optional<Json> about_icon;
    bool has_about = false; // {"About": {...}} rather than {"About": null}
};

struct ItemDescription {
    enum class Form { Existing, Predefined, Check, Icon, Submenu, Normal, Menu };
    Form form = Form::Normal;
    ElementRef existing;
    PredefinedDescription predefined;
    bool has_item = false; // "new" options only: whether "item" was given
    std::optional<std::string> id, text, accelerator;
    bool enabled = true, checked = false;
    std::optional<IconDescription> icon;
    std::optional<std::uint32_t> handler; // a page channel's callback id
    std::vector<ItemDescription> items;
};

// The first form that fits; "data did not match any variant of untagged enum MenuItemDescription"
// when none does.
Result<ItemDescription> read_item_description(const Json& value);
Result<std::vector<ItemDescription>> read_item_descriptions(const Json& value);

// The options of "new", every member optional; the form is the kind asked for.
Result<ItemDescription> read_new_options(const Json& value);

// A kind name without data, or {"About": null | metadata}.
Result<PredefinedDescription> read_predefined(const Json& value);
// A native icon name, or anything shaped like an image form; otherwise
// "data did not match any variant of untagged enum Icon".
Result<IconDescription> read_icon(const Json& value);

} // namespace corvanta::commands
