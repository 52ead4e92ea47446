/*
 * Runs engine_menu_kept over a table of menus and compares the flags it returns with the expected
 * ones. Each case pairs a list of items and separators with the set of items to keep, so one call
 * covers both dropping items and tidying the separators around the gaps.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "native/engine_menu.hpp"

namespace {

using corvanta::native::engine_menu_kept;
using corvanta::native::EngineMenuItem;
using corvanta::native::EngineMenuItems;

// An entry without an item stands for a separator, which lets a menu be written as a flat list of
// optionals.
constexpr std::nullopt_t sep = std::nullopt;
using Entries = std::vector<std::optional<EngineMenuItem>>;

// Both backends strip WebKit's context menu with this: what goes, and separators tidied so
// that none is left at an edge or next to another.
TEST(EngineMenuKept, KeepsTheItemsTheWebViewKeepsAndTidiesSeparators) {
    const EngineMenuItems editing = EngineMenuItems{}
                                        .keep(EngineMenuItem::Cut)
                                        .keep(EngineMenuItem::Copy)
                                        .keep(EngineMenuItem::Paste)
                                        .keep(EngineMenuItem::SelectAll);
    struct Case {
        const char* name;
        Entries entries;
        EngineMenuItems kept;
        // Flag i answers for entry i. Whole vectors are compared, so a result with too few or too
        // many flags fails too.
        std::vector<bool> expected;
    } cases[] = {
        {"all kept",
         {EngineMenuItem::Back, sep, EngineMenuItem::Copy},
         EngineMenuItems::all(),
         {true, true, true}},
        {"nothing kept",
         {EngineMenuItem::Back, sep, EngineMenuItem::Reload},
         EngineMenuItems{},
         {false, false, false}},
        {"a separator between runs stays once",
         {EngineMenuItem::Cut, EngineMenuItem::Copy, sep, EngineMenuItem::OpenLink, sep,
          EngineMenuItem::Paste},
         editing,
         {true, true, true, false, false, true}},
        {"no separator at the top",
         {EngineMenuItem::Back, EngineMenuItem::Forward, sep, EngineMenuItem::Copy},
         editing,
         {false, false, false, true}},
        {"no separator at the bottom",
         {EngineMenuItem::Copy, sep, EngineMenuItem::Inspect},
         editing,
         {true, false, false}},
        {"separators already side by side",
         {sep, EngineMenuItem::Copy, sep, sep, EngineMenuItem::Paste, sep},
         editing,
         {false, true, true, false, true, false}},
        {"unknown items go unless Other is kept",
         {EngineMenuItem::Other, sep, EngineMenuItem::Copy},
         editing,
         {false, false, true}},
    };
    // Where OpenLink is dropped between two separators, they become neighbours: the first stays,
    // the second goes. In the side by side case the separators sit at 0, 2, 3 and 5, and only the
    // one at 2 survives.
    for (const Case& c : cases)
        EXPECT_EQ(engine_menu_kept(c.entries, c.kept), c.expected) << c.name;
}

} // namespace
