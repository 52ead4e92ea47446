/*
 * Answers capture requests from remembered answers keyed by origin and kind. decide filters by
 * kind, then by page origin, and only then looks up an answer; remember stores without those
 * filters, so a yes kept for a remote page still ends in Deny.
 */
#include "web/permission_policy.hpp"

#include "web/origin.hpp"

namespace corvanta::web {

namespace {

bool is_capture(native::PermissionKind kind) {
    return kind == native::PermissionKind::Camera || kind == native::PermissionKind::Microphone ||
           kind == native::PermissionKind::CameraAndMicrophone;
}

} // namespace

native::Verdict PermissionPolicy::decide(const native::PermissionRequest& request) const {
    if (!is_capture(request.kind))
        return native::Verdict::Deny;
    auto url = Url::parse(request.document_url);
    if (!url || !web::classify_origin(*url, m_base).is_local())
        return native::Verdict::Deny;
    // Each kind is its own key: a yes to Camera leaves Microphone and CameraAndMicrophone at
    // AskUser.
    auto it = m_answers.find({url->origin(), request.kind});
    if (it == m_answers.end())
        return native::Verdict::AskUser;
    return it->second ? native::Verdict::Allow : native::Verdict::Deny;
}

void PermissionPolicy::remember(const native::PermissionRequest& request, bool granted) {
    auto url = Url::parse(request.document_url);
    if (!url)
        return;
    m_answers[{url->origin(), request.kind}] = granted;
}

} // namespace corvanta::web
