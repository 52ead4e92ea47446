#pragma once
// What a test page does, in terms every engine under test can stage: the GTK harness writes it as
// HTML and script; the AppKit harness's WebKit stand-in acts it out. Pages are served on the
// "nuvet" scheme by the recorder; calls go to the "ipc" scheme.

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "native/webview.hpp"

namespace corvanta::native::conformance {

// A request the page sends on the "ipc" scheme once loaded. Byte i of its body is i % modulus.
// When it settles the page posts "<path>|<status>|<Nuvet-Response header>|<body text>", or
// "<path>|failed" when the request failed.
struct PageFetch {
    std::string path;
    std::string method = "POST";
    std::vector<Header> headers = {};
    std::size_t body_bytes = 0;
    int modulus = 251;
};

struct Page {
    // Call messages (with the run's key) the main frame posts once loaded.
    std::vector<std::string> posts = {};
    // Iframes at these addresses, each a page served by the recorder too.
    std::vector<std::string> frames = {};
    std::vector<PageFetch> fetches = {};
    // A link across the whole page that opens this address in a new window when clicked.
    std::string new_window_link = {};
};

// What a script evaluated in a page does.
namespace script {
struct Post { // posts a call message with the run's key
    std::string text;
};
struct Navigate { // the page moves itself to another address
    std::string url;
};
struct Throw { // throws an error whose message holds the text
    std::string message;
};
struct Flag { // ends in a boolean value
    bool value = true;
};
struct Number {}; // ends in a number, not a boolean
struct Back {};   // one step back in the page's history
// Asks for something that needs the shell's consent (Harness::permission_kind), then posts
// "permission:granted" or "permission:denied".
struct AskPermission {};
// Saves `url` through a link whose download attribute names the file `name` (clicked by script).
struct Download {
    std::string url;
    std::string name;
};
} // namespace script
using Script = std::variant<script::Post, script::Navigate, script::Throw, script::Flag, script::Number,
                            script::Back, script::AskPermission, script::Download>;

} // namespace corvanta::native::conformance
