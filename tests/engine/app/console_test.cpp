/*
 * Drives a Runtime's console with lines of text against a small scene, and checks the answers
 * together with the clock, input, store and log behind them. execute runs a line to its end and
 * returns the answer, or nothing for a line that asks for none. begin hands back a Pending for a
 * command that takes frames, which the caller polls between frames it runs itself. runCommands
 * reads lines from a stream and writes their answers to another. Keys reach the game only in the
 * frame after the command, so the key tests run a frame before they look.
 */
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <stdexcept>
#include <variant>
#include <vector>

#include "engine/app/frame_driver.h"
#include "engine/app/runtime.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/store/key_value_store.h"
#include "engine/store/store_defaults.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/panel.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/files/temp_folder.h"

namespace engine {
namespace {

// Counts the frames in which the back key went down, and the game time seen.
struct BackWatcher : Component {
    int backs = 0;
    void onFrame() override { backs += Input::backDown() ? 1 : 0; }
};

class ConsoleTest : public ::testing::Test {
  protected:
    // Declared before runtime because members are built in order and runtime takes its path; being
    // destroyed in reverse, the folder also outlives the runtime that uses it.
    testing::TempFolder folder;
    Runtime runtime{Runtime::Options{.dataDir = folder.path(), .seed = 7}};
    Console& console = runtime.console();
    int clicks = 0;
    BackWatcher* watcher = nullptr;

    void SetUp() override {
        // The log is shared by the whole process. Taking what is unread here keeps lines from
        // earlier tests, or from building the runtime, out of this test's log answers.
        Log::takeUnread();
        Scene& s = runtime.scene();
        SceneObject& canvas = s.createObject("Canvas");
        canvas.add<Canvas>();
        SceneObject& go = s.createObject("Go", &canvas.transform());
        go.add<UiRect>().setSize({200, 80});
        go.add<Button>().addClickHandler([this] { ++clicks; });
        SceneObject& menu = s.createObject("MainMenuPanel", &canvas.transform());
        menu.add<Panel>();
        SceneObject& play = s.createObject("Play", &menu.transform());
        play.add<Button>();
        // Play stays active itself and is hidden only through its parent, which is the case the
        // click, shown and rect tests rely on.
        menu.setActive(false);
        s.createObject("Cash", &canvas.transform()).add<TextLabel>().setText("300");
        s.createObject("Fuel", &canvas.transform()).add<Image>().setFillLevel(1.0f / 3);
        watcher = &s.createObject("Watcher").add<BackWatcher>();
    }

    // Turns a missing answer into a visible word, so a line that answers nothing cannot be
    // mistaken for one that answers an empty string.
    std::string run(const std::string& line) { return console.execute(line).value_or("<none>"); }
};

TEST_F(ConsoleTest, FramesAndWaitAdvanceTheClock) {
    EXPECT_EQ(run("frames 30"), "ok");
    EXPECT_EQ(runtime.scene().clock().frameNumber(), 30u);
    EXPECT_EQ(run("wait 1"), "ok");
    // One second of waiting is 60 frames of 1/60 s here: 30 + 60 = 90 frames, and 90 / 60 gives
    // the 1.5 s of game time below.
    EXPECT_EQ(runtime.scene().clock().frameNumber(), 90u);
    EXPECT_NEAR(runtime.scene().clock().gameTime(), 1.5, 1e-9);

    runtime.scene().clock().setSpeed(0);
    EXPECT_EQ(run("speed"), "0");
    // The wait has to finish although game time is stopped, so it cannot be measured on the game
    // clock.
    EXPECT_EQ(run("wait 2"), "ok");
    EXPECT_NEAR(runtime.scene().clock().gameTime(), 1.5, 1e-9) << "at speed 0 the game clock stands still";
    runtime.scene().clock().setSpeed(0.75f);
    EXPECT_EQ(run("speed"), "0.75");
}

// A page's frames: as long as the browser makes them, each one stepped by the page, not by the console.
class AnimationFrames : public FrameDriver {
  public:
    explicit AnimationFrames(Scene& scene) : scene_(scene) {}
    // Reaching this fails the test: with this driver, frames may come only from animationFrame.
    void advanceFrame() override { ADD_FAILURE() << "a page's console runs no frames of its own"; }
    void advanceFramePaced() override { advanceFrame(); }
    double frameSeconds() const override { return 1.0 / 60; }
    bool fixedFrameTime() const override { return false; }
    void animationFrame(double seconds) { scene_.runFrame(seconds); }

  private:
    Scene& scene_;
};

TEST_F(ConsoleTest, APageStepsCommandsThatTakeFramesOneAnimationFrameAtATime) {
    auto frames = std::make_unique<AnimationFrames>(runtime.scene());
    // The reference is taken before the pointer moves into the runtime; the move leaves the object
    // where it is, so page stays usable while the runtime keeps the driver.
    AnimationFrames& page = *frames;
    runtime.setDriver(std::move(frames));
    // Frames answered after each animation frame, until the command is done; how many it took.
    const auto stepped = [&](const std::string& line, double seconds) {
        // Polls before each frame, so a command that is already done costs none. The cap of 1000
        // ends the loop if a command never finishes, and a null pending gives 0 after the failed
        // check. EXPECT is used because ASSERT returns void, which a lambda that returns a count
        // cannot do.
        auto started = console.begin(line);
        auto* pending = std::get_if<Console::Pending>(&started);
        EXPECT_NE(pending, nullptr) << line << " takes frames";
        int count = 0;
        while (pending && !pending->poll() && count < 1000) {
            page.animationFrame(seconds);
            ++count;
        }
        return count;
    };
    EXPECT_EQ(stepped("frames 0", 0.02), 0);
    EXPECT_EQ(stepped("frames 3", 0.02), 3);
    EXPECT_EQ(runtime.scene().clock().frameNumber(), 3u);
    // wait covers that much real time, whatever the frames' lengths.
    EXPECT_EQ(stepped("wait 0.1", 0.03), 4);
    // Frames are run until their lengths cover the wait. At 0.03 s each, 0.1 s is still short
    // after three (0.09) and done after four (0.12); at 0.1 s each, 0.5 s takes five.
    EXPECT_EQ(stepped("wait 0.5", 0.1), 5);

    // Everything else answers at once, with execute's answers.
    for (const char* line : {"speed", "frames x", "wait -1", "until 1 ok frames 1", "nonsense"}) {
        auto started = console.begin(line);
        // begin returns a variant: a Pending, or the same optional answer execute gives. The line
        // is then run a second time for comparison, which is harmless because each of these only
        // reads or is refused.
        auto* answer = std::get_if<std::optional<std::string>>(&started);
        ASSERT_NE(answer, nullptr) << line;
        EXPECT_EQ(answer->value_or("<none>"), run(line)) << line;
    }
    EXPECT_EQ(runtime.scene().clock().frameNumber(), 3u + 4 + 5) << "none of those ran a frame";
}

TEST_F(ConsoleTest, ButtonsByName) {
    EXPECT_EQ(run("click Go"), "ok");
    EXPECT_EQ(clicks, 1);
    // A press alone leaves the count at 1; the click is made by the release that follows it.
    EXPECT_EQ(run("press Go"), "ok");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(run("release Go"), "ok");
    EXPECT_EQ(clicks, 2) << "press then release on the same button is a click";
    // rfind with position 0 can match only at the start, so this asks whether the answer begins
    // with "error: " and leaves the rest of the wording free.
    EXPECT_EQ(run("click Play").rfind("error: ", 0), 0u) << "its panel is hidden";
    EXPECT_EQ(run("click Nothing").rfind("error: ", 0), 0u);
    runtime.scene().find("Canvas")->get<Canvas>()->setEnabled(false);
    EXPECT_EQ(run("click Go").rfind("error: ", 0), 0u) << "a disabled canvas takes no clicks";
    EXPECT_EQ(clicks, 2);
}

TEST_F(ConsoleTest, QueriesByName) {
    EXPECT_EQ(run("shown Go"), "true");
    EXPECT_EQ(run("shown Play"), "false");
    EXPECT_EQ(run("shown MainMenuPanel"), "false");
    // A hidden object answers false, but a name that does not exist is an error, so a misspelt
    // name in a script does not pass for a hidden object.
    EXPECT_EQ(run("shown Ghost").rfind("error: ", 0), 0u);
    EXPECT_EQ(run("text Cash"), "300");
    EXPECT_EQ(run("text Fuel").rfind("error: ", 0), 0u);
    // The level was set to 1/3, and the answer is cut to four decimals.
    EXPECT_EQ(run("fill Fuel"), "0.3333");
    EXPECT_EQ(run("fill Cash").rfind("error: ", 0), 0u);
}

// `rect` answers where a shown object is, in window units: the screen's pixels divided by the window
// scale (a high-density window's, a page's devicePixelRatio), so a finger put there lands on it.
TEST_F(ConsoleTest, RectAnswersAShownObjectsPlaceInWindowUnits) {
    struct Row {
        Vec2 screen;  // pixels
        Vec2 scale;   // pixels per window unit
        const char* answer;
    };
    // Go is 200 by 80 in the middle of its canvas. On 1280 by 720 it starts at (1280 - 200) / 2 =
    // 540 and (720 - 80) / 2 = 320. On 1920 by 1080 the canvas grows by 1.5, giving 300 by 120
    // from 810, 480. On 2560 by 1440 it covers 400 by 160 pixels from 1080, 640, and a window
    // scale of 2 brings that back to the first row's answer.
    const std::array<Row, 4> rows{{
        {{1280, 720}, {1, 1}, "540.00 320.00 200.00 80.00"},
        {{1920, 1080}, {1, 1}, "810.00 480.00 300.00 120.00"},
        {{2560, 1440}, {2, 2}, "540.00 320.00 200.00 80.00"},  // a phone's page at ratio 2
        {{1920, 1080}, {1.5f, 1.5f}, "540.00 320.00 200.00 80.00"},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        runtime.ui().setScreenSize(row.screen);
        runtime.input().setWindowScale(row.scale);
        EXPECT_EQ(run("rect Go"), row.answer);
    }
    EXPECT_EQ(run("rect Play"), "error: ui: 'Play' is not shown; show it first");
    EXPECT_EQ(run("rect Ghost").rfind("error: ui: no object named 'Ghost'", 0), 0u);
    EXPECT_EQ(run("rect").rfind("error: ", 0), 0u) << "a name is needed";
}

TEST_F(ConsoleTest, KeyGoesDownInTheNextFrameOnly) {
    EXPECT_EQ(run("key Escape"), "ok");
    // The command only queues the key: no frame has run yet, so the watcher has seen nothing. The
    // first frame counts one, and five more add none because the key is down-this-frame only once.
    EXPECT_EQ(watcher->backs, 0);
    EXPECT_EQ(run("frames 1"), "ok");
    EXPECT_EQ(watcher->backs, 1);
    EXPECT_EQ(run("frames 5"), "ok");
    EXPECT_EQ(watcher->backs, 1);
    EXPECT_EQ(run("key NoSuchKey").rfind("error: ", 0), 0u);
}

// A scripted rider: the key stays down from the next frame until it is let go.
TEST_F(ConsoleTest, HoldKeepsAKeyDownUntilUnhold) {
    EXPECT_EQ(run("hold W"), "ok");
    EXPECT_FALSE(Input::keyHeld(Key::W)) << "from the next frame";
    EXPECT_EQ(run("frames 1"), "ok");
    EXPECT_TRUE(Input::keyDown(Key::W));
    EXPECT_EQ(run("frames 30"), "ok");
    EXPECT_TRUE(Input::keyHeld(Key::W));
    EXPECT_FALSE(Input::keyDown(Key::W)) << "down once, then held";
    EXPECT_EQ(run("unhold W"), "ok");
    // Letting go also waits for a frame: that frame reports keyUp and no longer keyHeld. The
    // second unhold finds nothing held, so the frame after it reports no keyUp.
    EXPECT_EQ(run("frames 1"), "ok");
    EXPECT_TRUE(Input::keyUp(Key::W));
    EXPECT_FALSE(Input::keyHeld(Key::W));
    EXPECT_EQ(run("unhold W"), "ok") << "letting go of a key not held changes nothing";
    EXPECT_EQ(run("frames 1"), "ok");
    EXPECT_FALSE(Input::keyUp(Key::W));
    EXPECT_EQ(run("hold NoSuchKey").rfind("error: ", 0), 0u);
    EXPECT_EQ(run("hold").rfind("error: ", 0), 0u);
}

TEST_F(ConsoleTest, PrefAnswersStoredValueOrTheDefault) {
    StoreDefaults::registerDefault("Cash", 100);
    EXPECT_EQ(run("pref Cash"), "100");
    // A stored value wins over the registered default; a key with neither answers 0.
    KeyValueStore::main().setInt("Cash", 400);
    EXPECT_EQ(run("pref Cash"), "400");
    EXPECT_EQ(run("pref NeverWritten"), "0");
    // The defaults are static, not part of the runtime, so they are cleared here to keep Cash's
    // 100 out of later tests.
    StoreDefaults::clear();
}

TEST_F(ConsoleTest, LogAnswersLinesSinceTheLastLogThenEnd) {
    Log::info("first");
    Log::error("second");
    // Entries come oldest first, each with its level, and "end" closes the list. Reading uses them
    // up, so the next log has only "end".
    EXPECT_EQ(run("log"), "info: first\nerror: second\nend");
    EXPECT_EQ(run("log"), "end");
}

// Text from outside reaches answers (a feed's URLs, a log line, an exception's message); whatever it
// holds, one command still answers one line per entry, and a reader can tell the text back.
TEST_F(ConsoleTest, AnswersCarryNoRawControlCharacters) {
    struct Row {
        const char* name;
        std::string text;
        std::string answer;
    };
    const std::vector<Row> rows = {
        {"plain text and backslashes stay", "a\\b c", "a\\b c"},
        {"a newline cannot start a forged answer", "x\nok", "x\\nok"},
        {"carriage return and tab", "a\rb\tc", "a\\rb\\tc"},
        {"escape, NUL and DEL", std::string("\x1b[2J\0\x7f", 6), "\\x1B[2J\\x00\\x7F"},
        {"Unicode line breaks", "a\u0085b\u2028c\u2029d", "a\\u0085b\\u2028c\\u2029d"},
        {"other UTF-8 stays", "caf\u00e9 \u2014", "caf\u00e9 \u2014"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Adding a name again replaces its handler, so every round answers with its own row's
        // text.
        console.add("echo", "echo", 0, 0, [&](const Console::Arguments&) { return row.text; });
        EXPECT_EQ(run("echo"), row.answer);
        console.add("throws", "throws", 0, 0,
                    [&](const Console::Arguments&) -> std::string { throw std::runtime_error(row.text); });
        // For the row with a NUL, the message ends before it, so the expected answer has the
        // escape but neither \x00 nor \x7F.
        EXPECT_EQ(run("throws"), "error: " + Console::oneLine(row.text.c_str()));  // what() ends at a NUL
        EXPECT_EQ(run("throws").find_first_of("\n\r"), std::string::npos);
        Log::error(row.text);
        // The line break before "end" is the answer's own separator; breaks inside the logged text
        // must arrive escaped.
        EXPECT_EQ(run("log"), "error: " + row.answer + "\nend");
    }

    // Through the runner: three commands, three lines (the log's two), whatever the texts hold.
    console.add("echo", "echo", 0, 0, [](const Console::Arguments&) { return std::string("one\ntwo\r\n"); });
    Log::info("three\nfour");
    std::istringstream in("echo\nlog\n");
    std::ostringstream out;
    runtime.runCommands(in, out);
    EXPECT_EQ(out.str(), "one\\ntwo\\r\\n\ninfo: three\\nfour\nend\n");
}

TEST_F(ConsoleTest, UntilWaitsForTheAnswerOrTimesOut) {
    struct Opener : Component {
        void onSceneStart() override {
            callLater("Open", 0.1, [this] { scene().find("MainMenuPanel", true)->setActive(true); });
        }
    };
    runtime.scene().createObject("Opener").add<Opener>();
    // until takes a limit in seconds, the awaited answer and a query, which it repeats as frames
    // run. The panel opens about 0.1 s after the scene starts, well within 5 s.
    EXPECT_EQ(run("until 5 true shown MainMenuPanel"), "ok");
    // The panel is open by now and stays so, so "false" never comes and the limit runs out.
    EXPECT_EQ(run("until 0.05 false shown MainMenuPanel"), "error: timeout");
    // A query that fails ends the wait with its own error instead of running to the timeout. A
    // command that itself takes frames is refused as a query.
    EXPECT_EQ(run("until 1 ok bogus query"), "error: unknown command");
    EXPECT_EQ(run("until 1 ok frames 1").rfind("error: ", 0), 0u);
}

TEST_F(ConsoleTest, BadInputAnswersAnErrorAndTheRunGoesOn) {
    // Covers an unknown command, missing, extra, negative, fractional and non-numeric arguments,
    // and a screenshot, which the last test shows working in the same form once a writer is
    // installed.
    const std::vector<std::string> lines = {"fly away",
                                            "frames",
                                            "frames -1",
                                            "frames 1.5",
                                            "frames 2 3",
                                            "wait abc",
                                            "wait -1",
                                            "until x true shown Go",
                                            "speed 3",
                                            "click",
                                            "screenshot shot.png"};
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(run(line).rfind("error: ", 0), 0u) << run(line);
    }
    EXPECT_EQ(run("fly away"), "error: unknown command");
    // Blank lines and comments give no answer at all, which is different from an error; a reader
    // of the output must not expect a line for them.
    EXPECT_FALSE(console.execute("   "));
    EXPECT_FALSE(console.execute("# a comment"));
    EXPECT_EQ(run("frames 1"), "ok");
}

TEST_F(ConsoleTest, RunCommandsStopsAtQuit) {
    std::istringstream in("frames 2\n\nspeed\nquit\nframes 100\n");
    std::ostringstream out;
    runtime.runCommands(in, out);
    // "ok" is for frames 2, "1" for speed and "ok" for quit. The blank line writes nothing, and
    // frames 100 after quit is never run.
    EXPECT_EQ(out.str(), "ok\n1\nok\n");
    EXPECT_EQ(runtime.scene().clock().frameNumber(), 3u) << "the scene's first frame, then two";
    // Once the scene has run, a later read of commands adds no frame of its own.
    std::istringstream more("speed\n");
    runtime.runCommands(more, out);
    EXPECT_EQ(runtime.scene().clock().frameNumber(), 3u);
}

TEST_F(ConsoleTest, ScreenshotUsesTheInstalledWriter) {
    std::string written;
    runtime.setScreenshotWriter([&](const std::string& file) {
        written = file;
        return Status::success();
    });
    EXPECT_EQ(run("screenshot /tmp/x.png"), "ok");
    EXPECT_EQ(written, "/tmp/x.png");
    // Setting a writer replaces the one before, and its failure text becomes the answer after
    // "error: ".
    runtime.setScreenshotWriter([](const std::string&) { return Status::failure("disk full"); });
    EXPECT_EQ(run("screenshot /tmp/x.png"), "error: disk full");
}

}  // namespace
}  // namespace engine
