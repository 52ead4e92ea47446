#pragma once
// Makes a window and its web view from a window entry, through the backend, and records both in
// the window model. What pages receive (their scripts, the "created" events) comes from hooks, so
// the shell does not depend on the bridge that fills them.

#include <functional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "config/configuration.hpp"
#include "config/default_icon.hpp"
#include "config/window_entry.hpp"
#include "native/backend.hpp"
#include "windows/window_model.hpp"

namespace corvanta::windows {

class WindowCreator {
  public:
    // Every document-start script of the new web view.
    using PageScripts = std::function<Result<std::vector<native::UserScript>>(const config::WindowEntry&)>;
    // The window and its web view exist and are recorded, both under `label`.
    using Created = std::function<void(native::WindowId, const std::string& label)>;
    // The menu bar a new window shows from the start, given its id and title.
    using MenuBar = std::function<std::optional<native::MenuElement>(native::WindowId, const std::string&)>;

    // `config` must outlive the creator.
    WindowCreator(native::Backend& backend, WindowModel& windows, const config::ConfigurationRecord& config,
                  config::IconData default_icon)
        : m_backend(backend), m_windows(windows), m_config(config),
          m_default_icon(checked_icon(default_icon)) {}

    void set_page_scripts(PageScripts scripts) { m_page_scripts = std::move(scripts); }
    void set_created(Created created) { m_created = std::move(created); }
    void set_menu_bar(MenuBar menu_bar) { m_menu_bar = std::move(menu_bar); }
    // Test builds copy every page's console to standard output for their logs.
    void set_page_console_echo(bool echo) { m_echo_page_console = echo; }

    // Main thread.
    Status create_window(const config::WindowEntry& entry);

  private:
    native::Backend& m_backend;
    WindowModel& m_windows;
    const config::ConfigurationRecord& m_config;
    static native::IconView checked_icon(const config::IconData& icon);

    native::IconView m_default_icon; // none when the built-in pixels do not add up
    PageScripts m_page_scripts;
    Created m_created;
    MenuBar m_menu_bar;
    bool m_echo_page_console = false;
};

} // namespace corvanta::windows
