/*
 * Reads the JSON a page sends for menu items into plain descriptions and makes no menu element.
 * read_item_description tries one reader per form and takes the first that succeeds; the submenu
 * reader calls back into it for its children, so nesting follows the JSON. read_new_options is the
 * looser way in, for a single element whose kind the caller already knows. Icons and images are
 * checked for shape and kept as JSON, which leaves handles to be looked up later, when MenuBuilder
 * makes the element.
 */
#include "commands/menu_description.hpp"

#include <array>

#include "calls/channel.hpp"
#include "support/json_read.hpp"

namespace corvanta::commands {
namespace {

using menus::PredefinedKind;

// Every predefined kind's page name, About included, in enum order.
constexpr std::array<std::string_view, 18> kPredefinedNames{
    "Separator", "Copy",        "Cut",      "Paste",      "SelectAll", "Undo",
    "Redo",      "Minimize",    "Maximize", "Fullscreen", "Hide",      "HideOthers",
    "ShowAll",   "CloseWindow", "Quit",     "About",      "Services",  "BringAllToFront"};

// An empty array passes, and so does [1, 300]: the byte range is not looked at here.
bool all_numbers(const Json& value) {
    for (const auto& element : value)
        if (!element.is_number())
            return false;
    return true;
}

// The shapes read_image takes; what it makes of them is decided when the image is resolved.
bool image_shaped(const Json& value) {
    if (value.is_string())
        return true;
    if (value.is_array())
        return all_numbers(value);
    // A bare number is taken as a handle, so it has to fit a rid.
    if (value.is_number())
        return json::read_u32(value).ok();
    if (!value.is_object())
        return false;
    json::MemberReader members(value);
    json::Read<std::vector<std::uint8_t>> bytes = [](const Json& v) {
        return json::read_sequence(v, json::read_u8);
    };
    return members.required<std::vector<std::uint8_t>>("rgba", bytes).ok() &&
           members.required<std::uint32_t>("width", json::read_u32).ok() &&
           members.required<std::uint32_t>("height", json::read_u32).ok();
}

Result<std::vector<std::string>> read_strings(const Json& value) {
    return json::read_sequence(value, json::read_string);
}

Result<Json> read_image_shape(const Json& value) {
    if (!image_shaped(value))
        return Error::invalid("data did not match any variant of untagged enum Image");
    return value;
}

Status read_about(const Json& value, PredefinedDescription& out) {
    // Null leaves has_about false, which is how the builder knows to make the panel without
    // options.
    if (value.is_null())
        return {};
    if (!value.is_object())
        return json::invalid_type(value, "struct AboutMetadata");
    json::MemberReader m(value);
    auto& a = out.about;
    a.name = TRY(m.optional("name", json::read_string));
    a.version = TRY(m.optional("version", json::read_string));
    a.short_version = TRY(m.optional("shortVersion", json::read_string));
    a.authors = TRY(m.optional<std::vector<std::string>>("authors", read_strings));
    a.comments = TRY(m.optional("comments", json::read_string));
    a.copyright = TRY(m.optional("copyright", json::read_string));
    a.license = TRY(m.optional("license", json::read_string));
    a.website = TRY(m.optional("website", json::read_string));
    a.website_label = TRY(m.optional("websiteLabel", json::read_string));
    a.credits = TRY(m.optional("credits", json::read_string));
    out.about_icon = TRY(m.optional<Json>("icon", read_image_shape));
    out.has_about = true;
    return {};
}

// The members the check, icon and normal forms share.
Status read_item_members(const json::MemberReader& m, ItemDescription& out) {
    out.text = TRY(m.required("text", json::read_string));
    out.id = TRY(m.optional("id", json::read_string));
    out.enabled = TRY(m.optional("enabled", json::read_bool)).value_or(true);
    out.accelerator = TRY(m.optional("accelerator", json::read_string));
    out.handler = TRY(m.optional("handler", calls::parse_channel_id));
    return {};
}

// The value refers to an element the page already holds; if read_element_ref fails,
// read_item_description just goes on to the next form.
Result<ItemDescription> read_existing(const Json& value) {
    ItemDescription out;
    out.form = ItemDescription::Form::Existing;
    out.existing = TRY(read_element_ref(value));
    return out;
}

Result<ItemDescription> read_predefined_form(const Json& value) {
    if (!value.is_object())
        return json::invalid_type(value, "a map");
    json::MemberReader m(value);
    ItemDescription out;
    out.form = ItemDescription::Form::Predefined;
    // The required member that sets this form apart: without "item" the value is left to the later
    // forms.
    out.predefined = TRY(m.required("item", read_predefined));
    out.text = TRY(m.optional("text", json::read_string));
    return out;
}

Result<ItemDescription> read_check_form(const Json& value) {
    if (!value.is_object())
        return json::invalid_type(value, "a map");
    json::MemberReader m(value);
    ItemDescription out;
    out.form = ItemDescription::Form::Check;
    TRY_STATUS(read_item_members(m, out));
    // Required, although new takes it as optional: without it a check item could not be told from
    // a normal one.
    out.checked = TRY(m.required("checked", json::read_bool));
    return out;
}

Result<ItemDescription> read_icon_form(const Json& value) {
    if (!value.is_object())
        return json::invalid_type(value, "a map");
    json::MemberReader m(value);
    ItemDescription out;
    out.form = ItemDescription::Form::Icon;
    TRY_STATUS(read_item_members(m, out));
    out.icon = TRY(m.required("icon", read_icon));
    return out;
}

Result<ItemDescription> read_submenu_form(const Json& value) {
    if (!value.is_object())
        return json::invalid_type(value, "a map");
    json::MemberReader m(value);
    ItemDescription out;
    out.form = ItemDescription::Form::Submenu;
    out.text = TRY(m.required("text", json::read_string));
    // Each child must fit a form, or this reader fails as a whole.
    out.items = TRY(m.required("items", read_item_descriptions));
    out.id = TRY(m.optional("id", json::read_string));
    out.enabled = TRY(m.optional("enabled", json::read_bool)).value_or(true);
    out.icon = TRY(m.optional("icon", read_icon));
    return out;
}

Result<ItemDescription> read_normal_form(const Json& value) {
    if (!value.is_object())
        return json::invalid_type(value, "a map");
    json::MemberReader m(value);
    ItemDescription out;
    // The form stays at its default, Normal. Text is the only member required, so this reader
    // accepts whatever the check and icon readers accept and has to run after them.
    TRY_STATUS(read_item_members(m, out));
    return out;
}

} // namespace

Result<PredefinedDescription> read_predefined(const Json& value) {
    auto variant = TRY(json::read_variant(value, kPredefinedNames));
    PredefinedDescription out;
    // The index is a position in kPredefinedNames, cast straight to the enum: "Quit" is at 14 and
    // must be the enumerator with value 14. A name inserted in one list alone would shift those
    // after it.
    out.kind = PredefinedKind(variant.index);
    if (out.kind == PredefinedKind::About) {
        // The About item carries its panel's facts, null for none.
        if (!variant.content)
            return Error::invalid("invalid type: unit variant, expected newtype variant");
        TRY_STATUS(read_about(*variant.content, out));
    } else if (variant.content && !variant.content->is_null()) {
        // {"Copy": null} passes as "Copy" does; {"Copy": 1} is refused.
        return json::invalid_type(*variant.content, "unit variant");
    }
    return out;
}

Result<IconDescription> read_icon(const Json& value) {
    if ((value.is_string() && menus::native_icon_named(value.get_ref<const std::string&>())) ||
        image_shaped(value))
        return IconDescription{value};
    return Error::invalid("data did not match any variant of untagged enum Icon");
}

Result<ItemDescription> read_item_description(const Json& value) {
    using Reader = Result<ItemDescription> (*)(const Json&);
    // The order decides. {"text": "Wrap", "checked": true} fits the check form and stops there,
    // though the normal form would take it too. With "checked": "yes" the check form fails, the
    // icon and submenu forms miss their members, and the value ends as a normal item.
    for (Reader read : {read_existing, read_predefined_form, read_check_form, read_icon_form,
                        read_submenu_form, read_normal_form}) {
        auto description = read(value);
        if (description.ok())
            return description;
    }
    // The forms' own errors are dropped; the page gets this one message.
    return Error::invalid("data did not match any variant of untagged enum MenuItemDescription");
}

// The form and the handler are left alone here; MenuFamily::create sets the form from the kind and
// takes the handler as an argument of its own.
Result<ItemDescription> read_new_options(const Json& value) {
    if (!value.is_object())
        return json::invalid_type(value, "struct NewOptions");
    json::MemberReader m(value);
    ItemDescription out;
    out.id = TRY(m.optional("id", json::read_string));
    out.text = TRY(m.optional("text", json::read_string));
    out.enabled = TRY(m.optional("enabled", json::read_bool)).value_or(true);
    out.checked = TRY(m.optional("checked", json::read_bool)).value_or(false);
    out.accelerator = TRY(m.optional("accelerator", json::read_string));
    out.items = TRY(m.optional("items", read_item_descriptions)).value_or(std::vector<ItemDescription>{});
    out.icon = TRY(m.optional("icon", read_icon));
    auto item = TRY(m.optional("item", read_predefined));
    // The predefined member starts as a Separator, so the flag is the one sign that "item" was
    // really given.
    if (item) {
        out.predefined = std::move(*item);
        out.has_item = true;
    }
    return out;
}

Result<std::vector<ItemDescription>> read_item_descriptions(const Json& value) {
    return json::read_sequence(value, read_item_description);
}

} // namespace corvanta::commands
