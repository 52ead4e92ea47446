// The "menu" family through its command table: item descriptions in their forms, kinds each
// command accepts, handles and the activation channel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/menu_family.hpp"
#include "commands/menu_resource.hpp"
#include "doubles/fake_backend.hpp"
#include "handles/image.hpp"

namespace {

using namespace corvanta;
using calls::CallAnswer;
using commands::MenuFamily;
using menus::MenuElement;
using menus::MenuKind;

// The second window gets kWindow + 1, so the tests address windows 6 and 7.
constexpr native::WebViewId kWebview = 5;
constexpr native::WindowId kWindow = 6;

// Holds what the family is wired to, with a fake backend in place of native menus and a list in
// place of page scripts. Member order matters: the installed menus are built from the backend, and
// the family, declared last, is built from the ids, tables, handlers, installed menus and window
// model above it.
struct MenuFamilyFixture : ::testing::Test {
    // The id source is shared by the family and by tests that build an element directly, such as
    // the foreign menu further down.
    menus::MenuIds ids;
    handles::ResourceTables resources{
        [n = std::make_shared<std::uint32_t>(100)]() -> Result<std::uint32_t> { return ++*n; }};
    std::vector<std::pair<std::uint32_t, std::string>> scripts; // (callback, script) sent to pages
    corvanta::testing::FakeBackend backend;
    windows::WindowModel windows;
    // The trees as the model has them: what each platform leaves out is the conventions' own test.
    menus::InstalledMenus installed{backend,
                                    [this] {
                                        // The list is made afresh from the window model whenever
                                        // it is asked for, so windows added in the constructor
                                        // body, after this lambda was stored, are included.
                                        std::vector<menus::ListedWindow> open;
                                        for (native::WindowId id : windows.window_ids())
                                            open.push_back({id, windows.window(id)->desired.title});
                                        return open;
                                    },
                                    menus::MenuConventions{}};
    commands::MenuHandlers handlers; // what an activation reaches, by item id
    MenuFamily family{
        {"corvanta-studio", "1.0.7", "corvanta-studio", std::nullopt, std::nullopt},
        ids,
        resources,
        [this](const calls::Caller& caller, std::uint32_t callback) {
            // Stands in for the way to a page: a channel made here appends its callback number and
            // script to the list above, so a test can tell which registration an activation
            // reached. Calls come from one web view in this fixture, and the check catches a
            // channel made for another.
            EXPECT_EQ(caller.webview, kWebview);
            return std::make_shared<calls::Channel>(
                callback, calls::PageDocument{caller.webview, caller.document},
                std::make_shared<calls::ChannelDataStore>(),
                [this, callback](std::string script) { scripts.emplace_back(callback, script); });
        },
        handlers,
        installed,
        windows};

    // The calling web view's window, "main", and a second one, "other".
    MenuFamilyFixture() {
        // Both windows exist before a test starts, so an application menu has two places to appear
        // and "other" can be named as a target.
        for (auto [id, label] : {std::pair{kWindow, "main"}, std::pair{kWindow + 1, "other"}}) {
            windows::WindowRecord record;
            record.id = id;
            record.label = label;
            windows.add_window(std::move(record));
        }
        // The calling web view sits in "main"; commands that leave out "window" are expected to
        // act on that window.
        windows.add_webview({kWebview, "main", kWindow, "main", "https://studio.corvanta.app"});
    }

    CallAnswer call(const std::string& command, Json args = Json::object()) {
        // The answer starts out as an error reading "no answer", so a command that returns without
        // resolving its call fails in ok, and in error shows that text instead of the expected
        // one.
        auto answer = std::make_shared<CallAnswer>();
        answer->kind = CallAnswer::Kind::Error;
        answer->value = "no answer";
        calls::Call c{{kWebview, "main", kWindow, "main", 1},
                      command,
                      std::move(args),
                      {},
                      {},
                      calls::Resolver([answer](CallAnswer a) { *answer = std::move(a); }),
                      true};
        EXPECT_TRUE(family.commands().run(c)) << command;
        return *answer;
    }
    // Expects success and hands back the value, which may be null for commands that have nothing
    // to report.
    Json ok(const std::string& command, Json args = Json::object()) {
        auto answer = call(command, std::move(args));
        EXPECT_NE(answer.kind, CallAnswer::Kind::Error) << command << ": " << answer.value;
        return answer.value;
    }
    // Expects a refusal and returns its text; a value that is not a string is dumped, so a wrong
    // answer shows up readable in the comparison.
    std::string error(const std::string& command, Json args = Json::object()) {
        auto answer = call(command, std::move(args));
        EXPECT_EQ(answer.kind, CallAnswer::Kind::Error) << command << " answered " << answer.value;
        return answer.value.is_string() ? answer.value.get<std::string>() : answer.value.dump();
    }

    // A new element of `kind`; its rid.
    std::uint32_t make(const std::string& kind, Json options = Json::object()) {
        // "new" answers an array with the rid first and the element's id second; tests that need
        // the id call the command themselves.
        return ok("new", {{"kind", kind}, {"options", std::move(options)}})[0].get<std::uint32_t>();
    }
    // Looks behind a rid at the model element, or gives null when the calling web view's table has
    // no menu resource there. Two rids for one element give equal pointers, which is how tests
    // tell a shared element from a copy.
    MenuElement::Ptr element(std::uint32_t rid) {
        auto held = resources.webview(kWebview)->get<commands::MenuResource>(rid);
        return held.ok() ? (*held)->element : nullptr;
    }
};

// Each description form makes its kind, read in the fixed order of forms.
TEST_F(MenuFamilyFixture, ItemDescriptionsMakeTheirKinds) {
    auto existing = make("MenuItem", {{"text", "Old"}, {"id", "old"}});
    struct Case {
        const char* name;
        Json description;
        MenuKind kind;
        std::string text;
    };
    // The texts show where each comes from: a predefined item takes its own name, the about item
    // adds the application name given to the fixture, and a reference in the form [rid, kind]
    // keeps the text of the element it points to.
    const std::vector<Case> cases = {
        {"check", {{"text", "A"}, {"checked", true}}, MenuKind::Check, "A"},
        {"submenu", {{"text", "A"}, {"items", Json::array()}}, MenuKind::Submenu, "A"},
        {"normal", {{"text", "A"}}, MenuKind::MenuItem, "A"},
        {"predefined", {{"item", "Copy"}}, MenuKind::Predefined, "Copy"},
        {"about", {{"item", {{"About", nullptr}}}}, MenuKind::Predefined, "About corvanta-studio"},
        {"icon by name", {{"text", "A"}, {"icon", "Add"}}, MenuKind::Icon, "A"},
        {"existing", Json::array({existing, "MenuItem"}), MenuKind::MenuItem, "Old"},
        // A check form whose "checked" is not a boolean falls through to the normal form.
        {"loose normal", {{"text", "A"}, {"checked", "yes"}}, MenuKind::MenuItem, "A"},
    };
    // A new menu for each case keeps the child count at one, so the first child is the item just
    // described.
    for (const auto& c : cases) {
        auto menu = make("Menu");
        EXPECT_TRUE(ok("append", {{"rid", menu}, {"kind", "Menu"}, {"items", Json::array({c.description})}})
                        .is_null())
            << c.name;
        // The reference stays usable after the temporary pointer goes, because the menu's handle
        // remains in the table.
        const auto& children = element(menu)->children();
        ASSERT_EQ(children.size(), 1u) << c.name;
        EXPECT_EQ(children[0]->kind(), c.kind) << c.name;
        EXPECT_EQ(children[0]->text(), c.text) << c.name;
    }
    // Naming an existing item by rid puts that element into the menu, so later changes through the
    // item's handle are changes to the menu's child too.
    auto menu = make("Menu", {{"items", Json::array({Json::array({existing, "MenuItem"})})}});
    EXPECT_EQ(element(menu)->children()[0], element(existing)) << "the very element, shared";
    auto about = make("Menu", {{"items", Json::array({{{"item", {{"About", nullptr}}}}})}});
    // A null "About" still makes an about item; what is absent is its details, so code that shows
    // the panel cannot take them for granted.
    EXPECT_FALSE(element(about)->children()[0]->about().has_value()) << "the panel without options";
    EXPECT_TRUE(element(about)->children()[0]->predefined_kind() == menus::PredefinedKind::About);
}

// Follows the optional members of a description into the element, one or two per item, including a
// nested list and raw pixels.
TEST_F(MenuFamilyFixture, DescriptionsCarryTheirMembers) {
    auto menu = make("Menu");
    Json items = Json::array({
        {{"text", "&Save"}, {"id", "save"}, {"enabled", false}, {"accelerator", "CmdOrCtrl+S"}},
        {{"text", "Wrap"}, {"checked", true}, {"accelerator", "Hyper+K"}},
        {{"text", "Tools"},
         {"id", "tools"},
         {"items", Json::array({{{"item", "Separator"}}, {{"text", "Deep"}}})}},
        {{"text", "Pic"}, {"icon", {{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}}}},
    });
    ok("append", {{"rid", menu}, {"kind", "Menu"}, {"items", items}});
    const auto& children = element(menu)->children();
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0]->id(), "save");
    // The ampersand marks a mnemonic and is not part of the text read back, so "&Save" becomes
    // "Save".
    EXPECT_EQ(children[0]->text(), "Save");
    EXPECT_FALSE(children[0]->enabled());
    EXPECT_TRUE(children[0]->accelerator().has_value());
    EXPECT_TRUE(children[1]->checked());
    EXPECT_FALSE(children[1]->accelerator().has_value()) << "an unparsable accelerator is dropped silently";
    // The separator counts as a child, which puts "Deep" at index 1.
    ASSERT_EQ(children[2]->children().size(), 2u);
    EXPECT_EQ(children[2]->children()[1]->text(), "Deep");
    ASSERT_TRUE(children[3]->icon().has_value());
    // The icon can hold more than one form; std::get throws if it is not the pixel form, which
    // fails the test.
    EXPECT_EQ(std::get<menus::MenuImage>(*children[3]->icon()).bytes(),
              (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

// A description that fits no form is refused while the arguments are read, before a reference in
// it is looked up: rid 1 does not exist here, yet the error is about the shape. A bare "About" is
// refused as well, since that item is written as an object.
TEST_F(MenuFamilyFixture, MalformedDescriptionsAreArgumentErrorsAndChangeNothing) {
    const std::string none = "data did not match any variant of untagged enum MenuItemDescription";
    const std::vector<Json> bad = {
        Json(42),
        Json("Copy"),
        Json::object(),
        {{"item", "Bogus"}},
        {{"item", "About"}},
        {{"text", 5}},
        Json::array({1, "Window"}),
        Json::array({1, "MenuItem", 3}),
        {{"text", "A"}, {"icon", true}, {"id", 3}},
    };
    auto menu = make("Menu");
    for (const auto& entry : bad) {
        // A good item stands before the bad one, so a command that added items while still reading
        // would leave "first" behind and fail the check for an empty menu after the loop.
        Json items = Json::array({{{"text", "first"}}, entry});
        EXPECT_EQ(error("append", {{"rid", menu}, {"kind", "Menu"}, {"items", items}}),
                  "invalid args `items` for command `append`: " + none)
            << entry;
    }
    EXPECT_TRUE(element(menu)->children().empty()) << "a failed call adds nothing";
    // The empty item list would change nothing, yet the missing position is still an error.
    EXPECT_EQ(error("insert", {{"rid", menu}, {"kind", "Menu"}, {"items", Json::array()}}),
              "invalid args `position` for command `insert`: command insert missing required key position");
}

// Lookups, unlike shapes, fail with their own message, not as argument errors.
TEST_F(MenuFamilyFixture, ReferencesAndImagesAreResolvedWithTheirOwnErrors) {
    // These descriptions have a valid shape but point at something that cannot be used. The item
    // is a live MenuItem, so asking for it as a "Check" tests the kind check of the lookup and not
    // a missing rid.
    auto menu = make("Menu");
    auto item = make("MenuItem", {{"text", "A"}});
    auto append = [&](Json entry) {
        return error("append", {{"rid", menu}, {"kind", "Menu"}, {"items", Json::array({entry})}});
    };
    EXPECT_EQ(append(Json::array({999, "MenuItem"})), "The resource id 999 is invalid.");
    EXPECT_EQ(append(Json::array({item, "Check"})),
              "The resource id " + std::to_string(item) + " is invalid.");
    // A menu is a valid reference but may not be a child, so it gets the kind error and not the
    // invalid-resource one.
    EXPECT_EQ(append(Json::array({menu, "Menu"})), "unexpected menu item kind");
    // A string that is not a known icon name is taken for a file path, which is refused, while a
    // number is taken for the rid of an image.
    EXPECT_EQ(append({{"text", "A"}, {"icon", "icon.png"}}), "expected RGBA image data, found a file path");
    EXPECT_EQ(append({{"text", "A"}, {"icon", 77}}), "The resource id 77 is invalid.");
    EXPECT_TRUE(element(menu)->children().empty());

    auto image = std::make_shared<handles::Image>(
        native::RgbaImage::checked(std::vector<std::uint8_t>{9, 9, 9, 9}, 1, 1).value());
    auto image_rid = *resources.webview(kWebview)->add(image);
    // The accepted case: an image handle in the same web view's table serves as the icon of a
    // submenu.
    ok("set_icon", {{"rid", make("Submenu")}, {"kind", "Submenu"}, {"icon", image_rid}});
    // A boolean fits no icon form, so this is an argument error, unlike the lookups above.
    EXPECT_EQ(
        error("set_icon", {{"rid", make("Icon")}, {"kind", "Icon"}, {"icon", true}}),
        "invalid args `icon` for command `set_icon`: data did not match any variant of untagged enum Icon");
    // The image rid is live, but it is not a menu resource and answers as if it did not exist.
    EXPECT_EQ(error("text", {{"rid", image_rid}, {"kind", "MenuItem"}}),
              "The resource id " + std::to_string(image_rid) + " is invalid.");
}

// Pairs a command with a kind it does not support, using a real element of that kind, so the rid
// and the kind agree and what is refused is the combination.
TEST_F(MenuFamilyFixture, CommandsRefuseKindsTheyDoNotTake) {
    struct Case {
        const char* command;
        const char* kind;
        Json args;
    };
    const std::vector<Case> cases = {
        {"text", "Menu", Json::object()},
        {"set_text", "Menu", {{"text", "B"}}},
        {"is_enabled", "Predefined", Json::object()},
        {"set_accelerator", "Submenu", {{"accelerator", "Ctrl+A"}}},
        {"set_icon", "MenuItem", Json::object()},
        {"append", "MenuItem", {{"items", Json::array()}}},
        {"items", "Check", Json::object()},
    };
    for (const auto& c : cases) {
        // A predefined item cannot be made without its "item" option; the other kinds here accept
        // empty options.
        auto rid =
            make(c.kind, std::string(c.kind) == "Predefined" ? Json{{"item", "Copy"}} : Json::object());
        // The table is const, so the arguments are copied before rid and kind are added.
        Json args = c.args;
        args["rid"] = rid;
        args["kind"] = c.kind;
        EXPECT_EQ(error(c.command, args), "unexpected menu item kind") << c.command << " on " << c.kind;
    }
    auto menu = make("Menu", {{"items", Json::array({{{"text", "A"}}})}});
    // A refused call must not take the element out of its handle or alter it, so the menu is
    // examined again afterwards.
    error("text", {{"rid", menu}, {"kind", "Menu"}});
    EXPECT_EQ(element(menu)->children().size(), 1u);
    EXPECT_EQ(element(menu)->kind(), MenuKind::Menu);

    // Commands that take the rid only know the kind themselves.
    auto normal = make("MenuItem", {{"text", "A"}});
    // With no kind argument to compare, a rid of the wrong kind answers as an invalid resource
    // instead of "unexpected menu item kind".
    EXPECT_EQ(error("set_checked", {{"rid", normal}, {"checked", true}}),
              "The resource id " + std::to_string(normal) + " is invalid.");
    EXPECT_EQ(error("is_checked", {{"rid", 4242}}), "The resource id 4242 is invalid.");
    // An unknown kind name fails while the arguments are read. Searching backwards from position 0
    // can match at the start alone, so this is a prefix test that leaves the rest of the message
    // open.
    EXPECT_EQ(error("text", {{"rid", normal}, {"kind", "Window"}})
                  .rfind("invalid args `kind` for command `text`:", 0),
              0u);
}

// Sets and reads back state through the commands, going to the element itself where no command
// reads the value. For the accelerator and the icon, leaving the argument out is a request to
// remove it, not an error.
TEST_F(MenuFamilyFixture, ItemsChangeThroughTheirHandles) {
    auto check = make("Check", {{"text", "Wrap"}});
    // The check item was made without "checked" and starts unchecked.
    EXPECT_EQ(ok("is_checked", {{"rid", check}}), false);
    ok("set_checked", {{"rid", check}, {"checked", true}});
    EXPECT_EQ(ok("is_checked", {{"rid", check}}), true);
    ok("set_text", {{"rid", check}, {"kind", "Check"}, {"text", "&Word Wrap"}});
    // Text set later has its mnemonic mark removed just like text given in a description.
    EXPECT_EQ(ok("text", {{"rid", check}, {"kind", "Check"}}), "Word Wrap");
    ok("set_enabled", {{"rid", check}, {"kind", "Check"}, {"enabled", false}});
    EXPECT_EQ(ok("is_enabled", {{"rid", check}, {"kind", "Check"}}), false);
    ok("set_accelerator", {{"rid", check}, {"kind", "Check"}, {"accelerator", "Ctrl+W"}});
    EXPECT_TRUE(element(check)->accelerator().has_value());
    ok("set_accelerator", {{"rid", check}, {"kind", "Check"}});
    EXPECT_FALSE(element(check)->accelerator().has_value()) << "absent removes it";

    auto icon = make("Icon", {{"text", "I"}, {"icon", "Add"}});
    EXPECT_TRUE(element(icon)->icon().has_value());
    ok("set_icon", {{"rid", icon}, {"kind", "Icon"}});
    EXPECT_FALSE(element(icon)->icon().has_value());

    auto submenu = make("Submenu", {{"text", "Window"}});
    EXPECT_TRUE(ok("set_as_windows_menu_for_nsapp", {{"rid", submenu}}).is_null());
    EXPECT_EQ(element(submenu)->role(), menus::SubmenuRole::WindowMenu);
    ok("set_as_help_menu_for_nsapp", {{"rid", submenu}});
    // A submenu has a single role, so the second command replaces the first role.
    EXPECT_EQ(element(submenu)->role(), menus::SubmenuRole::HelpMenu);
    auto plain = make("Menu");
    // These commands take a rid alone and need a submenu; a plain menu counts as an invalid
    // resource.
    EXPECT_EQ(error("set_as_help_menu_for_nsapp", {{"rid", plain}}),
              "The resource id " + std::to_string(plain) + " is invalid.");
}

// Listing a menu hands out handles to its children, and the remaining commands place and remove
// children by position, by id or by handle.
TEST_F(MenuFamilyFixture, ChildrenAreListedRemovedAndPlaced) {
    auto menu =
        make("Menu", {{"items", Json::array({{{"text", "A"}, {"id", "a"}}, {{"text", "B"}, {"id", "b"}}})}});
    Json args = {{"rid", menu}, {"kind", "Menu"}};
    // Each entry is [rid, id, kind]. Listing twice gives two rids per child, both in the page's
    // table until closed, while the elements behind them are the same.
    auto first = ok("items", args), second = ok("items", args);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0][1], "a");
    EXPECT_EQ(first[0][2], "MenuItem");
    EXPECT_NE(first[0][0], second[0][0]) << "fresh rids every time";
    EXPECT_EQ(element(first[0][0]), element(second[0][0]));

    auto got = ok("get", {{"rid", menu}, {"kind", "Menu"}, {"id", "b"}});
    EXPECT_EQ(got[1], "b");
    // A lookup by id makes a new handle as well, so a page cannot compare rids to tell whether two
    // children are the same.
    EXPECT_NE(got[0], first[1][0]);
    EXPECT_TRUE(ok("get", {{"rid", menu}, {"kind", "Menu"}, {"id", "zz"}}).is_null());

    ok("prepend",
       {{"rid", menu}, {"kind", "Menu"}, {"items", Json::array({{{"text", "P"}}, {{"text", "Q"}}})}});
    // Prepending keeps the given order, which makes the list P, Q, A, B. Position 3 then lies
    // before B, and both new items go in there in order.
    ok("insert", {{"rid", menu},
                  {"kind", "Menu"},
                  {"position", 3},
                  {"items", Json::array({{{"text", "X"}}, {{"text", "Y"}}})}});
    std::vector<std::string> texts;
    for (const auto& child : element(menu)->children())
        texts.push_back(child->text());
    EXPECT_EQ(texts, (std::vector<std::string>{"P", "Q", "A", "X", "Y", "B"}));

    // With six children the last position is 5, so 6 removes nothing and answers null instead of
    // an error.
    EXPECT_TRUE(ok("remove_at", {{"rid", menu}, {"kind", "Menu"}, {"position", 6}}).is_null());
    EXPECT_EQ(element(menu)->children().size(), 6u) << "past the end changes nothing";
    auto removed = ok("remove_at", {{"rid", menu}, {"kind", "Menu"}, {"position", 0}});
    // The removed element comes back under a handle, so the page can put it into a menu again.
    EXPECT_EQ(element(removed[0])->text(), "P");

    Json a = Json::array({first[0][0], "MenuItem"});
    EXPECT_TRUE(ok("remove", {{"rid", menu}, {"kind", "Menu"}, {"item", a}}).is_null());
    // The handle is still good after the first removal; what fails is that its element is no
    // longer a child of this menu.
    EXPECT_EQ(error("remove", {{"rid", menu}, {"kind", "Menu"}, {"item", a}}),
              "menu error: This menu item is not a child of this `Menu` or `Submenu`");
    // Six children less P and A leave four.
    EXPECT_EQ(element(menu)->children().size(), 4u);
}

// The two rids tried cover an indirect cycle, outer inside the inner submenu it already holds, and
// a direct one, inner inside itself. Either would make a walk over the tree endless.
TEST_F(MenuFamilyFixture, ASubmenuCannotBePutInsideItself) {
    auto outer = make("Submenu", {{"text", "Outer"}});
    auto inner = make("Submenu", {{"text", "Inner"}});
    ok("append",
       {{"rid", outer}, {"kind", "Submenu"}, {"items", Json::array({Json::array({inner, "Submenu"})})}});
    for (auto rid : {outer, inner})
        EXPECT_EQ(error("append", {{"rid", inner},
                                   {"kind", "Submenu"},
                                   {"items", Json::array({Json::array({rid, "Submenu"})})}}),
                  "menu error: a menu cannot contain itself");
    EXPECT_TRUE(element(inner)->children().empty());
}

// A handle, an element and an id are three separate things: elements may share an id, an element
// may have several handles, and closing a handle drops that one entry.
TEST_F(MenuFamilyFixture, HandlesAreIndependent) {
    auto first = ok("new", {{"kind", "MenuItem"}, {"options", {{"id", "same"}, {"text", "1"}}}});
    auto second = ok("new", {{"kind", "MenuItem"}, {"options", {{"id", "same"}, {"text", "2"}}}});
    EXPECT_EQ(first[1], "same");
    EXPECT_EQ(second[1], "same");
    EXPECT_NE(element(first[0]), element(second[0])) << "two elements with one id";
    auto auto1 = make("MenuItem"), auto2 = make("MenuItem");
    // Items made without an id get different generated ones, so activations by id do not get mixed
    // up.
    EXPECT_NE(element(auto1)->id(), element(auto2)->id());

    auto menu = make("Menu", {{"items", Json::array({{{"text", "A"}}})}});
    auto listed = ok("items", {{"rid", menu}, {"kind", "Menu"}})[0][0].get<std::uint32_t>();
    // This closes the handle that "items" gave out, not the child itself, which its menu keeps.
    EXPECT_TRUE(resources.close(kWebview, kWindow, listed).ok());
    EXPECT_FALSE(resources.close(kWebview, kWindow, listed).ok()) << "the second close fails";
    EXPECT_EQ(element(menu)->children().size(), 1u) << "the child lives on in its menu";
    EXPECT_TRUE(resources.close(kWebview, kWindow, menu).ok());
    EXPECT_EQ(error("items", {{"rid", menu}, {"kind", "Menu"}}),
              "The resource id " + std::to_string(menu) + " is invalid.");
}

// Covers the defaults of "new" and the ready-made menu: a given text replaces the predefined one,
// and a submenu without text has an empty one.
TEST_F(MenuFamilyFixture, NewAndDefaultMenus) {
    auto copy = make("Predefined", {{"item", "Copy"}, {"text", "Duplicate"}});
    EXPECT_EQ(element(copy)->text(), "Duplicate");
    // Missing options reach the predefined kind as missing "item", the one member it cannot do
    // without.
    EXPECT_EQ(error("new", {{"kind", "Predefined"}}),
              "invalid args `options` for command `new`: missing field `item`");
    auto submenu = make("Submenu", {{"items", Json::array({{{"text", "A"}}})}, {"enabled", false}});
    EXPECT_EQ(element(submenu)->text(), "");
    EXPECT_FALSE(element(submenu)->enabled());
    EXPECT_EQ(element(submenu)->children().size(), 1u);

    auto made = ok("create_default");
    auto menu = element(made[0]);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->kind(), MenuKind::Menu);
    EXPECT_EQ(made[1], menu->id());
    ASSERT_FALSE(menu->children().empty());
    // The first submenu carries the application name passed to the fixture.
    EXPECT_EQ(menu->children()[0]->text(), "corvanta-studio");
    // Compares the generated ids, which shows a new menu and not just a new handle to the old one.
    EXPECT_NE(ok("create_default")[1], made[1]) << "a new menu each time";
}

// The number after "__CHANNEL__:" is the page's callback. Registering goes by item id, so an
// activation needs the id alone and works even for the item "open", which is in no menu.
TEST_F(MenuFamilyFixture, ActivationsReachTheRegisteredChannel) {
    ok("new", {{"kind", "MenuItem"}, {"options", {{"id", "open"}}}, {"handler", "__CHANNEL__:7"}});
    auto menu = make("Menu");
    ok("append",
       {{"rid", menu},
        {"kind", "Menu"},
        {"items",
         Json::array({{{"text", "Save"}, {"id", "save"}, {"handler", "__CHANNEL__:8"}},
                      {{"text", "W"}, {"id", "wrap"}, {"checked", false}, {"handler", "__CHANNEL__:9"}}})}});
    scripts.clear();
    // The ids are activated in a different order from their registration, with an unknown one
    // among them. The scripts must follow the activation order, 7, 9, 8, and the unknown id adds
    // none.
    for (const char* id : {"open", "wrap", "nobody", "save"})
        handlers.activated(id);
    ASSERT_EQ(scripts.size(), 3u);
    EXPECT_EQ(scripts[0].first, 7u);
    EXPECT_NE(scripts[0].second.find("\"open\""), std::string::npos) << scripts[0].second;
    EXPECT_EQ(scripts[1].first, 9u);
    EXPECT_EQ(scripts[2].first, 8u);

    // A later registration for the id replaces the channel.
    ok("new", {{"kind", "MenuItem"}, {"options", {{"id", "open"}}}, {"handler", "__CHANNEL__:11"}});
    scripts.clear();
    handlers.activated("open");
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0].first, 11u);

    // A failed call registers nothing.
    error("append", {{"rid", menu},
                     {"kind", "Menu"},
                     {"items", Json::array({{{"text", "X"}, {"id", "x"}, {"handler", "__CHANNEL__:12"}},
                                            Json::array({999, "MenuItem"})})}});
    scripts.clear();
    handlers.activated("x");
    EXPECT_TRUE(scripts.empty());
    EXPECT_EQ(error("new", {{"kind", "MenuItem"}, {"handler", "7"}})
                  .rfind("invalid args `handler` for command `new`:", 0),
              0u);
}

} // namespace

namespace installing {

using corvanta::testing::FakeBackend;

// Texts of the top level of a native tree, without going into submenus.
std::vector<std::string> texts(const native::MenuElement& menu) {
    std::vector<std::string> out;
    for (const auto& child : menu.children)
        out.push_back(child.text);
    return out;
}

// Installing a menu answers with the one it replaces, or null. The application menu goes to every
// window without a menu of its own, so the test keeps apart what window 6 and window 7 show.
TEST_F(MenuFamilyFixture, InstalledMenusAreShownAndHandedBack) {
    auto first = make("Menu", {{"items", Json::array({{{"text", "One"}, {"items", Json::array()}}})}});
    EXPECT_TRUE(ok("set_as_app_menu", {{"rid", first}, {"kind", "Menu"}}).is_null()) << "nothing replaced";
    // Both windows show the application menu, since neither has its own yet.
    for (auto window : {kWindow, kWindow + 1}) {
        ASSERT_TRUE(backend.menu_bar_of(window)) << window;
        EXPECT_EQ(texts(*backend.menu_bar_of(window)), std::vector<std::string>{"One"});
        EXPECT_TRUE(backend.menu_bar_of(window)->children[0].submenu) << "an empty submenu is still one";
    }

    auto own = make("Menu", {{"items", Json::array({{{"text", "Own"}, {"items", Json::array()}}})}});
    // Null although the window was showing the application menu: that one is not a menu of the
    // window, so nothing is reported as replaced.
    EXPECT_TRUE(ok("set_as_window_menu", {{"rid", own}, {"kind", "Menu"}, {"window", "other"}}).is_null());
    auto second = make("Menu", {{"items", Json::array({{{"text", "Two"}, {"items", Json::array()}}})}});
    auto replaced = ok("set_as_app_menu", {{"rid", second}, {"kind", "Menu"}});
    // The old menu returns as the same element, so a page can keep it and install it again later.
    EXPECT_EQ(element(replaced[0]), element(first)) << "the replaced menu under a fresh rid";
    EXPECT_NE(replaced[0], first);
    EXPECT_EQ(texts(*backend.menu_bar_of(kWindow)), std::vector<std::string>{"Two"});
    EXPECT_EQ(texts(*backend.menu_bar_of(kWindow + 1)), std::vector<std::string>{"Own"})
        << "a window's own menu wins over the application menu";

    // Without "window": the calling web view's window.
    EXPECT_TRUE(ok("set_as_window_menu", {{"rid", own}, {"kind", "Menu"}}).is_null());
    EXPECT_EQ(texts(*backend.menu_bar_of(kWindow)), std::vector<std::string>{"Own"});
    EXPECT_EQ(error("set_as_window_menu", {{"rid", own}, {"kind", "Menu"}, {"window", "nope"}}),
              "window not found");
    EXPECT_EQ(error("set_as_app_menu", {{"rid", own}, {"kind", "Submenu"}}), "unexpected menu item kind");

    // Page handles are not what keeps an installed menu alive.
    EXPECT_TRUE(resources.close(kWebview, kWindow, second).ok());
    EXPECT_TRUE(resources.close(kWebview, kWindow, replaced[0]).ok());
    ASSERT_TRUE(installed.app_menu());
    EXPECT_EQ(installed.app_menu()->children()[0]->text(), "Two");
}

// The same tree is installed first for one window and then for the application, so the difference
// in roles comes from where it is shown and not from its contents.
TEST_F(MenuFamilyFixture, ReservedIdsGiveRolesOnlyToTheApplicationMenusDirectChildren) {
    Json nested = {
        {"text", "Deep"},
        {"items", Json::array({{{"text", "W2"}, {"id", menus::kWindowMenuId}, {"items", Json::array()}}})}};
    auto menu =
        make("Menu",
             {{"items", Json::array({{{"text", "W"}, {"id", menus::kWindowMenuId}, {"items", Json::array()}},
                                     {{"text", "H"}, {"id", menus::kHelpMenuId}, {"items", Json::array()}},
                                     nested})}});
    ok("set_as_window_menu", {{"rid", menu}, {"kind", "Menu"}, {"window", "other"}});
    for (const auto& child : backend.menu_bar_of(kWindow + 1)->children)
        EXPECT_EQ(child.submenu_role, native::SubmenuRole::None) << "a window's menu takes no roles";

    ok("set_as_app_menu", {{"rid", menu}, {"kind", "Menu"}});
    // Window 6 has no menu of its own and shows the application menu; window 7 still shows the
    // copy installed above.
    const auto& bar = *backend.menu_bar_of(kWindow);
    EXPECT_EQ(bar.children[0].submenu_role, native::SubmenuRole::Windows);
    EXPECT_EQ(bar.children[1].submenu_role, native::SubmenuRole::Help);
    // The nested submenu has the very id that gives the first child its role, so depth is what
    // makes the difference.
    EXPECT_EQ(bar.children[2].children[0].submenu_role, native::SubmenuRole::None) << "nested too deep";
}

// The windows hold native copies of the tree, not the elements themselves. Each change made
// through a handle has to be carried into the copy of both windows, whether it alters an item or
// the list of children.
TEST_F(MenuFamilyFixture, ChangesReachEveryShownCopy) {
    auto menu = make(
        "Menu", {{"items", Json::array({{{"text", "File"},
                                         {"items", Json::array({{{"text", "Save"},
                                                                 {"id", "save"},
                                                                 {"accelerator", "CmdOrCtrl+S"}}})}}})}});
    ok("set_as_app_menu", {{"rid", menu}, {"kind", "Menu"}});
    // "File" was given no id, so its generated one is read from the element to look it up.
    auto file = ok("get", {{"rid", menu}, {"kind", "Menu"}, {"id", element(menu)->children()[0]->id()}});
    auto save = ok("get", {{"rid", file[0]}, {"kind", "Submenu"}, {"id", "save"}});
    // Reads the backend again at every use and returns a copy, so each check sees what is shown
    // after the last command.
    auto item_of = [&](native::WindowId window) {
        return backend.menu_bar_of(window)->children[0].children[0];
    };
    ASSERT_TRUE(item_of(kWindow).accelerator);
    EXPECT_EQ(*item_of(kWindow).accelerator,
              (native::Accelerator{native::key_for_character('S'), native::kModControl}))
        << "Command is Ctrl on Linux";
    // The native item carries the handle of its element; this is the link by which an activation
    // finds its way back.
    EXPECT_EQ(item_of(kWindow).handle, element(save[0])->handle());

    ok("set_text", {{"rid", save[0]}, {"kind", "MenuItem"}, {"text", "Save &All"}});
    ok("set_enabled", {{"rid", save[0]}, {"kind", "MenuItem"}, {"enabled", false}});
    // No accelerator is given, so the one from the description is removed in the shown copies too.
    ok("set_accelerator", {{"rid", save[0]}, {"kind", "MenuItem"}});
    for (auto window : {kWindow, kWindow + 1}) {
        EXPECT_EQ(item_of(window).text, "Save All");
        EXPECT_FALSE(item_of(window).enabled);
        EXPECT_FALSE(item_of(window).accelerator);
    }
    ok("append", {{"rid", file[0]}, {"kind", "Submenu"}, {"items", Json::array({{{"item", "Quit"}}})}});
    // Quit is appended after "Save" and sits at index 1; at throws when the new child has not
    // reached the window.
    EXPECT_EQ(backend.menu_bar_of(kWindow)->children[0].children.at(1).role, native::MenuRole::Quit);
    ok("remove_at", {{"rid", file[0]}, {"kind", "Submenu"}, {"position", 0}});
    // Removing position 0 takes out "Save" and leaves Quit.
    EXPECT_EQ(backend.menu_bar_of(kWindow)->children[0].children.size(), 1u);
}

// Caps Lock, Num Lock and the volume keys parse, but no native item carries them.
TEST_F(MenuFamilyFixture, KeysWithoutNativeFormAreRefusedWhereItemsAreMade) {
    // The message names the key alone, so the same text is expected when the accelerator has a
    // modifier, as with "Shift+CapsLock".
    const std::string refusal =
        "menu error: Couldn't recognize \"CapsLock\" as a valid key for accelerator, if "
        "you feel like it should be, please report this to "
        "https://github.com/corvanta/studio-desktop/issues";
    auto menu = make("Menu");
    // The accelerator parses, so this is a menu error raised when the item would enter a menu,
    // unlike "Hyper+K", which does not parse and is dropped.
    EXPECT_EQ(error("append", {{"rid", menu},
                               {"kind", "Menu"},
                               {"items", Json::array({{{"text", "A"}, {"accelerator", "CapsLock"}}})}}),
              refusal);
    EXPECT_EQ(
        error("new",
              {{"kind", "Menu"},
               {"options", {{"items", Json::array({{{"text", "A"}, {"accelerator", "Shift+CapsLock"}}})}}}}),
        "menu error: Couldn't recognize \"CapsLock\" as a valid key for accelerator, if you feel like it "
        "should be, please report this to https://github.com/corvanta/studio-desktop/issues");
    EXPECT_TRUE(element(menu)->children().empty());

    // The check waits until the element joins a menu: the same accelerator that fails above is
    // accepted here, and the append below then refuses the item.
    auto loose = make("MenuItem", {{"text", "Loose"}, {"accelerator", "CapsLock"}});
    EXPECT_TRUE(element(loose)->accelerator()) << "an item in no menu has no native item yet";
    EXPECT_EQ(
        error("append",
              {{"rid", menu}, {"kind", "Menu"}, {"items", Json::array({Json::array({loose, "MenuItem"})})}}),
        refusal);
    // Giving the item an accelerator with a native form makes the same append succeed.
    ok("set_accelerator", {{"rid", loose}, {"kind", "MenuItem"}, {"accelerator", "Ctrl+L"}});
    ok("append",
       {{"rid", menu}, {"kind", "Menu"}, {"items", Json::array({Json::array({loose, "MenuItem"})})}});
    // Now that the item is in a menu, setting the accelerator is checked at once. The message uses
    // the key's parsed name, so "VolumeUp" is reported as "AudioVolumeUp".
    EXPECT_EQ(
        error("set_accelerator", {{"rid", loose}, {"kind", "MenuItem"}, {"accelerator", "VolumeUp"}}),
        "menu error: Couldn't recognize \"AudioVolumeUp\" as a valid key for accelerator, if you feel like "
        "it should be, please report this to https://github.com/corvanta/studio-desktop/issues");
    // The refusal has to come before the element is changed, so Ctrl+L from above is still there.
    EXPECT_EQ(element(loose)->accelerator()->key, native::key_for_character('L')) << "unchanged";
}

// Two popups are shown and two are refused. The fake backend records the shown ones in order, so
// the count of two also proves that the refused calls reached nothing.
TEST_F(MenuFamilyFixture, PopupsShowAtAPointInTheirWindowOrAtThePointer) {
    auto menu = make("Menu", {{"items", Json::array({{{"text", "Cut here"}}})}});
    // Neither a window nor a point is given, so the calling web view's window and the pointer are
    // used.
    EXPECT_TRUE(ok("popup", {{"rid", menu}, {"kind", "Menu"}}).is_null());
    EXPECT_TRUE(ok("popup", {{"rid", menu},
                             {"kind", "Menu"},
                             {"window", "other"},
                             {"at", {{"Logical", {{"x", 10.5}, {"y", 4}}}}}})
                    .is_null());
    EXPECT_EQ(error("popup", {{"rid", menu}, {"kind", "Menu"}, {"window", "gone"}}), "window not found");
    EXPECT_EQ(error("popup", {{"rid", menu}, {"kind", "MenuItem"}}), "unexpected menu item kind");
    ASSERT_EQ(backend.popups.size(), 2u);
    EXPECT_EQ(backend.popups[0].window, kWindow);
    EXPECT_FALSE(backend.popups[0].at) << "at the pointer";
    EXPECT_EQ(texts(backend.popups[0].menu), std::vector<std::string>{"Cut here"});
    EXPECT_EQ(backend.popups[1].window, kWindow + 1);
    // The position is in logical units and may have a fraction, which must not be rounded on the
    // way.
    EXPECT_EQ(backend.popups[1].at, (native::LogicalPoint{10.5, 4}));
    // The popup is a native copy, so its item is traced back to the element by handle, as with a
    // menu bar.
    auto shown = installed.find(backend.popups[0].menu.children[0].handle);
    ASSERT_TRUE(shown) << "an activation from a popup finds its element";
    EXPECT_EQ(shown->text(), "Cut here");
}

} // namespace installing

namespace hostile {

// A tree nested `levels` deep in one description, around `inner` items.
Json nested(std::size_t levels, Json inner) {
    // Builds from the inside out: each pass makes the list so far the children of one new submenu.
    // Two levels around inner give a submenu holding a submenu holding inner, and zero levels
    // return inner unchanged.
    Json items = std::move(inner);
    for (std::size_t i = 0; i < levels; ++i)
        items = Json::array({{{"text", "L"}, {"items", std::move(items)}}});
    return items;
}

// Trees a page grows past what can be shown are refused as menu errors before anything changes,
// however often an element is shared; a refused call keeps no handler.
TEST_F(MenuFamilyFixture, TreesPastTheBoundsAreRefusedAndChangeNothing) {
    const std::string too_deep = "menu error: a menu tree may be at most 64 levels deep";
    const std::string too_many = "menu error: a menu tree may hold at most 50000 elements";
    // Each part stays within 64 levels alone. Joined, the 30 new levels on top of 40 and "Deep"
    // itself pass it, so the depth below a referenced element has to be counted along with that of
    // the description.
    auto deep = make("Submenu", {{"text", "Deep"}, {"items", nested(40, Json::array())}});
    EXPECT_EQ(error("new", {{"kind", "Submenu"},
                            {"options",
                             {{"text", "Deeper"},
                              {"items", nested(30, Json::array({Json::array({deep, "Submenu"})}))}}},
                            {"handler", "__CHANNEL__:21"}}),
              too_deep);
    auto holder = make("Menu");
    EXPECT_EQ(
        error("append",
              {{"rid", holder},
               {"kind", "Menu"},
               {"items",
                nested(30, Json::array({Json::array({deep, "Submenu"}),
                                        {{"text", "X"}, {"id", "x"}, {"handler", "__CHANNEL__:22"}}}))}}),
        too_deep);
    EXPECT_TRUE(element(holder)->children().empty());

    auto item = make("MenuItem", {{"text", "I"}});
    // A thousand references to one and the same element, which costs the page little to write.
    auto fan = [&](std::uint32_t rid, const char* kind) {
        return Json::array_t(1000, Json::array({rid, kind}));
    };
    // One item appearing a thousand times is accepted, giving 1001 elements with the submenu
    // itself.
    auto level1 = make("Submenu", {{"text", "1"}, {"items", fan(item, "MenuItem")}});
    // A thousand times 1001 is 1,001,000, far past 50000, though just two elements exist behind
    // the references. The count therefore has to be of appearances, which are what a native menu
    // would need.
    EXPECT_EQ(
        error("new", {{"kind", "Submenu"}, {"options", {{"text", "2"}, {"items", fan(level1, "Submenu")}}}}),
        too_many);
    EXPECT_EQ(error("append", {{"rid", holder}, {"kind", "Menu"}, {"items", fan(level1, "Submenu")}}),
              too_many);
    EXPECT_TRUE(element(holder)->children().empty());

    // A submenu inside the shown application menu may not grow it past the bounds either.
    auto bottom = make("Submenu", {{"text", "Bottom"}});
    // Sixty levels lie between the shown menu and "Bottom". The five appended below are few when
    // counted from "Bottom", so the bound has to be measured from the top of the shown menu.
    auto shown = make("Menu", {{"items", nested(60, Json::array({Json::array({bottom, "Submenu"})}))}});
    ok("set_as_app_menu", {{"rid", shown}, {"kind", "Menu"}});
    EXPECT_EQ(
        error("append",
              {{"rid", bottom},
               {"kind", "Submenu"},
               {"items",
                nested(5, Json::array({{{"text", "Y"}, {"id", "y"}, {"handler", "__CHANNEL__:23"}}}))}}),
        too_deep);
    EXPECT_TRUE(element(bottom)->children().empty());

    scripts.clear();
    // Both ids were given handlers inside calls refused for depth, one in a menu that is not shown
    // and one in the shown menu.
    for (const char* id : {"x", "y"})
        handlers.activated(id);
    EXPECT_TRUE(scripts.empty()) << "a refused call registered a handler";
}

// The cycle here is closed from the bottom: the tree is five submenus deep, and the deepest is
// asked to take the outermost.
TEST_F(MenuFamilyFixture, AMenuAppendedIntoItsOwnSubmenuChainChangesNothing) {
    auto menu = make("Menu", {{"items", nested(5, Json::array({{{"text", "Leaf"}, {"id", "leaf"}}}))}});
    auto bottom = element(menu);
    // Walks down the first children and stops at the submenu whose first child, "Leaf", has no
    // children.
    while (bottom->children().front()->has_children())
        bottom = bottom->children().front();
    // The page holds the deepest submenu and asks it to hold the outermost one.
    auto first = ok("items", {{"rid", menu}, {"kind", "Menu"}})[0][0].get<std::uint32_t>();
    // The handle is added to the table directly, in place of listing the menu level by level.
    auto deepest = *resources.webview(kWebview)->add(std::make_shared<commands::MenuResource>(bottom));
    EXPECT_EQ(error("append", {{"rid", deepest},
                               {"kind", "Submenu"},
                               {"items", Json::array({Json::array({first, "Submenu"}),
                                                      {{"text", "N"}, {"handler", "__CHANNEL__:31"}}})}}),
              "menu error: a menu cannot contain itself");
    // The second item of the refused call is valid by itself, so a count of one shows that nothing
    // of the list was added.
    EXPECT_EQ(bottom->children().size(), 1u);
    EXPECT_EQ(bottom->children()[0]->text(), "Leaf");
}

// Every image argument on the menu paths meets the same check as the image family's own "new".
TEST_F(MenuFamilyFixture, PicturesAreCheckedOnEveryPath) {
    // The three pictures need 64 x 64 x 4 = 16384, 65536 x 16384 x 4 = 2^32 and 4 bytes, and have
    // 4, 0 and 3. The middle one would pass if the product were kept in 32 bits, where it is 0.
    const Json short_icon = {{"rgba", {1, 2, 3, 4}}, {"width", 64}, {"height", 64}};
    const Json no_pixels = {{"rgba", Json::array()}, {"width", 65536}, {"height", 16384}};
    const Json one_short = {{"rgba", {1, 2, 3}}, {"width", 1}, {"height", 1}};
    auto submenu = make("Submenu", {{"text", "S"}});
    auto icon_item = make("Icon", {{"text", "I"}});
    auto menu = make("Menu");
    for (const Json& icon : {short_icon, no_pixels, one_short}) {
        // The width is widened to 64 bits before multiplying; in int the last step, 2^30 x 4,
        // would overflow.
        const std::string expected =
            "invalid icon: " + std::to_string(icon["rgba"].size()) + " bytes of RGBA data for a " +
            std::to_string(icon["width"].get<int>()) + "x" + std::to_string(icon["height"].get<int>()) +
            " image, which needs " +
            std::to_string(std::uint64_t(icon["width"].get<int>()) * icon["height"].get<int>() * 4);
        const Json about = {{"item", {{"About", {{"name", "N"}, {"icon", icon}}}}}};
        // The commands run while this array is being filled, in the order written. They can share
        // one menu, one icon item and one submenu because each of them must fail and leave its
        // target untouched.
        struct Path {
            const char* name;
            std::string error;
        } paths[] = {
            {"item description",
             error("append", {{"rid", menu},
                              {"kind", "Menu"},
                              {"items", Json::array({{{"text", "A"}, {"icon", icon}}})}})},
            {"submenu description",
             error("append",
                   {{"rid", menu},
                    {"kind", "Menu"},
                    {"items", Json::array({{{"text", "A"}, {"items", Json::array()}, {"icon", icon}}})}})},
            {"about description",
             error("append", {{"rid", menu}, {"kind", "Menu"}, {"items", Json::array({about})}})},
            {"new icon options",
             error("new", {{"kind", "Icon"}, {"options", {{"text", "A"}, {"icon", icon}}}})},
            {"new submenu options",
             error("new", {{"kind", "Submenu"}, {"options", {{"text", "A"}, {"icon", icon}}}})},
            {"new about options", error("new", {{"kind", "Predefined"}, {"options", about}})},
            {"set_icon on an icon item",
             error("set_icon", {{"rid", icon_item}, {"kind", "Icon"}, {"icon", icon}})},
            {"set_icon on a submenu",
             error("set_icon", {{"rid", submenu}, {"kind", "Submenu"}, {"icon", icon}})},
        };
        for (const auto& path : paths)
            EXPECT_EQ(path.error, expected) << path.name;
    }
    // After three rounds the shared targets are still as they were made, so no path stored a
    // picture before checking it.
    EXPECT_TRUE(element(menu)->children().empty());
    EXPECT_FALSE(element(icon_item)->icon());
    EXPECT_FALSE(element(submenu)->icon());
}

// Every argument that names a handle refuses one of another kind, or one another web view holds.
TEST_F(MenuFamilyFixture, HandlesOfAnotherKindOrWebViewAreInvalid) {
    // A live handle of another type in the right table, set against a real menu in another web
    // view's table below; both must look like a rid that does not exist.
    auto image = *resources.webview(kWebview)->add(std::make_shared<handles::Image>(
        native::RgbaImage::checked(std::vector<std::uint8_t>(4, 0), 1, 1).value()));
    auto foreign_menu =
        *resources.webview(kWebview + 1)
             ->add(std::make_shared<commands::MenuResource>(menus::MenuElement::menu(ids, std::nullopt)));
    auto menu = make("Menu");
    auto check = make("Check", {{"text", "C"}});
    auto invalid = [](std::uint32_t rid) {
        return "The resource id " + std::to_string(rid) + " is invalid.";
    };
    const char* on_menus[] = {"append", "prepend", "insert", "remove",          "remove_at",
                              "items",  "get",     "popup",  "set_as_app_menu", "set_as_window_menu"};
    for (std::uint32_t rid : {image, foreign_menu}) {
        for (const char* command : on_menus) {
            // One set of arguments serves all the menu commands, each reading the members it
            // needs. The rest of the arguments are valid, including "item", so the rid is the
            // thing being refused.
            Json args = {{"rid", rid},
                         {"kind", "Menu"},
                         {"items", Json::array()},
                         {"position", 0},
                         {"item", Json::array({menu, "Menu"})},
                         {"id", "x"}};
            EXPECT_EQ(error(command, args), invalid(rid)) << command << " with " << rid;
        }
        for (const char* command : {"is_checked", "set_checked"})
            EXPECT_EQ(error(command, {{"rid", rid}, {"checked", true}}), invalid(rid)) << command;
        EXPECT_EQ(error("set_as_windows_menu_for_nsapp", {{"rid", rid}}), invalid(rid));
        // The target menu is good here and the bad rid is inside the item list, which goes through
        // the same lookup; "remove" does the same with its "item".
        EXPECT_EQ(
            error("append",
                  {{"rid", menu}, {"kind", "Menu"}, {"items", Json::array({Json::array({rid, "Submenu"})})}}),
            invalid(rid));
        EXPECT_EQ(error("remove", {{"rid", menu}, {"kind", "Menu"}, {"item", Json::array({rid, "Menu"})}}),
                  invalid(rid));
    }
    // A menu from the right table still is no check item, so these commands refuse it like an
    // unknown rid.
    EXPECT_EQ(error("set_checked", {{"rid", menu}, {"checked", true}}), invalid(menu));
    EXPECT_EQ(error("set_icon", {{"rid", make("Icon", {{"text", "I"}})}, {"kind", "Icon"}, {"icon", check}}),
              invalid(check))
        << "a menu handle is no image";
    EXPECT_EQ(
        error("append",
              {{"rid", menu}, {"kind", "Menu"}, {"items", Json::array({Json::array({image, "MenuItem"})})}}),
        invalid(image));
}

// A menu shown as the application menu or popped up outlives its handle; an item whose element
// nobody holds any more reaches nobody when the platform still reports it.
TEST_F(MenuFamilyFixture, ClosedHandlesLeaveShownMenusUsable) {
    // The two menus are kept alive in different ways, one as the application menu and one as a
    // popup, and both have an item with a handler.
    auto bar =
        make("Menu", {{"items", Json::array({{{"text", "File"},
                                              {"items", Json::array({{{"text", "Save"},
                                                                      {"id", "save"},
                                                                      {"handler", "__CHANNEL__:41"}}})}}})}});
    ok("set_as_app_menu", {{"rid", bar}, {"kind", "Menu"}});
    auto popup = make(
        "Menu", {{"items", Json::array({{{"text", "Cut"}, {"id", "cut"}, {"handler", "__CHANNEL__:42"}}})}});
    ok("popup", {{"rid", popup}, {"kind", "Menu"}});
    EXPECT_TRUE(resources.close(kWebview, kWindow, bar).ok());
    EXPECT_TRUE(resources.close(kWebview, kWindow, popup).ok());
    // Goes the way of a native activation: from the handle in the shown copy to the element, and
    // from its id to the channel. Closing the page's handles must break neither step.
    auto save = installed.find(backend.menu_bar_of(kWindow)->children[0].children[0].handle);
    auto cut = installed.find(backend.popups.back().menu.children[0].handle);
    ASSERT_TRUE(save && cut);
    scripts.clear();
    handlers.activated(save->id());
    handlers.activated(cut->id());
    EXPECT_EQ(scripts.size(), 2u) << "both still reach their page";

    // Nothing holds this one: a late report of one of its items finds no element.
    auto gone = make("Menu", {{"items", Json::array({{{"text", "Gone"}, {"id", "gone"}}})}});
    // The native handle is copied out while the element still exists. The pointer from element is
    // not kept, since holding it would keep the menu alive and defeat the check.
    native::MenuHandle gone_item = element(gone)->children()[0]->handle();
    EXPECT_TRUE(resources.close(kWebview, kWindow, gone).ok());
    EXPECT_FALSE(installed.find(gone_item));
}

// A document's menu channels and handles go with it; the menu it installed stays shown.
TEST_F(MenuFamilyFixture, ChannelsAndHandlesGoWithTheirDocument) {
    auto bar =
        make("Menu",
             {{"items", Json::array({{{"text", "Save"}, {"id", "save"}, {"handler", "__CHANNEL__:51"}}})}});
    ok("set_as_app_menu", {{"rid", bar}, {"kind", "Menu"}});
    // Channels and handles are dropped by two separate calls, one on the family and one on the
    // tables; the checks below cover the effect of each.
    family.on_document_gone(kWebview);
    resources.drop_webview(kWebview);
    scripts.clear();
    handlers.activated("save");
    EXPECT_TRUE(scripts.empty()) << "an item of a gone document called into a page";
    EXPECT_EQ(error("items", {{"rid", bar}, {"kind", "Menu"}}),
              "The resource id " + std::to_string(bar) + " is invalid.");
    // The installed menu holds its own reference, so it is still shown, now with an item that
    // activates nothing.
    ASSERT_TRUE(installed.app_menu());
    EXPECT_EQ(installed.app_menu()->children()[0]->text(), "Save");
}

// Works on the handler store directly, since filling it through commands would need that many
// items. Channels differ by document number and callback, both within one web view.
TEST(MenuHandlers, ADocumentHoldsABoundedNumberOfChannelsAllOrNone) {
    commands::MenuHandlers handlers;
    std::vector<std::pair<std::uint32_t, std::string>> sent;
    auto channel = [&](native::DocumentId document, std::uint32_t callback) {
        return std::make_shared<calls::Channel>(
            callback, calls::PageDocument{kWebview, document}, std::make_shared<calls::ChannelDataStore>(),
            [&sent, callback](std::string script) { sent.emplace_back(callback, script); });
    };
    std::vector<commands::MenuHandlers::Registration> many;
    // Fills the first document's budget exactly, which is still accepted.
    for (std::size_t i = 0; i < commands::MenuHandlers::kMaxPerDocument; ++i)
        many.emplace_back("item " + std::to_string(i), channel(1, 1));
    ASSERT_TRUE(handlers.set(std::move(many)).ok());
    // One new id would exceed the budget, while "item 0" merely replaces an entry. The call is
    // refused as a whole, so the new id must not be found afterwards.
    auto refused = handlers.set({{"one more", channel(1, 2)}, {"item 0", channel(1, 3)}});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "a page may register at most 100000 menu item handlers");
    EXPECT_FALSE(handlers.activated("one more")) << "all or none";
    // Replacing its own counts once; another document has a budget of its own and takes ids over.
    EXPECT_TRUE(handlers.set({{"item 1", channel(1, 4)}}).ok());
    // "item 2" moves to the second document, which frees one place in the first; that place is
    // what lets "one more" in on the next line.
    EXPECT_TRUE(handlers.set({{"item 2", channel(2, 5)}, {"other", channel(2, 6)}}).ok());
    EXPECT_TRUE(handlers.set({{"one more", channel(1, 7)}}).ok()) << "item 2 went to the other document";

    // Both documents belong to this web view, so dropping it clears the entries of each and the
    // store ends up empty.
    handlers.drop_webview(kWebview);
    sent.clear();
    EXPECT_FALSE(handlers.activated("item 1"));
    EXPECT_FALSE(handlers.activated("other"));
    EXPECT_EQ(handlers.size(), 0u);
}

} // namespace hostile
