// Banner images cannot take the game's memory: a banner larger than the promo takes is refused from
// its header, and the decoded images kept (the memory cache and the shown sets) stay within a budget.
#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include "tests/promo/large_png.h"
#include "tests/promo/promo_world.h"

namespace promo::testing {
namespace {

using Names = std::vector<std::string>;
constexpr std::size_t kMiB = std::size_t{1} << 20;

std::size_t heldBytes(const RPX_Manager& m) {
    std::set<const engine::Texture*> seen;
    std::size_t bytes = 0;
    const auto add = [&](const std::shared_ptr<engine::Texture>& t) {
        if (t && seen.insert(t.get()).second) bytes += t->pixels().size();
    };
    for (const auto& [key, t] : m.CachedTextures) add(t);
    for (const auto& t : m.Main_BannerTextures) add(t);
    for (const auto& t : m.Backscreen_BannerTextures) add(t);
    return bytes;
}

TEST_F(PromoTest, ABannerLargerThan2048By1024StaysBlankWithOneErrorLine) {
    struct Row {
        const char* name;
        std::string png;
        const char* shown;  // the banner's texture size afterwards
    };
    const Row rows[] = {
        {"the largest banner", solidPng(2048, 1024, 0x336699ff), "2048x1024"},
        {"one pixel too wide", solidPng(2049, 16, 0x336699ff), "100x100"},
        {"one pixel too tall", solidPng(16, 1025, 0x336699ff), "100x100"},
        // Refused from the header alone: decoding it would have failed as corrupt instead.
        {"a claimed 4096 x 4096", claimedSizePng(4096, 4096), "100x100"},
    };
    int version = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        serveFeed({{"1a", "com.tarnwick.a", ++version}});
        server.serve("/img/com.tarnwick.a.png", row.png);
        engine::LogCapture log;
        RPX_Manager& m = start(mainOnly());
        ASSERT_TRUE(untilReady(true, false));
        EXPECT_EQ(sizes(m.Main_BannerTextures), Names{row.shown});
        const bool refused = std::string(row.shown) == "100x100";
        EXPECT_EQ(log.count(engine::LogLevel::Error), refused ? 1u : 0u);
        if (refused) {
            EXPECT_TRUE(log.contains(engine::LogLevel::Error, "image too large"));
            EXPECT_TRUE(log.contains(engine::LogLevel::Error, "(at most 2048x1024)"));
            EXPECT_TRUE(m.CachedTextures.empty());
        }
    }
}

// The resident set's high-water mark in bytes, and its reset (Linux): the peak of what follows.
std::size_t peakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmHWM:") {
            std::size_t kb = 0;
            status >> kb;
            return kb * 1024;
        }
    }
    return 0;
}
void resetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMeasuresMemory = false;  // the sanitizer keeps freed memory in quarantine
#else
constexpr bool kMeasuresMemory = true;
#endif

// Nine screens of two games each and three backscreen banners, every image the largest a banner may
// be (8 MiB decoded), fetched again with every reset of the main set as the screens rotate.
TEST_F(PromoTest, AHostileFeedOfLargeImagesKeepsTheGameWithin64MBOfItsUsualPeak) {
    const auto playSets = [&](int resets) {
        RPX_Manager& m = start([](RPX_Manager& manager) {
            manager.isAd1 = manager.isAd2 = manager.isAd3 = manager.isAd4 = manager.isAd5 = true;
        });
        EXPECT_TRUE(untilReady());
        std::size_t held = heldBytes(m);
        for (int i = 0; i < resets; ++i) {
            m.ResetMainBanners();
            EXPECT_TRUE(untilReady());
            held = std::max(held, heldBytes(m));
        }
        return held;
    };
    std::vector<Slot> slots;
    for (int screen = 9; screen >= 1; --screen) {
        for (char letter : {'a', 'b'}) {
            slots.push_back(
                {std::to_string(screen) + letter, "com.tarnwick.s" + std::to_string(screen) + letter});
        }
    }

    // Made first, so that both runs start with what making them left on the heap.
    std::vector<std::string> large;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        large.push_back(solidPng(2048, 1024, 0x10203040u + static_cast<std::uint32_t>(i) * 0x01010100u));
    }

    // The usual run: the same feed with banners of an ordinary size.
    serveFeed(slots);
    resetPeakResident();
    playSets(3);
    const std::size_t usualPeak = peakResidentBytes();

    for (Slot& slot : slots) slot.version = 2;  // new images: new cache files
    serveFeed(slots);
    for (std::size_t i = 0; i < slots.size(); ++i) server.serve("/img/" + slots[i].game + ".png", large[i]);
    engine::LogCapture log;
    resetPeakResident();
    const std::size_t held = playSets(3);
    const std::size_t hostilePeak = peakResidentBytes();

    EXPECT_LE(held, RPX_Manager::kBannerMemoryBytes);
    EXPECT_GE(held, RPX_Manager::kBannerMemoryBytes - 8 * kMiB);  // it still shows what fits
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "does not fit in the 32 MiB"));
    if (kMeasuresMemory && usualPeak > 0) {
        EXPECT_LT(hostilePeak, usualPeak + 64 * kMiB)
            << "usual peak " << usualPeak / kMiB << " MiB, hostile peak " << hostilePeak / kMiB << " MiB";
        std::cout << "[ memory ] usual peak " << usualPeak / kMiB << " MiB, hostile peak "
                  << hostilePeak / kMiB << " MiB\n";
    }
}

}  // namespace
}  // namespace promo::testing
