// The rideout program as a player's script sees it: flags, exit codes and a console session on the
// game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
    EXPECT_EQ(rideout("--headless --tier 0 --mute --console", "speed\n").out, "1\n");
}

TEST(Rideout, WithoutADisplayAWindowedRunExitsOneAndNamesHeadless) {
    engine::testing::TempFolder data;
    const ProgramRun run = rideout("--data-dir " + data.path().string(), "", true,
                                   "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= ");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("no display"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("--headless"), std::string::npos) << run.out;
}

TEST(Rideout, ConsoleSessionAtTheMainMenu) {
    engine::testing::TempFolder data;
    const std::string flags = "--headless --console --seed 5 --data-dir " + data.path().string();
    const ProgramRun run = rideout(flags,
                                   "frames 1\n"
                                   "shown MainMenuPanel\n"
                                   "text CashText\n"
                                   "pref Cash\n"
                                   "click Quit\n"
                                   "speed\n"
                                   "key Escape\n"
                                   "frames 1\n"
                                   "speed\n"
                                   "shown Quit_Panel\n"
                                   "nonsense\n"
                                   "quit\n"
                                   "frames 1\n");
    EXPECT_EQ(run.exitCode, 0);
    const std::string expected =
        "ok\n"
        "true\n"
        "100 $\n"  // the first start stores and shows the starting cash
        "100\n"
        "ok\n"
        "0\n"  // the quit dialog stops the game
        "ok\n"
        "ok\n"
        "1\n"  // the back key closed it
        "false\n"
        "error: unknown command\n"
        "ok\n";
    EXPECT_EQ(run.out, expected);
}

TEST(Rideout, AButtonPlaysItsClickAndPlayedListsEachOneShotOnce) {
    engine::testing::TempFolder data;
    const ProgramRun run = rideout("--headless --console --data-dir " + data.path().string(),
                                   "frames 2\nplayed\nclick OnClickGarage\nclick Next\nplayed\nplayed\nquit\n");
    EXPECT_EQ(run.out, "ok\n\nok\nok\nbtn_click:1 btn_click:1\n\nok\n");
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

// The game in a real window on a virtual X server: it opens, steps frames from the console, clicks
// the garage button and takes a screenshot of the window's size.
TEST(Rideout, TheGameRunsInAWindowUnderXvfb) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    engine::testing::TempFolder data;
    const auto shot = data / "window.png";
    const ProgramRun run =
        rideout("--console --mute --data-dir " + data.path().string(),
                "frames 30\nclick OnClickGarage\nframes 2\nscreenshot " + shot.string() + "\nquit\n", false,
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
    const ProgramRun run =
        rideout("--console --data-dir " + data.path().string(), "frames 2\nclick OnClickGarage\nplayed\nlog\nquit\n",
                false, "ALSOFT_DRIVERS=no-such-driver xvfb-run -a ");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.rfind("ok\nok\nbtn_click:1\n", 0), 0u) << run.out;
    std::size_t audioLines = 0;
    for (std::size_t at = run.out.find("audio: "); at != std::string::npos;
         at = run.out.find("audio: ", at + 1)) {
        ++audioLines;
    }
    EXPECT_EQ(audioLines, 1u) << run.out;
    EXPECT_NE(run.out.find("info: audio: no sound device"), std::string::npos) << run.out;
}

}  // namespace
