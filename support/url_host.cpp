/*
 * Turns the host text of a URL into its serialized form and supplies the percent-encoding and
 * decoding helpers. parse_host picks the path: bracketed text goes to the IPv6 reader, opaque
 * hosts are checked and encoded byte by byte, and the rest is percent-decoded, lowercased and,
 * when its last label looks numeric, read as IPv4. Addresses are parsed to integers and written
 * out again, so different spellings of one address end as the same string. Nothing keeps state
 * between calls, and bad hosts come back as an error Result.
 */
#include "support/url_host.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "support/ascii.hpp"

namespace corvanta::url_detail {

namespace {

bool is_hex(char c) {
    return hex_digit_value(c).has_value();
}

int hex_value(char c) {
    return hex_digit_value(c).value_or(0);
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_forbidden_host_code_point(unsigned char c) {
    switch (c) {
    case 0x00:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
        return true;
    default:
        return false;
    }
}

// '%' is refused because the domain has been decoded once by now: "%2541" becomes "%41", which
// must not pass as a name. Opaque hosts use the narrower check above and keep their '%'.
bool is_forbidden_domain_code_point(unsigned char c) {
    return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

Error host_error(std::string_view input) {
    return Error::invalid("invalid host: " + std::string(input));
}

// Returns at least one part even for empty input, so callers may use back() unchecked. Empty
// labels are kept: "1.2." gives "1", "2" and "".
std::vector<std::string_view> split_dots(std::string_view s) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t dot = s.find('.', start);
        if (dot == std::string_view::npos) {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, dot - start));
        start = dot + 1;
    }
}

// Saturates above 2^32 so that overlong numbers still fail the range checks.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view s) {
    if (s.empty())
        return std::nullopt;
    int radix = 10;
    // The size test keeps a lone "0" decimal. "0x" with nothing after it leaves an empty digit
    // string and counts as 0.
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        radix = 16;
    } else if (s.size() >= 2 && s[0] == '0') {
        s.remove_prefix(1);
        radix = 8;
    }
    std::uint64_t value = 0;
    for (char c : s) {
        int digit;
        if (radix == 16 && is_hex(c))
            digit = hex_value(c);
        else if (radix == 10 && is_digit(c))
            digit = c - '0';
        else if (radix == 8 && c >= '0' && c <= '7')
            digit = c - '0';
        else
            return std::nullopt;
        value = value * radix + digit;
        // Capping at every step means the next multiplication, by 16 at most, starts from 2^33 or
        // less and cannot wrap, however many digits follow.
        if (value > (std::uint64_t(1) << 33))
            value = std::uint64_t(1) << 33;
    }
    return value;
}

// Decides between an IPv4 address and a domain from the last label alone, ignoring one trailing
// dot. Once this says yes, a failed IPv4 parse fails the host; there is no falling back to a
// domain.
bool ends_in_a_number(std::string_view domain) {
    auto parts = split_dots(domain);
    if (parts.back().empty()) {
        if (parts.size() == 1)
            return false;
        parts.pop_back();
    }
    std::string_view last = parts.back();
    if (!last.empty()) {
        bool all_digits = true;
        for (char c : last)
            all_digits = all_digits && is_digit(c);
        if (all_digits)
            return true;
    }
    return parse_ipv4_number(last).has_value();
}

std::string serialize_ipv4(std::uint32_t address) {
    std::string out;
    for (int i = 3; i >= 0; --i) {
        out += std::to_string((address >> (i * 8)) & 0xFF);
        if (i != 0)
            out += '.';
    }
    return out;
}

Result<std::string> parse_ipv4(std::string_view input) {
    auto parts = split_dots(input);
    if (parts.back().empty() && parts.size() > 1)
        parts.pop_back();
    if (parts.size() > 4)
        return host_error(input);
    std::vector<std::uint64_t> numbers;
    for (auto part : parts) {
        auto n = parse_ipv4_number(part);
        if (!n)
            return host_error(input);
        numbers.push_back(*n);
    }
    for (size_t i = 0; i + 1 < numbers.size(); ++i)
        if (numbers[i] > 255)
            return host_error(input);
    // The last number fills all the bytes the earlier ones leave. "192.168.257" has three numbers,
    // so the limit is 2^16, and 257 spreads over the low two bytes to give 192.168.1.1. A single
    // number may go up to 2^32 - 1.
    if (numbers.back() >= (std::uint64_t(1) << (8 * (5 - numbers.size()))))
        return host_error(input);
    std::uint64_t address = numbers.back();
    for (size_t i = 0; i + 1 < numbers.size(); ++i)
        address += numbers[i] << (8 * (3 - i));
    return serialize_ipv4(static_cast<std::uint32_t>(address));
}

using Ipv6 = std::array<std::uint16_t, 8>;

// Reads the dotted IPv4 tail of an IPv6 address into two pieces.
bool parse_ipv6_ipv4_tail(std::string_view in, size_t& p, Ipv6& address, int& piece) {
    int numbers_seen = 0;
    while (p < in.size()) {
        if (numbers_seen > 0) {
            if (in[p] == '.' && numbers_seen < 4)
                ++p;
            else
                return false;
        }
        if (p >= in.size() || !is_digit(in[p]))
            return false;
        // -1 means no digit read yet, which tells a plain "0" from a leading zero: "0" is
        // accepted, "01" is refused.
        int value = -1;
        while (p < in.size() && is_digit(in[p])) {
            int digit = in[p] - '0';
            if (value == -1)
                value = digit;
            else if (value == 0)
                return false;
            else
                value = value * 10 + digit;
            if (value > 255)
                return false;
            ++p;
        }
        // Two decimal numbers share one 16-bit piece, the first in the high byte: 192 then 168
        // gives 0xC0A8. piece therefore moves on after the second and fourth number.
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + value);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4)
            ++piece;
    }
    return numbers_seen == 4;
}

// Pieces are stored from the left as they are read, and compress remembers the index just after
// "::". Whatever was read after that point is moved to the right end afterwards.
std::optional<Ipv6> parse_ipv6(std::string_view in) {
    Ipv6 address{};
    int piece = 0;
    std::optional<int> compress;
    size_t p = 0;
    if (p < in.size() && in[p] == ':') {
        if (in.size() < 2 || in[1] != ':')
            return std::nullopt;
        p += 2;
        // The piece stepped over stays zero, so "::" stands for at least one zero piece.
        compress = ++piece;
    }
    while (p < in.size()) {
        if (piece == 8)
            return std::nullopt;
        if (in[p] == ':') {
            if (compress)
                return std::nullopt;
            ++p;
            compress = ++piece;
            continue;
        }
        int value = 0, length = 0;
        while (length < 4 && p < in.size() && is_hex(in[p])) {
            value = value * 16 + hex_value(in[p]);
            ++p;
            ++length;
        }
        if (p < in.size() && in[p] == '.') {
            // The dotted tail fills two pieces, so 6 is the last index where it can start.
            if (length == 0 || piece > 6)
                return std::nullopt;
            // The digits were just read as hex; step back so the tail reader takes them as
            // decimal.
            p -= length;
            if (!parse_ipv6_ipv4_tail(in, p, address, piece))
                return std::nullopt;
            break;
        }
        if (p < in.size() && in[p] == ':') {
            ++p;
            // A single ':' at the end is refused. "1::" still passes, because its second colon is
            // left for the next round.
            if (p >= in.size())
                return std::nullopt;
        } else if (p < in.size()) {
            return std::nullopt;
        }
        address[piece++] = static_cast<std::uint16_t>(value);
    }
    if (compress) {
        // For "1::2", compress is 2 and piece is 3, so one swap exchanges pieces 7 and 2 and
        // yields 1:0:0:0:0:0:0:2. Going from the right keeps the moved pieces in order.
        int swaps = piece - *compress;
        piece = 7;
        while (piece != 0 && swaps > 0) {
            std::swap(address[piece], address[*compress + swaps - 1]);
            --piece;
            --swaps;
        }
    } else if (piece != 8) {
        return std::nullopt;
    }
    return address;
}

std::string serialize_ipv6(const Ipv6& address) {
    // The first longest run of two or more zero pieces is compressed.
    int compress = -1, best = 1;
    for (int i = 0; i < 8;) {
        if (address[i] != 0) {
            ++i;
            continue;
        }
        int j = i;
        while (j < 8 && address[j] == 0)
            ++j;
        if (j - i > best) {
            best = j - i;
            compress = i;
        }
        i = j;
    }
    static const char* digits = "0123456789abcdef";
    std::string out;
    bool ignore_zero = false;
    for (int i = 0; i < 8; ++i) {
        if (ignore_zero && address[i] == 0)
            continue;
        ignore_zero = false;
        if (compress == i) {
            // Past index 0 the previous piece has already written one ':', so a single one
            // completes the "::".
            out += i == 0 ? "::" : ":";
            ignore_zero = true;
            continue;
        }
        std::string hex;
        std::uint16_t v = address[i];
        do {
            hex.insert(hex.begin(), digits[v & 0xF]);
            v >>= 4;
        } while (v != 0);
        out += hex;
        if (i != 7)
            out += ':';
    }
    return out;
}

// The forbidden check runs on the raw byte, before encoding. '%' is neither forbidden nor encoded,
// so existing escapes pass through unchanged, and empty input gives an empty host.
Result<std::string> parse_opaque_host(std::string_view input) {
    std::string out;
    for (unsigned char c : input) {
        if (is_forbidden_host_code_point(c))
            return host_error(input);
        percent_encode_append(out, c, EncodeSet::C0Control);
    }
    return out;
}

} // namespace

namespace {

bool in_query_set(unsigned char c) {
    return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
}
bool in_path_set(unsigned char c) {
    return in_query_set(c) || c == '?' || c == '`' || c == '{' || c == '}';
}

// Control bytes, 0x7F and non-ASCII bytes are encoded in every set; the switch only decides about
// printable ASCII.
bool in_set(unsigned char c, EncodeSet set) {
    if (c < 0x20 || c > 0x7E)
        return true;
    switch (set) {
    case EncodeSet::C0Control:
        return false;
    case EncodeSet::Fragment:
        return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
    case EncodeSet::Query:
        return in_query_set(c);
    case EncodeSet::SpecialQuery:
        return in_query_set(c) || c == '\'';
    case EncodeSet::Path:
        return in_path_set(c);
    case EncodeSet::Userinfo:
        return in_path_set(c) || c == '/' || c == ':' || c == ';' || c == '=' || c == '@' || c == '[' ||
               c == '\\' || c == ']' || c == '^' || c == '|';
    }
    return true;
}

} // namespace

void percent_encode_append(std::string& out, unsigned char c, EncodeSet set) {
    if (!in_set(c, set)) {
        out += static_cast<char>(c);
        return;
    }
    static const char* digits = "0123456789ABCDEF";
    out += '%';
    out += digits[c >> 4];
    out += digits[c & 0xF];
}

std::string percent_decode(std::string_view input) {
    std::string out;
    out.reserve(input.size());
    for (size_t i = 0; i < input.size(); ++i) {
        // A '%' without two hex digits after it is copied as it stands, so decoding cannot fail.
        if (input[i] == '%' && i + 2 < input.size() && is_hex(input[i + 1]) && is_hex(input[i + 2])) {
            out += static_cast<char>(hex_value(input[i + 1]) * 16 + hex_value(input[i + 2]));
            i += 2;
        } else {
            out += input[i];
        }
    }
    return out;
}

Result<std::string> parse_host(std::string_view input, HostKind kind) {
    if (!input.empty() && input.front() == '[') {
        if (input.back() != ']' || input.size() < 2)
            return host_error(input);
        auto address = parse_ipv6(input.substr(1, input.size() - 2));
        if (!address)
            return host_error(input);
        return "[" + serialize_ipv6(*address) + "]";
    }
    if (kind == HostKind::Opaque)
        return parse_opaque_host(input);
    // Decoding comes before the checks so that an escaped delimiter is caught as well: "a%2Fb"
    // becomes "a/b" and is refused.
    std::string domain = percent_decode(input);
    // Only ASCII domains: internationalized names are refused rather than half-converted.
    for (char& c : domain) {
        auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || is_forbidden_domain_code_point(u))
            return host_error(input);
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    if (domain.empty())
        return host_error(input);
    if (ends_in_a_number(domain))
        return parse_ipv4(domain);
    return domain;
}

} // namespace corvanta::url_detail
