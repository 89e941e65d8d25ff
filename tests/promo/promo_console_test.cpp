// The promo state as the automation console answers it, in a test scene and in the rideout program
// itself; and every public JSON test case fed to the game as a feed.
#include <chrono>

#include "engine/app/command_line.h"
#include "engine/app/console.h"
#include "engine/files/data_folder.h"
#include "engine/files/file_io.h"
#include "engine/net/file_url.h"
#include "promo/promo_setup.h"
#include "tests/promo/promo_world.h"
#include "tests/support/program_run.h"

namespace promo::testing {
namespace {

// Runs the promo commands against one manager from before it exists to after a reset; only the
// main set gets a feed, so the backscreen answers show what an unready set gives.
TEST_F(PromoTest, ConsoleCommandsAnswerThePromoState) {
    engine::Console console;
    addPromoCommands(console);
    // No start() has run yet, so there is no manager to ask and the command must answer with an
    // error.
    EXPECT_EQ(console.execute("promo ready main"), "error: the scene has no promo manager");
    install("com.tarnwick.a\ncom.quillmoth.q\n");
    serveFeed({{"2a", "com.tarnwick.b"}, {"1a", "com.tarnwick.c"}, {"1b", "com.tarnwick.d"}});
    start(mainOnly());
    // start() builds the scene but runs no frame, so the set cannot be ready here however fast the
    // loopback server is.
    EXPECT_EQ(console.execute("promo ready main"), "false");
    ASSERT_TRUE(untilReady(true, false));
    EXPECT_EQ(console.execute("promo ready main"), "true");
    EXPECT_EQ(console.execute("promo ready backscreen"), "false");
    // The feed lists 2a, 1a, 1b, but the answer goes by screen and gives one game for each:
    // com.tarnwick.c from 1a, then com.tarnwick.b from 2a. com.tarnwick.d shares screen 1 and is
    // not shown.
    EXPECT_EQ(console.execute("promo urls main"), adUrl("com.tarnwick.c") + " " + adUrl("com.tarnwick.b"));
    EXPECT_EQ(console.execute("promo images main"),
              imageUrl({"1a", "com.tarnwick.c"}) + " " + imageUrl({"2a", "com.tarnwick.b"}));
    EXPECT_EQ(console.execute("promo textures main"), "64x32 64x32");
    EXPECT_EQ(console.execute("promo urls backscreen"), "");
    // The answer does not follow the file, where com.tarnwick.a was written first.
    EXPECT_EQ(console.execute("promo installed"), "com.quillmoth.q com.tarnwick.a");
    EXPECT_EQ(console.execute("promo reset main"), "ok");
    // No frame runs between the reset and this question, so the answer does not depend on how soon
    // the new images arrive.
    EXPECT_EQ(console.execute("promo ready main"), "false");
    EXPECT_EQ(console.execute("promo reset backscreen"), "ok");  // not ready: does nothing
    // rfind with position 0 can match only at the start, so a result of 0 means the answer begins
    // with this text; the rest of the wording is left free.
    EXPECT_EQ(console.execute("promo ready sideways")->rfind("error: usage", 0), 0u);
    EXPECT_EQ(console.execute("promo fly main")->rfind("error: ", 0), 0u);
    EXPECT_EQ(console.execute("promo installed main")->rfind("error: usage", 0), 0u);
}

// An answer is one line, so a line break taken from a feed would make the text after it, here
// "ok", read as the answer to the next command.
TEST_F(PromoTest, FeedTextCannotSplitAnAnswerIntoTwoLines) {
    engine::Console console;
    addPromoCommands(console);
    server.serve("/img/a.png", banner(1));
    // The raw string keeps the backslashes, so the server sends JSON escapes and the parser turns
    // them into real line breaks. serveFeed builds its ad URLs from package names, so this feed is
    // written by hand.
    server.serve("/ad/1.json", R"({"slots":[{"slotid":"1a","adurl":"a=com.x\nok\r\u2028end","imgurl":")" +
                                   server.url("/img/a.png") + R"("}]})");
    start(mainOnly());
    ASSERT_TRUE(untilReady(true, false));
    // Shows that the manager holds the real characters; without this check, a parser that left the
    // escapes alone would pass the next line too.
    ASSERT_EQ(manager().Main_BannerURLs, std::vector<std::string>{"a=com.x\nok\r\u2028end"});
    EXPECT_EQ(console.execute("promo urls main"), "a=com.x\\nok\\r\\u2028end");
}

TEST_F(PromoTest, FlagsSetTheFeedAndTheBundleId) {
    engine::CommandLine flags;
    addPromoFlags(flags);
    ASSERT_TRUE(flags.parse(std::vector<std::string>{"--promo-feed", "http://127.0.0.1:1/ad/1.json",
                                                     "--bundle-id", "com.tarnwick.self"}));
    const PromoSettings settings = readPromoFlags(flags);
    EXPECT_EQ(settings.feedUrl, "http://127.0.0.1:1/ad/1.json");
    EXPECT_EQ(settings.bundleId, "com.tarnwick.self");

    // Flags that were not given must read as no value, so that a caller can tell them from ones
    // that were.
    engine::CommandLine none;
    addPromoFlags(none);
    ASSERT_TRUE(none.parse(std::vector<std::string>{}));
    EXPECT_FALSE(readPromoFlags(none).feedUrl);
    EXPECT_FALSE(readPromoFlags(none).bundleId);

    // The scene takes them as given, on every build of the scene.
    engine::Scene scene;
    // Uses a scene of its own because start() would put the loopback feed in place of the URL
    // under test. The one feed URL goes to both sets.
    addPromoToScene(scene, settings);
    RPX_Manager* m = RPX_Manager::Instance.get();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->RPX_AdURL, "http://127.0.0.1:1/ad/1.json");
    EXPECT_EQ(m->RPX_AdURL_Backscreen, "http://127.0.0.1:1/ad/1.json");
    EXPECT_EQ(m->BundleID, "com.tarnwick.self");
}

TEST_F(PromoTest, TheShippedFeedNeedsNoNetwork) {
    const std::string url = installShippedFeed();
    ASSERT_EQ(url.rfind("file://", 0), 0u);
    // start() sets the loopback URLs before it calls this function, so the shipped feed's URL
    // replaces them for both sets.
    start([&](RPX_Manager& m) { m.RPX_AdURL = m.RPX_AdURL_Backscreen = url; });
    ASSERT_TRUE(untilReady());
    EXPECT_EQ(sizes(manager().Main_BannerTextures), (std::vector<std::string>{"256x128", "256x128"}));
    EXPECT_EQ(manager().Backscreen_BannerTextures.size(), 3u);
    EXPECT_EQ(installShippedFeed(), url);  // a second launch finds it in place
}

// A later start skips drawing the banners while they are as written, and draws again any that was
// damaged or removed.
TEST_F(PromoTest, TheShippedBannersAreDrawnAgainOnlyWhenTheyDiffer) {
    ASSERT_FALSE(installShippedFeed().empty());
    const std::filesystem::path folder = engine::DataFolder::path() / "promo-feed";
    const std::filesystem::path first = folder / shippedGames().front().image,
                                last = folder / shippedGames().back().image;
    const auto good = engine::readFileBytes(first).value();
    // Cuts the first banner to 40 bytes and removes the last, so one damaged and one absent file
    // are covered, at both ends of the list.
    ASSERT_TRUE(engine::writeFileBytes(first, std::vector<std::uint8_t>(good.begin(), good.begin() + 40)));
    ASSERT_TRUE(engine::removeFile(last));
    ASSERT_FALSE(installShippedFeed().empty());
    // Comparing every byte works only because drawing the same banner again gives the same file.
    EXPECT_EQ(engine::readFileBytes(first).value(), good);
    EXPECT_TRUE(engine::fileExists(last));

    const auto drawn = engine::fileWriteTime(first).value();
    // Moves the time back an hour so that a rewrite would show: a file drawn at 12:00 now says
    // 11:00, and writing it again would bring it back to about 12:00. Two quick writes might
    // otherwise carry the same time.
    ASSERT_TRUE(engine::setFileWriteTime(first, drawn - std::chrono::hours(1)));
    ASSERT_FALSE(installShippedFeed().empty());
    EXPECT_EQ(engine::fileWriteTime(first).value(), drawn - std::chrono::hours(1)) << "left as it was";
}

// Every case of JSONTestSuite as the feed: the game keeps running, and what is not a feed leaves both
// sets not ready.
TEST_F(PromoTest, PublicJsonCasesAsFeedsLeaveTheGameRunning) {
    const std::filesystem::path suite = std::string(RIDEOUT_SHARED_TESTDATA) + "/json-test-suite";
    int cases = 0;
    for (const auto& entry : std::filesystem::directory_iterator(suite)) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().filename().string());
        RPX_Manager& m = start([&](RPX_Manager& manager) {
            manager.RPX_AdURL = manager.RPX_AdURL_Backscreen = engine::fileUrl(entry.path());
        });
        // Waits for the fetches to end, not for a ready set, since most of these files can never
        // make one ready.
        settle();
        EXPECT_FALSE(m.Backscreen_RPXReady());
        // The suite names its files by the expected outcome, and those beginning with n are not
        // valid JSON. For the other cases only the backscreen set is checked.
        if (entry.path().filename().string()[0] == 'n') {
            EXPECT_FALSE(m.Main_RPXReady());
        }
        ++cases;
    }
    // An empty or half-copied suite folder would otherwise pass without having tested much.
    EXPECT_GT(cases, 250);
}

engine::testing::ProgramRun rideout(const std::string& arguments, const std::string& input) {
    return engine::testing::runProgram(RIDEOUT_BINARY, arguments, input);
}

TEST_F(PromoTest, TheProgramShowsBothSetsFromTheShippedFeed) {
    // Six commands give six lines of output: ok for each until, three answers, and ok for quit.
    // The URLs are compared word for word, so the run has a fixed seed.
    const engine::testing::ProgramRun run =
        rideout("--headless --console --seed 3 --data-dir " + data.path().string(),
                "until 10 true promo ready main\n"
                "until 10 true promo ready backscreen\n"
                "promo textures main\n"
                "promo textures backscreen\n"
                "promo urls main\n"
                "quit\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              "ok\nok\n256x128 256x128\n256x128 256x128 256x128\n"
              "market://details?id=com.quillmoth.skylinedrift market://details?id=com.quillmoth.harbourdash\n"
              "ok\n");
}

TEST_F(PromoTest, TheProgramTakesAFeedAndABundleIdFromTheCommandLine) {
    // Screen 1 offers the game itself as 1a and com.tarnwick.c as 1b. The bundle ID rules out the
    // first, which leaves one choice for each screen, so this run needs no seed.
    serveFeed({{"2a", "com.tarnwick.b"}, {"1a", "com.tarnwick.self"}, {"1b", "com.tarnwick.c"}});
    // com.tarnwick.b is still expected among the URLs although it is installed; screen 2 has no
    // other game in this feed.
    install("com.tarnwick.b\n");
    const engine::testing::ProgramRun run =
        rideout("--headless --console --data-dir " + data.path().string() + " --promo-feed " +
                    server.url("/ad/1.json") + " --bundle-id com.tarnwick.self",
                "until 10 true promo ready main\n"
                "promo urls main\n"
                "promo installed\n"
                "quit\n");
    EXPECT_EQ(run.out,
              "ok\n" + adUrl("com.tarnwick.c") + " " + adUrl("com.tarnwick.b") + "\ncom.tarnwick.b\nok\n");
}

}  // namespace
}  // namespace promo::testing
