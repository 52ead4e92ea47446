/*
 * Compiles a URL pattern string into one matcher per URL component and tests parsed URLs against
 * them. UrlPattern::compile cuts the string into component texts with Splitter, fills gaps from
 * the base URL when no scheme was given, normalizes port and path, and then has PatternParser turn
 * each text into parts that are joined into one anchored regex. A text left unset becomes "*",
 * while an empty one matches only an empty component; much of the splitting code turns on that
 * difference. matches() then requires all components to agree.
 */
#include "support/url_pattern.hpp"

#include <array>
#include <optional>
#include <regex>
#include <vector>

namespace corvanta {

namespace {

// The values double as indexes: Texts, Impl::components and the value list in UrlPattern::matches
// share this order, so a change here must be made there too. ComponentCount must stay last.
enum Component { Protocol, Username, Password, Hostname, Port, Pathname, Search, Hash, ComponentCount };

// Page URLs are hostile; a bound on the text handed to the regex engine keeps its recursion
// shallow. A component longer than this never matches, which errs on the side of refusing.
constexpr size_t kMaxMatchedLength = 4096;

bool is_name_start(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}
bool is_name_char(char c) {
    return is_name_start(c) || (c >= '0' && c <= '9');
}

std::string escape_regex(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (std::string_view(".+*?^$(){}[]|/\\-").find(c) != std::string_view::npos)
            out += '\\';
        out += c;
    }
    return out;
}

// One piece of a component pattern. The modifier covers prefix, value and suffix together. Names
// such as ":id" are not kept, since only matching is done, not extraction.
struct Part {
    enum class Type { Fixed, Regexp, SegmentWildcard, FullWildcard };
    Type type = Type::Fixed;
    // A segment wildcard holds its regex here too; a full wildcard leaves this empty and
    // part_regex supplies ".*".
    std::string value; // fixed text or regexp body
    std::string prefix, suffix;
    char modifier = 0; // 0, '?', '+' or '*'
};

// Turns one component pattern ("/app/:id", "*.example.com") into parts.
class PatternParser {
  public:
    PatternParser(std::string_view text, char prefix_char, std::string segment)
        : m_text(text), m_prefix_char(prefix_char), m_segment(std::move(segment)) {}

    // Plain characters gather in m_pending until a matcher or group forces them out as one fixed
    // part, which keeps the parts in source order. The result is moved out of m_parts, so a parser
    // can be run only once.
    Result<std::vector<Part>> parse() {
        while (m_pos < m_text.size()) {
            if (m_text[m_pos] == '{') {
                TRY_STATUS(parse_group());
                continue;
            }
            std::optional<char> c;
            // Take one plain character first, because it may turn out to be the prefix of a
            // matcher right behind it, like the '/' in "/:id". An escaped character is not taken
            // here and so never becomes a prefix.
            if (!starts_matcher(m_pos) && m_text[m_pos] != '\\')
                c = m_text[m_pos++];
            bool matcher = TRY(parse_matcher(c ? std::string(1, *c) : std::string()));
            if (matcher)
                continue;
            if (c) {
                m_pending += *c;
                continue;
            }
            if (m_text[m_pos] == '\\') {
                if (m_pos + 1 >= m_text.size())
                    return error();
                m_pending += m_text[m_pos + 1];
                m_pos += 2;
                continue;
            }
            return error();
        }
        flush_pending();
        return std::move(m_parts);
    }

  private:
    bool starts_matcher(size_t i) const {
        char c = m_text[i];
        return c == '(' || c == '*' || (c == ':' && i + 1 < m_text.size() && is_name_start(m_text[i + 1]));
    }

    Error error() const { return Error::invalid("invalid URL pattern component: " + std::string(m_text)); }

    void flush_pending() {
        if (!m_pending.empty())
            m_parts.push_back({Part::Type::Fixed, std::move(m_pending), {}, {}, 0});
        // A moved-from string has an unspecified value, so it is cleared explicitly before being
        // filled again.
        m_pending.clear();
    }

    char take_modifier() {
        if (m_pos < m_text.size() && (m_text[m_pos] == '?' || m_text[m_pos] == '+' || m_text[m_pos] == '*'))
            return m_text[m_pos++];
        return 0;
    }

    // A name (":id"), a regexp group or a wildcard, with the character before it as prefix.
    Result<bool> parse_matcher(std::string prefix) {
        size_t start = m_pos;
        std::optional<Part> part = TRY(parse_name_or_regexp());
        if (!part && m_pos < m_text.size() && m_text[m_pos] == '*') {
            ++m_pos;
            part = Part{Part::Type::FullWildcard, {}, {}, {}, 0};
        }
        if (!part) {
            m_pos = start;
            return false;
        }
        // Only the component's own separator joins the matcher; another character goes back to the
        // fixed text, ahead of the flush so that it lands before this part. "/app/:id?" gives the
        // fixed text "/app" and an optional part with prefix "/", so both "/app" and "/app/5"
        // match.
        if (prefix.size() == 1 && prefix[0] != m_prefix_char) {
            m_pending += prefix;
            prefix.clear();
        }
        flush_pending();
        part->prefix = std::move(prefix);
        part->modifier = take_modifier();
        m_parts.push_back(std::move(*part));
        return true;
    }

    // Accepts ":name", "(regexp)" or both together; in ":id(\d+)" the regexp replaces the default
    // segment wildcard. Returns an empty optional, with the position unmoved, when neither is
    // present.
    Result<std::optional<Part>> parse_name_or_regexp() {
        std::optional<Part> part;
        if (m_pos + 1 < m_text.size() && m_text[m_pos] == ':' && is_name_start(m_text[m_pos + 1])) {
            ++m_pos;
            while (m_pos < m_text.size() && is_name_char(m_text[m_pos]))
                ++m_pos;
            part = Part{Part::Type::SegmentWildcard, m_segment, {}, {}, 0};
        }
        if (m_pos < m_text.size() && m_text[m_pos] == '(') {
            std::string body = TRY(read_regexp());
            if (!part || body != m_segment)
                part = Part{Part::Type::Regexp, std::move(body), {}, {}, 0};
        }
        return part;
    }

    // Expects the position on '(' and leaves it after the matching ')'. An empty body or a missing
    // ')' is an error.
    Result<std::string> read_regexp() {
        size_t depth = 0;
        std::string body;
        for (++m_pos; m_pos < m_text.size(); ++m_pos) {
            char c = m_text[m_pos];
            // Escapes are copied in pairs, backslash included, because the regex engine still
            // needs them and an escaped parenthesis must not change the depth.
            if (c == '\\' && m_pos + 1 < m_text.size()) {
                body += c;
                body += m_text[++m_pos];
                continue;
            }
            if (c == ')' && depth == 0) {
                ++m_pos;
                if (body.empty())
                    return error();
                return body;
            }
            depth += c == '(';
            depth -= c == ')';
            body += c;
        }
        return error();
    }

    // Reads literal text inside a group, dropping the backslash of an escape. It stops at
    // characters that are special there, so a literal ':' or '*' within braces has to be escaped.
    std::string read_text() {
        std::string text;
        while (m_pos < m_text.size() &&
               std::string_view(":(*{}").find(m_text[m_pos]) == std::string_view::npos) {
            if (m_text[m_pos] == '\\' && m_pos + 1 < m_text.size())
                ++m_pos;
            text += m_text[m_pos++];
        }
        return text;
    }

    // "{prefix:name(regexp)suffix}modifier", or "{text}modifier" for optional fixed text.
    Status parse_group() {
        ++m_pos;
        std::string prefix = read_text();
        std::optional<Part> part = TRY(parse_name_or_regexp());
        if (!part && m_pos < m_text.size() && m_text[m_pos] == '*') {
            ++m_pos;
            part = Part{Part::Type::FullWildcard, {}, {}, {}, 0};
        }
        std::string suffix = part ? read_text() : std::string();
        // Anything left before the closing brace, such as a nested '{' or a second matcher, is an
        // error.
        if (m_pos >= m_text.size() || m_text[m_pos] != '}')
            return error();
        ++m_pos;
        flush_pending();
        if (!part)
            part = Part{Part::Type::Fixed, std::move(prefix), {}, {}, 0};
        else {
            part->prefix = std::move(prefix);
            part->suffix = std::move(suffix);
        }
        part->modifier = take_modifier();
        m_parts.push_back(std::move(*part));
        return {};
    }

    std::string_view m_text;
    char m_prefix_char;
    std::string m_segment;
    size_t m_pos = 0;
    std::string m_pending;
    std::vector<Part> m_parts;
};

// Builds the regex source for one part. Fixed text and affixes are escaped, while wildcard and
// regexp bodies go in as they are.
std::string part_regex(const Part& part) {
    std::string mod = part.modifier ? std::string(1, part.modifier) : std::string();
    // The group makes the modifier apply to the whole text; without it, "{abc}?" would make only
    // the "c" optional.
    if (part.type == Part::Type::Fixed)
        return mod.empty() ? escape_regex(part.value) : "(?:" + escape_regex(part.value) + ")" + mod;
    std::string body = part.type == Part::Type::FullWildcard ? ".*" : part.value;
    bool single = part.modifier == 0 || part.modifier == '?';
    if (part.prefix.empty() && part.suffix.empty())
        return single ? "(" + body + ")" + mod : "((?:" + body + ")" + mod + ")";
    std::string prefix = escape_regex(part.prefix), suffix = escape_regex(part.suffix);
    if (single)
        return "(?:" + prefix + "(" + body + ")" + suffix + ")" + mod;
    // Repetitions are separated by suffix and prefix, so "/:path+" matches "/a/b/c" with "/" as
    // separator. The group demands at least one repetition, and for '*' the trailing "?" allows
    // none at all.
    return "(?:" + prefix + "((?:" + body + ")(?:" + suffix + prefix + "(?:" + body + "))*)" + suffix + ")" +
           (part.modifier == '*' ? "?" : "");
}

struct ComponentMatcher {
    bool any = false;
    std::regex regex;
};

Result<ComponentMatcher> compile_component(std::string_view text, Component component) {
    // "*" skips the regex altogether, so the length bound in matches() does not apply to such a
    // component.
    if (text == "*")
        return ComponentMatcher{true, {}};
    // Only path names have a prefix character. A name stops at '.' in a host and at '/' in a path,
    // so ":sub.example.com" matches "a.example.com" but not "a.b.example.com".
    char prefix_char = component == Pathname ? '/' : 0;
    std::string segment = component == Hostname ? "[^\\.]+?" : component == Pathname ? "[^\\/]+?" : ".+?";
    auto parts = TRY(PatternParser(text, prefix_char, segment).parse());
    std::string source = "^";
    for (auto& part : parts) {
        // Schemes and host names compare in lower case, as URLs serialize them.
        if ((component == Protocol || component == Hostname) && part.type == Part::Type::Fixed)
            for (char& c : part.value)
                c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        source += part_regex(part);
    }
    source += "$";
    // Regexp bodies come straight from the pattern and may be malformed, which std::regex reports
    // by throwing; that is turned into an error Result here.
    try {
        return ComponentMatcher{false, std::regex(source, std::regex::ECMAScript | std::regex::optimize)};
    } catch (const std::regex_error&) {
        return Error::invalid("invalid URL pattern component: " + std::string(text));
    }
}

} // namespace

struct UrlPattern::Impl {
    std::array<ComponentMatcher, ComponentCount> components;
};

namespace {

using Texts = std::array<std::optional<std::string>, ComponentCount>;

// A cursor over pattern text. find() does not move pos; callers advance it themselves.
struct Splitter {
    std::string_view text;
    size_t pos = 0;

    // Index of the first of `stops` at nesting depth 0 from pos, skipping escapes and groups. A
    // "?" right after a name, a group or a wildcard is a modifier, not the start of the search.
    size_t find(std::string_view stops, bool question_is_modifier_aware) const {
        int depth = 0;
        bool after_matcher = false, in_name = false;
        for (size_t i = pos; i < text.size(); ++i) {
            char c = text[i];
            // Characters of a name are passed over without touching after_matcher, so it is still
            // set when the '?' in ":id?" is reached.
            if (in_name && is_name_char(c))
                continue;
            in_name = false;
            if (c == '\\') {
                ++i;
                after_matcher = false;
                continue;
            }
            if (c == '(' || c == '{' || c == '[')
                ++depth;
            else if (c == ')' || c == '}' || c == ']')
                --depth;
            else if (depth == 0 && stops.find(c) != std::string_view::npos) {
                bool is_modifier = c == '?' && question_is_modifier_aware && after_matcher;
                bool starts_name = c == ':' && i + 1 < text.size() && is_name_start(text[i + 1]);
                if (!is_modifier && !starts_name)
                    return i;
            }
            in_name = c == ':' && i + 1 < text.size() && is_name_start(text[i + 1]);
            after_matcher = in_name || c == ')' || c == '}' || c == '*';
        }
        // The text's size means no stop was found. Callers compare against it to tell an absent
        // component from an empty one.
        return text.size();
    }
};

// Hostname and port out of "host:port", with "[v6]" hosts kept whole.
void split_host_port(std::string_view authority, Texts& texts) {
    Splitter s{authority};
    size_t colon = s.find(":", false);
    texts[Hostname] = std::string(authority.substr(0, colon));
    if (colon < authority.size())
        texts[Port] = std::string(authority.substr(colon + 1));
}

void split_authority(std::string_view authority, Texts& texts) {
    // The last '@' ends the userinfo, the same rule userinfo_of applies to real URLs. Without one,
    // user name and password stay unset and match anything.
    size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        std::string_view userinfo = authority.substr(0, at);
        Splitter s{userinfo};
        size_t colon = s.find(":", false);
        texts[Username] = std::string(userinfo.substr(0, colon));
        if (colon < userinfo.size())
            texts[Password] = std::string(userinfo.substr(colon + 1));
        authority.remove_prefix(at + 1);
    }
    split_host_port(authority, texts);
}

// Splits a constructor string into component patterns. Components before the last one given
// take their empty form (a host given without a port means the default port); those after it
// match anything.
Texts split_constructor_string(std::string_view text) {
    Texts texts;
    Splitter s{text};
    size_t colon = s.find(":/?#", false);
    if (colon < text.size() && text[colon] == ':') {
        texts[Protocol] = std::string(text.substr(0, colon));
        s.pos = colon + 1;
    }
    if (texts[Protocol] && text.substr(s.pos, 2) == "//") {
        s.pos += 2;
        size_t end = s.find("/?#", true);
        split_authority(text.substr(s.pos, end - s.pos), texts);
        if (!texts[Port])
            texts[Port] = "";
        s.pos = end;
    }
    size_t path_end = s.find("?#", true);
    // With nothing after the host the path stays unset and matches anything. If a search or hash
    // follows directly, the path is set to the empty text instead.
    if (path_end > s.pos || path_end < text.size())
        texts[Pathname] = std::string(text.substr(s.pos, path_end - s.pos));
    s.pos = path_end;
    if (s.pos < text.size() && text[s.pos] == '?') {
        ++s.pos;
        size_t end = s.find("#", false);
        texts[Search] = std::string(text.substr(s.pos, end - s.pos));
        s.pos = end;
    }
    if (s.pos < text.size() && text[s.pos] == '#')
        texts[Hash] = std::string(text.substr(s.pos + 1));
    // A hash given without a search requires an empty search: "/a#top" does not match "/a?x#top".
    if (texts[Hash] && !texts[Search])
        texts[Search] = "";
    return texts;
}

// Relative patterns take what they leave out from the base URL.
Status inherit_from_base(Texts& texts, std::string_view base_url) {
    auto base = Url::parse(base_url);
    if (!base)
        return Error::invalid("invalid base URL for URL pattern: " + std::string(base_url));
    texts[Protocol] = std::string(base->scheme());
    texts[Hostname] = std::string(base->host());
    texts[Port] = base->port() ? std::to_string(*base->port()) : "";
    if (texts[Pathname] && !texts[Pathname]->empty() && (*texts[Pathname])[0] != '/') {
        std::string_view path = base->path();
        texts[Pathname] = std::string(path.substr(0, path.rfind('/') + 1)) + *texts[Pathname];
    }
    return {};
}

} // namespace

Result<UrlPattern> UrlPattern::compile(std::string_view pattern, std::string_view base_url) {
    Texts texts = split_constructor_string(pattern);
    if (!texts[Protocol]) {
        if (base_url.empty())
            return Error::invalid("relative URL pattern without a base URL: " + std::string(pattern));
        TRY_STATUS(inherit_from_base(texts, base_url));
    }
    // Must run after the base is applied, since the scheme may come from there. Url::port()
    // reports none for a default port, so an explicit ":443" with https has to become the empty
    // text to match.
    if (texts[Protocol] && default_port(*texts[Protocol]) && texts[Port] &&
        *texts[Port] == std::to_string(*default_port(*texts[Protocol])))
        texts[Port] = "";
    // URLs with a special scheme serialize an empty path as "/", so the pattern has to ask for the
    // same.
    if (texts[Pathname] && texts[Pathname]->empty() && texts[Protocol] && is_special_scheme(*texts[Protocol]))
        texts[Pathname] = "/";
    auto impl = std::make_shared<Impl>();
    // The first component that fails to compile ends the call, so a half-built pattern is never
    // returned.
    for (int c = 0; c < ComponentCount; ++c)
        impl->components[c] = TRY(compile_component(texts[c] ? *texts[c] : "*", Component(c)));
    UrlPattern result;
    result.m_impl = std::move(impl);
    return result;
}

namespace {

// Userinfo is not exposed by Url; it is the authority up to its last "@" (an "@" inside userinfo
// is always percent-encoded, as are "/", "?" and "#").
std::pair<std::string_view, std::string_view> userinfo_of(const Url& url) {
    std::string_view href = url.href();
    size_t start = url.scheme().size() + 3;
    // Without "://" there is no authority to search, as in "data:" URLs. The test also runs before
    // start is used, which could lie past the end of a short href.
    if (!url.has_host() || href.substr(url.scheme().size(), 3) != "://")
        return {};
    // With no delimiter after the authority the count is far too large, and substr cuts it to the
    // rest of the string. The returned views point into the URL's href and are valid only as long
    // as it is.
    std::string_view authority = href.substr(start, href.find_first_of("/?#", start) - start);
    size_t at = authority.rfind('@');
    if (at == std::string_view::npos)
        return {};
    std::string_view info = authority.substr(0, at);
    size_t colon = info.find(':');
    if (colon == std::string_view::npos)
        return {info, {}};
    return {info.substr(0, colon), info.substr(colon + 1)};
}

} // namespace

bool UrlPattern::matches(const Url& url) const {
    // A pattern with no compiled data behind it matches nothing.
    if (!m_impl)
        return false;
    auto [username, password] = userinfo_of(url);
    // A named variable is needed because values holds only views, and this text must live until
    // the loop ends.
    std::string port = url.port() ? std::to_string(*url.port()) : "";
    std::array<std::string_view, ComponentCount> values = {url.scheme(),
                                                           username,
                                                           password,
                                                           url.host(),
                                                           port,
                                                           url.path(),
                                                           url.query().value_or(""),
                                                           url.fragment().value_or("")};
    for (int c = 0; c < ComponentCount; ++c) {
        const auto& matcher = m_impl->components[c];
        if (matcher.any)
            continue;
        if (values[c].size() > kMaxMatchedLength)
            return false;
        // regex_match must cover the whole value, so a pattern never matches just a part of a
        // component.
        if (!std::regex_match(values[c].begin(), values[c].end(), matcher.regex))
            return false;
    }
    return true;
}

} // namespace corvanta
