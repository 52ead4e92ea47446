#pragma once
// A URL parser for what this program meets, following the WHATWG URL standard: special schemes
// (http, https, ws, wss, ftp, file) with their default ports, custom schemes ("nuvet", "ipc",
// "data", "about"), domain, IPv4 and IPv6 hosts, percent-encoding sets, dot segments and relative
// resolution against a base.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace corvanta {

// 80, 443, 21 for the special schemes that have one; none otherwise.
std::optional<std::uint16_t> default_port(std::string_view scheme);
// http, https, ws, wss, ftp and file.
bool is_special_scheme(std::string_view scheme);

class Url {
  public:
    // Parses `input`, resolved against `base` when given. Failure: ErrorKind::InvalidInput.
    static Result<Url> parse(std::string_view input, const Url* base = nullptr);

    const std::string& href() const { return m_href; } // serialized form
    std::string_view scheme() const;                   // without ':'
    std::string_view host() const;                     // serialized host, "" when none
    bool has_host() const;
    std::optional<std::uint16_t> port() const;        // none when absent or the scheme's default
    std::string_view path() const;                    // serialized path
    std::optional<std::string_view> query() const;    // without '?'
    std::optional<std::string_view> fragment() const; // without '#'
    bool is_special() const;
    // "scheme://host[:port]" for schemes with a host, "null" otherwise.
    std::string origin() const;

    bool operator==(const Url& other) const { return m_href == other.m_href; }

  private:
    std::string m_href;
    // Offsets into m_href for each component; filled by the parser.
    std::uint32_t m_scheme_end = 0, m_host_start = 0, m_host_end = 0, m_path_start = 0, m_path_end = 0,
                  m_query_start = 0, m_fragment_start = 0;
    std::optional<std::uint16_t> m_port;
    bool m_has_host = false, m_has_query = false, m_has_fragment = false;
    friend class UrlParser;
};

} // namespace corvanta
