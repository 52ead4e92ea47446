/*
 * Resolves a command against the permission table: denied grants are tried first, by origin alone,
 * then allowed grants are filtered by origin and label. Success always carries at least one grant;
 * a denied command and an unknown one both come back as none.
 */
#include "calls/access.hpp"

#include <algorithm>

namespace corvanta::calls {

namespace {

bool any_glob_matches(const std::vector<GlobPattern>& patterns, std::string_view label) {
    return std::any_of(patterns.begin(), patterns.end(), [&](const auto& p) { return p.matches(label); });
}

// Points into the table, so the result is valid only while the table is unchanged; null means the
// command has no entry.
const std::vector<config::Grant>* find_grants(const std::map<std::string, std::vector<config::Grant>>& half,
                                              std::string_view command) {
    auto it = half.find(std::string(command));
    return it == half.end() ? nullptr : &it->second;
}

} // namespace

bool grant_applies_to(const config::Grant& grant, const web::CallOrigin& origin) {
    if (!grant.context.remote)
        return origin.is_local();
    // A remote grant never covers a local page, even one whose address its patterns would match.
    // Without patterns it covers nothing.
    if (origin.is_local())
        return false;
    const auto& patterns = grant.context.url_patterns;
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const auto& p) { return p.matches(origin.url); });
}

std::optional<std::vector<config::Grant>> resolve_access(const config::PermissionTable& table,
                                                         const AccessQuery& query) {
    if (const auto* denied = find_grants(table.denied, query.command)) {
        for (const auto& grant : *denied)
            if (grant_applies_to(grant, query.origin))
                return std::nullopt;
    }
    const auto* allowed = find_grants(table.allowed, query.command);
    if (!allowed)
        return std::nullopt;
    std::vector<config::Grant> kept;
    for (const auto& grant : *allowed) {
        if (!grant_applies_to(grant, query.origin))
            continue;
        // One matching label is enough: a grant naming only window "main" covers each web view in
        // it. A grant with neither kind of pattern is never kept.
        if (any_glob_matches(grant.webview_patterns, query.webview_label) ||
            any_glob_matches(grant.window_patterns, query.window_label))
            kept.push_back(grant);
    }
    if (kept.empty())
        return std::nullopt;
    return kept;
}

} // namespace corvanta::calls
