#include "engine/app/display_setup.h"

#include "engine/app/command_line.h"
#include "engine/app/offscreen_screenshots.h"
#include "engine/app/runtime.h"
#include "engine/app/window_runner.h"
#include "engine/audio/sound_output.h"
#include "engine/core/log.h"
#include "engine/render/graphics_tier.h"

namespace engine {
namespace {

class OffscreenDisplay : public Display {
  public:
    OffscreenDisplay(Runtime& runtime, GlDialect dialect) : screenshots(runtime, dialect) {}
    OffscreenScreenshots screenshots;
};

// The window itself is the runtime's frame driver; nothing more to keep.
class WindowDisplay : public Display {};

}  // namespace

Result<std::unique_ptr<Display>> startDisplay(Runtime& runtime, const CommandLine& flags) {
    const std::optional<int> tier = displayTier(flags);
    const GlDialect dialect = flags.has("--gles") ? GlDialect::Es : GlDialect::Desktop;
    if (flags.headless()) {
        // No renderer to judge by: the default tier, so headless runs repeat on every machine.
        // Sound stays with the recording null backend, which the console's checks read.
        GraphicsTier::set(tier.value_or(GraphicsTier::kDefault));
        auto display = std::make_unique<OffscreenDisplay>(runtime, dialect);
        runtime.setScreenshotWriter(
            [shots = &display->screenshots](const std::string& file) { return shots->take(file); });
        return std::unique_ptr<Display>(std::move(display));
    }

    auto opened = WindowRunner::open(runtime, HeadlessRunner::kDefaultFrameSeconds, dialect);
    if (!opened) {
        return Status::failure(
            opened.detail() +
            ". Run with --headless to play without a window (screenshots still work there).");
    }
    std::unique_ptr<WindowRunner> window = std::move(*opened);
    GraphicsTier::set(tier.value_or(GraphicsTier::forRenderer(window->rendererName())));
    Log::info("render: " + window->rendererName() + ", graphics tier " +
              std::to_string(GraphicsTier::current()));
    window->setSound(installSoundOutput(flags.has("--mute")));
    WindowRunner* shown = window.get();
    runtime.setScreenshotWriter([shown](const std::string& file) { return shown->screenshot(file); });
    runtime.setDriver(std::move(window));
    return std::unique_ptr<Display>(std::make_unique<WindowDisplay>());
}

}  // namespace engine
