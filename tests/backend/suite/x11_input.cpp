#include "suite/x11_input.hpp"

#include <cctype>
#include <cstdlib>
#include <map>

namespace corvanta::native::conformance::x11 {
namespace {

bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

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
    if (keys.modifiers & kModAlt)
        name += command == Command::Alt ? "super+" : "alt+";
    if (keys.modifiers & kModSuper)
        name += command == Command::Alt ? "alt+" : "super+";
    if (keys.modifiers & kModShift)
        name += "shift+";
    auto code = std::uint32_t(keys.key);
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
    return name + char(std::tolower(static_cast<unsigned char>(c)));
}

bool press(const std::string& window_title, const Accelerator& keys, Command command) {
    return run("xdotool search --sync --onlyvisible --name " + quoted("^" + window_title + "$") +
               " windowfocus --sync") &&
           run("xdotool key --clearmodifiers " + key_name(keys, command));
}

bool click(LogicalPoint at) {
    return run("xdotool mousemove --sync " + std::to_string(int(at.x)) + " " + std::to_string(int(at.y)) +
               " click 1");
}

} // namespace corvanta::native::conformance::x11
