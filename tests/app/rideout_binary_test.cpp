// The rideout program as a player's script sees it: flags, exit codes, a console session on the
// showroom (--showroom) and a scripted ride through the game's city.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/store/store_lock.h"
#include "tests/engine/files/temp_folder.h"
#include "tests/support/program_run.h"

namespace {

using engine::testing::ProgramRun;

ProgramRun rideout(const std::string& arguments, const std::string& input = "", bool withErrors = false,
                   const std::string& environment = "") {
    return engine::testing::runProgram(RIDEOUT_BINARY, arguments, input, withErrors, environment);
}

TEST(Rideout, FlagsAndExitCodes) {
    EXPECT_EQ(rideout("--version").out, "rideout 0.1.0\n");
    const ProgramRun help = rideout("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--data-dir DIR"), std::string::npos);
    EXPECT_EQ(rideout("--fly").exitCode, 2);
    EXPECT_EQ(rideout("--seed x --headless").exitCode, 2);
    EXPECT_EQ(rideout("--headless --script /nonexistent/script.txt").exitCode, 1);
    EXPECT_EQ(rideout("--headless --tier 9").exitCode, 2);
    EXPECT_EQ(rideout("--headless --tier x").exitCode, 2);
    EXPECT_EQ(rideout("--headless --traffic -1").exitCode, 2);
    EXPECT_EQ(rideout("--headless --traffic many").exitCode, 2);
    EXPECT_EQ(rideout("--headless --traffic 100001").exitCode, 2);
    // No --data-dir: the run's own data home (runProgram's), never the player's.
    EXPECT_EQ(rideout("--headless --tier 0 --mute --console", "speed\n").out, "1\n");
}

// Flags whose value is missing in disguise and scripts that are not files are refused by name.
TEST(Rideout, RefusesAFlagWithoutItsValueAndAScriptThatIsNotAFile) {
    engine::testing::TempFolder data;
    struct Row {
        std::string arguments;
        int exitCode;
        std::string message;
    };
    const std::array<Row, 4> rows{{
        {"--data-dir --headless", 2, "flag '--data-dir' needs a value DIR, got the flag '--headless'"},
        {"--headless --data-dir ''", 2, "flag '--data-dir' needs a value DIR, got an empty one"},
        {"--headless --script " + data.path().string(), 1,
         "cannot read the script '" + data.path().string() + "': not a readable file"},
        {"--headless --promo-feed= --console", 2, "flag '--promo-feed' needs a value URL"},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments);
        const ProgramRun run = rideout(row.arguments, "quit\n", true);
        EXPECT_EQ(run.exitCode, row.exitCode);
        EXPECT_NE(run.out.find(row.message), std::string::npos) << run.out;
    }
    EXPECT_FALSE(std::filesystem::exists("--headless"));
}

// A feed that cannot be fetched says why in one line, the first time (the wait for banners that
// never come gives each fetch its time).
TEST(Rideout, APromoFeedThatCannotBeFetchedLogsWhyOnce) {
    engine::testing::TempFolder data;
    struct Row {
        std::string feed;
        const char* reason;
    };
    const std::array<Row, 3> rows{{
        {"ftp://example.invalid/feed.json", "ftp"},
        {"file://" + (data / "missing.json").string(), "file"},
        {"http://127.0.0.1:9/feed.json", "127.0.0.1"},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.feed);
        const ProgramRun run =
            rideout("--headless --console --promo-feed " + row.feed + " --data-dir " + data.path().string(),
                    "until 3 true promo ready main\nclick Play\nwait 2\nquit\n", true);
        const std::string line = "promo: cannot fetch the feed " + row.feed + " (";
        const std::size_t first = run.out.find(line);
        ASSERT_NE(first, std::string::npos) << run.out;
        EXPECT_NE(run.out.find(row.reason, first + line.size()), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find(line, first + 1), std::string::npos) << "logged once: " << run.out;
    }
}

// Another copy of the game holds the store: this one shows the stored values and the notice, and the
// notice is gone in a run that can save.
TEST(Rideout, ASecondCopyShowsTheNoticeThatProgressCannotBeSaved) {
    engine::testing::TempFolder data;
    const std::string flags = "--headless --console --data-dir " + data.path().string();
    ASSERT_EQ(rideout(flags, "click Play\nwait 5.1\nquit\n").exitCode, 0);
    const std::string look = "frames 2\nshown SaveNotice\ntext SaveNoticeLabel\npref AudioVolume\nquit\n";
    {
        auto other = engine::StoreLock::tryAcquire(engine::StoreLock::pathFor(data / "prefs.sqlite"));
        ASSERT_TRUE(other.lock);
        EXPECT_EQ(rideout(flags, look).out,
                  "ok\ntrue\nProgress can't be saved: another copy of the game is running\n1\nok\n");
    }
    EXPECT_EQ(rideout(flags, look).out, "ok\nfalse\n\n1\nok\n");
}

TEST(Rideout, TheTrafficFlagSetsHowManyVehiclesPlayStartsWith) {
    engine::testing::TempFolder data;
    const ProgramRun run = rideout("--headless --console --traffic 40 --data-dir " + data.path().string(),
                                   "frames 1\nclick Play\nwait 2.1\ntraffic\nquit\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "ok\nok\nok\n40\nok\n");
}

TEST(Rideout, WithoutADisplayAWindowedRunExitsOneAndNamesHeadless) {
    engine::testing::TempFolder data;
    const ProgramRun run = rideout("--data-dir " + data.path().string(), "", true,
                                   "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= ");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("no display"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("--headless"), std::string::npos) << run.out;
}

TEST(Rideout, ConsoleSessionOnTheDemoScene) {
    engine::testing::TempFolder data;
    const std::string flags = "--headless --console --showroom --seed 5 --data-dir " + data.path().string();
    const ProgramRun run = rideout(flags,
                                   "frames 61\n"
                                   "text Status\n"
                                   "fill Bar\n"
                                   "click Pause\n"
                                   "speed\n"
                                   "text PauseLabel\n"
                                   "wait 3\n"
                                   "text Status\n"
                                   "key Escape\n"
                                   "frames 1\n"
                                   "speed\n"
                                   "pref DemoRuns\n"
                                   "nonsense\n"
                                   "quit\n"
                                   "frames 1\n");
    EXPECT_EQ(run.exitCode, 0);
    const std::string expected =
        "ok\n"
        "Tick 1, heading 92\n"  // the first tick one second after the start; 61 frames of 1.5 degrees
        "0.9000\n"
        "ok\n"
        "0\n"
        "Resume\n"
        "ok\n"
        "Tick 1, heading 92\n"  // paused: time stood still
        "ok\n"
        "ok\n"
        "1\n"
        "1\n"
        "error: unknown command\n"
        "ok\n";
    EXPECT_EQ(run.out, expected);

    // The store kept the count: a second run on the same folder is run 2.
    EXPECT_EQ(rideout(flags, "pref DemoRuns\n").out, "2\n");
}

TEST(Rideout, TheHornButtonPlaysItsSoundAndPlayedListsEachOneShotOnce) {
    engine::testing::TempFolder data;
    const ProgramRun run = rideout("--headless --console --showroom --data-dir " + data.path().string(),
                                   "frames 2\nplayed\nclick Horn\nclick Horn\nplayed\nplayed\nquit\n");
    EXPECT_EQ(run.out, "ok\n\nok\nok\nhorn:1 horn:1\n\nok\n");
}

// The first 24 bytes of a PNG file; empty when it cannot be read.
std::string pngHeader(const std::filesystem::path& file) {
    std::ifstream png(file, std::ios::binary);
    std::string header(24, '\0');
    if (!png.read(header.data(), 24)) return "";
    return header;
}

// Width and height from the IHDR chunk, which comes first: big-endian at bytes 16..23.
std::pair<unsigned, unsigned> pngSize(const std::string& header) {
    auto word = [&](std::size_t at) {
        unsigned value = 0;
        for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(header[at + i]);
        return value;
    };
    return {word(16), word(20)};
}

TEST(Rideout, HeadlessScreenshotWritesTheFrameAsPng) {
    engine::testing::TempFolder data;
    const auto shot = data / "shot.png";
    const ProgramRun run = rideout("--headless --console --data-dir " + data.path().string(),
                                   "frames 10\nscreenshot " + shot.string() + "\nquit\n");
    EXPECT_EQ(run.out, "ok\nok\nok\n");
    const std::string header = pngHeader(shot);
    ASSERT_EQ(header.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(pngSize(header), std::make_pair(1280u, 720u));
}

// The showroom in a real window on a virtual X server: it opens, steps frames from the console, clicks
// the horn and takes a screenshot of the window's size.
TEST(Rideout, ShowroomRunsInAWindowUnderXvfb) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    engine::testing::TempFolder data;
    const auto shot = data / "window.png";
    const ProgramRun run =
        rideout("--console --mute --showroom --data-dir " + data.path().string(),
                "frames 30\nclick Horn\nframes 2\nscreenshot " + shot.string() + "\nquit\n", false,
                "xvfb-run -a -s '-screen 0 1600x900x24' ");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "ok\nok\nok\nok\nok\n");
    EXPECT_EQ(pngSize(pngHeader(shot)), std::make_pair(1280u, 720u));
}

// Without a sound device (OpenAL Soft finds none of the drivers named) a window still opens: one info
// line says so, and the sounds are recorded as in a headless run.
TEST(Rideout, AWindowWithoutASoundDeviceRunsOnWithOneInfoLine) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    engine::testing::TempFolder data;
    const ProgramRun run = rideout("--console --showroom --data-dir " + data.path().string(),
                                   "frames 2\nclick Horn\nplayed\nlog\nquit\n", false,
                                   "ALSOFT_DRIVERS=no-such-driver xvfb-run -a ");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.rfind("ok\nok\nhorn:1\n", 0), 0u) << run.out;
    std::size_t audioLines = 0;
    for (std::size_t at = run.out.find("audio: "); at != std::string::npos;
         at = run.out.find("audio: ", at + 1)) {
        ++audioLines;
    }
    EXPECT_EQ(audioLines, 1u) << run.out;
    EXPECT_NE(run.out.find("info: audio: no sound device"), std::string::npos) << run.out;
}

// Three numbers from a position answer ("x y z").
std::array<float, 3> xyz(const std::string& line) {
    std::array<float, 3> p{NAN, NAN, NAN};
    std::sscanf(line.c_str(), "%f %f %f", &p[0], &p[1], &p[2]);
    return p;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    return out;
}

// A player's script: the ride starts with 150 vehicles round the bike; holding W rides it along its
// road; a teleport puts it where asked; entering the water brings it back to the nearest respawn
// point; bad arguments are errors; Escape quits.
TEST(Rideout, AScriptedRideThroughTheCity) {
    engine::testing::TempFolder data;
    const ProgramRun run = rideout("--headless --console --seed 3 --data-dir " + data.path().string(),
                                   "frames 1\n"
                                   "click Play\n"
                                   "wait 2.1\n"
                                   "traffic\n"
                                   "bike\n"
                                   "hold W\n"
                                   "wait 4\n"
                                   "unhold W\n"
                                   "bike\n"
                                   "where Respawn_2\n"
                                   "teleport 250 0.5 100\n"
                                   "frames 1\n"
                                   "bike\n"
                                   "enter Water\n"
                                   "wait 2.1\n"
                                   "bike\n"
                                   "leave Water\n"
                                   "enter NoSuchVolume\n"
                                   "where NoSuchObject\n"
                                   "teleport 1 2\n"
                                   "teleport 1 2 nan\n"
                                   "hold NoSuchKey\n"
                                   "key Escape\n"
                                   "frames 2\n"
                                   "shown Quit_Panel\n");
    EXPECT_EQ(run.exitCode, 0);
    const std::vector<std::string> out = lines(run.out);
    ASSERT_EQ(out.size(), 25u) << run.out;
    EXPECT_EQ(out[0], "ok");
    EXPECT_EQ(out[3], "150");
    const auto start = xyz(out[4]);
    const auto ridden = xyz(out[8]);
    EXPECT_GT(ridden[2] - start[2], 15) << "riding north along the lane: " << out[4] << " -> " << out[8];
    EXPECT_NEAR(ridden[0], start[0], 2) << "and staying on it";
    const auto teleported = xyz(out[12]);
    EXPECT_NEAR(teleported[0], 250, 0.5f);
    EXPECT_NEAR(teleported[2], 100, 0.5f);
    EXPECT_EQ(out[13], "ok");
    const auto respawned = xyz(out[15]);
    EXPECT_EQ(xyz(out[9])[1], 0.4f) << "respawn points stand just above the road";
    EXPECT_LT(std::abs(respawned[1] - 0.4f), 0.6f) << "on the road again: " << out[15];
    EXPECT_GT(respawned[2], 250) << "on the river's bank: " << out[15];
    EXPECT_EQ(out[16], "ok");
    for (std::size_t i = 17; i <= 21; ++i) EXPECT_EQ(out[i].rfind("error: ", 0), 0u) << out[i];
    EXPECT_EQ(out[22], "ok");
    EXPECT_EQ(out[23], "ok");
    EXPECT_EQ(out[24], "true") << "the back key opens the quit dialog";
}

}  // namespace
