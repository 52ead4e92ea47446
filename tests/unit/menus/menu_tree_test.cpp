// Menu trees as pages can put them together: as deep as they like, with the same element in many
// places. Every walk visits each distinct element once and keeps its own stack, and the bounds are
// checked before a tree is shown or changed.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "menus/menu_tree.hpp"
#include "menus/native_menu.hpp"

namespace {

using namespace corvanta;
using menus::MenuElement;

struct Trees {
    menus::MenuIds ids;

    MenuElement::Ptr submenu(const std::string& text = "S") {
        return MenuElement::submenu(ids, std::nullopt, text, true);
    }
    MenuElement::Ptr item(const std::string& text = "I") {
        return MenuElement::item(ids, std::nullopt, text, true, std::nullopt);
    }
    // A root with `levels` levels in all: each submenu holds the next.
    MenuElement::Ptr chain(std::size_t levels) {
        auto root = MenuElement::menu(ids, std::nullopt);
        auto last = root;
        for (std::size_t i = 1; i < levels; ++i) {
            auto next = submenu();
            last->append({next});
            last = next;
        }
        return root;
    }
    // `levels` submenus below a root, each holding the one below `fan` times: fan^levels leaves.
    MenuElement::Ptr shared(std::size_t levels, std::size_t fan) {
        MenuElement::Ptr below = item();
        for (std::size_t i = 0; i < levels; ++i) {
            auto next = submenu();
            next->append(std::vector<MenuElement::Ptr>(fan, below));
            below = next;
        }
        auto root = MenuElement::menu(ids, std::nullopt);
        root->append({below});
        return root;
    }
};

std::string shape_error(const MenuElement& root,
                        std::optional<menus::PendingChildren> pending = std::nullopt) {
    auto status = menus::check_tree_shape(root, pending);
    return status.ok() ? "" : status.error().message;
}

TEST(MenuTree, DepthAndSizeBounds) {
    Trees t;
    const std::string too_deep = "a menu tree may be at most 64 levels deep";
    const std::string too_many = "a menu tree may hold at most 50000 elements";
    struct Case {
        const char* name;
        MenuElement::Ptr root;
        std::string error;
    } cases[] = {
        {"64 levels", t.chain(64), ""},
        {"65 levels", t.chain(65), too_deep},
        {"10 000 levels", t.chain(10'000), too_deep},
        {"flat at the bound", nullptr, ""},
        {"flat past the bound", nullptr, too_many},
        {"shared, few shown", t.shared(3, 30), ""},          // 30 + 900 + 27 000 + 1 below the root
        {"shared, 10^9 shown", t.shared(3, 1000), too_many}, // four distinct elements
        {"shared, far past any count", t.shared(40, 1000), too_many},
    };
    cases[3].root = MenuElement::menu(t.ids, std::nullopt);
    cases[3].root->append(std::vector<MenuElement::Ptr>(menus::kMaxMenuElements, t.item()));
    cases[4].root = MenuElement::menu(t.ids, std::nullopt);
    cases[4].root->append(std::vector<MenuElement::Ptr>(menus::kMaxMenuElements + 1, t.item()));
    for (const auto& c : cases) {
        auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(shape_error(*c.root), c.error) << c.name;
        auto took = std::chrono::steady_clock::now() - started;
        if (took > std::chrono::milliseconds(200))
            std::printf("%s: measured in %lld ms\n", c.name,
                        (long long)std::chrono::duration_cast<std::chrono::milliseconds>(took).count());
    }
}

// The same element in many places is walked once; loops are found (pages cannot make one through
// the commands, which check first, but the walk does not trust that).
TEST(MenuTree, SharedElementsAndLoops) {
    Trees t;
    auto root = t.shared(30, 2); // 2^30 leaves if each place were walked
    auto leaf = t.item("leaf");
    auto bottom = root;
    while (!bottom->children().empty())
        bottom = bottom->children().front();
    EXPECT_EQ(menus::find_by_handle(root, leaf->handle()), nullptr);
    EXPECT_EQ(menus::find_by_handle(root, bottom->handle()), bottom);
    EXPECT_TRUE(menus::check_accelerators(*root).ok());

    auto outer = t.submenu("outer");
    auto inner = t.submenu("inner");
    outer->append({inner});
    std::vector<MenuElement::Ptr> looped{outer};
    EXPECT_EQ(shape_error(*outer, menus::PendingChildren{inner.get(), &looped}),
              "a menu cannot contain itself");
    EXPECT_TRUE(inner->children().empty()) << "measuring a change makes none";
}

// A change is measured as it would be, in every tree that holds the element.
TEST(MenuTree, PendingChildrenAreMeasuredInPlace) {
    Trees t;
    auto root = t.chain(60);
    auto bottom = root;
    while (!bottom->children().empty())
        bottom = bottom->children().front();
    auto four = t.chain(4);
    auto five = t.chain(5);
    auto with_four = bottom->children_with(0, {four});
    auto with_five = bottom->children_with(0, {five});
    EXPECT_EQ(shape_error(*root, menus::PendingChildren{bottom.get(), &with_four}), "");
    EXPECT_EQ(shape_error(*root, menus::PendingChildren{bottom.get(), &with_five}),
              "a menu tree may be at most 64 levels deep");
    EXPECT_EQ(shape_error(*bottom, menus::PendingChildren{bottom.get(), &with_five}), "")
        << "on its own the bottom submenu is shallow";
}

// Letting go of a chain far deeper than anything shown does not recurse once per level.
TEST(MenuTree, DeepChainsAreReleasedWithoutRecursion) {
    Trees t;
    auto kept = t.submenu("kept");
    auto kept_child = t.item("kept child");
    kept->append({kept_child});
    auto root = t.chain(1'000'000);
    auto bottom = root;
    while (!bottom->children().empty())
        bottom = bottom->children().front();
    bottom->append({kept});
    bottom.reset();
    root.reset();
    ASSERT_EQ(kept->children().size(), 1u) << "an element held elsewhere keeps its children";
    EXPECT_EQ(kept->children()[0], kept_child);
    EXPECT_FALSE(kept->placed());
    EXPECT_TRUE(kept_child->placed());
}

TEST(MenuTree, NativeTreeOfACheckedTreeHasEveryPlace) {
    Trees t;
    auto root = t.shared(2, 3);
    ASSERT_TRUE(menus::check_tree_shape(*root).ok());
    auto native = menus::native_tree(*root);
    ASSERT_EQ(native.children.size(), 1u);
    ASSERT_EQ(native.children[0].children.size(), 3u);
    for (const auto& child : native.children[0].children)
        EXPECT_EQ(child.children.size(), 3u);
}

} // namespace
