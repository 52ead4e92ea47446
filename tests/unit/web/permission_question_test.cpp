/*
 * Checks the question a user sees when a page asks for a permission. Each case gives
 * permission_question a permission kind and a page address, then compares the text and the fixed
 * detail line. A port stays when it is not the scheme's default, so 8443 is shown and 443 on https
 * is dropped, and the host comes out in lower case.
 */
#include <gtest/gtest.h>

#include "web/permission_question.hpp"

namespace {

using namespace corvanta;
using native::PermissionKind;

struct QuestionCase {
    PermissionKind kind;
    const char* url;
    const char* text;
};

class PermissionQuestionText : public ::testing::TestWithParam<QuestionCase> {};

// The user judges the site by its origin: path, query, credentials and fragment never show.
TEST_P(PermissionQuestionText, NamesTheOriginAndTheWish) {
    const auto& c = GetParam();
    auto q = web::permission_question({c.kind, c.url});
    EXPECT_EQ(q.text, c.text);
    EXPECT_EQ(q.detail, "Allow it?");
}

// An empty address and a data URL have no origin to show, so both fall back to "This page"; a
// custom scheme keeps its scheme and host.
INSTANTIATE_TEST_SUITE_P(
    Cases, PermissionQuestionText,
    ::testing::Values(QuestionCase{PermissionKind::Camera, "https://studio.corvanta.app/board?id=7#x",
                                   "https://studio.corvanta.app wants to use your camera."},
                      QuestionCase{PermissionKind::Microphone, "https://user:pw@studio.corvanta.app:8443/a",
                                   "https://studio.corvanta.app:8443 wants to use your microphone."},
                      QuestionCase{PermissionKind::CameraAndMicrophone, "https://STUDIO.corvanta.app:443/",
                                   "https://studio.corvanta.app wants to use your camera and microphone."},
                      QuestionCase{PermissionKind::Camera, "", "This page wants to use your camera."},
                      QuestionCase{PermissionKind::Camera, "data:text/html,<p>",
                                   "This page wants to use your camera."},
                      QuestionCase{PermissionKind::Other, "nuvet://localhost/x",
                                   "nuvet://localhost wants to use a feature of this computer."}));

} // namespace
