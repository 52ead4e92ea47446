#include "commands/window_family.hpp"

#include "config/window_entry_reader.hpp"
#include "windows/units.hpp"

namespace corvanta::commands {
namespace {

// What a page hears when the loop that carries out its request has ended.
Error loop_closed() {
    return Error::runtime("runtime error: the event loop has been closed");
}

Error window_not_found() {
    return Error::not_found("window not found");
}

Result<std::optional<std::string>> read_label(const bridge::ArgumentReader& args) {
    return args.optional<std::string>("label", json::read_string);
}

std::vector<bridge::CommandTable::Row>
joined(std::initializer_list<std::vector<bridge::CommandTable::Row>> parts) {
    std::vector<bridge::CommandTable::Row> rows;
    for (const auto& part : parts)
        rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

} // namespace

WindowFamily::WindowFamily(native::Backend& backend, shell::WindowModel& windows, MainThread& main,
                           bridge::ResourceTables& resources, Host host, std::string page_script)
    : m_backend(backend), m_windows(windows), m_main(main), m_resources(resources), m_host(std::move(host)),
      m_page_script(std::move(page_script)),
      m_commands(joined({lifecycle_rows(), query_rows(), state_rows(), geometry_rows(), appearance_rows(),
                         pointer_rows()})) {}

Result<native::WindowId> WindowFamily::target(const bridge::Call& call,
                                              const std::optional<std::string>& label) const {
    if (!label || label->empty()) {
        if (m_windows.window_label(call.caller.window))
            return call.caller.window;
        return window_not_found();
    }
    if (auto id = m_windows.window_by_label(*label))
        return *id;
    return window_not_found();
}

// The lookup runs on the main thread with the query, so a window closing in between is a clean
// "window not found", never a half-answered query.
Status WindowFamily::run_query(bridge::Call& call, const ReadQuery& read) {
    bridge::ArgumentReader args(call);
    auto label = TRY(read_label(args));
    Query query = TRY(read(args));
    auto answered = m_main.call<Result<Json>>([&]() -> Result<Json> {
        auto id = TRY(target(call, label));
        return query(id);
    });
    if (!answered.ok())
        return answered.take_error();
    call.resolver.resolve(TRY(std::move(answered).value()));
    return {};
}

Status WindowFamily::run_change(bridge::Call& call, const ReadChange& read) {
    bridge::ArgumentReader args(call);
    auto label = TRY(read_label(args));
    Change change = TRY(read(args));
    auto id = TRY(target(call, label));
    if (!m_main.post([change = std::move(change), id] { change(id); }).ok())
        return loop_closed();
    call.resolver.resolve(Json());
    return {};
}

WindowFamily::Row WindowFamily::query(std::string name, Query query) {
    return this->query(
        std::move(name),
        [query = std::move(query)](const bridge::ArgumentReader&) -> Result<Query> { return query; });
}

WindowFamily::Row WindowFamily::query(std::string name, ReadQuery read) {
    return {std::move(name),
            [this, read = std::move(read)](bridge::Call& call) { return run_query(call, read); }};
}

WindowFamily::Row WindowFamily::setter(std::string name, ReadWrite read, shell::AskAgain again) {
    return action(
        std::move(name),
        [this, read = std::move(read), again](const bridge::ArgumentReader& args) -> Result<Change> {
            Write write = TRY(read(args));
            return Change(
                [this, write = std::move(write), again](native::WindowId id) { update(id, write, again); });
        });
}

WindowFamily::Row WindowFamily::setter(std::string name, Write write, shell::AskAgain again) {
    return setter(
        std::move(name),
        [write = std::move(write)](const bridge::ArgumentReader&) -> Result<Write> { return write; }, again);
}

WindowFamily::Row WindowFamily::action(std::string name, ReadChange read) {
    return {std::move(name),
            [this, read = std::move(read)](bridge::Call& call) { return run_change(call, read); }};
}

WindowFamily::Row WindowFamily::action(std::string name, Change change) {
    return action(
        std::move(name),
        [change = std::move(change)](const bridge::ArgumentReader&) -> Result<Change> { return change; });
}

std::vector<WindowFamily::Row> WindowFamily::lifecycle_rows() {
    return {
        // Built exactly as start-up builds its windows; label rules and duplicates are checked there.
        {"create",
         [this](bridge::Call& call) -> Status {
             bridge::ArgumentReader args(call);
             auto entry = TRY(args.required<config::WindowEntry>("options", config::read_window_entry));
             auto created = m_main.call<Status>([&] { return m_host.create(entry); });
             if (!created.ok())
                 return created.take_error();
             TRY_STATUS(std::move(created).value());
             call.resolver.resolve(Json());
             return {};
         }},
        {"get_all_windows",
         [this](bridge::Call& call) -> Status {
             auto labels =
                 m_main.call<std::vector<std::string>>([this] { return m_windows.window_labels(); });
             if (!labels.ok())
                 return labels.take_error();
             call.resolver.resolve(Json(std::move(labels).value()));
             return {};
         }},
        // A close request as the window system makes one: the page's listeners may keep the window.
        // Both on the loop's own turn: the calling page's web view may be the one that goes.
        action("close",
               [this](native::WindowId id) {
                   (void)m_main.post_queued([this, id] { m_host.request_close(id); });
               }),
        action("destroy",
               [this](native::WindowId id) {
                   (void)m_main.post_queued([this, id] { act(id, native::window_action::Destroy{}); });
               }),
    };
}

std::optional<native::WindowSnapshot> WindowFamily::snapshot(native::WindowId id) const {
    return m_backend.window_snapshot(id);
}

double WindowFamily::scale_of(native::WindowId id) const {
    if (auto taken = snapshot(id))
        return taken->geometry.scale_factor;
    if (auto view = m_windows.window(id))
        return view->reported.geometry.scale_factor;
    return 1;
}

// Enabling and the theme are no window properties: a disabled window is an action on it, and the
// theme is the application's appearance.
void WindowFamily::update(native::WindowId id, const Write& write, shell::AskAgain again) {
    shell::WindowSettings before;
    auto after = m_windows.update_desired(id, [&](shell::WindowSettings& s) {
        before = s;
        write(s);
    });
    if (!after)
        return;
    shell::PropertyContext context{shell::usable_scale(scale_of(id)), {}};
    for (const auto& property : shell::changed_properties(before, *after, context, again))
        m_backend.change_window(id, property);
    if (before.enabled != after->enabled)
        act(id, native::window_action::Enable{after->enabled});
    if (before.theme != after->theme || shell::asks_again(again, shell::AskAgain::Appearance))
        m_backend.set_appearance(after->theme);
}

void WindowFamily::act(native::WindowId id, const native::WindowAction& action) {
    m_backend.window_action(id, action);
}

} // namespace corvanta::commands
