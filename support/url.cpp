/*
 * Turns URL text into one normalized string plus offsets into it. Url::parse rebuilds the base
 * from its stored string, cleans the input, runs a state machine over it and serializes the
 * resulting record; the accessors then cut their answers out of the string. The states share a
 * cursor, a text buffer and the record being filled. A state that finishes a part picks the next
 * state and often steps the cursor back, so that the next one sees the same character.
 */
#include "support/url.hpp"

#include <vector>

#include "support/ascii.hpp"
#include "support/url_host.hpp"

namespace corvanta {

std::optional<std::uint16_t> default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws")
        return 80;
    if (scheme == "https" || scheme == "wss")
        return 443;
    if (scheme == "ftp")
        return 21;
    return std::nullopt;
}

bool is_special_scheme(std::string_view scheme) {
    // "file" is named separately because it is special yet has no default port.
    return scheme == "file" || default_port(scheme).has_value();
}

using url_detail::EncodeSet;
using url_detail::HostKind;
using url_detail::percent_encode_append;

namespace {

constexpr int kEof = -1;

// The parts of a URL before they are joined. An absent optional differs from an empty one: an
// empty query still prints its "?", and an empty host still prints "//". The path is either the
// opaque string or the list of segments, as opaque_path tells.
struct UrlRecord {
    std::string scheme, username, password;
    std::optional<std::string> host;
    std::optional<std::uint16_t> port;
    bool opaque_path = false;
    std::string opaque;
    std::vector<std::string> path;
    std::optional<std::string> query, fragment;

    bool special() const;
};

bool UrlRecord::special() const {
    return is_special_scheme(scheme);
}

bool is_alpha(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(int c) {
    return c >= '0' && c <= '9';
}
char to_lower(int c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

bool is_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}
bool is_normalized_windows_drive_letter(std::string_view s) {
    return is_windows_drive_letter(s) && s[1] == ':';
}

// The letter pair must be the whole text or be followed by a delimiter: "C:/x" and "C|" count,
// "C:x" does not.
bool starts_with_windows_drive_letter(std::string_view s) {
    if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2)))
        return false;
    return s.size() == 2 || s[2] == '/' || s[2] == '\\' || s[2] == '?' || s[2] == '#';
}

bool is_single_dot(std::string_view s) {
    // Percent-encoded dots count as dots, so "%2E" cannot slip through as an ordinary segment
    // name.
    return s == "." || ascii_iequals(s, "%2e");
}
bool is_double_dot(std::string_view s) {
    return s == ".." || ascii_iequals(s, ".%2e") || ascii_iequals(s, "%2e.") || ascii_iequals(s, "%2e%2e");
}

// Drops C0 controls and spaces at both ends and every tab and newline.
std::string preprocess(std::string_view input) {
    size_t begin = 0, end = input.size();
    while (begin < end && static_cast<unsigned char>(input[begin]) <= 0x20)
        ++begin;
    while (end > begin && static_cast<unsigned char>(input[end - 1]) <= 0x20)
        --end;
    std::string out;
    out.reserve(end - begin);
    // Tabs and line breaks go even from the middle, so "ht", a newline and "tp:" still read as one
    // scheme.
    for (size_t i = begin; i < end; ++i)
        if (input[i] != '\t' && input[i] != '\n' && input[i] != '\r')
            out += input[i];
    return out;
}

} // namespace

// Runs the URL standard's state machine over one preprocessed input.
class UrlParser {
  public:
    // Where the parser stands in the input. The handler for a state sees one character, or kEof
    // past the end, and sets the state for the next call.
    enum class State {
        SchemeStart,
        Scheme,
        NoScheme,
        SpecialRelativeOrAuthority,
        PathOrAuthority,
        Relative,
        RelativeSlash,
        SpecialAuthoritySlashes,
        SpecialAuthorityIgnoreSlashes,
        Authority,
        Host,
        Port,
        File,
        FileSlash,
        FileHost,
        PathStart,
        Path,
        OpaquePath,
        Query,
        Fragment,
    };

    UrlParser(std::string input, const UrlRecord* base) : m_input(std::move(input)), m_base(base) {}

    Result<UrlRecord> run();
    static Url to_url(const UrlRecord& record);
    static Result<UrlRecord> record_of(const Url& url);

  private:
    int at(std::ptrdiff_t i) const {
        // The cast to unsigned char keeps bytes from 0x80 up positive, so a 0xFF byte cannot be
        // mistaken for kEof, which is -1.
        return i >= 0 && i < std::ptrdiff_t(m_input.size()) ? static_cast<unsigned char>(m_input[i]) : kEof;
    }
    std::string_view remaining() const {
        size_t next = size_t(m_pointer + 1);
        return next < m_input.size() ? std::string_view(m_input).substr(next) : std::string_view();
    }
    std::string_view from_pointer() const {
        return m_pointer < std::ptrdiff_t(m_input.size()) ? std::string_view(m_input).substr(m_pointer)
                                                          : std::string_view();
    }
    // Depends on the scheme already being in m_url; a backslash counts as a slash only for special
    // schemes.
    bool special_slash(int c) const { return c == '/' || (m_url.special() && c == '\\'); }
    void shorten_path();
    Error failure() const { return Error::invalid("invalid URL: " + m_input); }

    Status step(int c);
    Status scheme_start(int c);
    Status scheme(int c);
    Status no_scheme(int c);
    Status relative(int c);
    Status relative_slash(int c);
    Status authority(int c);
    Status host(int c);
    Status port(int c);
    Status file(int c);
    Status file_slash(int c);
    Status file_host(int c);
    Status path_start(int c);
    Status path(int c);
    Status opaque_path(int c);

    std::string m_input;
    const UrlRecord* m_base;
    UrlRecord m_url;
    State m_state = State::SchemeStart;
    std::string m_buffer;
    std::ptrdiff_t m_pointer = 0;
    bool m_at_sign_seen = false, m_inside_brackets = false, m_password_token_seen = false;
};

void UrlParser::shorten_path() {
    // A lone drive letter of a file URL is kept, so ".." cannot climb above it: "/C:/../x" becomes
    // "/C:/x".
    if (m_url.scheme == "file" && m_url.path.size() == 1 && is_normalized_windows_drive_letter(m_url.path[0]))
        return;
    if (!m_url.path.empty())
        m_url.path.pop_back();
}

Result<UrlRecord> UrlParser::run() {
    for (m_pointer = 0;; ++m_pointer) {
        TRY_STATUS(step(at(m_pointer)));
        // Tested after the step, so the state at the end gets to handle kEof. If that step moved
        // the cursor back, the loop goes round again and the next state receives kEof too.
        if (m_pointer >= std::ptrdiff_t(m_input.size()))
            break;
    }
    return std::move(m_url);
}

Status UrlParser::step(int c) {
    // Handlers set the cursor one before the character they want next, because run() advances it
    // after each step.
    switch (m_state) {
    case State::SchemeStart:
        return scheme_start(c);
    case State::Scheme:
        return scheme(c);
    case State::NoScheme:
        return no_scheme(c);
    case State::SpecialRelativeOrAuthority:
        // Same scheme as the base: only "//" starts a new authority, and otherwise the rest is a
        // relative reference, so "http:x" resolves against an http base.
        if (c == '/' && at(m_pointer + 1) == '/') {
            m_state = State::SpecialAuthorityIgnoreSlashes;
            ++m_pointer;
        } else {
            m_state = State::Relative;
            --m_pointer;
        }
        return {};
    case State::PathOrAuthority:
        // The scheme state has already consumed one slash. A second one opens an authority;
        // anything else is the first character of the path.
        m_state = c == '/' ? State::Authority : State::Path;
        if (c != '/')
            --m_pointer;
        return {};
    case State::Relative:
        return relative(c);
    case State::RelativeSlash:
        return relative_slash(c);
    case State::SpecialAuthoritySlashes:
        m_state = State::SpecialAuthorityIgnoreSlashes;
        if (c == '/' && at(m_pointer + 1) == '/')
            ++m_pointer;
        else
            --m_pointer;
        return {};
    case State::SpecialAuthorityIgnoreSlashes:
        // Skips extra slashes and backslashes, however many, until the authority begins.
        if (c != '/' && c != '\\') {
            m_state = State::Authority;
            --m_pointer;
        }
        return {};
    case State::Authority:
        return authority(c);
    case State::Host:
        return host(c);
    case State::Port:
        return port(c);
    case State::File:
        return file(c);
    case State::FileSlash:
        return file_slash(c);
    case State::FileHost:
        return file_host(c);
    case State::PathStart:
        return path_start(c);
    case State::Path:
        return path(c);
    case State::OpaquePath:
        return opaque_path(c);
    case State::Query:
        // The query can be dereferenced below because each transition into this state sets it
        // first. The fragment is prepared the same way.
        if (c == '#') {
            m_url.fragment = "";
            m_state = State::Fragment;
        } else if (c != kEof) {
            percent_encode_append(*m_url.query, static_cast<unsigned char>(c),
                                  m_url.special() ? EncodeSet::SpecialQuery : EncodeSet::Query);
        }
        return {};
    case State::Fragment:
        if (c != kEof)
            percent_encode_append(*m_url.fragment, static_cast<unsigned char>(c), EncodeSet::Fragment);
        return {};
    }
    return {};
}

Status UrlParser::scheme_start(int c) {
    if (is_alpha(c)) {
        m_buffer += to_lower(c);
        m_state = State::Scheme;
    } else {
        m_state = State::NoScheme;
        --m_pointer;
    }
    return {};
}

Status UrlParser::scheme(int c) {
    if (is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.') {
        m_buffer += to_lower(c);
        return {};
    }
    if (c != ':') {
        m_buffer.clear();
        m_state = State::NoScheme;
        // There was no scheme after all, so the input is read again from its start; the loop's
        // increment turns -1 into 0. The buffer must be empty by then, or the letters gathered so
        // far would be counted twice.
        m_pointer = -1;
        return {};
    }
    // The scheme must be stored before the tests below, since special() reads it.
    m_url.scheme = std::move(m_buffer);
    m_buffer.clear();
    if (m_url.scheme == "file") {
        m_state = State::File;
    } else if (m_url.special() && m_base && m_base->scheme == m_url.scheme) {
        m_state = State::SpecialRelativeOrAuthority;
    } else if (m_url.special()) {
        m_state = State::SpecialAuthoritySlashes;
    } else if (at(m_pointer + 1) == '/') {
        m_state = State::PathOrAuthority;
        // Skips the slash just seen ahead, so the next state looks at the character after it.
        ++m_pointer;
    } else {
        // Neither special nor followed by a slash, as in "mailto:x": the rest is one opaque string
        // that is not split into segments.
        m_url.opaque_path = true;
        m_state = State::OpaquePath;
    }
    return {};
}

Status UrlParser::no_scheme(int c) {
    // A reference without a scheme needs a base, and a base with an opaque path can only take a
    // new fragment.
    if (!m_base || (m_base->opaque_path && c != '#'))
        return failure();
    if (m_base->opaque_path) {
        m_url.scheme = m_base->scheme;
        m_url.opaque_path = true;
        m_url.opaque = m_base->opaque;
        m_url.query = m_base->query;
        m_url.fragment = "";
        m_state = State::Fragment;
        return {};
    }
    m_state = m_base->scheme == "file" ? State::File : State::Relative;
    --m_pointer;
    return {};
}

// Needs a base: the transitions into this state have checked that there is one. The scheme is
// copied first because special_slash reads it.
Status UrlParser::relative(int c) {
    m_url.scheme = m_base->scheme;
    if (special_slash(c)) {
        m_state = State::RelativeSlash;
        return {};
    }
    m_url.username = m_base->username;
    m_url.password = m_base->password;
    m_url.host = m_base->host;
    m_url.port = m_base->port;
    m_url.path = m_base->path;
    m_url.query = m_base->query;
    if (c == '?') {
        m_url.query = "";
        m_state = State::Query;
    } else if (c == '#') {
        m_url.fragment = "";
        // With a fragment alone or empty input, the path and query of the base both stay; a new
        // query replaces only the old query.
        m_state = State::Fragment;
    } else if (c != kEof) {
        m_url.query.reset();
        // Drops the last segment of the base before reading the new path: "x" against "/a/b" gives
        // "/a/x".
        shorten_path();
        m_state = State::Path;
        --m_pointer;
    }
    return {};
}

Status UrlParser::relative_slash(int c) {
    if (m_url.special() && (c == '/' || c == '\\')) {
        m_state = State::SpecialAuthorityIgnoreSlashes;
    } else if (c == '/') {
        m_state = State::Authority;
    } else {
        // A single slash keeps the authority of the base but not its path, so the new path starts
        // from the root.
        m_url.username = m_base->username;
        m_url.password = m_base->password;
        m_url.host = m_base->host;
        m_url.port = m_base->port;
        m_state = State::Path;
        --m_pointer;
    }
    return {};
}

Status UrlParser::authority(int c) {
    if (c == '@') {
        // An earlier "@" turned out to belong to the credentials, so it is put back encoded:
        // "a@b@h" gives user name "a%40b" and host "h".
        if (m_at_sign_seen)
            m_buffer = "%40" + m_buffer;
        m_at_sign_seen = true;
        for (char b : m_buffer) {
            // Only the first colon separates user name from password. The flag is a member because
            // the credentials may arrive in several pieces when there is more than one "@".
            if (b == ':' && !m_password_token_seen) {
                m_password_token_seen = true;
                continue;
            }
            percent_encode_append(m_password_token_seen ? m_url.password : m_url.username,
                                  static_cast<unsigned char>(b), EncodeSet::Userinfo);
        }
        m_buffer.clear();
    } else if (c == kEof || special_slash(c) || c == '?' || c == '#') {
        // Credentials must be followed by a host, so "u@/" fails.
        if (m_at_sign_seen && m_buffer.empty())
            return failure();
        // The buffered text was host and port, not credentials, so the cursor goes back to read it
        // again. For "h:80/" the buffer holds 4 characters; moving back 5 from the slash and then
        // one forward in run() lands on "h".
        m_pointer -= std::ptrdiff_t(m_buffer.size()) + 1;
        m_buffer.clear();
        m_state = State::Host;
    } else {
        m_buffer += static_cast<char>(c);
    }
    return {};
}

Status UrlParser::host(int c) {
    HostKind kind = m_url.special() ? HostKind::Special : HostKind::Opaque;
    // Inside brackets colons belong to an IPv6 address: in "[::1]:80" only the last one starts the
    // port.
    if (c == ':' && !m_inside_brackets) {
        if (m_buffer.empty())
            return failure();
        auto parsed = url_detail::parse_host(m_buffer, kind);
        if (!parsed)
            return failure();
        m_url.host = std::move(*parsed);
        m_buffer.clear();
        m_state = State::Port;
    } else if (c == kEof || special_slash(c) || c == '?' || c == '#') {
        --m_pointer;
        // Special schemes need a host; others may have an empty one.
        if (m_url.special() && m_buffer.empty())
            return failure();
        auto parsed = url_detail::parse_host(m_buffer, kind);
        if (!parsed)
            return failure();
        m_url.host = std::move(*parsed);
        m_buffer.clear();
        m_state = State::PathStart;
    } else {
        if (c == '[')
            m_inside_brackets = true;
        if (c == ']')
            m_inside_brackets = false;
        m_buffer += static_cast<char>(c);
    }
    return {};
}

Status UrlParser::port(int c) {
    if (is_digit(c)) {
        m_buffer += static_cast<char>(c);
        return {};
    }
    if (c != kEof && !special_slash(c) && c != '?' && c != '#')
        return failure();
    // A colon with no digits leaves the port unset.
    if (!m_buffer.empty()) {
        unsigned long value = 0;
        for (char d : m_buffer) {
            value = value * 10 + (d - '0');
            // Checked after each digit, so a long run of digits cannot overflow value. Leading
            // zeros are harmless: "0080" is 80.
            if (value > 65535)
                return failure();
        }
        auto port = static_cast<std::uint16_t>(value);
        // The default port is dropped, so "https" with 443 is stored like "https" without a port.
        // A scheme without a default compares unequal and keeps its port.
        if (default_port(m_url.scheme) == port)
            m_url.port.reset();
        else
            m_url.port = port;
        m_buffer.clear();
    }
    m_state = State::PathStart;
    --m_pointer;
    return {};
}

Status UrlParser::file(int c) {
    m_url.scheme = "file";
    // A file URL has an empty host rather than none, which is why it prints with "//" before its
    // path.
    m_url.host = "";
    if (c == '/' || c == '\\') {
        m_state = State::FileSlash;
        return {};
    }
    if (m_base && m_base->scheme == "file") {
        m_url.host = m_base->host;
        m_url.path = m_base->path;
        m_url.query = m_base->query;
        if (c == '?') {
            m_url.query = "";
            m_state = State::Query;
            return {};
        }
        if (c == '#') {
            m_url.fragment = "";
            m_state = State::Fragment;
            return {};
        }
        if (c != kEof) {
            m_url.query.reset();
            // A reference that begins with a drive letter replaces the whole path of the base:
            // "C|/x" drops it all, while "x" drops only the last segment.
            if (!starts_with_windows_drive_letter(from_pointer()))
                shorten_path();
            else
                m_url.path.clear();
        }
    }
    m_state = State::Path;
    --m_pointer;
    return {};
}

Status UrlParser::file_slash(int c) {
    if (c == '/' || c == '\\') {
        m_state = State::FileHost;
        return {};
    }
    if (m_base && m_base->scheme == "file") {
        m_url.host = m_base->host;
        // A path from the root stays on the drive of the base: "/x" against "/C:/a" gives "/C:/x".
        // A reference with its own drive letter does not take it.
        if (!starts_with_windows_drive_letter(from_pointer()) && !m_base->path.empty() &&
            is_normalized_windows_drive_letter(m_base->path[0]))
            m_url.path.push_back(m_base->path[0]);
    }
    m_state = State::Path;
    --m_pointer;
    return {};
}

Status UrlParser::file_host(int c) {
    if (c != kEof && c != '/' && c != '\\' && c != '?' && c != '#') {
        m_buffer += static_cast<char>(c);
        return {};
    }
    // Returns to the delimiter, which the path states still need to see.
    --m_pointer;
    if (is_windows_drive_letter(m_buffer)) {
        // The buffer is kept: the path state takes it as the drive letter segment.
        m_state = State::Path;
        return {};
    }
    if (m_buffer.empty()) {
        m_url.host = "";
    } else {
        auto parsed = url_detail::parse_host(m_buffer, HostKind::Special);
        if (!parsed)
            return failure();
        // "localhost" means the same as no host in a file URL, so both get one form.
        m_url.host = *parsed == "localhost" ? "" : std::move(*parsed);
        m_buffer.clear();
    }
    m_state = State::PathStart;
    return {};
}

Status UrlParser::path_start(int c) {
    if (m_url.special()) {
        m_state = State::Path;
        // A special URL gets a path even when none is written: kEof then passes to the path state,
        // which stores one empty segment, printed as "/".
        if (c != '/' && c != '\\')
            --m_pointer;
    } else if (c == '?') {
        m_url.query = "";
        m_state = State::Query;
    } else if (c == '#') {
        m_url.fragment = "";
        m_state = State::Fragment;
    } else if (c != kEof) {
        m_state = State::Path;
        if (c != '/')
            --m_pointer;
    }
    return {};
}

Status UrlParser::path(int c) {
    // The buffer holds one segment until a delimiter or the end closes it. For "a/../b", "a" is
    // stored, ".." removes it, and "b" is stored at the end.
    bool segment_end = c == kEof || special_slash(c) || c == '?' || c == '#';
    if (!segment_end) {
        percent_encode_append(m_buffer, static_cast<unsigned char>(c), EncodeSet::Path);
        return {};
    }
    if (is_double_dot(m_buffer)) {
        shorten_path();
        // A dot segment in last place leaves an empty segment, which prints the trailing slash:
        // "/a/b/.." becomes "/a/".
        if (!special_slash(c))
            m_url.path.emplace_back();
    } else if (is_single_dot(m_buffer)) {
        if (!special_slash(c))
            m_url.path.emplace_back();
    } else {
        // Only the first segment can be a drive letter; "C|" is rewritten to "C:" so that later
        // checks for the normalized form recognize it.
        if (m_url.scheme == "file" && m_url.path.empty() && is_windows_drive_letter(m_buffer))
            m_buffer[1] = ':';
        m_url.path.push_back(m_buffer);
    }
    m_buffer.clear();
    if (c == '?') {
        m_url.query = "";
        m_state = State::Query;
    } else if (c == '#') {
        m_url.fragment = "";
        m_state = State::Fragment;
    }
    return {};
}

Status UrlParser::opaque_path(int c) {
    if (c == '?') {
        m_url.query = "";
        m_state = State::Query;
    } else if (c == '#') {
        m_url.fragment = "";
        m_state = State::Fragment;
    } else if (c != kEof) {
        percent_encode_append(m_url.opaque, static_cast<unsigned char>(c), EncodeSet::C0Control);
    }
    return {};
}

// Joins the parts in order and notes offsets as the string grows, so each offset must be taken
// exactly between the right two appends.
Url UrlParser::to_url(const UrlRecord& r) {
    Url url;
    std::string& out = url.m_href;
    out = r.scheme;
    url.m_scheme_end = std::uint32_t(out.size());
    out += ':';
    url.m_has_host = r.host.has_value();
    if (r.host) {
        out += "//";
        if (!r.username.empty() || !r.password.empty()) {
            out += r.username;
            if (!r.password.empty())
                out += ':' + r.password;
            out += '@';
        }
        // Taken after the credentials and closed before the port, so host() returns neither.
        url.m_host_start = std::uint32_t(out.size());
        out += *r.host;
        url.m_host_end = std::uint32_t(out.size());
        if (r.port)
            out += ':' + std::to_string(*r.port);
    } else {
        url.m_host_start = url.m_host_end = std::uint32_t(out.size());
    }
    url.m_port = r.port;
    // Without a host, a path whose first segment is empty would print as "//b" and read back as
    // host "b". The "/." prevents that, and parsing removes it again. It is added before
    // m_path_start, so path() does not include it.
    if (!r.host && !r.opaque_path && r.path.size() > 1 && r.path[0].empty())
        out += "/.";
    url.m_path_start = std::uint32_t(out.size());
    if (r.opaque_path)
        out += r.opaque;
    for (const auto& segment : r.path)
        out += '/' + segment;
    url.m_path_end = std::uint32_t(out.size());
    url.m_has_query = r.query.has_value();
    // The extra 1 skips the "?" that is appended next.
    url.m_query_start = url.m_path_end + (r.query ? 1 : 0);
    if (r.query)
        out += '?' + *r.query;
    url.m_has_fragment = r.fragment.has_value();
    url.m_fragment_start = std::uint32_t(out.size()) + (r.fragment ? 1 : 0);
    if (r.fragment)
        out += '#' + *r.fragment;
    return url;
}

// A serialized URL parses back to the same record, so a base is rebuilt from its href.
Result<UrlRecord> UrlParser::record_of(const Url& url) {
    // The href goes in without preprocess and without a base, since it is already absolute.
    return UrlParser(url.href(), nullptr).run();
}

Result<Url> Url::parse(std::string_view input, const Url* base) {
    // Declared outside the block because the parser keeps a bare pointer to it while it runs.
    std::optional<UrlRecord> base_record;
    if (base) {
        auto record = UrlParser::record_of(*base);
        if (!record)
            return record.take_error();
        base_record = std::move(*record);
    }
    auto record = UrlParser(preprocess(input), base_record ? &*base_record : nullptr).run();
    if (!record)
        return record.take_error();
    return UrlParser::to_url(*record);
}

std::string_view Url::scheme() const {
    // The view points into m_href, so it must not outlive this Url; the same holds for the other
    // accessors that return views.
    return std::string_view(m_href).substr(0, m_scheme_end);
}

std::string_view Url::host() const {
    return std::string_view(m_href).substr(m_host_start, m_host_end - m_host_start);
}

bool Url::has_host() const {
    return m_has_host;
}

std::optional<std::uint16_t> Url::port() const {
    return m_port;
}

std::string_view Url::path() const {
    return std::string_view(m_href).substr(m_path_start, m_path_end - m_path_start);
}

std::optional<std::string_view> Url::query() const {
    if (!m_has_query)
        return std::nullopt;
    // The fragment offset is past its "#", so one less is where the query ends.
    size_t end = m_has_fragment ? m_fragment_start - 1 : m_href.size();
    return std::string_view(m_href).substr(m_query_start, end - m_query_start);
}

std::optional<std::string_view> Url::fragment() const {
    if (!m_has_fragment)
        return std::nullopt;
    return std::string_view(m_href).substr(m_fragment_start);
}

bool Url::is_special() const {
    return is_special_scheme(scheme());
}

std::string Url::origin() const {
    // A file URL, or one with a missing or empty host, has the origin "null".
    if (!m_has_host || m_host_end == m_host_start || scheme() == "file")
        return "null";
    std::string out(scheme());
    out += "://";
    out += host();
    // A port is present only when it differs from the scheme's default, so URLs with and without
    // an explicit default port share one origin.
    if (m_port)
        out += ':' + std::to_string(*m_port);
    return out;
}

} // namespace corvanta
