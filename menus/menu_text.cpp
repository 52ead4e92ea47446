/*
 * Removes mnemonic markers from a menu text in one pass over its bytes.
 */
#include "menus/menu_text.hpp"

namespace corvanta::menus {

std::string strip_mnemonics(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out.push_back(text[i]);
            continue;
        }
        // "&&&" gives "&": the pair yields one, and the trailing marker is dropped.
        if (i + 1 < text.size() && text[i + 1] == '&') {
            out.push_back('&');
            ++i;
        }
    }
    return out;
}

} // namespace corvanta::menus
