#pragma once
// Where a call comes from: the shell's own pages and the configured front end are local,
// everything else is remote.

#include <optional>

#include "support/url.hpp"

namespace corvanta::web {

struct CallOrigin {
    enum class Kind { Local, Remote };
    Kind kind = Kind::Remote;
    Url url; // the page URL the call came from

    bool is_local() const { return kind == Kind::Local; }
};

// Local when the URL is on the built-in content base, or has the base address's (the
// configuration's) scheme, host and port
// (a default port written out counts as no port; path, query and fragment do not matter).
CallOrigin classify_origin(const Url& url, const Url& base);

} // namespace corvanta::web
