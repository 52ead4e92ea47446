/*
 * Drives the image command family through its command table, as a page would, and checks the
 * answers and the handle tables behind them. The fixture builds the image family and the resources
 * family over one set of tables, so a handle made by "new" in one can be closed through the other.
 * A call goes in with JSON arguments and a web view id, and its answer is captured by the resolver
 * as soon as the command runs. The web view id decides which table is searched, which is what the
 * ownership tests vary.
 */
#include <gtest/gtest.h>

#include <memory>

#include "commands/image_family.hpp"
#include "commands/resources_family.hpp"
#include "handles/image.hpp"

namespace {

using namespace corvanta;
using calls::CallAnswer;
using commands::ImageFamily;

// A resource that is no image, used to show that a live handle of the wrong type is refused.
struct Token final : handles::Resource {};

constexpr native::WebViewId kView = 5, kOtherView = 8;
constexpr native::WindowId kWindow = 6;

// The tables are declared before the two families because members are built in order and both
// families are constructed from them. The id source counts up from 100, so the first handle is
// 101; its counter sits behind a shared pointer so that copies of the lambda continue one
// sequence.
struct ImageFamilyFixture : ::testing::Test {
    handles::ResourceTables resources{
        [n = std::make_shared<std::uint32_t>(100)]() -> Result<std::uint32_t> { return ++*n; }};
    ImageFamily family{resources};
    commands::ResourcesFamily resources_family{resources};

    CallAnswer call(calls::CommandFamily& target, const std::string& command, Json args,
                    native::WebViewId webview = kView) {
        // The resolver and this function share the answer, so the resolver can still write to it
        // after being moved into the call. It is read right after the run, so these commands have
        // to answer before run returns.
        auto answer = std::make_shared<CallAnswer>();
        calls::Call c{{webview, "main", kWindow, "main"},
                      command,
                      std::move(args),
                      {},
                      {},
                      calls::Resolver([answer](CallAnswer a) { *answer = std::move(a); }),
                      true};
        EXPECT_TRUE(target.commands().run(c)) << command;
        return *answer;
    }
    CallAnswer call(const std::string& command, Json args, native::WebViewId webview = kView) {
        return call(family, command, std::move(args), webview);
    }
    std::uint32_t make(Json rgba, std::uint32_t width, std::uint32_t height) {
        auto answer = call("new", {{"rgba", std::move(rgba)}, {"width", width}, {"height", height}});
        // A failed "new" answers an error string, and get would then throw on it; this check comes
        // first so the message is reported.
        EXPECT_EQ(answer.kind, CallAnswer::Kind::Json) << answer.value;
        return answer.value.get<std::uint32_t>();
    }
    static std::string error_of(const CallAnswer& answer) {
        EXPECT_EQ(answer.kind, CallAnswer::Kind::Error) << answer.value;
        return answer.kind == CallAnswer::Kind::Error ? answer.value.get<std::string>() : std::string();
    }
    static std::string invalid(std::uint32_t rid) {
        return "The resource id " + std::to_string(rid) + " is invalid.";
    }
};

// "new" registers in the caller's table; "size" and "rgba" read back exactly what was given.
TEST_F(ImageFamilyFixture, NewImagesReadBackTheirPixelsAndSize) {
    // Twelve bytes are three pixels of four bytes, so the same data fits both 3x1 and 1x3. Mixing
    // up width and height would still pass the byte check here, and is caught by reading the sizes
    // back.
    Json pixels = Json::array({0, 1, 2, 3, 255, 128, 64, 32, 9, 8, 7, 6});
    auto rid = make(pixels, 3, 1);
    auto tall = make(pixels, 1, 3);
    EXPECT_NE(rid, tall) << "each image gets its own handle";
    EXPECT_EQ(resources.webview(kView)->size(), 2u);

    auto size = call("size", {{"rid", rid}});
    ASSERT_EQ(size.kind, CallAnswer::Kind::Json);
    // Comparing the dumped text pins the member order as well as the numbers; alphabetical order
    // would put height first.
    EXPECT_EQ(size.value.dump(), R"({"width":3,"height":1})") << "members in this order";
    EXPECT_EQ(call("size", {{"rid", tall}}).value, (Json{{"width", 1}, {"height", 3}}));
    auto rgba = call("rgba", {{"rid", rid}});
    ASSERT_EQ(rgba.kind, CallAnswer::Kind::Json);
    EXPECT_EQ(rgba.value, pixels);

    // Zero by zero needs zero bytes, so an empty array is a valid image and gets a handle like
    // others.
    auto empty = make(Json::array(), 0, 0);
    EXPECT_EQ(call("rgba", {{"rid", empty}}).value, Json::array()) << "an empty image is an empty array";
    EXPECT_EQ(call("size", {{"rid", empty}}).value, (Json{{"width", 0}, {"height", 0}}));
}

// The handle is usable wherever an image argument is taken from the same web view.
TEST_F(ImageFamilyFixture, ANewHandleIsAnImageArgument) {
    auto rid = make(Json::array({1, 2, 3, 4}), 1, 1);
    auto image = handles::read_image(Json(rid), *resources.webview(kView));
    ASSERT_TRUE(image.ok()) << image.error().message;
    EXPECT_EQ(image->bytes(), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

// One row of the refusal table: arguments for "new" and the error text expected for them.
struct Refusal {
    const char* name;
    Json args;
    const char* message; // exact, or the start of it when `prefix`
    bool prefix;
};

// None of these leaves anything in the table.
TEST_F(ImageFamilyFixture, NewRefusesPixelsThatDoNotFitTheSize) {
    const Json four = Json::array({1, 2, 3, 4});
    // The needed length is width x height x 4. For 65536x16384 that is 2^32, which is 0 in 32
    // bits, and for 2^31 x 2^31 it is 2^64, which is 0 in 64 bits; a wrapped product would accept
    // the empty arrays given here. The rows after those fail earlier, while an argument is read,
    // so their text is just the argument's name.
    for (const auto& r : {
             Refusal{"one byte short",
                     {{"rgba", {1, 2, 3, 4, 5, 6, 7}}, {"width", 2}, {"height", 1}},
                     "invalid icon: 7 bytes of RGBA data for a 2x1 image, which needs 8",
                     false},
             Refusal{"one byte over",
                     {{"rgba", {1, 2, 3, 4, 5}}, {"width", 1}, {"height", 1}},
                     "invalid icon: 5 bytes",
                     true},
             Refusal{"4 bytes for no pixels",
                     {{"rgba", four}, {"width", 0}, {"height", 1}},
                     "invalid icon: 4 bytes",
                     true},
             Refusal{"2^32 bytes, none given",
                     {{"rgba", Json::array()}, {"width", 65536}, {"height", 16384}},
                     "invalid icon: 0 bytes of RGBA data for a 65536x16384 image, which needs 4294967296",
                     false},
             Refusal{"2^64 bytes, which wraps to 0",
                     {{"rgba", Json::array()}, {"width", 1u << 31}, {"height", 1u << 31}},
                     "invalid icon: 0 bytes of RGBA data for a 2147483648x2147483648 image",
                     true},
             Refusal{"no rgba", {{"width", 1}, {"height", 1}}, "rgba", true},
             Refusal{"rgba as a string", {{"rgba", "AQIDBA=="}, {"width", 1}, {"height", 1}}, "rgba", true},
             Refusal{
                 "a byte above 255", {{"rgba", {1, 2, 3, 256}}, {"width", 1}, {"height", 1}}, "rgba", true},
             Refusal{"negative width", {{"rgba", four}, {"width", -1}, {"height", 1}}, "width", true},
             Refusal{
                 "width past 32 bits", {{"rgba", four}, {"width", 1ull << 32}, {"height", 1}}, "width", true},
             Refusal{"no height", {{"rgba", four}, {"width", 1}}, "height", true},
         }) {
        auto message = error_of(call("new", r.args));
        // The find accepts the text at any position, so a row such as "rgba" passes wherever the
        // message names that argument.
        if (r.prefix)
            EXPECT_NE(message.find(r.message), std::string::npos) << r.name << ": " << message;
        else
            EXPECT_EQ(message, r.message) << r.name;
    }
    EXPECT_EQ(resources.webview(kView)->size(), 0u);
}

// Refused whatever is passed, before any argument is read.
TEST_F(ImageFamilyFixture, DecodingCommandsAreRefusedAndNameThemselves) {
    // The argument sets include null, an empty object and well-shaped ones, so neither missing nor
    // plausible arguments may change the refusal.
    for (const char* command : {"from_bytes", "from_path"})
        for (const Json& args : {Json::object(), Json(nullptr), Json{{"bytes", {137, 80, 78, 71}}},
                                 Json{{"path", "/tmp/icon.png"}}, Json{{"rgba", {1, 2, 3, 4}}}}) {
            auto message = error_of(call(command, args));
            EXPECT_NE(message.find(command), std::string::npos) << message;
            EXPECT_NE(message.find("PNG or ICO decoding support"), std::string::npos) << message;
        }
    EXPECT_EQ(resources.webview(kView)->size(), 0u);
}

// A handle of another kind, another web view's image, an image held by the window or a number never
// handed out: all the same invalid-resource refusal.
TEST_F(ImageFamilyFixture, ReadsRefuseHandlesThatAreNotThisViewsImages) {
    // Three live handles that must still be refused: one of another type in the right table, one
    // image asked for through another web view, and one image in the window's table.
    auto token = resources.webview(kView)->add(std::make_shared<Token>()).value();
    auto elsewhere = make(Json::array({1, 2, 3, 4}), 1, 1);
    auto in_window = resources.window(kWindow)
                         ->add(std::make_shared<handles::Image>(
                             native::RgbaImage::checked(std::vector<std::uint8_t>{}, 0, 0).value()))
                         .value();
    for (const char* command : {"rgba", "size"}) {
        EXPECT_EQ(error_of(call(command, {{"rid", token}})), invalid(token)) << command;
        EXPECT_EQ(error_of(call(command, {{"rid", elsewhere}}, kOtherView)), invalid(elsewhere)) << command;
        EXPECT_EQ(error_of(call(command, {{"rid", in_window}})), invalid(in_window)) << command;
        // Handles start at 101 here, so 7 was never given out.
        EXPECT_EQ(error_of(call(command, {{"rid", 7}})), invalid(7)) << command;
        // A negative or missing rid fails while the argument is read, so the error names "rid"
        // instead of calling a resource invalid.
        EXPECT_NE(error_of(call(command, {{"rid", -7}})).find("rid"), std::string::npos) << command;
        EXPECT_NE(error_of(call(command, Json::object())).find("rid"), std::string::npos) << command;
    }
    EXPECT_TRUE(resources.webview(kView)->get<Token>(token).ok()) << "the wrong kind is left as it was";
}

// Closing drops the handle once; the next close and every read fail, other images live on.
TEST_F(ImageFamilyFixture, AClosedHandleIsGoneAndClosingItAgainFails) {
    auto closed = make(Json::array({1, 2, 3, 4}), 1, 1);
    auto kept = make(Json::array({5, 6, 7, 8}), 1, 1);
    // The handle was made by the image family and is closed by the resources family, which works
    // because both use the fixture's tables.
    auto first = call(resources_family, "close", {{"rid", closed}});
    ASSERT_EQ(first.kind, CallAnswer::Kind::Json) << first.value;
    EXPECT_EQ(error_of(call(resources_family, "close", {{"rid", closed}})), invalid(closed));
    EXPECT_EQ(error_of(call("size", {{"rid", closed}})), invalid(closed));
    EXPECT_EQ(error_of(call("rgba", {{"rid", closed}})), invalid(closed));
    EXPECT_EQ(call("rgba", {{"rid", kept}}).value, Json::array({5, 6, 7, 8}));
}

} // namespace
