// Where banner images come from (memory, cache file, network), what a bad image or file leaves behind,
// and the clean-up of old cache files.
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "engine/files/file_io.h"
#include "engine/files/folder_listing.h"
#include "engine/net/file_url.h"
#include "tests/promo/promo_world.h"

namespace promo::testing {
namespace {

using Names = std::vector<std::string>;
using std::chrono::hours;

// serveFeed() draws each banner from the slot's position in the list, so com.tarnwick.a, at index
// 1, is served as banner(1). The byte checks below count on that order.
const std::vector<Slot> kTwoScreens = {{"2a", "com.tarnwick.b"}, {"1a", "com.tarnwick.a"}};
// Four different games let both sets get ready, as the backscreen set needs three. The main set
// shows com.tarnwick.c and com.tarnwick.b: screen 1 reversed is d, c, a, and its counter goes 0 ->
// 1.
const std::vector<Slot> kFourGames = {
    {"2a", "com.tarnwick.b"}, {"1a", "com.tarnwick.a"}, {"1b", "com.tarnwick.c"}, {"1c", "com.tarnwick.d"}};

// Has to be the same moment that SetUp() gives to the local time source, because the manager
// measures file ages against that one.
engine::CalendarTime fixedNow() {
    return {2026, 6, 15, 12, 0, 0};
}

// A negative offset lies in the past: -hours(5) is 07:00 on the fixed day.
std::filesystem::file_time_type fileTime(std::chrono::system_clock::duration sinceNow) {
    return engine::toFileTime(engine::fromLocalCalendarTime(fixedNow()) + sinceNow);
}

TEST_F(PromoTest, ImagesComeFromTheNetworkThenFromMemoryThenFromTheirFiles) {
    serveFeed(kTwoScreens);
    start(mainOnly());
    ASSERT_TRUE(untilReady(true, false));
    EXPECT_EQ(server.hits("/img/com.tarnwick.a.png"), 1);
    // The key's last component "com.tarnwick.a.png" gives the file "com.tarnwick.a_1.png".
    ASSERT_TRUE(engine::fileExists(cacheFile("com.tarnwick.a_1.png")));
    // Comparing bytes shows that the file holds the image as it was served, not one encoded again
    // from the texture.
    auto stored = engine::readFileBytes(cacheFile("com.tarnwick.a_1.png"));
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(std::string(stored->begin(), stored->end()), banner(1));

    // A reset takes every image from memory: no network, and the files are not even touched.
    const auto old = fileTime(-hours(5));
    // Backdated so that a touch would show: loading from the file moves its time to the fixed
    // noon, as the restart below does.
    ASSERT_TRUE(engine::setFileWriteTime(cacheFile("com.tarnwick.a_1.png"), old).ok());
    const int hits = server.totalHits();
    manager().ResetMainBanners();
    ASSERT_TRUE(untilReady(true, false));
    EXPECT_EQ(server.totalHits(), hits);
    EXPECT_EQ(*engine::fileWriteTime(cacheFile("com.tarnwick.a_1.png")), old);

    // The next launch loads them from the files and marks them as just used.
    start(mainOnly());
    ASSERT_TRUE(untilReady(true, false));
    EXPECT_EQ(server.hits("/img/com.tarnwick.a.png"), 1);
    EXPECT_EQ(sizes(manager().Main_BannerTextures), (Names{"64x32", "64x32"}));
    // A zero offset is the fixed noon. The exact match shows that the manager stamps the file from
    // the game's local time source, not from the real clock.
    EXPECT_EQ(*engine::fileWriteTime(cacheFile("com.tarnwick.a_1.png")), fileTime({}));
}

TEST_F(PromoTest, ACorruptCacheFileIsDeletedAndTheImageFetchedAgainAtOnce) {
    serveFeed(kTwoScreens);
    std::filesystem::create_directories(data / RPX_Manager::kCacheFolderName);
    ASSERT_TRUE(engine::writeFileText(cacheFile("com.tarnwick.a_1.png"), "not a png at all").ok());
    engine::LogCapture log;
    start(mainOnly());
    ASSERT_TRUE(untilReady(true, false));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "com.tarnwick.a_1.png is unreadable (not an image"));
    EXPECT_EQ(server.hits("/img/com.tarnwick.a.png"), 1);
    auto stored = engine::readFileBytes(cacheFile("com.tarnwick.a_1.png"));
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(std::string(stored->begin(), stored->end()), banner(1));
    EXPECT_EQ(sizes(manager().Main_BannerTextures), (Names{"64x32", "64x32"}));
}

TEST_F(PromoTest, WithoutCachingEveryImageIsFetchedAndWrittenAgain) {
    serveFeed(kTwoScreens);
    start(mainOnly());
    ASSERT_TRUE(untilReady(true, false));
    // Other bytes in the file make the second write visible; with the first run's file left as it
    // was, the last check would pass without one.
    ASSERT_TRUE(engine::writeFileText(cacheFile("com.tarnwick.a_1.png"), "stale").ok());
    start([this](RPX_Manager& m) {
        m.RPX_AdURL_Backscreen = server.url("/no-feed");
        m.UseCaching = false;
    });
    ASSERT_TRUE(untilReady(true, false));
    EXPECT_EQ(server.hits("/img/com.tarnwick.a.png"), 2);
    auto stored = engine::readFileBytes(cacheFile("com.tarnwick.a_1.png"));
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(std::string(stored->begin(), stored->end()), banner(1));  // written again
}

TEST_F(PromoTest, ANewTimestampIsANewFile) {
    serveFeed(kTwoScreens);
    start(mainOnly());
    ASSERT_TRUE(untilReady(true, false));
    // Only com.tarnwick.a gets version 2, and it stays at index 1, so its picture is byte for byte
    // the same. The "?2" in its URL is the only reason for the new fetch.
    serveFeed({{"2a", "com.tarnwick.b"}, {"1a", "com.tarnwick.a", 2}});
    start(mainOnly());
    ASSERT_TRUE(untilReady(true, false));
    EXPECT_EQ(server.hits("/img/com.tarnwick.a.png"), 2);
    EXPECT_TRUE(engine::fileExists(cacheFile("com.tarnwick.a_1.png")));  // left to the clean-up
    EXPECT_TRUE(engine::fileExists(cacheFile("com.tarnwick.a_2.png")));
}

// A banner whose image does not arrive keeps its blank texture, gets no file, and the set still shows.
TEST_F(PromoTest, ImageFaultsKeepTheBlankTextureAndWriteNoFile) {
    // Comes first because it serves a good banner for every game; the calls below replace those
    // answers, and in the other order the faults would be overwritten.
    serveFeed(kFourGames);
    server.serve("/img/com.tarnwick.a.png", "missing", 404);
    server.serve("/img/com.tarnwick.b.png", "<html>an error page</html>");
    server.serveTruncated("/img/com.tarnwick.c.png", banner(3, 256, 256));
    server.serve("/img/com.tarnwick.d.png", banner(4, 512, 512));  // over the cap set below
    RPX_Manager& m = start();
    engine::FetchOptions limits;
    limits.maxBytes = 4000;
    // The net system belongs to the scene, so the limits can be set only after start(), and they
    // go in before the first frame so that they cover the image fetches.
    engine::NetSystem::of(scene()).setDefaults(limits);
    ASSERT_TRUE(untilReady());
    EXPECT_EQ(sizes(m.Main_BannerTextures), (Names{"100x100", "100x100"}));
    EXPECT_EQ(m.Main_BannerTextures[0]->pixel(5, 5).a, 0.0f);  // blank shows nothing
    EXPECT_EQ(sizes(m.Backscreen_BannerTextures), (Names{"100x100", "100x100", "100x100"}));
    EXPECT_TRUE(engine::listFileNames(data / RPX_Manager::kCacheFolderName).empty());
    EXPECT_TRUE(m.CachedURLs.empty());  // a later reset tries them again
}

TEST_F(PromoTest, AFeedFromTheNetworkCannotMakeTheGameReadLocalFiles) {
    // A real 64x32 banner, because a file that was no image would end in the blank 100x100 texture
    // even if it had been read.
    ASSERT_TRUE(engine::writeFileText(data / "secret.png", banner(1)).ok());
    server.serve("/ad/1.json", R"({"slots":[{"slotid":"1a","adurl":"a=b","imgurl":")" +
                                   engine::fileUrl(data / "secret.png") + R"(?1"}]})");
    engine::LogCapture log;
    RPX_Manager& m = start(mainOnly());
    ASSERT_TRUE(untilReady(true, false));
    EXPECT_EQ(sizes(m.Main_BannerTextures), (Names{"100x100"}));
    EXPECT_FALSE(engine::fileExists(cacheFile("secret_1.png")));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "may name http and https images only"));
}

TEST_F(PromoTest, OnlyTheIncludedScreensGetImages) {
    serveFeed({{"3a", "com.tarnwick.c"}, {"2a", "com.tarnwick.b"}, {"1a", "com.tarnwick.a"}});
    RPX_Manager& m = start([this](RPX_Manager& manager) {
        manager.RPX_AdURL_Backscreen = server.url("/no-feed");
        manager.includedScreenIDs = {2};
    });
    ASSERT_TRUE(untilReady(true, false));
    // Screens 1 and 3 keep their places with blank textures, so the image of screen 2 is still the
    // second entry.
    EXPECT_EQ(sizes(m.Main_BannerTextures), (Names{"100x100", "64x32", "100x100"}));
    EXPECT_EQ(server.hits("/img/com.tarnwick.a.png"), 0);
    EXPECT_EQ(server.hits("/img/com.tarnwick.b.png"), 1);
}

TEST_F(PromoTest, AnImageFileThatCannotBeWrittenStopsTheSet) {
    serveFeed(kFourGames);
    // A plain file under the folder's name keeps the folder from being made. Unlike an image that
    // does not arrive, an image that cannot be stored leaves its set not ready.
    ASSERT_TRUE(
        engine::writeFileText(data / RPX_Manager::kCacheFolderName, "a file in the folder's place").ok());
    RPX_Manager& m = start();
    settle();
    EXPECT_FALSE(m.Main_RPXReady());
    EXPECT_FALSE(m.Backscreen_RPXReady());
}

TEST_F(PromoTest, CleanUpDeletesCacheFilesThirtyDaysOldOnceBothSetsAreReady) {
    serveFeed(kFourGames);
    const auto folder = data / RPX_Manager::kCacheFolderName;
    std::filesystem::create_directories(folder / "sub");
    struct Row {
        std::filesystem::path path;
        std::chrono::system_clock::duration age;
        bool kept;
    };
    // The limit is inclusive: 720 hours before the fixed noon is deleted, 719 hours is kept.
    const std::vector<Row> rows = {
        {folder / "old_1.png", hours(24 * 30), false},
        {folder / "older_7.jpg", hours(24 * 400), false},
        {folder / "young_1.png", hours(24 * 30) - hours(1), true},
        {folder / "sub" / "deep_1.png", hours(24 * 90), true},    // only files directly in the folder
        {data / "installed-packages.txt", hours(24 * 90), true},  // the data folder itself is not the cache
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(engine::writeFileText(row.path, "x").ok());
        ASSERT_TRUE(engine::setFileWriteTime(row.path, fileTime(-row.age)).ok());
    }
    // Kept out of the rows because their loop writes "x" into each file, which would ruin the
    // store that SetUp() has opened.
    ASSERT_TRUE(engine::setFileWriteTime(data / "prefs.sqlite", fileTime(-hours(24 * 90))).ok());

    RPX_Manager& m = start();
    ASSERT_TRUE(untilReady());
    EXPECT_TRUE(m.CacheCleanedThisSession);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path.string());
        EXPECT_EQ(engine::fileExists(row.path), row.kept);
    }
    EXPECT_TRUE(engine::fileExists(data / "prefs.sqlite"));
    // The main set shows com.tarnwick.c for screen 1, so this file comes from the backscreen set.
    // It exists because the seeded shuffle puts com.tarnwick.a among the three games shown;
    // another seed or feed order can break the check.
    EXPECT_TRUE(engine::fileExists(cacheFile("com.tarnwick.a_1.png")));  // written just now

    // Once a run: a file aged later in the same run stays until the next.
    ASSERT_TRUE(engine::setFileWriteTime(cacheFile("com.tarnwick.a_1.png"), fileTime(-hours(24 * 31))).ok());
    manager().ResetMainBanners();
    ASSERT_TRUE(untilReady());
    EXPECT_TRUE(engine::fileExists(cacheFile("com.tarnwick.a_1.png")));
}

// Ages are counted on the local wall clock: noon 30 days ago is 30 days old at noon, even though summer
// time began in between and only 30 days less an hour have really passed.
TEST_F(PromoTest, CleanUpCountsDaysOnTheLocalClockAcrossSummerTime) {
    std::optional<std::string> savedZone;
    if (const char* tz = std::getenv("TZ")) savedZone = tz;
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);  // summer time from 29 March 2026
    ::tzset();
    engine::setLocalTimeSource([] { return engine::CalendarTime{2026, 4, 15, 12, 0, 0}; });
    serveFeed(kFourGames);
    const auto folder = data / RPX_Manager::kCacheFolderName;
    std::filesystem::create_directories(folder);
    // 16 March plus 30 days is 15 April, so hour 12 lands exactly on the limit and hour 13 falls
    // an hour short. In real time the files are 719 and 718 hours old, and a count of elapsed
    // hours would keep both.
    const auto writtenAt = [](int hour) {
        return engine::toFileTime(engine::fromLocalCalendarTime({2026, 3, 16, hour, 0, 0}));
    };
    ASSERT_TRUE(engine::writeFileText(folder / "noon_1.png", "x").ok());
    ASSERT_TRUE(engine::setFileWriteTime(folder / "noon_1.png", writtenAt(12)).ok());
    ASSERT_TRUE(engine::writeFileText(folder / "one_1.png", "x").ok());
    ASSERT_TRUE(engine::setFileWriteTime(folder / "one_1.png", writtenAt(13)).ok());

    start();
    // Kept and asserted only once the zone is put back: a failing ASSERT_TRUE returns from the
    // test at once, and later tests in the process would run with the changed TZ.
    const bool ready = untilReady();
    if (savedZone) {
        ::setenv("TZ", savedZone->c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
    ASSERT_TRUE(ready);
    EXPECT_FALSE(engine::fileExists(folder / "noon_1.png"));
    EXPECT_TRUE(engine::fileExists(folder / "one_1.png"));  // 29 days and 23 hours on the wall clock
}

}  // namespace
}  // namespace promo::testing
