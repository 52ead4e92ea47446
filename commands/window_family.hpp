#pragma once
// The "window" family: pages query and change native windows. Every command but "create" and
// "get_all_windows" names its window by "label" (absent or empty: the caller's own), read before
// the other arguments, the window looked up after them. Setters answer once their change is
// handed to the backend; queries answer from the window model where the core set the value and
// from the window system's snapshot where only it knows.

#include <functional>
#include <optional>
#include <string>

#include "calls/arguments.hpp"
#include "calls/command_family.hpp"
#include "config/window_entry.hpp"
#include "handles/resource_tables.hpp"
#include "native/backend.hpp"
#include "windows/window_model.hpp"
#include "windows/window_properties.hpp"

namespace corvanta::commands {

class WindowFamily final : public calls::CommandFamily {
  public:
    // What only the application does, on the main thread.
    struct Host {
        // Builds a window and its web view from an entry, as start-up does.
        std::function<Status(const config::WindowEntry&)> create;
        // The close request a click on the window's close button makes: listeners may keep it.
        std::function<void(native::WindowId)> request_close;
        // The window shows a new title: lists of the open windows follow it.
        std::function<void(native::WindowId, const std::string&)> retitled;
    };

    WindowFamily(native::Backend& backend, windows::WindowModel& windows, handles::ResourceTables& resources,
                 Host host, std::string page_script);

    std::string_view name() const override { return "window"; }
    std::string page_script() const override { return m_page_script; }
    const calls::CommandTable& commands() const override { return m_commands; }

  private:
    using Query = std::function<Result<Json>(native::WindowId)>;
    using Change = std::function<void(native::WindowId)>;
    // What a setter writes into the window's settings; what it sends follows from the difference.
    using Write = std::function<void(windows::WindowSettings&)>;
    // Reads a command's arguments after "label": what to ask, write or do once the window is known.
    using ReadQuery = std::function<Result<Query>(const calls::ArgumentReader&)>;
    using ReadWrite = std::function<Result<Write>(const calls::ArgumentReader&)>;
    using ReadChange = std::function<Result<Change>(const calls::ArgumentReader&)>;
    using Row = calls::CommandTable::Row;

    // The window a call acts on, looked up now.
    Result<native::WindowId> target(const calls::Call& call, const std::optional<std::string>& label) const;
    Status run_query(calls::Call& call, const ReadQuery& read);
    Status run_change(calls::Call& call, const ReadChange& read);
    Status answer_then(const Change& change, calls::Call& call);

    Row query(std::string name, Query query);
    Row query(std::string name, ReadQuery read);
    // {command, argument reader, settings writer}.
    Row setter(std::string name, ReadWrite read, windows::AskAgain again = windows::AskAgain::Nothing);
    Row setter(std::string name, Write write, windows::AskAgain again = windows::AskAgain::Nothing);
    // What a window is asked to do rather than to be: no settings change.
    Row action(std::string name, ReadChange read);
    Row action(std::string name, Change change);

    std::vector<Row> query_rows();
    std::vector<Row> state_rows();
    std::vector<Row> geometry_rows();
    std::vector<Row> appearance_rows();
    std::vector<Row> pointer_rows();
    std::vector<Row> lifecycle_rows();

    std::optional<native::WindowSnapshot> snapshot(native::WindowId id) const;
    double scale_of(native::WindowId id) const;
    // Records the desired settings and sends what changed; nothing when the window is gone.
    void update(native::WindowId id, const Write& write,
                windows::AskAgain again = windows::AskAgain::Nothing);
    void act(native::WindowId id, const native::WindowAction& action);

    native::Backend& m_backend;
    windows::WindowModel& m_windows;
    handles::ResourceTables& m_resources;
    Host m_host;
    std::string m_page_script;
    calls::CommandTable m_commands;
};

} // namespace corvanta::commands
