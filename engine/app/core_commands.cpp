// The console's core commands, one family at a time: stepping frames, the UI by name, keys, reading the
// scene and the run's state, the app's trips to the background, and ending the run. Each reads the runtime
// through its accessors when it runs, so a frame driver replaced after start-up (the window runner's) is the
// one it steps.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <variant>

#include "engine/app/app_lifecycle.h"
#include "engine/app/application.h"
#include "engine/app/number_format.h"
#include "engine/app/runtime.h"
#include "engine/audio/sound_mixer.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/input/key.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

using Arguments = Console::Arguments;

constexpr long long kMaxFrames = 10'000'000;  // one command; a typo must not hang a run for days
// This is 86400 seconds. The error texts of wait and until spell the limit out, as the one of
// frames does for kMaxFrames, so they have to change together.
constexpr double kMaxSeconds = 24 * 3600;

std::string answer(const Status& result) {
    return result.ok() ? "ok" : "error: " + result.detail();
}

// Both ends are allowed: 0 and 86400 pass, -1 and 86401 give std::nullopt, which each caller turns
// into its own error text.
std::optional<double> seconds(const std::string& text) {
    auto value = parseNumber(text);
    if (!value || *value < 0 || *value > kMaxSeconds) return std::nullopt;
    return value;
}

// --- Stepping: frames, wait, until. Each takes frames: the desktop's console runs them at once, a page
// one animation frame at a time (Console::begin). ---

using Started = std::variant<std::string, Console::Progress>;

// Done ("ok") once `count` frames have run.
Console::Progress countFrames(long long count) {
    return [left = count]() mutable -> std::optional<std::string> {
        if (left-- <= 0) return "ok";
        return std::nullopt;
    };
}

Started frames(const Arguments& a) {
    auto n = parseInteger(a[0]);
    if (!n || *n < 0 || *n > kMaxFrames) return "error: frames needs a whole number from 0 to 10000000";
    return countFrames(*n);
}

Started wait(Runtime& runtime, const Arguments& a) {
    auto s = seconds(a[0]);
    if (!s) return "error: wait needs seconds from 0 to 86400";
    FrameDriver& driver = runtime.driver();
    if (driver.fixedFrameTime()) {
        // Whole frames of the fixed frame time, so a scripted run repeats exactly.
        return countFrames(static_cast<long long>(std::ceil(*s / driver.frameSeconds() - 1e-9)));
    }
    // Real frames (a page): until that much unscaled time has gone by.
    const Clock& clock = runtime.scene().clock();
    const double until = clock.realTime() + *s - Clock::kEpsilon;
    return [&clock, until]() -> std::optional<std::string> {
        if (clock.realTime() >= until) return "ok";
        return std::nullopt;
    };
}

Started until(Runtime& runtime, const Arguments& a) {
    auto s = seconds(a[0]);
    if (!s) return "error: until needs seconds from 0 to 86400";
    const std::string queryName = a[2];
    if (queryName == "until" || queryName == "quit" || queryName == "frames" || queryName == "wait") {
        return "error: until takes a query command, not '" + queryName + "'";
    }
    // Wall time: this waits on real I/O (fetches), so the frames are paced to it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(*s);
    return
        [&runtime, deadline, expected = a[1], query = Console::join(a, 2)]() -> std::optional<std::string> {
            const auto got = runtime.console().execute(query);
            if (got && *got == expected) return "ok";
            if (got && got->rfind("error: unknown command", 0) == 0) return *got;
            if (std::chrono::steady_clock::now() >= deadline) return "error: timeout";
            return std::nullopt;
        };
}

void addSteppingCommands(Console& c, Runtime& runtime) {
    c.setFrameStep([&runtime](bool paced) {
        paced ? runtime.driver().advanceFramePaced() : runtime.driver().advanceFrame();
    });
    c.addStepping("frames", "frames N", 1, 1, false, [](const Arguments& a) { return frames(a); });
    c.addStepping("wait", "wait SECONDS", 1, 1, false,
                  [&runtime](const Arguments& a) { return wait(runtime, a); });
    c.addStepping("until", "until SECONDS ANSWER QUERY...", 3, -1, true,
                  [&runtime](const Arguments& a) { return until(runtime, a); });
}

// --- The pointer on controls by name: click, press, release. ---

void addPointerCommands(Console& c, UiSystem& ui) {
    c.add("click", "click NAME", 1, 1, [&ui](const Arguments& a) { return answer(ui.click(a[0])); });
    c.add("press", "press NAME", 1, 1, [&ui](const Arguments& a) { return answer(ui.press(a[0])); });
    c.add("release", "release NAME", 1, 1, [&ui](const Arguments& a) { return answer(ui.release(a[0])); });
}

// --- Keys: key taps; hold and unhold make a scripted rider: the key stays down from the next frame until
// released. ---

void addKeyCommands(Console& c, InputSystem& input) {
    using KeyAction = void (InputSystem::*)(Key);
    const auto addKeyCommand = [&](const char* name, const char* usage, KeyAction action) {
        c.add(name, usage, 1, 1, [&input, action](const Arguments& a) -> std::string {
            const Result<Key> parsed = parseKey(a[0]);
            if (!parsed) return "error: " + parsed.detail();
            (input.*action)(*parsed);
            return "ok";
        });
    };
    addKeyCommand("key", "key KEY", &InputSystem::queueKeyTap);
    addKeyCommand("hold", "hold KEY", &InputSystem::queueKeyDown);
    addKeyCommand("unhold", "unhold KEY", &InputSystem::queueKeyUp);
}

// --- Reading the scene: shown, text, fill. ---

std::string shown(Scene& scene, const Arguments& a) {
    const SceneObject* object = scene.find(a[0], true);
    if (!object) return "error: no object named '" + a[0] + "'";
    // A shown copy wins over hidden ones of the same name.
    if (scene.find(a[0], false)) return "true";
    return "false";
}

std::string text(UiSystem& ui, const Arguments& a) {
    auto text = ui.labelText(a[0]);
    return text ? *text : "error: no text label named '" + a[0] + "'";
}

std::string fill(UiSystem& ui, const Arguments& a) {
    auto fill = ui.imageFill(a[0]);
    return fill ? formatFixed(*fill, 4) : "error: no image named '" + a[0] + "'";
}

// Window units (a desktop window's coordinates, a page's CSS pixels), for a finger to land on it.
std::string rect(UiSystem& ui, const InputSystem& input, const Arguments& a) {
    const Result<Box2> rect = ui.shownRect(a[0]);
    if (!rect) return "error: " + rect.detail();
    const Vec2 scale = input.windowScale();
    const Vec2 at = rect->min / scale, size = rect->size() / scale;
    return formatFixed(at.x, 2) + " " + formatFixed(at.y, 2) + " " + formatFixed(size.x, 2) + " " +
           formatFixed(size.y, 2);
}

void addSceneQueries(Console& c, Scene& scene, UiSystem& ui, const InputSystem& input) {
    c.add("shown", "shown NAME", 1, 1, [&scene](const Arguments& a) { return shown(scene, a); });
    c.add("text", "text NAME", 1, 1, [&ui](const Arguments& a) { return text(ui, a); });
    c.add("fill", "fill NAME", 1, 1, [&ui](const Arguments& a) { return fill(ui, a); });
    c.add("rect", "rect NAME", 1, 1, [&ui, &input](const Arguments& a) { return rect(ui, input, a); });
}

// --- The run's state: pref, speed, log, played. ---

std::vector<std::string> unreadLog() {
    std::vector<std::string> lines;
    for (const LogLine& line : Log::takeUnread()) {
        lines.push_back((line.level == LogLevel::Info ? "info: " : "error: ") + line.text);
    }
    lines.push_back("end");
    return lines;
}

std::string playedSounds() {
    auto* recorder = dynamic_cast<NullSoundBackend*>(&SoundMixer::backend());
    if (!recorder) {
        return "error: sounds go to the sound device and are not recorded; run with --headless or --mute";
    }
    std::string line;
    for (const PlayedSound& sound : recorder->takePlayed()) {
        if (!sound.oneShot) continue;
        if (!line.empty()) line += ' ';
        line += sound.clip;
        line += ':';
        line += formatShortest(sound.volume);
    }
    return line;
}

void addStateQueries(Console& c, Scene& scene) {
    c.add("pref", "pref KEY", 1, 1,
          [](const Arguments& a) { return std::to_string(KeyValueStore::main().getInt(a[0])); });
    // Whether every value the game stored is committed to the store's file (the kill test trusts only
    // values read while this answers true).
    c.add("saved", "saved", 0, 0, [](const Arguments&) -> std::string {
        const KeyValueStore& store = KeyValueStore::main();
        return store.isSaved() ? "true" : "false: " + store.saveProblem();
    });
    c.add("speed", "speed", 0, 0,
          [&scene](const Arguments&) { return formatShortest(scene.clock().speed()); });
    c.addListing("log", "log", 0, 0, [](const Arguments&) { return unreadLog(); });
    c.add("played", "played", 0, 0, [](const Arguments&) { return playedSounds(); });
}

// --- The platform's life-cycle reports, as a phone or a browser sends them: background, foreground. ---

void addLifecycleCommands(Console& c) {
    c.add("background", "background", 0, 0, [](const Arguments&) {
        AppLifecycle::enterBackground();
        return std::string("ok");
    });
    c.add("foreground", "foreground", 0, 0, [](const Arguments&) {
        AppLifecycle::enterForeground();
        return std::string("ok");
    });
}

// --- Ending the frame or the run: screenshot, quit. ---

std::string screenshot(const Runtime::ScreenshotWriter& writer, const Arguments& a) {
    if (!writer)
        return "error: screenshots need a renderer that can read its frame back; this build has none";
    return answer(writer(a[0]));
}

void addRunCommands(Console& c, const Runtime::ScreenshotWriter& writer) {
    c.add("screenshot", "screenshot FILE", 1, 1,
          [&writer](const Arguments& a) { return screenshot(writer, a); });
    c.add("quit", "quit", 0, 0, [&c](const Arguments&) {
        c.requestQuit();
        Application::quit();
        return std::string("ok");
    });
}

}  // namespace

void Runtime::addCoreCommands() {
    addSteppingCommands(console_, *this);
    addPointerCommands(console_, *ui_);
    addKeyCommands(console_, *input_);
    addSceneQueries(console_, *scene_, *ui_, *input_);
    addStateQueries(console_, *scene_);
    addLifecycleCommands(console_);
    addRunCommands(console_, screenshot_);
}

}  // namespace engine
