#pragma once
// The promo feed as data: reading its slots, the reversed slot order of the main set, the main set's
// screens and rotation (the backscreen candidates are in backscreen_candidates.h). Pure functions over the
// parsed feed, so the manager's routines, the tests and the fuzz target share them.
//
// A feed is {"slots": [{"slotid": "2a", "adurl": "...?id=com.x.game", "imgurl": "https://.../b.png?12"},
// ...]}. "slotid" ends in the screen digit and the slot letter.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"
#include "engine/json/json_value.h"
#include "promo/rpx_grouping.h"

namespace promo {

struct FeedSlot {
    std::string slotid;
    std::string adurl;
    std::string imgurl;
    int screen = 0;  // the next-to-last character of slotid, 0..9
};

struct FeedSlots {
    std::vector<FeedSlot> slots;
    engine::Status status;  // a failure says why the feed cannot be used
    bool ok() const { return status.ok(); }
};

// Every slot of the feed, in order. An error for a feed that is not an object with a "slots" array of
// objects, a slot lacking "slotid", "adurl" or "imgurl" as text, or a "slotid" shorter than two
// characters or whose next-to-last character is not a decimal digit; slots then holds the slots before
// the one at fault.
FeedSlots readFeedSlots(const engine::JsonValue& feed);

// The feed with its slots in reverse order, rebuilt as JSON text ({"slots":[last,...,first]}) and parsed
// again; nothing when the feed has no "slots" array.
std::optional<engine::JsonValue> reversedFeed(const engine::JsonValue& feed);

// The main set needs screens 1, 2, 3 ... in order, each with all its slots together; a failure says why
// not.
engine::Status checkScreenOrder(const std::vector<FeedSlot>& slots);

// haystack contains needle; an empty needle is contained nowhere (an unset id must not match all).
bool containsText(std::string_view haystack, std::string_view needle);
// The slot's game is installed: its ad URL contains one of the installed package names.
bool isInstalled(std::string_view adurl, const std::vector<std::string>& installedApps);

// Installed packages from the bridge's answer: white space trimmed, the trailing separator dropped,
// split at ",", pieces trimmed, empty ones dropped.
std::vector<std::string> splitPackageList(std::string_view answer);

// What the main set's choice reads and writes.
struct MainSetRules {
    std::string_view bundleId;
    const std::vector<std::string>* installedApps = nullptr;
    // Entry screen - 1: installed games are let back in on that screen (a re-run).
    const std::vector<bool>* skipInstalledCheck = nullptr;
};

// Pass one: one grouping per screen with the slots that may be shown there. Needs checkScreenOrder.
std::vector<RPX_Grouping> groupMainSlots(const std::vector<FeedSlot>& slots, const MainSetRules& rules);

struct RotationCounters {
    std::function<int(int screen)> read;                // the stored counter of that screen (1-based)
    std::function<void(int screen, int counter)> save;  // called only for screens whose isAd flag is on
    std::array<bool, 5> saved{};                        // isAd1 ... isAd5
};

struct MainChoice {
    // One entry per screen, in screen order (entry k - 1 is screen k); "" for a screen left with no slot
    // to show, so the screens after it keep their places.
    std::vector<std::string> adUrls;
    std::vector<std::string> imageUrls;  // parallel
};

// Pass two: advances every screen's counter and picks the slot at the advanced counter.
MainChoice chooseMainBanners(const std::vector<FeedSlot>& slots, const std::vector<RPX_Grouping>& groupings,
                             const MainSetRules& rules, const RotationCounters& counters);

}  // namespace promo
