#pragma once
// One run of the game: the scene with its engine systems (input, UI, visibility), the store on the data
// folder, the random seed, the frame driver and the automation console with its core commands.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/console.h"
#include "engine/app/headless_runner.h"
#include "engine/core/result.h"
#include "engine/core/scene.h"

namespace engine {

class InputSystem;
class UiSystem;

class Runtime {
  public:
    struct Options {
        double frameSeconds = HeadlessRunner::kDefaultFrameSeconds;  // unscaled seconds per headless frame
        std::optional<std::filesystem::path> dataDir;                // default: the XDG data folder
        std::optional<std::uint64_t> seed;                           // default: a fresh random seed
        bool launchUrls = false;  // hand opened URLs to the system (windowed runs); else only log them
    };

    explicit Runtime(const Options& options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Scene& scene() { return *scene_; }
    Console& console() { return console_; }
    InputSystem& input() { return *input_; }
    UiSystem& ui() { return *ui_; }
    FrameDriver& driver() { return *driver_; }
    // Replaces the frame driver (the window runner replaces the headless one); null is ignored.
    void setDriver(std::unique_ptr<FrameDriver> driver);
    std::uint64_t seed() const { return seed_; }

    // Writes the current frame to a PNG file; a failure says why. None until a renderer that can read
    // its frame back is installed.
    using ScreenshotWriter = std::function<Status(const std::string& file)>;
    void setScreenshotWriter(ScreenshotWriter writer) { screenshot_ = std::move(writer); }

    // Answers commands read from `in` on `out`, one line each, until the input ends or `quit`. The
    // scene's first frame runs before the first command is read.
    void runCommands(std::istream& in, std::ostream& out);
    // Runs frames paced to wall time until the game quits or `stop` turns true (a signal).
    void runRealTime(const std::atomic<bool>& stop);

  private:
    void addCoreCommands();

    std::unique_ptr<Scene> scene_;
    InputSystem* input_ = nullptr;
    UiSystem* ui_ = nullptr;
    std::unique_ptr<FrameDriver> driver_;
    Console console_;
    ScreenshotWriter screenshot_;
    std::uint64_t seed_ = 0;
};

}  // namespace engine
