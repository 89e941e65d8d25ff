#include "engine/app/headless_runner.h"

#include <thread>

#include "engine/core/scene.h"

namespace engine {

HeadlessRunner::HeadlessRunner(Scene& scene, double frameSeconds)
    : scene_(scene), frameSeconds_(frameSeconds > 0 ? frameSeconds : kDefaultFrameSeconds) {}

void HeadlessRunner::advanceFrame() {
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
