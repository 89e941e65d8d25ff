#include "engine/app/headless_runner.h"

#include <thread>

#include "engine/core/scene.h"
#include "engine/net/net_system.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"

namespace engine {

HeadlessRunner::HeadlessRunner(Scene& scene, double frameSeconds)
    : scene_(scene), frameSeconds_(frameSeconds > 0 ? frameSeconds : kDefaultFrameSeconds) {}

void HeadlessRunner::advanceFrame() {
    // The camera takes the shape of the headless screen before the frame, as a window's does, so the
    // visibility reports are those of a window of that size, and a screenshot changes nothing.
    const UiSystem* ui = scene_.system<UiSystem>();
    Camera::shapeActive(scene_, ui ? ui->screenSize() : Canvas::kReferenceSize);
    // Fetches complete in the frame after they started, whatever the worker's speed: the banners' feed
    // is shuffled with the game's one generator when it arrives, and a frame picked by a thread would
    // shift every later draw (the traffic's among them), so a seeded run would not repeat.
    if (NetSystem* net = scene_.system<NetSystem>()) net->settle();
    scene_.runFrame(frameSeconds_);
}

void HeadlessRunner::advanceFramePaced() {
    // Wall time paces the frames only; the game still sees the fixed frame time.
    const auto now = std::chrono::steady_clock::now();
    const auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(frameSeconds_));
    if (nextPacedFrame_ < now - frame) nextPacedFrame_ = now;  // after a pause, do not race to catch up
    std::this_thread::sleep_until(nextPacedFrame_);
    nextPacedFrame_ += frame;
    advanceFrame();
}

}  // namespace engine
