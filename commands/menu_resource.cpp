/*
 * Hands shared menu elements out to pages as table entries and turns what pages send back into
 * elements. Going out, an element is wrapped in a MenuResource and its new rid is answered beside
 * the element's own id; coming in, JSON becomes an ElementRef, which find_element checks against
 * the table. No state is kept here.
 */
#include "commands/menu_resource.hpp"

#include <array>

#include "support/json_read.hpp"

namespace corvanta::commands {

using menus::MenuKind;

Result<menus::MenuElement::Ptr> find_element(const handles::ResourceTable& table, const ElementRef& ref) {
    auto held = TRY(table.get<MenuResource>(ref.rid));
    // The kind in `ref` is only the page's claim; a caller that has already chosen by it relies on
    // this comparison.
    if (held->element->kind() != ref.kind)
        return handles::invalid_resource(ref.rid);
    return held->element;
}

Result<MenuKind> read_menu_kind(const Json& value) {
    // Serves the error text alone; menu_kind_named decides what matches, so a new kind has to be
    // added in both places.
    static constexpr std::array<std::string_view, 6> names{"Menu",    "MenuItem", "Predefined",
                                                           "Submenu", "Check",    "Icon"};
    if (!value.is_string())
        return json::invalid_type(value, "a string");
    const auto& text = value.get_ref<const std::string&>();
    auto kind = menus::menu_kind_named(text);
    if (!kind)
        return json::unknown_variant(text, names);
    return *kind;
}

Result<ElementRef> read_element_ref(const Json& value) {
    if (!value.is_array())
        return json::invalid_type(value, "a tuple of size 2");
    // Comes before the indexing below, which needs both entries: [7, "Check"] passes, [7] is
    // refused.
    if (value.size() != 2)
        return json::invalid_value(value, "a tuple of size 2");
    return ElementRef{TRY(json::read_u32(value[0])), TRY(read_menu_kind(value[1]))};
}

namespace {

Json element_answer(handles::ResourceId rid, const menus::MenuElement& element, bool with_kind) {
    Json answer = Json::array({Json(rid), Json(element.id())});
    if (with_kind)
        answer.push_back(Json(std::string(menus::menu_kind_name(element.kind()))));
    return answer;
}

} // namespace

Result<Json> register_element(handles::ResourceTable& table, menus::MenuElement::Ptr element,
                              bool with_kind) {
    auto rid = TRY(table.add(std::make_shared<MenuResource>(element)));
    return element_answer(rid, *element, with_kind);
}

Result<Json> register_elements(handles::ResourceTable& table,
                               const std::vector<menus::MenuElement::Ptr>& elements) {
    std::vector<std::shared_ptr<handles::Resource>> resources;
    resources.reserve(elements.size());
    for (const auto& element : elements)
        resources.push_back(std::make_shared<MenuResource>(element));
    // The loop pairs rids[i] with elements[i], so the rids must come back in the order the
    // resources were given.
    auto rids = TRY(table.add_all(std::move(resources)));
    Json answer = Json::array();
    for (std::size_t i = 0; i < elements.size(); ++i)
        answer.push_back(element_answer(rids[i], *elements[i], true));
    return answer;
}

} // namespace corvanta::commands
