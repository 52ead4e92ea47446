#pragma once
// Menu texts as stored and shown: mnemonic markers removed ("&&" is a literal "&", any other "&"
// is dropped), so "C&lose Window" is "Close Window" and "Save && Exit" is "Save & Exit".

#include <string>
#include <string_view>

namespace corvanta::menus {

std::string strip_mnemonics(std::string_view text);

} // namespace corvanta::menus
