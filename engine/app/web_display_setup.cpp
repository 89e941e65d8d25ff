// The page's display: its runner on the canvas, the sound on WebAudio, and the page's own services.
#include "engine/app/command_line.h"
#include "engine/app/display_setup.h"
#include "engine/app/runtime.h"
#include "engine/app/web_page.h"
#include "engine/app/web_runner.h"
#include "engine/audio/sound_output.h"
#include "engine/core/log.h"
#include "engine/render/graphics_tier.h"

namespace engine {
namespace {

// Holds nothing, since the runtime owns the runner as its driver.
class PageDisplay : public Display {};

}  // namespace

Result<std::unique_ptr<Display>> startDisplay(Runtime& runtime, const CommandLine& flags) {
    auto opened = WebRunner::open(runtime);
    if (!opened) return opened.status();
    std::unique_ptr<WebRunner> runner = std::move(*opened);
    // Comes after the open because, without a valid --tier, the tier is judged from the runner's
    // renderer name.
    GraphicsTier::set(displayTier(flags).value_or(GraphicsTier::forRenderer(runner->rendererName())));
    Log::info("render: " + runner->rendererName() + ", graphics tier " +
              std::to_string(GraphicsTier::current()));
    runner->setSound(installSoundOutput(flags.has("--mute")));
    // Taken before the move below empties `runner`. The object itself stays put, owned by the
    // runtime, so the screenshot writer's pointer holds until another driver replaces it.
    WebRunner* shown = runner.get();
    runtime.setScreenshotWriter([shown](const std::string& file) { return shown->screenshot(file); });
    connectPage(runtime, *shown);
    runtime.setDriver(std::move(runner));
    return std::unique_ptr<Display>(std::make_unique<PageDisplay>());
}

}  // namespace engine
