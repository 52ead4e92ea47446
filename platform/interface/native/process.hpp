#pragma once
// Facts fixed for the whole run, given to the backend once at init.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "native/menu.hpp"

namespace corvanta::native {

// A URL scheme whose requests the core answers (fact::SchemeRequested).
struct CustomScheme {
    std::string name;
    bool secure = false;       // an https page may load it without mixed-content blocking
    bool cors_enabled = false; // fetch() from another origin may reach it
};

struct ProcessSpec {
    std::vector<CustomScheme> schemes;
    // The name pages post call messages under (window.webkit.messageHandlers.<name>).
    std::string message_handler_name;
    // Where website data (cookies, storage) and caches persist for web views that keep them.
    std::string data_directory;
    std::string cache_directory;
    // Lets a backend refuse a call message whose key is wrong before it reaches this process.
    std::string invoke_key;
    // The largest call message or request body accepted; a larger one is refused unread.
    std::size_t max_message_bytes = 0;
    // How long the end of the program may wait for the web engine to write what pages stored.
    std::chrono::milliseconds shut_down_limit{0};
    // Test builds keep the platform libraries' warnings for failure logs; the product drops them.
    bool keep_platform_diagnostics = false;
    // Test builds print every menu they show (items, states, places on screen) to standard
    // output, one line each, so that end-to-end tests can read and click them.
    bool describe_menus = false;
    // The order in which a window's keys reach its page and its menu bar.
    MenuKeyOrder menu_keys = MenuKeyOrder::Platform;
    // The name the program runs under where the platform keeps none of its own for it (Linux:
    // the desktop entry's Name). Where it keeps one (a macOS bundle's), that one is reported.
    std::string application_name;
};

// What the platform says of the running program, answered by init.
struct ProcessFacts {
    // The program's name as the platform shows it to people (its localized name); empty when the
    // platform knows none.
    std::string application_name;
};

} // namespace corvanta::native
