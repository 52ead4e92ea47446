/*
 * Checks menu trees and searches them, with explicit stacks instead of recursion so that nesting
 * does not use up the call stack. check_tree_shape can treat a proposed child list as already in
 * place, so a change can be judged before it is made. check_accelerators and find_by_handle share
 * find_below, which visits a shared element once however many menus hold it, and so ends even on a
 * cycle.
 */
#include "menus/menu_tree.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "menus/platform_accelerator.hpp"

namespace corvanta::menus {
namespace {

// Compares addresses, so the proposed list stands in wherever the target appears in the tree.
const std::vector<MenuElement::Ptr>& children_of(const MenuElement& element,
                                                 const std::optional<PendingChildren>& pending) {
    if (pending && pending->target == &element)
        return *pending->children;
    return element.children();
}

// Calls `visit` once for each distinct element below `root` until it answers true; the element
// it stopped at, or null.
template <typename Visit> const MenuElement::Ptr* find_below(const MenuElement& root, Visit visit) {
    // Used as a stack, so among several matches the one found need not be the first in menu order.
    // The root itself is never passed to `visit`.
    std::vector<const MenuElement*> pending{&root};
    std::unordered_set<const MenuElement*> seen{&root};
    while (!pending.empty()) {
        const MenuElement* next = pending.back();
        pending.pop_back();
        for (const auto& child : next->children()) {
            if (!seen.insert(child.get()).second)
                continue;
            // The result points into the parent's child list and is valid only until that list
            // changes.
            if (visit(child))
                return &child;
            pending.push_back(child.get());
        }
    }
    return nullptr;
}

struct Shape {
    std::size_t levels = 1;
    std::size_t shown = 0; // below the element, each appearance counted; stops just past the bound
};

} // namespace

Status check_tree_shape(const MenuElement& root, std::optional<PendingChildren> pending) {
    struct Frame {
        const MenuElement* element;
        std::size_t next = 0;
    };
    std::unordered_map<const MenuElement*, Shape> measured;
    // Holds the same elements as `path`, so a child found here is its own ancestor.
    std::unordered_set<const MenuElement*> on_path{&root};
    std::vector<Frame> path{{&root}};
    while (!path.empty()) {
        const MenuElement* element = path.back().element;
        const auto& children = children_of(*element, pending);
        if (path.back().next < children.size()) {
            const MenuElement* child = children[path.back().next++].get();
            if (measured.contains(child))
                continue;
            if (on_path.contains(child))
                return Error::invalid("a menu cannot contain itself");
            if (path.size() >= kMaxMenuLevels)
                return Error::invalid("a menu tree may be at most " + std::to_string(kMaxMenuLevels) +
                                      " levels deep");
            on_path.insert(child);
            path.push_back({child});
            continue;
        }
        Shape shape;
        for (const auto& child : children) {
            // at() cannot fail: the walk reaches this point only after each child has been
            // measured.
            const Shape& below = measured.at(child.get());
            shape.levels = std::max(shape.levels, below.levels + 1);
            // A child adds itself and all below it at each appearance: a submenu of 4 items placed
            // twice adds 10. The cap just past the bound keeps the sum from overflowing when
            // nested shared submenus multiply it.
            shape.shown = std::min(shape.shown + 1 + below.shown, kMaxMenuElements + 1);
        }
        if (shape.shown > kMaxMenuElements)
            return Error::invalid("a menu tree may hold at most " + std::to_string(kMaxMenuElements) +
                                  " elements");
        measured.emplace(element, shape);
        on_path.erase(element);
        path.pop_back();
    }
    return {};
}

// Reports the first refusal the walk meets. The element is tested separately because find_below
// starts beneath it; the search result is ignored, as `refused` leaves the error in `outcome`.
Status check_accelerators(const MenuElement& element) {
    Status outcome;
    auto refused = [&](const MenuElement& e) {
        if (!e.accelerator())
            return false;
        auto native = platform_accelerator(*e.accelerator());
        if (!native.ok())
            outcome = native.take_error();
        return !outcome.ok();
    };
    if (!refused(element))
        find_below(element, [&](const MenuElement::Ptr& child) { return refused(*child); });
    return outcome;
}

MenuElement::Ptr find_by_handle(const MenuElement::Ptr& root, native::MenuHandle handle) {
    // Covers a null root, which comes back as null, and the root itself, which find_below would
    // skip.
    if (!root || root->handle() == handle)
        return root;
    const MenuElement::Ptr* found =
        find_below(*root, [handle](const MenuElement::Ptr& child) { return child->handle() == handle; });
    return found ? *found : nullptr;
}

} // namespace corvanta::menus
