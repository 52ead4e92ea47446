#pragma once
// Host parsing and serialization for URLs: domains (ASCII only), IPv4 in every numeric form,
// IPv6 with compression, and opaque hosts of non-special schemes.

#include <string>
#include <string_view>

#include "base/result.hpp"

namespace corvanta::url_detail {

enum class HostKind { Special, Opaque };

// Returns the serialized host ("example.com", "192.168.0.1", "[::1]").
Result<std::string> parse_host(std::string_view input, HostKind kind);

// Percent-encode sets, each a superset of the previous one where the URL standard nests them.
enum class EncodeSet { C0Control, Fragment, Query, SpecialQuery, Path, Userinfo };

void percent_encode_append(std::string& out, unsigned char c, EncodeSet set);
std::string percent_decode(std::string_view input);

} // namespace corvanta::url_detail
