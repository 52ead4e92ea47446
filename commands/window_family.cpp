/*
 * Answers page calls about windows. The builders query, setter and action turn a function into a
 * table row, and run_query or run_change serves that row's calls: label first, then the other
 * arguments, then the window, so a refused argument changes nothing. Setters end in update, which
 * edits the desired settings in the window model and sends the backend what differs. Closing and
 * destroying go through answer_then instead, which answers before it acts. Rows keep a pointer to
 * the family, so it must stay where it was built.
 */
#include "commands/window_family.hpp"

#include <functional>

#include "config/window_entry_reader.hpp"
#include "windows/units.hpp"

namespace corvanta::commands {
namespace {

Error window_not_found() {
    return Error::not_found("window not found");
}

Result<std::optional<std::string>> read_label(const calls::ArgumentReader& args) {
    return args.optional<std::string>("label", json::read_string);
}

// The rows are copied, not moved, because an initializer_list gives only const access to its
// elements.
std::vector<calls::CommandTable::Row>
joined(std::initializer_list<std::vector<calls::CommandTable::Row>> parts) {
    std::vector<calls::CommandTable::Row> rows;
    for (const auto& part : parts)
        rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

} // namespace

// The row methods run while the family is still being built, so they should only keep `this` for
// later calls and not use members yet.
WindowFamily::WindowFamily(native::Backend& backend, windows::WindowModel& windows,
                           handles::ResourceTables& resources, Host host, std::string page_script)
    : m_backend(backend), m_windows(windows), m_resources(resources), m_host(std::move(host)),
      m_page_script(std::move(page_script)),
      m_commands(joined({lifecycle_rows(), query_rows(), state_rows(), geometry_rows(), appearance_rows(),
                         pointer_rows()})) {}

Result<native::WindowId> WindowFamily::target(const calls::Call& call,
                                              const std::optional<std::string>& label) const {
    // An empty label counts as none. The caller's window label is fetched only to learn whether
    // the model still knows that window; its text is not used.
    if (!label || label->empty()) {
        if (m_windows.window_label(call.caller.window))
            return call.caller.window;
        return window_not_found();
    }
    if (auto id = m_windows.window_by_label(*label))
        return *id;
    return window_not_found();
}

Status WindowFamily::run_query(calls::Call& call, const ReadQuery& read) {
    calls::ArgumentReader args(call);
    auto label = TRY(read_label(args));
    Query query = TRY(read(args));
    auto id = TRY(target(call, label));
    // A failing query returns before resolve is called, so its error is the only outcome of the
    // call.
    call.resolver.resolve(TRY(query(id)));
    return {};
}

Status WindowFamily::run_change(calls::Call& call, const ReadChange& read) {
    calls::ArgumentReader args(call);
    auto label = TRY(read_label(args));
    Change change = TRY(read(args));
    auto id = TRY(target(call, label));
    // A change returns nothing, so the page is answered null once it has run; whatever can be
    // refused has to be refused while reading the arguments.
    change(id);
    call.resolver.resolve(Json());
    return {};
}

WindowFamily::Row WindowFamily::query(std::string name, Query query) {
    // `this->` is needed because the parameter hides the method of the same name. The wrapper
    // reads no arguments and returns a copy of the query, as one row serves many calls.
    return this->query(
        std::move(name),
        [query = std::move(query)](const calls::ArgumentReader&) -> Result<Query> { return query; });
}

// The answer goes first, while the calling page may still be there to take it.
Status WindowFamily::answer_then(const Change& change, calls::Call& call) {
    calls::ArgumentReader args(call);
    auto id = TRY(target(call, TRY(read_label(args))));
    call.resolver.resolve(Json());
    change(id);
    return {};
}

// Bound rather than wrapped: a setter is the most frequent call, and its path stays short.
WindowFamily::Row WindowFamily::query(std::string name, ReadQuery read) {
    return {std::move(name),
            std::bind(&WindowFamily::run_query, this, std::placeholders::_1, std::move(read))};
}

WindowFamily::Row WindowFamily::setter(std::string name, ReadWrite read, windows::AskAgain again) {
    // Works in two stages: the arguments give a Write, and the window id found afterwards gives it
    // something to work on. The Write is moved into the Change because the Change runs after this
    // lambda has returned.
    return action(std::move(name),
                  [this, read = std::move(read), again](const calls::ArgumentReader& args) -> Result<Change> {
                      Write write = TRY(read(args));
                      return Change([this, write = std::move(write), again](native::WindowId id) {
                          update(id, write, again);
                      });
                  });
}

WindowFamily::Row WindowFamily::setter(std::string name, Write write, windows::AskAgain again) {
    return setter(
        std::move(name),
        [write = std::move(write)](const calls::ArgumentReader&) -> Result<Write> { return write; }, again);
}

WindowFamily::Row WindowFamily::action(std::string name, ReadChange read) {
    return {std::move(name),
            std::bind(&WindowFamily::run_change, this, std::placeholders::_1, std::move(read))};
}

WindowFamily::Row WindowFamily::action(std::string name, Change change) {
    return action(
        std::move(name),
        [change = std::move(change)](const calls::ArgumentReader&) -> Result<Change> { return change; });
}

std::vector<WindowFamily::Row> WindowFamily::lifecycle_rows() {
    return {
        // Built exactly as start-up builds its windows; label rules and duplicates are checked there.
        {"create",
         [this](calls::Call& call) -> Status {
             calls::ArgumentReader args(call);
             auto entry = TRY(args.required<config::WindowEntry>("options", config::read_window_entry));
             TRY_STATUS(m_host.create(entry));
             call.resolver.resolve(Json());
             return {};
         }},
        {"get_all_windows",
         [this](calls::Call& call) -> Status {
             call.resolver.resolve(Json(m_windows.window_labels()));
             return {};
         }},
        // A close request as the window system makes one: the page's listeners may keep the window.
        // Both on a later turn: the calling page's web view may be the one that goes.
        {"close", std::bind_front(&WindowFamily::answer_then, this, Change([this](native::WindowId id) {
             m_host.request_close(id);
         })),
         calls::Runs::Later},
        {"destroy", std::bind_front(&WindowFamily::answer_then, this, Change([this](native::WindowId id) {
             act(id, native::window_action::Destroy{});
         })),
         calls::Runs::Later},
    };
}

std::optional<native::WindowSnapshot> WindowFamily::snapshot(native::WindowId id) const {
    return m_backend.window_snapshot(id);
}

double WindowFamily::scale_of(native::WindowId id) const {
    // The backend's current snapshot is preferred, then the scale last reported to the model. A
    // window that neither of them has gets 1, so callers need no failure path.
    if (auto taken = snapshot(id))
        return taken->geometry.scale_factor;
    if (auto view = m_windows.window(id))
        return view->reported.geometry.scale_factor;
    return 1;
}

// Enabling and the theme are no window properties: a disabled window is an action on it, and the
// theme is the application's appearance.
void WindowFamily::update(native::WindowId id, const Write& write, windows::AskAgain again) {
    // Filled inside the callback, just ahead of the write, so the comparisons below see exactly
    // what this one write changed.
    windows::WindowSettings before;
    auto after = m_windows.update_desired(id, [&](windows::WindowSettings& s) {
        before = s;
        write(s);
    });
    // With no settings returned there is nothing to compare, so the backend is told nothing. The
    // caller is not told either: run_change still answers null.
    if (!after)
        return;
    windows::PropertyContext context{windows::usable_scale(scale_of(id)), {}};
    for (const auto& property : windows::changed_properties(before, *after, context, again))
        m_backend.change_window(id, property);
    // Sent only on a real change: enabling a window whose settings already say enabled sends no
    // action.
    if (before.enabled != after->enabled)
        act(id, native::window_action::Enable{after->enabled});
    // The host may leave `retitled` unset, so it is tested before the call. It runs after the
    // changed properties have gone to the backend.
    if (before.title != after->title && m_host.retitled)
        m_host.retitled(id, after->title);
    // Writing the theme already held makes no difference in the settings, so `again` can have it
    // sent all the same.
    if (before.theme != after->theme || windows::asks_again(again, windows::AskAgain::Appearance))
        m_backend.set_appearance(after->theme);
}

void WindowFamily::act(native::WindowId id, const native::WindowAction& action) {
    m_backend.window_action(id, action);
}

} // namespace corvanta::commands
