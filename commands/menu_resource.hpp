#pragma once
// Menu elements as page handles: a resource holding a shared element, looked up by id and kind,
// and the [rid, id] / [rid, id, kind] answers that hand elements back.

#include "handles/resource_table.hpp"
#include "menus/menu_element.hpp"
#include "support/json.hpp"

namespace corvanta::commands {

struct MenuResource final : bridge::Resource {
    explicit MenuResource(shell::MenuElement::Ptr e) : element(std::move(e)) {}
    shell::MenuElement::Ptr element;
};

// A page's reference to an element: its rid and the kind the page says it has.
struct ElementRef {
    bridge::ResourceId rid = 0;
    shell::MenuKind kind = shell::MenuKind::Menu;
};

// "The resource id {rid} is invalid." when the table holds no element under `rid`, or one of
// another kind.
Result<shell::MenuElement::Ptr> find_element(const bridge::ResourceTable& table, const ElementRef& ref);

// The kind names; anything else is an unknown variant.
Result<shell::MenuKind> read_menu_kind(const Json& value);
// A two-element array [rid, kind].
Result<ElementRef> read_element_ref(const Json& value);

// Registers the element under a fresh rid and answers [rid, id], or [rid, id, kind].
Result<Json> register_element(bridge::ResourceTable& table, shell::MenuElement::Ptr element,
                              bool with_kind = false);
// Each element under a fresh rid, all or none; answers an array of [rid, id, kind].
Result<Json> register_elements(bridge::ResourceTable& table,
                               const std::vector<shell::MenuElement::Ptr>& elements);

} // namespace corvanta::commands
