// The promo manager's two sets as a player's run shows them: grouping and rotation, installed games and
// the game itself, the backscreen pick, and every fault of the feed leaving the game running.
#include <algorithm>
#include <array>
#include <cctype>

#include "tests/promo/promo_world.h"

namespace promo::testing {
namespace {

using Urls = std::vector<std::string>;

// The feed runs from the highest screen down while the main set lists screen 1 first, hence the
// reversed order in the expected values. With three slots a screen, a counter comes round again
// after three builds.
const std::vector<Slot> kSixSlots = {{"2a", "com.tarnwick.2a"}, {"2b", "com.tarnwick.2b"},
                                     {"2c", "com.tarnwick.2c"}, {"1a", "com.tarnwick.1a"},
                                     {"1b", "com.tarnwick.1b"}, {"1c", "com.tarnwick.1c"}};

TEST_F(PromoTest, MainSetRotatesThroughEachScreenWithSavedCounters) {
    serveFeed(kSixSlots);
    // These flags make the counters of screens 1 and 2 persist; without them, as in the next test,
    // each rebuild shows the same slots again.
    start([](RPX_Manager& m) { m.isAd1 = m.isAd2 = true; });
    ASSERT_TRUE(untilReady());
    // Reversed: screen 1 is 1c 1b 1a, screen 2 is 2c 2b 2a; each counter goes 0 -> 1.
    EXPECT_EQ(manager().Main_BannerURLs, (Urls{adUrl("com.tarnwick.1b"), adUrl("com.tarnwick.2b")}));
    EXPECT_EQ(manager().Main_BannerImageURLs,
              (Urls{imageUrl({"1b", "com.tarnwick.1b"}), imageUrl({"2b", "com.tarnwick.2b"})}));
    EXPECT_EQ(sizes(manager().Main_BannerTextures), (Urls{"64x32", "64x32"}));
    // The default of -1 tells a counter that was never stored from one stored as 0.
    EXPECT_EQ(engine::KeyValueStore::main().getInt("RPX_ADSlot_0", -1), 1);

    // Counter 2 gives 1a and 2a, then it wraps to 0 for 1c and 2c, and 1 brings back 1b and 2b.
    const std::array<Urls, 3> next{{{adUrl("com.tarnwick.1a"), adUrl("com.tarnwick.2a")},
                                    {adUrl("com.tarnwick.1c"), adUrl("com.tarnwick.2c")},
                                    {adUrl("com.tarnwick.1b"), adUrl("com.tarnwick.2b")}}};
    for (const Urls& expected : next) {
        manager().ResetMainBanners();
        EXPECT_FALSE(manager().Main_RPXReady());
        // If this call counted, the counters would move two steps a round and the first round
        // would show 1c instead of 1a.
        manager().ResetMainBanners();  // ignored while the set is being rebuilt
        ASSERT_TRUE(untilReady());
        EXPECT_EQ(manager().Main_BannerURLs, expected);
    }
    EXPECT_EQ(server.hits("/ad/1.json"), 2);  // once per set; resets reuse the parsed feed
    // The builds so far have shown all six games, so the next pick, 1a and 2a at counter 2, finds
    // both images in memory.
    const int imageHits = server.totalHits();
    manager().ResetMainBanners();
    ASSERT_TRUE(untilReady());
    EXPECT_EQ(server.totalHits(), imageHits);  // every image of the run now comes from memory

    // The next launch goes on from the stored counters.
    start([](RPX_Manager& m) { m.isAd1 = m.isAd2 = true; });
    ASSERT_TRUE(untilReady());
    // The extra reset left the counters at 2, so the new run wraps them to 0, which is 1c and 2c.
    EXPECT_EQ(manager().Main_BannerURLs, (Urls{adUrl("com.tarnwick.1c"), adUrl("com.tarnwick.2c")}));
}

TEST_F(PromoTest, AScreenWhoseCounterIsNotSavedShowsTheSameSlotEveryTime) {
    serveFeed(kSixSlots);
    start();
    ASSERT_TRUE(untilReady());
    // The first pass checks the first build and the second pass the rebuilt set. Each build steps
    // from 0 to 1 again, the middle slot of each screen.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(manager().Main_BannerURLs, (Urls{adUrl("com.tarnwick.1b"), adUrl("com.tarnwick.2b")}));
        manager().ResetMainBanners();
        ASSERT_TRUE(untilReady());
    }
    EXPECT_FALSE(engine::KeyValueStore::main().hasKey("RPX_ADSlot_0"));
}

TEST_F(PromoTest, GKeyResetsTheMainSetOnlyWhileItIsReady) {
    serveFeed(kSixSlots);
    start([](RPX_Manager& m) { m.isAd1 = m.isAd2 = true; });
    ASSERT_TRUE(untilReady());
    // The tap is only queued here and takes effect in the next frame, so a frame has to run before
    // the set is seen as not ready.
    run->input().queueKeyTap(engine::Key::G);
    frames(1);
    EXPECT_FALSE(manager().Main_RPXReady());
    ASSERT_TRUE(untilReady());
    EXPECT_EQ(manager().Main_BannerURLs, (Urls{adUrl("com.tarnwick.1a"), adUrl("com.tarnwick.2a")}));
}

TEST_F(PromoTest, InstalledGamesAreLeftOutUnlessAScreenHasNothingElse) {
    // Written before start(), so that the list is in place when the manager builds its sets.
    install("com.tarnwick.2a\ncom.tarnwick.2b\ncom.tarnwick.2c\ncom.tarnwick.1b\n");
    serveFeed(kSixSlots);
    engine::LogCapture log;
    start();
    ASSERT_TRUE(untilReady(true, false));
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "All games in slot installed (Main) Screen ID: 2"));
    // Dropping 1b still leaves 1c and 1a, so screen 1 needs no installed game and must not be
    // reported.
    EXPECT_FALSE(log.contains(engine::LogLevel::Info, "Screen ID: 1"));
    // Screen 1 without 1b: 1c 1a, counter 1 -> 1a. Screen 2 lets its installed games back in: 2b.
    EXPECT_EQ(manager().Main_BannerURLs, (Urls{adUrl("com.tarnwick.1a"), adUrl("com.tarnwick.2b")}));
    EXPECT_EQ(manager().InstalledApps(),
              (Urls{"com.tarnwick.2a", "com.tarnwick.2b", "com.tarnwick.2c", "com.tarnwick.1b"}));
}

TEST_F(PromoTest, TheGameItselfIsNeverAMainBannerButMayBeABackscreenOne) {
    install("com.tarnwick.2b\n");
    serveFeed({{"2a", "com.quillmoth.rideout"},
               {"2b", "com.tarnwick.2b"},
               {"1a", "com.tarnwick.1a"},
               {"1b", "com.tarnwick.1b"}});
    start();
    ASSERT_TRUE(untilReady());
    // Screen 2 has only itself and an installed game: the re-run shows the installed one.
    EXPECT_EQ(manager().Main_BannerURLs, (Urls{adUrl("com.tarnwick.1a"), adUrl("com.tarnwick.2b")}));
    // Searched rather than compared by place because the shuffle decides the order. The three
    // games that are not installed, this one among them, are just enough for the backscreen set.
    auto& candidates = manager().Backscreen_BannerURLs;
    EXPECT_NE(std::find(candidates.begin(), candidates.end(), adUrl("com.quillmoth.rideout")),
              candidates.end());
}

TEST_F(PromoTest, AScreenOfOnlyThisGameEndsTheReRunsAndTheSetGetsReady) {
    serveFeed({{"2a", "com.quillmoth.rideout"},
               {"1a", "com.tarnwick.1a"},
               {"1b", "com.tarnwick.1b"},
               {"1c", "com.tarnwick.1c"}});
    start();
    ASSERT_TRUE(untilReady());
    // Screen 2 has nothing to show even with installed games let back in, so an empty URL holds
    // its place and the set is finished. Screen 1 reversed is 1c 1b 1a, and counter 1 gives 1b.
    EXPECT_EQ(manager().Main_BannerURLs, (Urls{adUrl("com.tarnwick.1b"), ""}));

    // With an empty bundle id nothing counts as this game.
    start([](RPX_Manager& m) { m.BundleID = ""; });
    ASSERT_TRUE(untilReady());
    EXPECT_EQ(manager().Main_BannerURLs.size(), 2u);
}

TEST_F(PromoTest, AScreenLeftWithoutAGameKeepsTheOthersInTheirPlaces) {
    // Screen 1 advertises only this game, so it drops out even on the re-run; screen 2 must stay banner 2.
    serveFeed({{"2a", "com.tarnwick.2a"}, {"2b", "com.tarnwick.2b"}, {"1a", "com.quillmoth.rideout"}});
    start(mainOnly());
    ASSERT_TRUE(untilReady(true, false));
    RPX_Manager& m = manager();
    // Screen 2 reversed is 2b 2a, and counter 1 gives 2a. The empty first entry keeps it at index
    // 1, which is banner 2, as GetAdURL() counts banners from 1.
    EXPECT_EQ(m.Main_BannerURLs, (Urls{"", adUrl("com.tarnwick.2a")}));
    ASSERT_EQ(m.Main_BannerImageURLs.size(), 2u);
    EXPECT_EQ(m.Main_BannerImageURLs[0], "");
    EXPECT_EQ(sizes(m.Main_BannerTextures), (Urls{"100x100", "64x32"}));
    EXPECT_EQ(m.GetAdURL(1, false), "");
    EXPECT_EQ(m.GetAdURL(2, false), adUrl("com.tarnwick.2a"));
}

TEST_F(PromoTest, BackscreenPicksThreeGamesAtRandomOnePerGame) {
    serveFeed({{"2a", "com.tarnwick.a"},
               {"2b", "com.tarnwick.b"},
               {"1a", "com.tarnwick.c"},
               {"1b", "com.tarnwick.d"},
               {"1c", "com.tarnwick.a"}});
    start();
    ASSERT_TRUE(untilReady());
    Urls candidates = manager().Backscreen_BannerURLs;
    ASSERT_EQ(candidates.size(), 4u);  // the second com.tarnwick.a is the same game
    // All four games take part in the shuffle, but only three of them get a texture.
    EXPECT_EQ(sizes(manager().Backscreen_BannerTextures), (Urls{"64x32", "64x32", "64x32"}));
    // The images follow their ad URLs through the shuffle.
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const std::string game = candidates[i].substr(candidates[i].find('=') + 1);
        EXPECT_NE(manager().Backscreen_BannerImageURLs[i].find("/img/" + game + ".png"), std::string::npos);
    }
    // Oracle: the same swaps from the same seed.
    Urls expected = {adUrl("com.tarnwick.a"), adUrl("com.tarnwick.b"), adUrl("com.tarnwick.c"),
                     adUrl("com.tarnwick.d")};
    // start() seeded the generator with this same number, so the draws repeat. That holds only
    // while the shuffle makes the run's first draws: a new use of engine::Random before it, or a
    // change to the range or order of the swaps, breaks the check.
    engine::Random::seed(seed);
    for (int i = 0; i < 4; ++i) std::swap(expected[i], expected[engine::Random::integer(i, 4)]);
    EXPECT_EQ(candidates, expected);
}

TEST_F(PromoTest, BackscreenLetsInstalledGamesInWhenTooFewAreLeft) {
    install("com.tarnwick.a\ncom.tarnwick.c\n");
    serveFeed({{"2a", "com.tarnwick.a"},
               {"2b", "com.tarnwick.b"},
               {"1a", "com.tarnwick.c"},
               {"1b", "com.tarnwick.d"}});
    start();
    ASSERT_TRUE(untilReady());
    // Only b and d are not installed, one short of three, so a and c are added behind them in feed
    // order. The shuffle then runs once over the joined list of four.
    Urls expected = {adUrl("com.tarnwick.b"), adUrl("com.tarnwick.d"), adUrl("com.tarnwick.a"),
                     adUrl("com.tarnwick.c")};
    engine::Random::seed(seed);
    for (int i = 0; i < 4; ++i) std::swap(expected[i], expected[engine::Random::integer(i, 4)]);
    EXPECT_EQ(manager().Backscreen_BannerURLs, expected);
    EXPECT_EQ(manager().Backscreen_BannerTextures.size(), 3u);
}

TEST_F(PromoTest, BackscreenWithFewerGamesThanBannersStaysNotReady) {
    engine::LogCapture log;
    serveFeed({{"1a", "com.tarnwick.a"}, {"1b", "com.tarnwick.b"}, {"1c", "com.tarnwick.a"}});
    start();
    ASSERT_TRUE(untilReady(true, false));
    // A ready main set says nothing about the other one, so this lets the backscreen routine run
    // to its end before it is checked for not being ready.
    settle();
    EXPECT_FALSE(manager().Backscreen_RPXReady());
    EXPECT_EQ(manager().Backscreen_BannerURLs.size(), 2u);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "promo: the feed holds only 2 different games"));
}

// A scene load while the manager waits on a fetch: the fetch is dropped with the old manager, and the
// new one fetches for itself.
class SceneLoadTest : public PromoTest {
  protected:
    void reloadWhileWaitingOn(const std::string& path) {
        // A hit means that the request has reached the server, which holds the answer back, so the
        // scene load below falls in the middle of the fetch.
        ASSERT_TRUE(engine::testing::runUntil(scene(), [&] { return server.hits(path) > 0; }));
        // The new manager reads a feed of its own whose ad URL, "a=b", does not occur in the first
        // feed, so a result from the old fetch could not pass for the new one.
        scene().setLoader([this](engine::Scene& s) {
            RPX_Manager& m = s.createObject("RPX_Manager").add<RPX_Manager>();
            m.RPX_AdURL = server.url("/ad/2.json");
            m.RPX_AdURL_Backscreen = server.url("/no-feed");
        });
        server.serve("/ad/2.json", "{\"slots\":[{\"slotid\":\"1a\",\"adurl\":\"a=b\",\"imgurl\":\"" +
                                       imageUrl({"1a", "com.tarnwick.1a"}) + "\"}]}");
        scene().requestLoad();
        frames(1);
        server.release();  // the old fetch ends now, with nobody left to hear it
        ASSERT_TRUE(untilReady(true, false));
        EXPECT_EQ(manager().Main_BannerURLs, Urls{"a=b"});
        EXPECT_EQ(sizes(manager().Main_BannerTextures), Urls{"64x32"});
        EXPECT_EQ(scene().findAll<RPX_Manager>().size(), 1u);
        settle();
    }
};

TEST_F(SceneLoadTest, WhileTheFeedIsOnItsWay) {
    serveFeed(kSixSlots);
    // Has to follow serveFeed(), which sets an ordinary answer for the same path.
    server.serveStalled("/ad/1.json");
    start(mainOnly());
    reloadWhileWaitingOn("/ad/1.json");
}

TEST_F(SceneLoadTest, WhileABannerImageIsOnItsWay) {
    serveFeed(kSixSlots);
    // On a first build the main set picks 1b for screen 1 (counter 0 -> 1), so this image is sure
    // to be asked for. With the image of 1a or 1c the wait for a hit would fail.
    server.serveStalled("/img/com.tarnwick.1b.png");
    start(mainOnly());
    reloadWhileWaitingOn("/img/com.tarnwick.1b.png");
}

// Each slot's screen is logged twice as it is judged, so the log shows where a faulty feed stopped.
TEST_F(PromoTest, BackscreenLogsEachScreenAsItGoesAndStopsAtAFault) {
    struct Row {
        const char* name;
        std::string slots;
        std::vector<std::string> numbers;
    };
    // In the first row the bad URL of screen 3 is noticed only when the next slot is judged, so
    // screen 2 is still logged and screen 1 is not. In the second row screen 2 lacks its image,
    // which stops the set before that number is logged.
    const std::vector<Row> rows = {
        {"an ad URL without =",
         R"({"slotid":"3a","adurl":"nothing","imgurl":"i"},{"slotid":"2a","adurl":"a=c","imgurl":"i"},)"
         R"({"slotid":"1a","adurl":"a=d","imgurl":"i"})",
         {"3", "3", "2", "2"}},
        {"a slot lacking its image",
         R"({"slotid":"3a","adurl":"a=b","imgurl":"i"},{"slotid":"2a","adurl":"a=c"},)"
         R"({"slotid":"1a","adurl":"a=d","imgurl":"i"})",
         {"3", "3"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        server.serve("/ad/1.json", "{\"slots\":[" + row.slots + "]}");
        engine::LogCapture log;
        // The main set gets no feed here, so the bare numbers in the log come from the backscreen
        // set alone.
        RPX_Manager& m = start([this](RPX_Manager& manager) { manager.RPX_AdURL = server.url("/no-feed"); });
        settle();
        EXPECT_FALSE(m.Backscreen_RPXReady());
        std::vector<std::string> numbers;
        for (const engine::LogLine& line : log.lines()) {
            // Only lines that are a single digit count as screen numbers, so the rows must keep to
            // screens below 10. The cast is needed because std::isdigit is undefined for negative
            // char values.
            if (line.text.size() == 1 && std::isdigit(static_cast<unsigned char>(line.text[0])))
                numbers.push_back(line.text);
        }
        EXPECT_EQ(numbers, row.numbers);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "promo: the backscreen feed cannot be used"));
    }
}

// Each fault of the feed: the game goes on and the sets stay as the row says.
TEST_F(PromoTest, FeedFaultsLeaveTheGameRunningAndTheSetsNotReady) {
    struct Row {
        const char* name;
        std::function<void()> serve;
        bool mainReady;
        bool backscreenReady;
    };
    const std::string slot =
        R"({"slotid":"1a","adurl":"market://details?id=com.tarnwick.a","imgurl":"x.png"})";
    // The text is captured by copy because the returned function runs after the temporary passed
    // in is gone.
    auto feed = [&](const std::string& text) { return [this, text] { server.serve("/ad/1.json", text); }; };
    // Some bodies would do but for the fault under test: the 500 answer and the 5000 spaces both
    // hold an empty slot list, which makes the main set ready in the last row. The out-of-order
    // feed stops the main set, yet its three different games are enough for the backscreen set.
    // Rows with a single slot have too few games for the backscreen set in any case. Image URLs
    // such as "i" do not matter, since a banner without its image stays blank and the set still
    // gets ready.
    const std::vector<Row> rows = {
        {"404", [&] { server.serve("/ad/1.json", "gone", 404); }, false, false},
        {"500", [&] { server.serve("/ad/1.json", "{\"slots\":[]}", 500); }, false, false},
        {"slow", [&] { server.serveStalled("/ad/1.json"); }, false, false},
        {"truncated", [&] { server.serveTruncated("/ad/1.json", "{\"slots\":[" + slot + "," + slot + "]}"); },
         false, false},
        {"over the cap", feed("{\"slots\":[" + std::string(5000, ' ') + "]}"), false, false},
        {"not JSON", feed("{\"slots\":[{\"slotid\":\"1a\""), false, false},
        {"no slots", feed("{\"slot\":[]}"), false, false},
        {"slots not an array", feed("{\"slots\":{\"a\":1}}"), false, false},
        {"slot not an object", feed("{\"slots\":[\"1a\"]}"), false, false},
        {"missing imgurl", feed(R"({"slots":[{"slotid":"1a","adurl":"a=b"}]})"), false, false},
        {"slot id too short", feed(R"({"slots":[{"slotid":"a","adurl":"a=b","imgurl":"i"}]})"), false, false},
        {"slot id without digit", feed(R"({"slots":[{"slotid":"xa","adurl":"a=b","imgurl":"i"}]})"), false,
         false},
        {"screen 0", feed(R"({"slots":[{"slotid":"0a","adurl":"a=b","imgurl":"i"}]})"), false, false},
        {"screens out of order",
         feed(R"({"slots":[{"slotid":"1a","adurl":"a=b","imgurl":"i"},)"
              R"({"slotid":"3a","adurl":"a=c","imgurl":"i"},)"
              R"({"slotid":"3b","adurl":"a=d","imgurl":"i"}]})"),
         false, true},
        {"ad URL without =",
         feed(
             R"({"slots":[{"slotid":"1a","adurl":"nothing","imgurl":"i"},{"slotid":"1b","adurl":"a=c","imgurl":"i"}]})"),
         true, false},
        {"empty slots", feed("{\"slots\":[]}"), true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.serve();
        RPX_Manager& m = start();
        engine::FetchOptions limits;
        // Ends the "slow" row: settle() waits until no fetch is left, so a longer timeout would be
        // spent in full there.
        limits.timeoutSeconds = 0.3;
        // Lies between the 5000 spaces of the "over the cap" row and the other bodies, which are
        // all much shorter.
        limits.maxBytes = 1000;
        // Each start() makes a new scene with a net system of its own, so the limits have to be
        // set again for every row.
        engine::NetSystem::of(scene()).setDefaults(limits);
        settle();
        EXPECT_EQ(m.Main_RPXReady(), row.mainReady);
        EXPECT_EQ(m.Backscreen_RPXReady(), row.backscreenReady);
        frames(2);  // and it keeps running
    }
    // Lets go of the "slow" row's request, which the server holds back even after the game has
    // given up on it.
    server.release();
}

}  // namespace
}  // namespace promo::testing
