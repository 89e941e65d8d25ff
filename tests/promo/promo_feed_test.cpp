// The feed as data: slot ids, the reversal, package lists, image URLs and cache file names.
#include "promo/promo_feed.h"

#include <array>

#include <gtest/gtest.h>

#include "promo/backscreen_candidates.h"
#include "promo/image_url.h"

namespace promo {
namespace {

// A text that does not parse is reported as a failure, and an empty value is returned so that the
// test can go on without reading a failed result.
engine::JsonValue parsed(const std::string& text) {
    auto result = engine::JsonValue::parse(text);
    EXPECT_TRUE(result.ok()) << result.detail();
    return result.ok() ? *result : engine::JsonValue();
}

TEST(PromoFeed, ReversedFeedKeepsEverySlotWhole) {
    const auto feed = parsed(R"({"slots":[{"slotid":"2a","adurl":"a=1","imgurl":"x","extra":[1,{"k":"v"}]},)"
                             R"({"slotid":"1a","adurl":"a=2","imgurl":"y"}],"other":true})");
    auto reversed = reversedFeed(feed);
    ASSERT_TRUE(reversed);
    // The slots change places while everything inside them survives, the nested extra included.
    // Keys come out in alphabetical order, and the top-level key other is dropped because only the
    // slots are carried over.
    EXPECT_EQ(reversed->dump(), R"({"slots":[{"adurl":"a=2","imgurl":"y","slotid":"1a"},)"
                                R"({"adurl":"a=1","extra":[1,{"k":"v"}],"imgurl":"x","slotid":"2a"}]})");
    // When slots is not an array there is no result at all, while an empty array is a valid feed
    // that stays empty.
    EXPECT_FALSE(reversedFeed(parsed(R"({"slots":3})")));
    EXPECT_EQ(reversedFeed(parsed(R"({"slots":[]})"))->dump(), R"({"slots":[]})");
}

TEST(PromoFeed, SlotIdsEndInAScreenDigitAndALetter) {
    struct Row {
        const char* slotid;
        int screen;  // -1: refused
    };
    // The screen is the digit just before the last character. In slot-3b the b is the letter and 3
    // the screen; in the fourth row the letter takes two bytes, so stepping back one byte would
    // miss the digit. Ids that are too short or have something else in that place are refused.
    const std::array<Row, 8> rows{{
        {"1a", 1},
        {"x9z", 9},
        {"slot-3b", 3},
        {"2\xC3\xA9", 2},  // the letter may be any one character
        {"a", -1},
        {"", -1},
        {"ab", -1},
        {"\xC3\xA9"
         "a",
         -1},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.slotid);
        const auto feed = parsed(std::string(R"({"slots":[{"slotid":")") + row.slotid +
                                 R"(","adurl":"a=b","imgurl":"i"}]})");
        const FeedSlots slots = readFeedSlots(feed);
        EXPECT_EQ(slots.ok(), row.screen >= 0) << slots.status.detail();
        if (slots.ok()) {
            EXPECT_EQ(slots.slots.at(0).screen, row.screen);
        }
    }
    // Numbers read as text; missing keys and other kinds do not.
    EXPECT_TRUE(readFeedSlots(parsed(R"({"slots":[{"slotid":12,"adurl":"a=b","imgurl":"i"}]})")).ok());
    // A null ad URL, a missing one and a feed whose root is an array each make the whole reading
    // fail.
    EXPECT_FALSE(readFeedSlots(parsed(R"({"slots":[{"slotid":"1a","adurl":null,"imgurl":"i"}]})")).ok());
    EXPECT_FALSE(readFeedSlots(parsed(R"({"slots":[{"slotid":"1a","imgurl":"i"}]})")).ok());
    EXPECT_FALSE(readFeedSlots(parsed(R"([1,2])")).ok());
}

TEST(PromoFeed, PackageListsSplitAtCommasWithoutEmptyNames) {
    using List = std::vector<std::string>;
    EXPECT_EQ(splitPackageList("com.a.x,com.a.y,"), (List{"com.a.x", "com.a.y"}));
    // The outer blanks go first, so the comma becomes the last character and is dropped as the
    // separator. The remaining pieces are then trimmed, and the blank one in the middle
    // disappears.
    EXPECT_EQ(splitPackageList("  com.a.x , ,com.a.y,\n"), (List{"com.a.x", "com.a.y"}));
    EXPECT_EQ(splitPackageList("com.a.x"), (List{"com.a."}));  // the last character is the separator
    EXPECT_TRUE(splitPackageList("   ").empty());
    EXPECT_TRUE(splitPackageList(",").empty());
    // An empty name would count every game as installed.
    EXPECT_FALSE(isInstalled("market://details?id=com.a.z", splitPackageList(" , ,")));
    EXPECT_TRUE(isInstalled("market://details?id=com.a.x", {"com.a.x"}));
}

std::vector<FeedSlot> slotsOf(const std::vector<std::string>& adUrls) {
    std::vector<FeedSlot> slots;
    // The image URL is built from the ad URL, so a test can tell whether the two result lists
    // still belong together.
    for (const std::string& adurl : adUrls) slots.push_back({"1a", adurl, "img/" + adurl, 1});
    return slots;
}

// One candidate per game, where a game is the text after the first "=" of a candidate's ad URL found
// anywhere in a later ad URL; with enough games the texts are looked up rather than searched for.
TEST(PromoFeed, BackscreenCandidatesAreOnePerGame) {
    using List = std::vector<std::string>;
    // When stops is set the call must fail, but the candidates found before that stay in the lists
    // and are compared as well.
    struct Row {
        const char* name;
        List adUrls;
        List expected;
        bool stops;
    };
    List ascending, descending, firstTen;
    for (int i = 0; i < 200; ++i)
        ascending.push_back("market://details?id=com.tarnwick.g" + std::to_string(i));
    // In this order g199 comes before g19 and g1. A longer name is never found inside a shorter
    // one that follows, so all 200 stay.
    descending.assign(ascending.rbegin(), ascending.rend());
    // Ascending, g1 is found in g10 ... g19, g100 ...: only g0 ... g9 are games of their own.
    firstTen.assign(ascending.begin(), ascending.begin() + 10);
    // In the first row com.a is found in the third URL, so that one is dropped although its
    // parameter has another name. An empty game text is found in every text, which leaves a single
    // candidate. A URL without = can become a candidate, but comparing a later slot with it needs
    // its game text, and the run stops there.
    const std::vector<Row> rows = {
        {"same game twice",
         {"s?id=com.a", "t?id=com.b", "u?x=com.a&y=1"},
         {"s?id=com.a", "t?id=com.b"},
         false},
        // The game text of the first is "com.a&v".
        {"between the first and second =",
         {"s?id=com.a&v=2", "t?id=com.a&v=3", "u?id=com.ab"},
         {"s?id=com.a&v=2", "u?id=com.ab"},
         false},
        {"a longer name after a shorter", ascending, firstTen, false},
        {"a shorter name after longer ones", descending, descending, false},
        {"no game text: every later URL holds it", {"s?id=", "t?id=com.b"}, {"s?id="}, false},
        {"no = at all, compared with a later slot",
         {"s?id=com.a", "nothing", "t?id=com.a", "u?id=com.b"},
         {"s?id=com.a", "nothing"},
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        List adUrls, imageUrls;
        const engine::Status status =
            addBackscreenCandidates(slotsOf(row.adUrls), {}, false, adUrls, imageUrls);
        EXPECT_EQ(status.failed(), row.stops) << status.detail();
        EXPECT_EQ(adUrls, row.expected);
        // The sizes must agree before the loop reads both lists by the same index.
        ASSERT_EQ(imageUrls.size(), adUrls.size());
        for (std::size_t i = 0; i < adUrls.size(); ++i) EXPECT_EQ(imageUrls[i], "img/" + adUrls[i]);
    }

    // A re-run lets installed games in behind the candidates found first, still one per game.
    const auto slots = slotsOf({"a?id=com.x.one", "a?id=com.x.two", "a?id=com.x.three", "b?id=com.x.one"});
    // The first run passes over both installed games, and so over the last slot, which also names
    // com.x.one. The second run keeps com.x.two in front and adds one and three behind it; the
    // last slot is left out again, now as a repeat of a game already listed.
    List adUrls, imageUrls;
    EXPECT_TRUE(addBackscreenCandidates(slots, {"com.x.one", "com.x.three"}, false, adUrls, imageUrls));
    EXPECT_EQ(adUrls, List{"a?id=com.x.two"});
    EXPECT_TRUE(addBackscreenCandidates(slots, {"com.x.one", "com.x.three"}, true, adUrls, imageUrls));
    EXPECT_EQ(adUrls, (List{"a?id=com.x.two", "a?id=com.x.one", "a?id=com.x.three"}));
}

TEST(PromoFeed, ImageUrlsSplitIntoKeyAndTimestamp) {
    struct Row {
        const char* url;
        const char* key;
        int timestamp;
        const char* file;
    };
    // The timestamp is the text between the first and second question marks: 12 for ?12?x. Text
    // that is no number, or a number too large for an int, gives 0, while -5 is kept. In file
    // names a backslash separates folders just as a slash does, each pair of dots becomes two
    // underscores, and %2F is not decoded.
    const std::array<Row, 8> rows{{
        {"https://cdn/b/racer.png?42", "https://cdn/b/racer.png", 42, "racer_42.png"},
        {"https://cdn/b/racer.png", "https://cdn/b/racer.png", 0, "racer_0.png"},
        {"https://cdn/b.jpg?12?x", "https://cdn/b.jpg", 12, "b_12.jpg"},
        {"https://cdn/b.jpg?v=3", "https://cdn/b.jpg", 0, "b_0.jpg"},
        {"https://cdn/b.jpg?99999999999", "https://cdn/b.jpg", 0, "b_0.jpg"},
        {"https://cdn/noext?-5", "https://cdn/noext", -5, "noext_-5"},
        {"https://cdn/a..b/..%2F..%2Fetc.png?1", "https://cdn/a..b/..%2F..%2Fetc.png", 1,
         "__%2F__%2Fetc_1.png"},
        {"https://cdn/x\\..\\..\\y.png?1", "https://cdn/x\\..\\..\\y.png", 1, "y_1.png"},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        const ImageUrl image = splitImageUrl(row.url);
        EXPECT_EQ(image.key, row.key);
        EXPECT_EQ(image.timestamp, row.timestamp);
        const CacheFileNames names = cacheFileNames(image, "/data/promo-cache");
        EXPECT_EQ(names.FullFilename, row.file);
        // Whatever the URL holds, the file must lie directly in the cache folder, neither above it
        // nor in a folder below.
        EXPECT_EQ(names.LocalName.parent_path(), "/data/promo-cache");
    }
    const CacheFileNames racer = cacheFileNames(splitImageUrl("https://cdn/racer.png?42"), "/d");
    // Filename leaves out the timestamp that FullFilename carries, and the type keeps its dot.
    EXPECT_EQ(racer.Filename, "racer");
    EXPECT_EQ(racer.Filetype, ".png");
}

}  // namespace
}  // namespace promo
