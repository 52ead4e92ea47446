/*
 * Plays the user on an X display by running xdotool through the shell, and asks a window to close
 * with a message sent through Xlib. Windows are found by their title, quoted for the shell and
 * anchored at both ends so that a longer title does not match. Failures come back as false, not as
 * exceptions. The window manager's process id is the one thing that changes and is kept between
 * calls, so starting and ending it belong together.
 */
#include "suite/x11_input.hpp"

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>
#include <utility>

namespace corvanta::native::conformance::x11 {
namespace {

// Blocks until the command has ended, and is true only for exit status 0. The shell interprets the
// text, so titles and other free text must pass through quoted first.
bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Nothing can be escaped inside single quotes, so a quote in the text ends the string, adds an
// escaped quote and opens a new string: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

} // namespace

std::string key_name(const Accelerator& keys, Command command) {
    static const std::map<char, const char*> punctuation = {
        {'+', "plus"},        {'-', "minus"},        {'=', "equal"},      {',', "comma"},
        {'.', "period"},      {'/', "slash"},        {';', "semicolon"},  {'\'', "apostrophe"},
        {'[', "bracketleft"}, {']', "bracketright"}, {'\\', "backslash"}, {'`', "grave"},
    };
    std::string name;
    if (keys.modifiers & kModControl)
        name += "ctrl+";
    // With Command::Alt the two modifiers trade places, so they stay distinct: kModSuper with a
    // comma gives "alt+comma" there and "super+comma" otherwise.
    if (keys.modifiers & kModAlt)
        name += command == Command::Alt ? "super+" : "alt+";
    if (keys.modifiers & kModSuper)
        name += command == Command::Alt ? "alt+" : "super+";
    if (keys.modifiers & kModShift)
        name += "shift+";
    auto code = std::uint32_t(keys.key);
    // Relies on F1 to F24 having consecutive codes: F1 + 4 gives "F5".
    if (code >= std::uint32_t(KeyCode::F1) && code <= std::uint32_t(KeyCode::F24))
        return name + "F" + std::to_string(code - std::uint32_t(KeyCode::F1) + 1);
    switch (keys.key) {
    case KeyCode::Enter:
        return name + "Return";
    case KeyCode::Escape:
        return name + "Escape";
    case KeyCode::Tab:
        return name + "Tab";
    case KeyCode::Space:
        return name + "space";
    default:
        break;
    }
    char c = char(code);
    if (auto it = punctuation.find(c); it != punctuation.end())
        return name + it->second;
    // Lower case, because xdotool adds Shift by itself for a capital letter; Shift is to come from
    // the modifiers alone. The cast is needed as tolower is undefined for negative values.
    return name + char(std::tolower(static_cast<unsigned char>(c)));
}

// The search waits for the window to appear. The keys are sent only if focusing succeeded, so they
// do not land in another window.
bool press(const std::string& window_title, const Accelerator& keys, Command command) {
    return run("xdotool search --sync --onlyvisible --name " + quoted("^" + window_title + "$") +
               " windowfocus --sync") &&
           run("xdotool key --clearmodifiers " + key_name(keys, command));
}

bool key(const std::string& name) {
    return run("xdotool key " + quoted(name));
}

bool click(LogicalPoint at) {
    // Fractions are cut off: 100.7 becomes 100. The click follows in the same command, once the
    // pointer has arrived.
    return run("xdotool mousemove --sync " + std::to_string(int(at.x)) + " " + std::to_string(int(at.y)) +
               " click 1");
}

bool right_click(LogicalPoint at) {
    return run("xdotool mousemove --sync " + std::to_string(int(at.x)) + " " + std::to_string(int(at.y)) +
               " click 3");
}

// Needs the window's id, not just success, so it reads the output of the search itself instead of
// using run.
bool ask_close(const std::string& window_title) {
    std::string command =
        "xdotool search --onlyvisible --name " + quoted("^" + window_title + "$") + " 2>/dev/null";
    FILE* found = popen(command.c_str(), "r");
    if (!found)
        return false;
    unsigned long id = 0;
    // Takes the first id if several windows match; with no match there is nothing to read, and the
    // function returns false without opening the display.
    bool read = std::fscanf(found, "%lu", &id) == 1;
    pclose(found);
    Display* display = read ? XOpenDisplay(nullptr) : nullptr;
    if (!display)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(id);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the X server delivers the event to the client that created the
    // window. True means that the message was sent, not that the window reacted.
    bool sent = XSendEvent(display, Window(id), False, NoEventMask, &event) != 0;
    XFlush(display);
    XCloseDisplay(display);
    return sent;
}

// Does not wait: it answers for this moment, so a caller expecting a change has to poll.
bool shows_window(const std::string& window_title) {
    return run("xdotool search --onlyvisible --name " + quoted("^" + window_title + "$"));
}

bool window_manager(bool on) {
    static pid_t started = 0;
    if (!on) {
        // Only a window manager started here is ended; with none started there is nothing to do.
        if (started == 0)
            return true;
        kill(started, SIGTERM);
        // Collects the ended process and resets the id, so that a later call can start a new one.
        waitpid(std::exchange(started, 0), nullptr, 0);
        return true;
    }
    if (started != 0)
        return true;
    started = fork();
    if (started == 0) {
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        // Reached only if openbox could not be executed. _exit keeps the child from running the
        // exit handlers and flushing the output buffers it shares with the test process.
        _exit(127);
    }
    // Ready once it names its supporting window on the root window, which it does after taking
    // over new windows.
    for (int i = 0; i < 300; ++i) {
        if (run("xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id #'"))
            return true;
        // Notices a window manager that has already ended, for example because openbox is not
        // installed, instead of polling through all 300 rounds of 50 ms.
        if (waitpid(started, nullptr, WNOHANG) == started) {
            started = 0;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace corvanta::native::conformance::x11
