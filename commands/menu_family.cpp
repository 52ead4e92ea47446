/*
 * Runs a page's menu commands. Most table entries are built in layers: on_element or on_rid finds
 * the element from the call's arguments, an optional reshaped or restated wrapper tells the
 * installed menus about the change, and the innermost handler does the work and answers. Commands
 * that make or hand back elements enter them in the calling web view's table, so the page can name
 * them in later calls. create and add_items share one order: build with a MenuBuilder, check the
 * tree and its keys, and register handlers only when nothing was refused.
 */
#include "commands/menu_family.hpp"

#include <algorithm>

#include "base/overloaded.hpp"
#include "calls/arguments.hpp"
#include "commands/menu_builder.hpp"
#include "commands/window_geometry_args.hpp"
#include "menus/default_menu.hpp"
#include "menus/menu_tree.hpp"
#include "menus/unsupported_key.hpp"

namespace corvanta::commands {
namespace {

using menus::MenuElement;
using menus::MenuKind;

// These lists are the kinds a command accepts; on_element refuses the others. Predefined items
// have text but cannot be enabled or given a key or an icon, and a whole menu appears only among
// the containers.
constexpr std::initializer_list<MenuKind> kContainers = {MenuKind::Menu, MenuKind::Submenu};
constexpr std::initializer_list<MenuKind> kTexts = {MenuKind::MenuItem, MenuKind::Predefined,
                                                    MenuKind::Submenu, MenuKind::Check, MenuKind::Icon};
constexpr std::initializer_list<MenuKind> kEnables = {MenuKind::MenuItem, MenuKind::Submenu, MenuKind::Check,
                                                      MenuKind::Icon};
constexpr std::initializer_list<MenuKind> kAccelerators = {MenuKind::MenuItem, MenuKind::Check,
                                                           MenuKind::Icon};
constexpr std::initializer_list<MenuKind> kIcons = {MenuKind::Icon, MenuKind::Submenu};

ItemDescription::Form form_of(MenuKind kind) {
    using Form = ItemDescription::Form;
    switch (kind) {
    case MenuKind::Menu:
        return Form::Menu;
    case MenuKind::Submenu:
        return Form::Submenu;
    case MenuKind::MenuItem:
        return Form::Normal;
    case MenuKind::Check:
        return Form::Check;
    case MenuKind::Icon:
        return Form::Icon;
    case MenuKind::Predefined:
        return Form::Predefined;
    }
    return Form::Normal;
}

// Native items refuse keys they cannot carry; the model says it as a menu error.
template <typename T> Result<T> menu_error(Result<T> result) {
    if (!result.ok())
        return Error::invalid("menu error: " + result.error().message);
    return result;
}

} // namespace

// The references are kept, not copied, and the handlers below capture this, so the things passed
// in must outlive the family and the family must stay at one address.
MenuFamily::MenuFamily(Facts facts, menus::MenuIds& ids, handles::ResourceTables& resources,
                       OpenChannel open_channel, MenuHandlers& handlers, menus::InstalledMenus& installed,
                       const windows::WindowModel& windows)
    : m_facts(std::move(facts)), m_ids(ids), m_resources(resources), m_open_channel(std::move(open_channel)),
      m_handlers(handlers), m_installed(installed), m_windows(windows) {
    auto done = [](calls::Call& call, Json value = Json()) {
        call.resolver.resolve(std::move(value));
        return Status{};
    };
    auto text = [done](calls::Call& call, const MenuElement::Ptr& e) { return done(call, Json(e->text())); };
    auto set_text = [done](calls::Call& call, const MenuElement::Ptr& e) -> Status {
        calls::ArgumentReader args(call);
        // The argument is read before the element changes, so a missing or wrong one leaves the
        // text as it was.
        e->set_text(TRY(args.required("text", json::read_string)));
        return done(call);
    };
    auto is_enabled = [done](calls::Call& call, const MenuElement::Ptr& e) {
        return done(call, Json(e->enabled()));
    };
    auto set_enabled = [done](calls::Call& call, const MenuElement::Ptr& e) -> Status {
        calls::ArgumentReader args(call);
        e->set_enabled(TRY(args.required("enabled", json::read_bool)));
        return done(call);
    };
    auto is_checked = [done](calls::Call& call, const MenuElement::Ptr& e) {
        return done(call, Json(e->checked()));
    };
    auto set_checked = [done](calls::Call& call, const MenuElement::Ptr& e) -> Status {
        calls::ArgumentReader args(call);
        e->set_checked(TRY(args.required("checked", json::read_bool)));
        return done(call);
    };
    // Only AppKit's menus take these roles further; elsewhere the submenu just remembers it.
    auto role = [done](menus::SubmenuRole role) {
        // The inner handler copies role, as the outer call has ended by the time a page uses it.
        return [done, role](calls::Call& call, const MenuElement::Ptr& e) {
            e->set_role(role);
            return done(call);
        };
    };
    using Self = MenuFamily;
    auto method = [this](Status (Self::*run)(calls::Call&, const MenuElement::Ptr&)) {
        return [this, run](calls::Call& call, const MenuElement::Ptr& e) { return (this->*run)(call, e); };
    };
    // reshaped goes around commands that change which children a menu has or the role of a
    // submenu, restated around those that change one element's own state. Commands that only read
    // go unwrapped, as do popup, set_as_app_menu and set_as_window_menu, which work on m_installed
    // themselves.
    m_commands = calls::CommandTable({
        {"new", [this](calls::Call& call) { return create(call); }},
        {"create_default", [this](calls::Call& call) { return create_default(call); }},
        {"append", on_element(kContainers, reshaped([this](calls::Call& call, const MenuElement::Ptr& menu) {
                                  return add_items(call, menu, std::nullopt, false);
                              }))},
        {"prepend", on_element(kContainers, reshaped([this](calls::Call& call, const MenuElement::Ptr& menu) {
                                   return add_items(call, menu, std::nullopt, true);
                               }))},
        {"insert",
         on_element(kContainers, reshaped([this](calls::Call& call, const MenuElement::Ptr& menu) -> Status {
                        calls::ArgumentReader args(call);
                        auto position = TRY(args.required("position", json::read_u64));
                        return add_items(call, menu, std::size_t(position), false);
                    }))},
        {"remove", on_element(kContainers, reshaped(method(&Self::remove)))},
        {"remove_at", on_element(kContainers, reshaped(method(&Self::remove_at)))},
        {"items", on_element(kContainers, method(&Self::items))},
        {"get", on_element(kContainers, method(&Self::get))},
        {"popup", on_element(kContainers, method(&Self::popup))},
        {"set_as_app_menu", on_element({MenuKind::Menu}, method(&Self::set_as_app_menu))},
        {"set_as_window_menu", on_element({MenuKind::Menu}, method(&Self::set_as_window_menu))},
        {"set_as_windows_menu_for_nsapp",
         on_rid(MenuKind::Submenu, reshaped(role(menus::SubmenuRole::WindowMenu)))},
        {"set_as_help_menu_for_nsapp",
         on_rid(MenuKind::Submenu, reshaped(role(menus::SubmenuRole::HelpMenu)))},
        {"text", on_element(kTexts, text)},
        {"set_text", on_element(kTexts, restated(set_text))},
        {"is_enabled", on_element(kEnables, is_enabled)},
        {"set_enabled", on_element(kEnables, restated(set_enabled))},
        {"set_accelerator", on_element(kAccelerators, restated(method(&Self::set_accelerator)))},
        {"set_icon", on_element(kIcons, restated(method(&Self::set_icon)))},
        {"is_checked", on_rid(MenuKind::Check, is_checked)},
        {"set_checked", on_rid(MenuKind::Check, restated(set_checked))},
    });
}

void MenuFamily::on_document_gone(native::WebViewId webview) {
    // Callbacks belong to the page's document, so its channels have nobody left to call once it is
    // gone.
    m_handlers.drop_webview(webview);
}

std::shared_ptr<handles::ResourceTable> MenuFamily::table(const calls::Call& call) {
    return m_resources.webview(call.caller.webview);
}

calls::CommandTable::Handler MenuFamily::on_element(std::initializer_list<MenuKind> accepted, Handler run) {
    // Copied because the handler outlives the list: the array behind a braced one such as
    // {MenuKind::Menu} ends with the constructor's statement.
    std::vector<MenuKind> kinds(accepted);
    return [this, kinds, run = std::move(run)](calls::Call& call) -> Status {
        calls::ArgumentReader args(call);
        auto rid = TRY(args.required("rid", json::read_u32));
        auto kind = TRY(args.required("kind", read_menu_kind));
        // Checked before the lookup, so a wrong kind gets the same message whether or not the rid
        // exists.
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            return Error::invalid(kUnexpectedKind);
        auto element = TRY(find_element(*table(call), ElementRef{rid, kind}));
        return run(call, element);
    };
}

// The page sends no kind for these commands; the command fixes it, and the lookup fails for a rid
// of another kind.
calls::CommandTable::Handler MenuFamily::on_rid(MenuKind kind, Handler run) {
    return [this, kind, run = std::move(run)](calls::Call& call) -> Status {
        calls::ArgumentReader args(call);
        auto rid = TRY(args.required("rid", json::read_u32));
        auto element = TRY(find_element(*table(call), ElementRef{rid, kind}));
        return run(call, element);
    };
}

// The refresh comes after the command, so it is given the element as it now is; a failed command
// returns first and the installed menus are not told of anything.
MenuFamily::Handler MenuFamily::reshaped(Handler run) {
    return [this, run = std::move(run)](calls::Call& call, const MenuElement::Ptr& element) -> Status {
        TRY_STATUS(run(call, element));
        m_installed.refresh(*element);
        return {};
    };
}

// Works like reshaped, but for a change to the element alone: its children stay the same, so
// update_item is given just that item.
MenuFamily::Handler MenuFamily::restated(Handler run) {
    return [this, run = std::move(run)](calls::Call& call, const MenuElement::Ptr& element) -> Status {
        TRY_STATUS(run(call, element));
        m_installed.update_item(*element);
        return {};
    };
}

Status MenuFamily::register_handlers(const calls::Call& call,
                                     const std::vector<std::pair<std::string, std::uint32_t>>& handlers) {
    // The channels are opened first and handed over in one set call, so there is one outcome to
    // report for the whole list.
    std::vector<MenuHandlers::Registration> channels;
    channels.reserve(handlers.size());
    for (const auto& [id, callback] : handlers)
        channels.emplace_back(id, m_open_channel(call.caller, callback));
    return menu_error(m_handlers.set(std::move(channels)));
}

// Nothing is kept, registered or shown until every check passed: a refused call changes nothing.
Status MenuFamily::create(calls::Call& call) {
    calls::ArgumentReader args(call);
    auto kind = TRY(args.required("kind", read_menu_kind));
    auto options = TRY(args.optional("options", read_new_options)).value_or(ItemDescription{});
    auto handler = TRY(args.optional("handler", calls::parse_channel_id));
    options.form = form_of(kind);
    // Without this check a missing "item" would quietly make a separator, the default of
    // PredefinedDescription.
    if (kind == MenuKind::Predefined && !options.has_item)
        return Error::invalid("invalid args `options` for command `new`: missing field `item`");
    // Held for the whole method, because the builder keeps only a reference to the table.
    auto webview_table = table(call);
    MenuBuilder builder(m_ids, *webview_table, m_facts.app_name);
    auto element = TRY(builder.build(options));
    TRY_STATUS(menu_error(menus::check_tree_shape(*element)));
    // The new element sits in no menu yet, so only its children's keys matter now; its own is
    // checked when add_items places it.
    for (const auto& child : element->children())
        TRY_STATUS(menu_error(menus::check_accelerators(*child)));
    auto handlers = builder.handlers();
    if (handler)
        handlers.emplace_back(element->id(), *handler);
    auto answer = TRY(register_element(*webview_table, element));
    // Handlers come last and can still be refused; the rid just taken, first in the answer, is
    // then closed again, so no entry stays behind that the page was never told of.
    if (auto registered = register_handlers(call, handlers); !registered.ok()) {
        (void)webview_table->close(answer[0].get<handles::ResourceId>());
        return registered;
    }
    call.resolver.resolve(std::move(answer));
    return {};
}

Status MenuFamily::create_default(calls::Call& call) {
    menus::DefaultMenuFacts facts{m_facts.package_name, m_facts.version, m_facts.app_name, m_facts.copyright,
                                  m_facts.publisher};
    auto menu = menus::build_default_menu(m_ids, facts);
    call.resolver.resolve(TRY(register_element(*table(call), std::move(menu))));
    return {};
}

Status MenuFamily::add_items(calls::Call& call, const MenuElement::Ptr& menu,
                             std::optional<std::size_t> position, bool front) {
    calls::ArgumentReader args(call);
    auto descriptions = TRY(args.required("items", read_item_descriptions));
    MenuBuilder builder(m_ids, *table(call), m_facts.app_name);
    auto elements = TRY(builder.build_all(descriptions));
    // Every element made here goes into a menu at once.
    for (const auto& element : elements)
        TRY_STATUS(menu_error(menus::check_accelerators(*element)));
    // With three children, append gives 3, prepend gives 0 and insert at 1 gives 1; a given
    // position wins over front.
    std::size_t at = position ? *position : front ? 0 : menu->children().size();
    // The list as it would be after the insert; the menu keeps its old children until the checks
    // are done.
    auto children = menu->children_with(at, elements);
    // A menu inside itself would never end when shown; every menu on screen must stay showable.
    TRY_STATUS(menu_error(menus::check_tree_shape(*menu, menus::PendingChildren{menu.get(), &children})));
    TRY_STATUS(menu_error(m_installed.check_change(*menu, children)));
    // The last step that can refuse, so it comes right before the insert: a failed check leaves no
    // handlers behind, and no item goes in whose handler was refused.
    TRY_STATUS(register_handlers(call, builder.handlers()));
    menu->insert(at, elements);
    call.resolver.resolve(Json());
    return {};
}

Status MenuFamily::remove(calls::Call& call, const MenuElement::Ptr& menu) {
    calls::ArgumentReader args(call);
    auto ref = TRY(args.required("item", read_element_ref));
    // The child is found by its own rid and kind, like the menu before it; being in the table does
    // not make it a child of this menu, so the removal can still fail.
    auto child = TRY(find_element(*table(call), ref));
    auto removed = menu->remove(*child);
    if (!removed.ok())
        return Error::invalid("menu error: " + removed.error().message);
    call.resolver.resolve(Json());
    return {};
}

Status MenuFamily::remove_at(calls::Call& call, const MenuElement::Ptr& menu) {
    calls::ArgumentReader args(call);
    auto position = TRY(args.required("position", json::read_u64));
    auto removed = menu->remove_at(std::size_t(position));
    // Nothing at that position is no error: the answer is null.
    if (!removed) {
        call.resolver.resolve(Json());
        return {};
    }
    // The removed element is entered in the table, so the page can put it into another menu.
    call.resolver.resolve(TRY(register_element(*table(call), std::move(removed))));
    return {};
}

// Each child under a fresh rid, every time.
Status MenuFamily::items(calls::Call& call, const MenuElement::Ptr& menu) {
    call.resolver.resolve(TRY(register_elements(*table(call), menu->children())));
    return {};
}

Status MenuFamily::get(calls::Call& call, const MenuElement::Ptr& menu) {
    calls::ArgumentReader args(call);
    auto id = TRY(args.required("id", json::read_string));
    auto child = menu->child_with_id(id);
    // An id without a child answers null.
    call.resolver.resolve(child ? TRY(register_element(*table(call), std::move(child), true)) : Json());
    return {};
}

Status MenuFamily::set_icon(calls::Call& call, const MenuElement::Ptr& element) {
    calls::ArgumentReader args(call);
    auto icon = TRY(args.optional("icon", read_icon));
    // An absent icon leaves this empty, which clears the element's icon; a bad handle fails before
    // the old one is touched.
    std::optional<menus::MenuIcon> resolved;
    if (icon)
        resolved = TRY(resolve_icon(*icon, *table(call)));
    element->set_icon(std::move(resolved));
    call.resolver.resolve(Json());
    return {};
}

// An absent or unparsable accelerator removes it; a key no native item carries is refused while
// the item sits in a menu.
Status MenuFamily::set_accelerator(calls::Call& call, const MenuElement::Ptr& element) {
    calls::ArgumentReader args(call);
    auto text = TRY(args.optional("accelerator", json::read_string));
    auto accelerator = text ? menus::item_accelerator(*text) : std::nullopt;
    // An element in no menu may keep such a key for now; check_accelerators refuses it when
    // add_items places it.
    if (accelerator && element->placed())
        TRY_STATUS(menu_error(menus::check_key_equivalent(accelerator->key)));
    element->set_accelerator(accelerator);
    call.resolver.resolve(Json());
    return {};
}

Result<native::WindowId> MenuFamily::target_window(const calls::Call& call) {
    calls::ArgumentReader args(call);
    auto label = TRY(args.optional("window", json::read_string));
    std::optional<native::WindowId> window;
    // A label that names no window ends as not found; it does not fall back to the caller's own
    // window.
    if (label)
        window = m_windows.window_by_label(*label);
    else if (auto webview = m_windows.webview(call.caller.webview))
        window = webview->window;
    if (!window)
        return Error::not_found("window not found");
    return *window;
}

// "at" is in the window's coordinates; physical pixels go through the window's scale.
Status MenuFamily::popup(calls::Call& call, const MenuElement::Ptr& menu) {
    auto window = TRY(target_window(call));
    calls::ArgumentReader args(call);
    auto at = TRY(args.optional("at", read_position));
    std::optional<native::LogicalPoint> point;
    if (at) {
        auto view = m_windows.window(window);
        // A window without a reported scale counts as 1, which also keeps the division off zero.
        // At scale 2 the physical point (200, 100) becomes (100, 50); a logical point passes
        // unchanged.
        double scale =
            view && view->reported.geometry.scale_factor > 0 ? view->reported.geometry.scale_factor : 1;
        point = std::visit(Overloaded{[&](const windows::PhysicalPosition& p) {
                                          return native::LogicalPoint{p.x / scale, p.y / scale};
                                      },
                                      [](const native::LogicalPoint& p) { return p; }},
                           *at);
    }
    TRY_STATUS(menu_error(m_installed.popup(window, menu, point)));
    call.resolver.resolve(Json());
    return {};
}

Status MenuFamily::set_as_app_menu(calls::Call& call, const MenuElement::Ptr& menu) {
    auto previous = TRY(menu_error(m_installed.set_app_menu(menu)));
    // The replaced menu is entered in the calling web view's table, whichever page installed it;
    // the answer is null when there was none.
    call.resolver.resolve(previous ? TRY(register_element(*table(call), std::move(previous))) : Json());
    return {};
}

Status MenuFamily::set_as_window_menu(calls::Call& call, const MenuElement::Ptr& menu) {
    // The window is the one the "window" argument names or else the caller's own; the replaced
    // menu is handed back as in set_as_app_menu.
    auto window = TRY(target_window(call));
    auto previous = TRY(menu_error(m_installed.set_window_menu(window, menu)));
    call.resolver.resolve(previous ? TRY(register_element(*table(call), std::move(previous))) : Json());
    return {};
}

} // namespace corvanta::commands
