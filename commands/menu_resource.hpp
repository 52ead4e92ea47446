#pragma once
// Menu elements as page handles: a resource holding a shared element, looked up by id and kind,
// and the [rid, id] / [rid, id, kind] answers that hand elements back.

#include "handles/resource_table.hpp"
#include "menus/menu_element.hpp"
#include "support/json.hpp"

namespace corvanta::commands {

struct MenuResource final : handles::Resource {
    explicit MenuResource(menus::MenuElement::Ptr e) : element(std::move(e)) {}
    menus::MenuElement::Ptr element;
};

// A page's reference to an element: its rid and the kind the page says it has.
struct ElementRef {
    handles::ResourceId rid = 0;
    menus::MenuKind kind = menus::MenuKind::Menu;
};

// "The resource id {rid} is invalid." when the table holds no element under `rid`, or one of
// another kind.
Result<menus::MenuElement::Ptr> find_element(const handles::ResourceTable& table, const ElementRef& ref);

// The kind names; anything else is an unknown variant.
Result<menus::MenuKind> read_menu_kind(const Json& value);
// A two-element array [rid, kind].
Result<ElementRef> read_element_ref(const Json& value);

// Registers the element under a fresh rid and answers [rid, id], or [rid, id, kind].
Result<Json> register_element(handles::ResourceTable& table, menus::MenuElement::Ptr element,
                              bool with_kind = false);
// Each element under a fresh rid, all or none; answers an array of [rid, id, kind].
Result<Json> register_elements(handles::ResourceTable& table,
                               const std::vector<menus::MenuElement::Ptr>& elements);

} // namespace corvanta::commands
