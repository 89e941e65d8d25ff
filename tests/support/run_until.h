#pragma once
// Steps a scene frame by frame until a condition holds, for waits on real I/O (fetches). Gives up after
// a generous wall-clock bound so a broken fetch fails the test instead of hanging it; the bound is never
// what a test asserts on.
#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/scene.h"

namespace engine::testing {

inline bool runUntil(Scene& scene, const std::function<bool()>& condition, double maxSeconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        scene.runFrame(1.0 / 60.0);
        std::this_thread::yield();
    }
    return true;
}

}  // namespace engine::testing
