/*
 * Matches a whole text against a glob pattern by decoding both to code points and walking them
 * with one index each. Only the latest star is remembered: on a mismatch the walk goes back to it
 * and lets it take one character more, so no recursion is needed. Compiling just stores the
 * pattern, which is decoded again for each match, and an unterminated class is settled during
 * matching instead of being reported.
 */
#include "support/glob.hpp"

#include <cstdint>
#include <vector>

namespace corvanta {
namespace {

// Code points, so `?` takes one character of a non-ASCII label, not one byte.
std::vector<char32_t> decode_utf8(std::string_view s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many bytes follow: 0xC3 >> 5 is 6, so one follows, while a stray
        // continuation byte gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        bool bad = false;
        for (int k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                bad = true;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the lead byte is replaced, so decoding resumes at the very next byte.
        if (bad) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// Returns the index just past the class, or npos-like 0 when the class is unterminated.
std::size_t match_class(const std::vector<char32_t>& p, std::size_t i, char32_t c, bool& matched) {
    std::size_t j = i + 1;
    bool negate = j < p.size() && (p[j] == '!' || p[j] == '^');
    if (negate)
        ++j;
    bool hit = false;
    bool first = true;
    // A closing bracket in first place is an ordinary member, so []a] holds ] and a.
    while (j < p.size() && (first || p[j] != ']')) {
        first = false;
        char32_t lo = p[j];
        if (lo == '\\' && j + 1 < p.size())
            lo = p[++j];
        char32_t hi = lo;
        if (j + 2 < p.size() && p[j + 1] == '-' && p[j + 2] != ']') {
            hi = p[j + 2];
            // An escaped range end moves j one further, so the j += 2 below still lands on the end
            // character.
            if (hi == '\\' && j + 3 < p.size())
                hi = p[++j + 2];
            j += 2;
        }
        if (lo <= c && c <= hi)
            hit = true;
        ++j;
    }
    if (j >= p.size())
        return 0;
    matched = hit != negate;
    return j + 1;
}

bool match(const std::vector<char32_t>& p, const std::vector<char32_t>& t) {
    std::size_t pi = 0, ti = 0;
    std::size_t star_p = SIZE_MAX, star_t = 0;
    while (ti < t.size()) {
        if (pi < p.size()) {
            char32_t pc = p[pi];
            if (pc == '*') {
                star_p = ++pi;
                star_t = ti;
                continue;
            }
            if (pc == '?') {
                ++pi;
                ++ti;
                continue;
            }
            if (pc == '[') {
                bool matched = false;
                std::size_t next = match_class(p, pi, t[ti], matched);
                if (next != 0) {
                    if (matched) {
                        pi = next;
                        ++ti;
                        continue;
                    }
                } else if (t[ti] == '[') { // unterminated: a literal bracket
                    ++pi;
                    ++ti;
                    continue;
                }
            } else {
                if (pc == '\\' && pi + 1 < p.size())
                    pc = p[pi + 1];
                if (pc == t[ti]) {
                    // pc may now hold the escaped character, so the pattern itself tells whether
                    // two places were used.
                    pi += p[pi] == '\\' && pi + 1 < p.size() ? 2 : 1;
                    ++ti;
                    continue;
                }
            }
        }
        if (star_p == SIZE_MAX)
            return false;
        // Retries from the star with one more character given to it: for *ab against aab, the
        // first try fails at the second a, and the next starts there and matches.
        pi = star_p;
        ti = ++star_t;
    }
    // Trailing stars may match nothing; anything else left over means the text ended too early.
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

} // namespace

Result<GlobPattern> GlobPattern::compile(std::string_view pattern) {
    return GlobPattern(std::string(pattern));
}

bool GlobPattern::matches(std::string_view text) const {
    return match(decode_utf8(m_pattern), decode_utf8(text));
}

} // namespace corvanta
