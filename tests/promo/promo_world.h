#pragma once
// A promo test's world: a data folder of its own with the store on it, a loopback server for feeds and
// images, and one run of the game (a scene with a promo manager) that can be restarted on the same data
// folder, as the next launch of the game would be.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/android/java_bridge.h"
#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/files/data_folder.h"
#include "engine/files/file_io.h"
#include "engine/files/local_time.h"
#include "engine/input/input_system.h"
#include "engine/net/net_system.h"
#include "engine/render/texture.h"
#include "engine/store/key_value_store.h"
#include "promo/jar_loader.h"
#include "promo/rpx_manager.h"
#include "promo/shipped_feed.h"
#include "tests/engine/files/temp_folder.h"
#include "tests/support/loopback_server.h"
#include "tests/support/run_until.h"

namespace promo::testing {

struct Slot {
    std::string slotid;
    std::string game;  // package name; the ad URL is "market://details?id=" + game
    int version = 1;   // the image URL's "?" timestamp
};

class PromoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::DataFolder::set(data.path());
        engine::KeyValueStore::main().open(data / "prefs.sqlite");
        engine::AndroidBridge::reset();
        JarLoader::ScriptReady = false;
        JarLoader::ActivityContext.reset();
        JarLoader::JavaClass.reset();
        engine::Application::setUrlLauncher([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        engine::setLocalTimeSource([] { return engine::CalendarTime{2026, 6, 15, 12, 0, 0}; });
        engine::Log::setEcho(false);
    }
    void TearDown() override {
        run.reset();
        engine::KeyValueStore::main().close();
        engine::DataFolder::set({});
        engine::AndroidBridge::reset();
        engine::setLocalTimeSource({});
        engine::Application::setUrlLauncher({});
        engine::Log::setEcho(true);
    }

    static std::string adUrl(const std::string& game) { return "market://details?id=" + game; }
    std::string imageUrl(const Slot& slot) {
        return server.url("/img/" + slot.game + ".png") + "?" + std::to_string(slot.version);
    }
    // Serves the feed at /ad/1.json and a banner for every game in it.
    void serveFeed(const std::vector<Slot>& slots) {
        std::string text = "{\"slots\":[";
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const Slot& s = slots[i];
            text += (i ? "," : "") + std::string("{\"slotid\":\"") + s.slotid + "\",\"adurl\":\"" +
                    adUrl(s.game) + "\",\"imgurl\":\"" + imageUrl(s) + "\"}";
            server.serve("/img/" + s.game + ".png", banner(static_cast<unsigned>(i)));
        }
        server.serve("/ad/1.json", text + "]}");
    }
    static std::string banner(unsigned seed, int width = 64, int height = 32) {
        auto png = drawBanner(0x336699u + seed * 0x101010u, width, height, seed);
        return std::string(png.begin(), png.end());
    }
    void install(const std::string& packages) {
        ASSERT_TRUE(engine::writeFileText(data / "installed-packages.txt", packages).ok());
    }

    // A fresh run of the game: a new scene whose manager reads the loopback feed. `configure` sets the
    // manager's editor fields before the scene starts.
    RPX_Manager& start(const std::function<void(RPX_Manager&)>& configure = {}) {
        run.reset();
        run = std::make_unique<Run>();
        engine::Random::seed(seed);
        RPX_Manager& m = run->scene.createObject("RPX_Manager").add<RPX_Manager>();
        m.RPX_AdURL = m.RPX_AdURL_Backscreen = server.url("/ad/1.json");
        if (configure) configure(m);
        return m;
    }
    // For start(): the backscreen set reads a feed that is not there, so only the main set fetches images.
    std::function<void(RPX_Manager&)> mainOnly() {
        return [this](RPX_Manager& m) { m.RPX_AdURL_Backscreen = server.url("/no-feed"); };
    }
    engine::Scene& scene() { return run->scene; }
    RPX_Manager& manager() { return *RPX_Manager::Instance; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene().runFrame(1.0 / 60);
    }
    bool untilReady(bool mainSet = true, bool backscreen = true) {
        return engine::testing::runUntil(scene(), [&] {
            RPX_Manager* m = RPX_Manager::Instance.get();
            return m && (!mainSet || m->Main_RPXReady()) && (!backscreen || m->Backscreen_RPXReady());
        });
    }
    // Frames until every fetch is done and the routines have gone on from it.
    void settle() {
        frames(1);
        ASSERT_TRUE(
            engine::testing::runUntil(scene(), [&] { return engine::NetSystem::of(scene()).idle(); }));
        frames(3);
    }
    static std::vector<std::string> sizes(const std::vector<std::shared_ptr<engine::Texture>>& textures) {
        std::vector<std::string> out;
        for (const auto& t : textures)
            out.push_back(std::to_string(t->width()) + "x" + std::to_string(t->height()));
        return out;
    }
    std::filesystem::path cacheFile(const std::string& name) const {
        return data / RPX_Manager::kCacheFolderName / name;
    }

    struct Run {
        engine::Scene scene;
        Run() { scene.addSystem(std::make_unique<engine::InputSystem>()); }
        engine::InputSystem& input() { return *scene.system<engine::InputSystem>(); }
    };

    engine::testing::TempFolder data;
    engine::testing::LoopbackServer
        server;  // after the data folder, before the run: the run's fetches go first
    std::unique_ptr<Run> run;
    std::uint64_t seed = 7;
    std::vector<std::string> opened;  // URLs handed to the system
};

}  // namespace promo::testing
