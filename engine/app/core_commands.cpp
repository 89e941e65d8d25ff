// The console's core commands: stepping frames, the UI by name, keys, stored values, speed, the log.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/app/app_lifecycle.h"
#include "engine/app/application.h"
#include "engine/app/number_format.h"
#include "engine/app/runtime.h"
#include "engine/audio/sound_mixer.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/input/key.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

constexpr long long kMaxFrames = 10'000'000;  // one command; a typo must not hang a run for days
constexpr double kMaxSeconds = 24 * 3600;

std::string answer(const Status& result) {
    return result.ok() ? "ok" : "error: " + result.detail();
}

std::optional<double> seconds(const std::string& text) {
    auto value = parseNumber(text);
    if (!value || *value < 0 || *value > kMaxSeconds) return std::nullopt;
    return value;
}

}  // namespace

void Runtime::addCoreCommands() {
    Console& c = console_;

    c.add("frames", "frames N", 1, 1, [this](const Console::Arguments& a) -> std::string {
        auto n = parseInteger(a[0]);
        if (!n || *n < 0 || *n > kMaxFrames) return "error: frames needs a whole number from 0 to 10000000";
        for (long long i = 0; i < *n; ++i) driver_->advanceFrame();
        return "ok";
    });

    c.add("wait", "wait SECONDS", 1, 1, [this](const Console::Arguments& a) -> std::string {
        auto s = seconds(a[0]);
        if (!s) return "error: wait needs seconds from 0 to 86400";
        const auto frames = static_cast<long long>(std::ceil(*s / driver_->frameSeconds() - 1e-9));
        for (long long i = 0; i < frames; ++i) driver_->advanceFrame();
        return "ok";
    });

    c.add(
        "until", "until SECONDS ANSWER QUERY...", 3, -1, [this](const Console::Arguments& a) -> std::string {
            auto s = seconds(a[0]);
            if (!s) return "error: until needs seconds from 0 to 86400";
            const std::string& expected = a[1];
            const std::string query = Console::join(a, 2);
            const std::string queryName = a[2];
            if (queryName == "until" || queryName == "quit" || queryName == "frames" || queryName == "wait") {
                return "error: until takes a query command, not '" + queryName + "'";
            }
            // Wall time: this waits on real I/O (fetches), so the frames are paced to it.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(*s);
            for (;;) {
                const auto got = console_.execute(query);
                if (got && *got == expected) return "ok";
                if (got && got->rfind("error: unknown command", 0) == 0) return *got;
                if (std::chrono::steady_clock::now() >= deadline) return "error: timeout";
                driver_->advanceFramePaced();
            }
        });

    c.add("click", "click NAME", 1, 1,
          [this](const Console::Arguments& a) { return answer(ui_->click(a[0])); });
    c.add("press", "press NAME", 1, 1,
          [this](const Console::Arguments& a) { return answer(ui_->press(a[0])); });
    c.add("release", "release NAME", 1, 1,
          [this](const Console::Arguments& a) { return answer(ui_->release(a[0])); });

    // key taps; hold and unhold make a scripted rider: the key stays down from the next frame until
    // released.
    using KeyAction = void (InputSystem::*)(Key);
    const auto addKeyCommand = [&](const char* name, const char* usage, KeyAction action) {
        c.add(name, usage, 1, 1, [this, action](const Console::Arguments& a) -> std::string {
            const Result<Key> parsed = parseKey(a[0]);
            if (!parsed) return "error: " + parsed.detail();
            (input_->*action)(*parsed);
            return "ok";
        });
    };
    addKeyCommand("key", "key KEY", &InputSystem::queueKeyTap);
    addKeyCommand("hold", "hold KEY", &InputSystem::queueKeyDown);
    addKeyCommand("unhold", "unhold KEY", &InputSystem::queueKeyUp);

    c.add("shown", "shown NAME", 1, 1, [this](const Console::Arguments& a) -> std::string {
        const SceneObject* object = scene_->find(a[0], true);
        if (!object) return "error: no object named '" + a[0] + "'";
        // A shown copy wins over hidden ones of the same name.
        if (scene_->find(a[0], false)) return "true";
        return "false";
    });

    c.add("text", "text NAME", 1, 1, [this](const Console::Arguments& a) -> std::string {
        auto text = ui_->labelText(a[0]);
        return text ? *text : "error: no text label named '" + a[0] + "'";
    });

    c.add("fill", "fill NAME", 1, 1, [this](const Console::Arguments& a) -> std::string {
        auto fill = ui_->imageFill(a[0]);
        return fill ? formatFixed(*fill, 4) : "error: no image named '" + a[0] + "'";
    });

    // Window units (a desktop window's coordinates, a page's CSS pixels), for a finger to land on it.
    c.add("rect", "rect NAME", 1, 1, [this](const Console::Arguments& a) -> std::string {
        const Result<Box2> rect = ui_->shownRect(a[0]);
        if (!rect) return "error: " + rect.detail();
        const Vec2 scale = input_->windowScale();
        const Vec2 at = rect->min / scale, size = rect->size() / scale;
        return formatFixed(at.x, 2) + " " + formatFixed(at.y, 2) + " " + formatFixed(size.x, 2) + " " +
               formatFixed(size.y, 2);
    });

    c.add("pref", "pref KEY", 1, 1,
          [](const Console::Arguments& a) { return std::to_string(KeyValueStore::main().getInt(a[0])); });

    c.add("speed", "speed", 0, 0,
          [this](const Console::Arguments&) { return formatShortest(scene_->clock().speed()); });

    c.addListing("log", "log", 0, 0, [](const Console::Arguments&) {
        std::vector<std::string> lines;
        for (const LogLine& line : Log::takeUnread()) {
            lines.push_back((line.level == LogLevel::Info ? "info: " : "error: ") + line.text);
        }
        lines.push_back("end");
        return lines;
    });

    c.add("played", "played", 0, 0, [](const Console::Arguments&) -> std::string {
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
    });

    c.add("screenshot", "screenshot FILE", 1, 1, [this](const Console::Arguments& a) -> std::string {
        if (!screenshot_)
            return "error: screenshots need a renderer that can read its frame back; this build has none";
        return answer(screenshot_(a[0]));
    });

    // The platform's life-cycle reports, as a phone or a browser sends them.
    c.add("background", "background", 0, 0, [](const Console::Arguments&) {
        AppLifecycle::enterBackground();
        return std::string("ok");
    });
    c.add("foreground", "foreground", 0, 0, [](const Console::Arguments&) {
        AppLifecycle::enterForeground();
        return std::string("ok");
    });

    c.add("quit", "quit", 0, 0, [this](const Console::Arguments&) {
        console_.requestQuit();
        Application::quit();
        return std::string("ok");
    });
}

}  // namespace engine
