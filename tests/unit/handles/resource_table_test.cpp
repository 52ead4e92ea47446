/*
 * Covers the tables that let a page refer to native objects by number. A ResourceTable draws
 * random ids, keeps shared references and enforces limits on entries and image bytes;
 * ResourceTables groups one table per web view, per window and for the application, and close
 * searches those of the caller. The image tests read a page's image argument, which may be an id
 * from such a table, and the last test runs the close command through its command family. Scripted
 * random sources make the ids predictable.
 */
#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <memory>

#include "commands/resources_family.hpp"
#include "handles/image.hpp"
#include "handles/resource_tables.hpp"

namespace {

using namespace corvanta;
using handles::Image;
using handles::Resource;
using handles::ResourceTable;

// The smallest possible resource, used where only identity and lifetime matter.
struct Token final : Resource {};

// A random source that hands out the numbers it was given, then fails.
handles::RandomU32 scripted(std::deque<std::uint32_t> numbers) {
    // The queue is shared because a std::function may be copied: every copy then takes from the
    // same numbers instead of replaying them from the start.
    auto queue = std::make_shared<std::deque<std::uint32_t>>(std::move(numbers));
    return [queue]() -> Result<std::uint32_t> {
        if (queue->empty())
            return Error::platform("no entropy");
        auto n = queue->front();
        queue->pop_front();
        return n;
    };
}

TEST(ResourceTable, DrawsAgainWhileAnIdIsTakenAndReportsAFailingSource) {
    // The first add takes 7. The second draws 7 twice more, finds it taken and settles on 9. The
    // third finds the queue empty and gets the source's error, leaving the two entries as they
    // were.
    ResourceTable table(scripted({7, 7, 7, 9}));
    auto object = std::make_shared<Token>();
    EXPECT_EQ(table.add(object).value(), 7u);
    EXPECT_EQ(table.add(object).value(), 9u) << "one object may sit under several ids";
    EXPECT_FALSE(table.add(object).ok()) << "a failing random source is the caller's fatal error";
    EXPECT_EQ(table.size(), 2u);
}

TEST(ResourceTable, LooksUpByIdAndTypeAndClosesOnce) {
    ResourceTable table(scripted({41, 42}));
    auto token = std::make_shared<Token>();
    auto image =
        std::make_shared<Image>(native::RgbaImage::checked(std::vector<std::uint8_t>{}, 0, 0).value());
    ASSERT_TRUE(table.add(token).ok());
    ASSERT_TRUE(table.add(image).ok());
    EXPECT_EQ(table.get<Token>(41).value(), token);
    EXPECT_EQ(table.get<Image>(42).value(), image);
    // An id of another type gives the same message as a missing one, so a page cannot tell from
    // the error that the id is in use.
    EXPECT_EQ(table.get<Image>(41).error().message, "The resource id 41 is invalid.") << "another type";
    EXPECT_EQ(table.get<Token>(43).error().message, "The resource id 43 is invalid.") << "missing";

    std::weak_ptr<Token> held = token;
    // Drops the test's own reference, so that closing the id has to destroy the object for the
    // weak pointer to expire.
    token.reset();
    EXPECT_TRUE(table.close(41));
    EXPECT_TRUE(held.expired()) << "the table's reference was the last";
    EXPECT_FALSE(table.close(41)) << "an id closes once";
}

// "close" looks in the calling web view's table, then its window's, then the application's; the
// tables go with their owners.
// A page holds a bounded number of handles and of image bytes: a call past either adds nothing, and
// closing gives the room back.
TEST(ResourceTable, BudgetsRefuseWholeCallsAndFreeOnClose) {
    // A plain counter instead of a script, since the test below needs about 200000 distinct ids.
    ResourceTable table([n = std::uint32_t(0)]() mutable -> Result<std::uint32_t> { return ++n; });
    auto pixels = [](std::size_t megabytes) {
        // Four bytes per pixel make 1024 x 256 x 4 one MiB. For 40 the height is 40 x 256 = 10240
        // rows, which gives 40 MiB.
        std::uint32_t height = std::uint32_t(megabytes << 8); // 1 MiB is 1024 x 256 pixels
        return std::make_shared<Image>(
            native::RgbaImage::checked(std::vector<std::uint8_t>(std::size_t(1024) * height * 4), 1024,
                                       height)
                .value());
    };
    auto big = table.add(pixels(40));
    ASSERT_TRUE(big.ok());
    // 40 + 30 is 70 MiB, over the limit of 64, so the image is refused although it would fit on
    // its own, as it does once the first one is closed.
    auto over = table.add(pixels(30));
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error().message, "too many images: a page may hold at most 64 MiB of image pixels");
    EXPECT_TRUE(table.close(*big));
    EXPECT_TRUE(table.add(pixels(30)).ok()) << "closing gave the bytes back";

    // All the pointers refer to one object, because the limit counts entries, not objects. The 30
    // MiB image already takes one place, so this call is exactly one entry too many.
    std::vector<std::shared_ptr<Resource>> handles(ResourceTable::kMaxEntries, std::make_shared<Resource>());
    auto refused = table.add_all(handles);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "too many resources: a page may hold at most 200000 handles");
    EXPECT_EQ(table.size(), 1u) << "nothing of a refused call stays";
    // With one fewer the table is filled to the last place, and the single add that follows must
    // fail.
    handles.pop_back();
    auto taken = table.add_all(handles);
    ASSERT_TRUE(taken.ok());
    EXPECT_EQ(taken->size(), handles.size());
    EXPECT_FALSE(table.add(std::make_shared<Resource>()).ok());
    table.clear();
    // Before the clear the table held 30 MiB, and 60 more would have been refused, so this shows
    // that the byte count is reset along with the entries.
    EXPECT_TRUE(table.add(pixels(60)).ok()) << "a cleared table starts over";
}

TEST(ResourceTables, CloseFollowsTheOwnersAndOwnersReleaseTheirTables) {
    // All the tables draw from this one source, so the ids are 1 to 4 in the order of the adds
    // below, and 5 for the late one.
    handles::ResourceTables tables(scripted({1, 2, 3, 4, 5}));
    auto in_view = tables.webview(10)->add(std::make_shared<Token>()).value();
    auto in_window = tables.window(20)->add(std::make_shared<Token>()).value();
    auto in_app = tables.application().add(std::make_shared<Token>()).value();
    auto shared = std::make_shared<Token>();
    std::weak_ptr<Token> watch = shared;
    auto other_view = tables.webview(11)->add(shared).value();
    shared.reset();

    // The id exists, but in the table of web view 11. Close looks only at web view 10, window 20
    // and the application, so it must not find it.
    EXPECT_FALSE(tables.close(10, 20, other_view).ok()) << "another web view's handle";
    for (auto rid : {in_view, in_window, in_app})
        EXPECT_TRUE(tables.close(10, 20, rid).ok()) << rid;
    auto again = tables.close(10, 20, in_view);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().message, "The resource id " + std::to_string(in_view) + " is invalid.");

    // The table held the last reference to the shared token, so dropping the web view's table
    // destroys it.
    tables.drop_webview(11);
    EXPECT_TRUE(watch.expired());
    auto late = tables.application().add(std::make_shared<Token>()).value();
    // Only a weak pointer is kept, so that release_all can be seen to let go of the last
    // reference.
    std::weak_ptr<Resource> app_entry = tables.application().get<Token>(late).value();
    tables.release_all();
    EXPECT_TRUE(app_entry.expired());
    EXPECT_EQ(tables.application().size(), 0u);
}

struct ImageCase {
    const char* name;
    Json value;
    const char* error; // none: accepted
};

class ImageArgument : public ::testing::TestWithParam<ImageCase> {};

TEST_P(ImageArgument, TriesTheFormsInOrder) {
    const auto& c = GetParam();
    // Each case gets a fresh table with a 1 x 1 image under id 5, the one id that the table of
    // forms can refer to with success.
    ResourceTable table(scripted({5}));
    auto held = std::make_shared<Image>(
        native::RgbaImage::checked(std::vector<std::uint8_t>{1, 2, 3, 4}, 1, 1).value());
    ASSERT_TRUE(table.add(held).ok());
    auto image = handles::read_image(c.value, table);
    if (c.error) {
        ASSERT_FALSE(image.ok());
        EXPECT_EQ(image.error().message, c.error);
    } else {
        ASSERT_TRUE(image.ok()) << image.error().message;
    }
}

constexpr const char* kNoForm = "data did not match any variant of untagged enum Image";

// A number is tried as an id: 6 fits the form but is unknown and gets the lookup error, while -1
// cannot be an id and gets the general message. An array of bytes counts as raw bytes even when
// empty, but one stray string makes it fit nothing. 65536 x 16384 x 4 is 2^32, which would wrap to
// 0 in 32 bits and match the empty pixel list.
INSTANTIATE_TEST_SUITE_P(
    Forms, ImageArgument,
    ::testing::Values(
        ImageCase{"path", "/tmp/icon.png", "expected RGBA image data, found a file path"},
        ImageCase{"raw_bytes", Json::array({137, 80, 78, 71}), "expected RGBA image data, found raw bytes"},
        ImageCase{"empty_array_is_raw_bytes", Json::array(), "expected RGBA image data, found raw bytes"},
        ImageCase{"held_rid", 5, nullptr}, ImageCase{"unknown_rid", 6, "The resource id 6 is invalid."},
        ImageCase{"negative_rid", -1, kNoForm},
        ImageCase{"inline", Json{{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}}, nullptr},
        ImageCase{"inline_short", Json{{"rgba", {1, 2, 3}}, {"width", 1}, {"height", 1}},
                  "invalid icon: 3 bytes of RGBA data for a 1x1 image, which needs 4"},
        ImageCase{"inline_without_pixels", Json{{"rgba", Json::array()}, {"width", 65536}, {"height", 16384}},
                  "invalid icon: 0 bytes of RGBA data for a 65536x16384 image, which needs 4294967296"},
        ImageCase{"byte_out_of_range", Json{{"rgba", {256}}, {"width", 1}, {"height", 1}}, kNoForm},
        ImageCase{"missing_height", Json{{"rgba", {1, 2, 3, 4}}, {"width", 1}}, kNoForm},
        ImageCase{"mixed_array", Json::array({1, "a"}), kNoForm}, ImageCase{"null", nullptr, kNoForm},
        ImageCase{"boolean", true, kNoForm}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImageArgument, ByteCountIsCheckedBeforePixelsAreKept) {
    std::vector<std::uint8_t> rgba{1, 2, 3, 4, 5, 6, 7};
    auto icon = handles::checked_icon(rgba, 2, 1);
    ASSERT_FALSE(icon.ok());
    // Two pixels of four bytes need 8, so 7 is one short; adding the last byte makes the same call
    // succeed.
    EXPECT_EQ(icon.error().message, "invalid icon: 7 bytes of RGBA data for a 2x1 image, which needs 8");
    rgba.push_back(8);
    auto good = handles::checked_icon(rgba, 2, 1);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(good->bytes(), rgba);
    EXPECT_EQ(good->width(), 2u);
    EXPECT_EQ(good->height(), 1u);
}

// 4 × 2^31 × 2^31 is 2^64: in 64-bit arithmetic it wraps to 0 and would pass an empty buffer off
// as a gigantic icon.
TEST(ImageArgument, ByteCountsBeyondMemoryNeverMatch) {
    constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
    // The last two sizes need 2^32 and 2^36 bytes, which both become 0 in 32-bit arithmetic, so
    // they catch a narrower multiplication than the first pair does.
    for (auto [width, height] : {std::pair<std::uint32_t, std::uint32_t>{1u << 31, 1u << 31},
                                 {kMax, kMax},
                                 {65536, 16384},
                                 {1u << 30, 16}}) {
        auto icon = handles::checked_icon({}, width, height);
        ASSERT_FALSE(icon.ok()) << width << "x" << height;
        EXPECT_EQ(icon.error().message.rfind("invalid icon: 0 bytes", 0), 0u) << icon.error().message;
    }
    // The arguments are the byte count, the width and the height. One side of 0 makes the needed
    // size 0, whatever the other side is.
    EXPECT_EQ(native::RgbaImage::size_fault(0, 0, 7), std::nullopt) << "an empty image needs no bytes";
    EXPECT_EQ(*native::RgbaImage::size_fault(4, 65536, 16384),
              "4 bytes of RGBA data for a 65536x16384 image, which needs 4294967296");
}

TEST(ResourcesFamily, CloseReleasesTheCallersHandleOnceAndChecksItsArgument) {
    handles::ResourceTables tables(scripted({77}));
    commands::ResourcesFamily family(tables);
    auto rid = tables.webview(3)->add(std::make_shared<Token>()).value();
    auto close = [&](Json args) {
        // The resolver's callback shares this object with the lambda, which reads it as soon as
        // run returns. That works because the close command answers before run comes back.
        auto answer = std::make_shared<calls::CallAnswer>();
        calls::Call call{{3, "main", 4, "main"},
                         "close",
                         std::move(args),
                         {},
                         {},
                         calls::Resolver([answer](calls::CallAnswer a) { *answer = std::move(a); }),
                         true};
        // True means that the family knows the command. It is true for failed closes as well,
        // whose errors arrive through the resolver.
        EXPECT_TRUE(family.commands().run(call));
        return *answer;
    };
    auto first = close(Json{{"rid", rid}});
    EXPECT_EQ(first.kind, calls::CallAnswer::Kind::Json);
    // A successful close has nothing to return, so its answer is JSON null.
    EXPECT_TRUE(first.value.is_null());
    auto second = close(Json{{"rid", rid}});
    EXPECT_EQ(second.kind, calls::CallAnswer::Kind::Error);
    EXPECT_EQ(second.value, "The resource id 77 is invalid.");
    // The id is given as a string, which is an argument error and not a failed lookup. The lookup
    // message does not contain `rid`, so finding it shows that the answer names the argument.
    auto wrong = close(Json{{"rid", "77"}});
    EXPECT_EQ(wrong.kind, calls::CallAnswer::Kind::Error);
    EXPECT_NE(wrong.value.get<std::string>().find("rid"), std::string::npos) << wrong.value;
}

} // namespace
