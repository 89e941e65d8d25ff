// Fuzz entry: any bytes as the promo feed, through everything the manager does with a feed before it
// fetches images. Crashes, sanitizer reports and broken invariants (a trap) are findings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/json/json_value.h"
#include "promo/backscreen_candidates.h"
#include "promo/image_url.h"
#include "promo/promo_feed.h"

namespace {

// Traps outright instead of using assert, so the checks also hold in builds that define NDEBUG.
void require(bool holds) {
    if (!holds) __builtin_trap();
}

// The backscreen rule written plainly, each slot against each candidate in turn: the oracle for
// BackscreenCandidates. False when the set stops.
bool plainCandidates(const std::vector<promo::FeedSlot>& slots, const std::vector<std::string>& installed,
                     bool skipInstalledCheck, std::vector<std::string>& adUrls) {
    for (const promo::FeedSlot& slot : slots) {
        if (!skipInstalledCheck && promo::isInstalled(slot.adurl, installed)) continue;
        bool sameGame = false;
        // The game is the text between a candidate's first and second '='. For "x?id=com.a&hl=en"
        // that is "com.a&hl", and a slot whose address contains it anywhere counts as the same
        // game. When nothing follows the first '=', the game is empty, find matches at 0 and every
        // later slot is dropped.
        for (const std::string& candidate : adUrls) {
            const auto first = candidate.find('=');
            // A candidate is pushed without this test, so an address with no '=' stops the set
            // only when a later slot is compared with it. A set of one such slot still ends true.
            if (first == std::string::npos) return false;
            const auto second = candidate.find('=', first + 1);
            const auto game = std::string_view(candidate).substr(
                first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
            if (slot.adurl.find(game) != std::string::npos) {
                sameGame = true;
                break;
            }
        }
        if (!sameGame) adUrls.push_back(slot.adurl);
    }
    return true;
}

void checkBackscreenSet(const std::vector<promo::FeedSlot>& slots,
                        const std::vector<std::string>& installed) {
    std::vector<std::string> adUrls, imageUrls, expected;
    bool ok = promo::addBackscreenCandidates(slots, installed, false, adUrls, imageUrls).ok();
    bool expectedOk = plainCandidates(slots, installed, false, expected);
    require(ok == expectedOk && adUrls == expected);
    if (!ok) return;
    // The second pass goes on with the vectors the first one filled, so its slots are also
    // compared with the candidates already chosen.
    ok = promo::addBackscreenCandidates(slots, installed, true, adUrls, imageUrls).ok();
    expectedOk = plainCandidates(slots, installed, true, expected);
    require(ok == expectedOk && adUrls == expected);
    require(adUrls.size() == imageUrls.size());
}

void checkMainSet(const std::vector<promo::FeedSlot>& slots, const std::vector<std::string>& installed) {
    if (!promo::checkScreenOrder(slots)) return;
    constexpr std::string_view kBundle = "com.quillmoth.rideout";
    std::vector<bool> skip;
    promo::MainSetRules rules{kBundle, &installed, &skip};
    auto groupings = promo::groupMainSlots(slots, rules);
    bool rerun = false;
    for (const auto& g : groupings) {
        // rules holds the address of skip, so the second grouping sees these flags without rules
        // being rebuilt.
        skip.push_back(g.SlotIDs().empty());
        rerun = rerun || g.SlotIDs().empty();
    }
    if (rerun) groupings = promo::groupMainSlots(slots, rules);
    // The flags are appended, not replaced: two filled groupings and no second run leave four
    // entries in skip, two from each loop.
    for (const auto& g : groupings) skip.push_back(g.SlotIDs().empty());
    // Lives across the rounds, so each round reads what the one before it saved. The callbacks
    // index it directly, which limits screen numbers to 0 to 9.
    int stored[10] = {};
    promo::RotationCounters counters;
    counters.read = [&](int screen) { return stored[screen]; };
    counters.save = [&](int screen, int value) { stored[screen] = value; };
    counters.saved = {true, true, true, false, false};
    for (int round = 0; round < 3; ++round) {
        const promo::MainChoice choice = promo::chooseMainBanners(slots, groupings, rules, counters);
        require(choice.adUrls.size() == choice.imageUrls.size());
        require(choice.adUrls.size() == groupings.size());  // one place per screen, kept even when blank
        for (const std::string& url : choice.adUrls) require(url.find(kBundle) == std::string::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = engine::JsonValue::parse(text);
    // Text that does not parse is an accepted outcome, not a finding.
    if (!parsed.ok()) return 0;
    const std::vector<std::string> installed = {"com.tarnwick.canyonrally", "com.quillmoth.harbourdash"};

    const promo::FeedSlots backscreen = promo::readFeedSlots(*parsed);
    if (backscreen.ok()) {
        checkBackscreenSet(backscreen.slots, installed);
        for (const promo::FeedSlot& slot : backscreen.slots) {
            const auto names = promo::cacheFileNames(promo::splitImageUrl(slot.imgurl), "/data/promo-cache");
            // A name made from feed text must land directly in the cache folder. The test for ".."
            // is on the text, so even "a..b.png" would trap.
            require(names.LocalName.parent_path() == "/data/promo-cache");
            require(names.FullFilename.find('/') == std::string::npos);
            require(names.FullFilename.find("..") == std::string::npos);
        }
    }

    const auto reversed = promo::reversedFeed(*parsed);
    if (!reversed) return 0;
    const promo::FeedSlots main = promo::readFeedSlots(*reversed);
    // Reversing may change only the order: both directions must read with the same outcome and the
    // same number of slots.
    require(main.ok() == backscreen.ok());
    if (!main.ok()) return 0;
    require(main.slots.size() == backscreen.slots.size());
    checkMainSet(main.slots, installed);
    return 0;
}
