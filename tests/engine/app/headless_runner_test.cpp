#include "engine/app/headless_runner.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/net/net_system.h"
#include "tests/support/loopback_server.h"

namespace engine {
namespace {

// A fetch completes in the frame after it started, however slow the worker is, so a seeded headless run
// repeats exactly even where the game acts on what a fetch brings (the banners' shuffle draws from the
// game's one generator).
TEST(HeadlessRunner, AFetchStartedBeforeAFrameIsCompleteInThatFrame) {
    testing::LoopbackServer server;
    server.serve("/feed.json", R"({"ok": true})");
    Scene scene;
    HeadlessRunner runner(scene, 1.0 / 60);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        FetchHandle fetch = NetSystem::of(scene).fetch(server.url("/feed.json"));
        runner.advanceFrame();
        ASSERT_TRUE(fetch->done());
        EXPECT_TRUE(fetch->ok()) << fetch->error();
    }
}

}  // namespace
}  // namespace engine
