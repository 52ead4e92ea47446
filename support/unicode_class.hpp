#pragma once
// Character classes the shell needs for names it accepts (window labels, event names).

namespace corvanta {

// Letters and numbers of the Unicode general categories L* and N*, ASCII included. Combining
// marks are not letters here, even those Unicode lists as Other_Alphabetic.
bool is_alphanumeric(char32_t code_point);

} // namespace corvanta
