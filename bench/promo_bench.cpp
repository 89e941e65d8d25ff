// The promo manager's hot paths: choosing both banner sets from a parsed 100-slot feed (target <= 1 ms)
// and from the text of feeds of thousands of slots (no target), a reset of the main set whose images are
// all in memory (target <= 0.05 ms per banner) and loading a 100 KB banner from its cache file (target
// <= 3 ms). Times are per call; target_ms is beside each.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/files/data_folder.h"
#include "engine/files/file_io.h"
#include "engine/net/file_url.h"
#include "engine/store/key_value_store.h"
#include "promo/backscreen_candidates.h"
#include "promo/promo_feed.h"
#include "promo/rpx_manager.h"
#include "promo/shipped_feed.h"

namespace {

// Runs body once per iteration and reports the mean wall time per call divided by `per` as `counter`.
template <class Body>
void timeCalls(benchmark::State& state, const char* counter, double per, Body body) {
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    if (state.iterations() > 0)
        state.counters[counter] = total / static_cast<double>(state.iterations()) / per;
}

// `slots` slots over 9 screens, highest screen first as the service serves them, each of its own game.
std::string feedOf(int slots, const std::string& imageUrl) {
    std::string text = "{\"slots\":[";
    for (int i = 0; i < slots; ++i) {
        const int screen = 9 - i * 9 / slots;
        text += (i ? "," : "") + std::string("{\"slotid\":\"") + std::to_string(screen) + "s" +
                "\",\"adurl\":\"market://details?id=com.tarnwick.game" + std::to_string(i) +
                "x\",\"imgurl\":\"" + imageUrl + std::to_string(i % 9) + ".png?" + std::to_string(i) + "\"}";
    }
    return text + "]}";
}

// Both sets chosen from a parsed feed, as every reset and the start of a run do.
void chooseBothSets(const engine::JsonValue& feed, const engine::JsonValue& reversed,
                    promo::RotationCounters& counters) {
    const std::vector<std::string> installed = {"com.tarnwick.game3x", "com.tarnwick.game40x",
                                                "com.tarnwick.game77x"};
    const promo::FeedSlots main = promo::readFeedSlots(reversed);
    std::vector<bool> skip;
    const promo::MainSetRules rules{"com.quillmoth.rideout", &installed, &skip};
    const auto groupings = promo::groupMainSlots(main.slots, rules);
    for (const auto& g : groupings) skip.push_back(g.SlotIDs().empty());
    const promo::MainChoice choice = promo::chooseMainBanners(main.slots, groupings, rules, counters);
    benchmark::DoNotOptimize(choice.adUrls.data());

    const promo::FeedSlots back = promo::readFeedSlots(feed);
    std::vector<std::string> urls, images;
    (void)promo::addBackscreenCandidates(back.slots, installed, false, urls, images);
    const int count = static_cast<int>(urls.size());
    for (int i = 0; i < count; ++i) {
        const int r = engine::Random::integer(i, count);
        std::swap(urls[i], urls[r]);
        std::swap(images[i], images[r]);
    }
    benchmark::DoNotOptimize(urls.data());
}

promo::RotationCounters savedCounters(int (&stored)[10]) {
    promo::RotationCounters counters;
    counters.read = [&stored](int screen) { return stored[screen]; };
    counters.save = [&stored](int screen, int value) { stored[screen] = value; };
    counters.saved = {true, true, true, true, true};
    return counters;
}

void BM_ChooseBothSetsFrom100Slots(benchmark::State& state) {
    const auto parsed = engine::JsonValue::parse(feedOf(100, "https://cdn.example/b/"));
    const auto reversed = promo::reversedFeed(*parsed);
    int stored[10] = {};
    promo::RotationCounters counters = savedCounters(stored);
    timeCalls(state, "ms_per_choice", 1, [&] { chooseBothSets(*parsed, *reversed, counters); });
    state.counters["target_ms"] = 1.0;
}

// A feed of thousands of slots, every game different, from its text: parse, reversal and both choices,
// all on the frame loop. No target; it must grow with the feed, not with its square.
void BM_LargeFeedFromItsText(benchmark::State& state) {
    const std::string text = feedOf(static_cast<int>(state.range(0)), "https://cdn.example/b/");
    int stored[10] = {};
    promo::RotationCounters counters = savedCounters(stored);
    timeCalls(state, "ms_per_feed", 1, [&] {
        const auto parsed = engine::JsonValue::parse(text);
        const auto reversed = promo::reversedFeed(*parsed);
        chooseBothSets(*parsed, *reversed, counters);
    });
}

// A data folder of its own, a feed in it and a scene whose promo manager has made its sets ready.
class PromoBenchWorld {
  public:
    explicit PromoBenchWorld(int screens, int imageSide) {
        static int counter = 0;
        folder_ = std::filesystem::temp_directory_path() /
                  ("rideout-bench-promo-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        engine::Log::setEcho(false);
        engine::DataFolder::set(folder_);
        engine::KeyValueStore::main().open(folder_ / engine::KeyValueStore::kFileName);

        // Noise does not compress: a side of 160 gives a PNG of about 100 KB.
        std::mt19937 noise(5);
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(imageSide) * imageSide * 4);
        for (auto& b : rgba) b = static_cast<std::uint8_t>(noise());
        const auto png = promo::encodePng(imageSide, imageSide, rgba);
        imageBytes = png.size();
        std::string feed = "{\"slots\":[";
        for (int s = screens; s >= 1; --s) {
            const std::string image = "banner" + std::to_string(s) + ".png";
            (void)engine::writeFileBytes(folder_ / image, png);
            feed += (s == screens ? "" : ",") + std::string("{\"slotid\":\"") + std::to_string(s) +
                    "a\",\"adurl\":\"market://details?id=com.tarnwick.g" + std::to_string(s) +
                    "\",\"imgurl\":\"" + engine::fileUrl(folder_ / image) + "?7\"}";
        }
        (void)engine::writeFileText(folder_ / "feed.json", feed + "]}");

        manager = &scene.createObject("RPX_Manager").add<promo::RPX_Manager>();
        manager->RPX_AdURL = manager->RPX_AdURL_Backscreen = engine::fileUrl(folder_ / "feed.json");
        runUntilReady();
    }
    ~PromoBenchWorld() {
        engine::KeyValueStore::main().close();
        std::filesystem::remove_all(folder_);
    }
    void runUntilReady() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            scene.runFrame(1.0 / 60);
        } while (!manager->Main_RPXReady() && std::chrono::steady_clock::now() < deadline);
    }

    engine::Scene scene;
    promo::RPX_Manager* manager = nullptr;
    std::size_t imageBytes = 0;

  private:
    std::filesystem::path folder_;
};

void BM_MainResetFromMemory(benchmark::State& state) {
    constexpr int kScreens = 9;
    PromoBenchWorld world(kScreens, 64);
    timeCalls(state, "ms_per_banner", kScreens, [&] {
        world.manager->ResetMainBanners();  // the choice and the image stage run in this call
        world.runUntilReady();              // the frame that marks the set ready
    });
    state.counters["target_ms"] = 0.05;
}

void BM_BannerFromTheFileCache(benchmark::State& state) {
    PromoBenchWorld world(1, 160);
    timeCalls(state, "ms_per_banner", 1, [&] {
        world.manager->CachedURLs.clear();  // forget the run's images: the stage goes to the file
        world.manager->ResetMainBanners();
        world.runUntilReady();
    });
    state.counters["png_kb"] = static_cast<double>(world.imageBytes) / 1024;
    state.counters["target_ms"] = 3.0;
}

BENCHMARK(BM_ChooseBothSetsFrom100Slots)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LargeFeedFromItsText)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainResetFromMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BannerFromTheFileCache)->Unit(benchmark::kMicrosecond);

}  // namespace
