// The way from page data to menus and pixels, behind one JSON text: item descriptions (or the
// options of "new") built against a table that already holds a shared submenu, an item and an
// image, appended into that submenu, and image arguments. Whatever is accepted can be walked and
// shown: its tree stays within the bounds, and every picture in it has exactly 4 × width × height
// bytes.
#include <cstdint>
#include <string>

#include "calls/json_reader.hpp"
#include "commands/menu_builder.hpp"
#include "commands/menu_description.hpp"
#include "commands/menu_resource.hpp"
#include "fuzz_check.hpp"
#include "handles/image.hpp"
#include "menus/menu_tree.hpp"
#include "menus/native_menu.hpp"

using namespace corvanta;
using menus::MenuElement;

namespace {

void check_picture(const native::IconView& icon) {
    if (icon)
        FUZZ_CHECK(icon->size() == std::size_t(icon->width()) * icon->height() * 4);
}

// Counts the shown tree's elements below the root and its levels, checking every picture.
void check_shown(const native::MenuElement& element, std::size_t level, std::size_t& shown,
                 std::size_t& levels) {
    FUZZ_CHECK(level <= menus::kMaxMenuLevels);
    levels = std::max(levels, level);
    check_picture(element.icon);
    if (element.about)
        check_picture(element.about->icon);
    for (const auto& child : element.children) {
        ++shown;
        check_shown(child, level + 1, shown, levels);
    }
}

void check_showable(const MenuElement& root) {
    if (!menus::check_tree_shape(root).ok())
        return;
    std::size_t shown = 0, levels = 0;
    check_shown(menus::native_tree(root), 1, shown, levels);
    FUZZ_CHECK(shown <= menus::kMaxMenuElements);
}

struct Held {
    menus::MenuIds ids;
    handles::ResourceTable table{[n = std::uint32_t(0)]() mutable -> Result<std::uint32_t> { return ++n; }};
    MenuElement::Ptr shared; // rid 1, "Submenu": already holds an item twice
    Held() {
        shared = MenuElement::submenu(ids, "shared", "Shared", true);
        auto item = MenuElement::item(ids, "item", "Item", true, std::nullopt);
        shared->append({item, item});
        (void)commands::register_element(table, shared);                                  // rid 1
        (void)commands::register_element(table, item);                                    // rid 2
        auto pixels = native::RgbaImage::checked(std::vector<std::uint8_t>(16, 7), 2, 2); // rid 3
        (void)table.add(std::make_shared<handles::Image>(std::move(*pixels)));
    }
};

void build_and_append(const std::vector<commands::ItemDescription>& descriptions) {
    Held held;
    commands::MenuBuilder builder(held.ids, held.table, "Corvanta");
    auto elements = builder.build_all(descriptions);
    if (!elements.ok())
        return;
    for (const auto& element : *elements)
        check_showable(*element);
    auto children = held.shared->children_with(held.shared->children().size(), *elements);
    if (!menus::check_tree_shape(*held.shared, menus::PendingChildren{held.shared.get(), &children}).ok())
        return;
    held.shared->append(*elements);
    FUZZ_CHECK(menus::check_tree_shape(*held.shared).ok());
    check_showable(*held.shared);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = calls::read_json(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!value.ok())
        return 0;
    const Json& json = *value;

    if (auto items = commands::read_item_descriptions(json); items.ok())
        build_and_append(*items);
    if (auto options = commands::read_new_options(json); options.ok()) {
        for (auto form : {commands::ItemDescription::Form::Menu, commands::ItemDescription::Form::Submenu,
                          commands::ItemDescription::Form::Icon}) {
            options->form = form;
            Held held;
            commands::MenuBuilder builder(held.ids, held.table, "Corvanta");
            if (auto element = builder.build(*options); element.ok())
                check_showable(**element);
        }
    }
    Held held;
    if (auto image = handles::read_image(json, held.table); image.ok()) {
        FUZZ_CHECK(image->size() == std::size_t(image->width()) * image->height() * 4);
        FUZZ_CHECK(json.is_number() || json.is_object());
    }
    return 0;
}
