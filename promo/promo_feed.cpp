/*
 * Turns a parsed feed into a list of slots and decides which banner each main screen shows.
 * readFeedSlots comes first, because the later steps rely on the screen digit it extracts.
 * checkScreenOrder must then pass before groupMainSlots and chooseMainBanners run, since both use
 * screen - 1 as an unchecked index. The first pass counts the slots that may be shown per screen,
 * and the second uses those counts to wrap each screen's rotation counter. Nothing is kept here
 * between calls: stored counters are reached through the callbacks in RotationCounters.
 */
#include "promo/promo_feed.h"

#include <algorithm>

namespace promo {
namespace {

constexpr std::string_view kSpace = " \t\r\n\f\v";

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(kSpace);
    // Text that is empty or all white space leaves here, since substr would throw
    // std::out_of_range for npos.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Start of the UTF-8 character that ends before `end`.
std::size_t previousCharacter(std::string_view text, std::size_t end) {
    std::size_t at = end;
    while (at > 0) {
        --at;
        // UTF-8 continuation bytes have the form 10xxxxxx, so the walk goes back until a byte is
        // not one. In "2é" (32 C3 A9) it starts at 3, passes A9 and stops at C3, giving 1.
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) break;
    }
    return at;
}

// Callers count slots from 0 and the message counts from 1, so index 0 reads "slot 1".
std::string slotError(std::size_t index, const std::string& why) {
    return "slot " + std::to_string(index + 1) + " " + why;
}

}  // namespace

FeedSlots readFeedSlots(const engine::JsonValue& feed) {
    FeedSlots result;
    const engine::JsonValue slots = feed["slots"];
    if (!slots.isArray()) {
        result.status = engine::Status::failure("the feed has no \"slots\" array");
        return result;
    }
    result.slots.reserve(slots.size());
    std::size_t index = 0;
    for (const engine::JsonValue& slot : slots.items()) {
        FeedSlot s;
        auto slotid = slot["slotid"].text();
        auto adurl = slot["adurl"].text();
        auto imgurl = slot["imgurl"].text();
        if (!slotid || !adurl || !imgurl) {
            result.status = engine::Status::failure(
                slotError(index, "lacks \"slotid\", \"adurl\" or \"imgurl\" as text"));
            return result;
        }
        // The last character is the slot letter, the one before it the screen digit.
        const std::string_view id = *slotid;
        const std::size_t letter = previousCharacter(id, id.size());
        // A letter at 0 means the id has at most one character, so there is no digit to look for.
        const std::size_t digit = letter == 0 ? std::string_view::npos : previousCharacter(id, letter);
        // The distance of 1 rejects a multi-byte character in the digit's place. "main2a" gives
        // letter 5 and digit 4, hence screen 2.
        if (digit == std::string_view::npos || letter - digit != 1 || id[digit] < '0' || id[digit] > '9') {
            result.status = engine::Status::failure(
                slotError(index, "has the slot id \"" + std::string(id.substr(0, 40)) +
                                     "\", which does not end in a screen digit and a letter"));
            return result;
        }
        // Read before slotid is moved from, because id is a view into that string.
        s.screen = id[digit] - '0';
        s.slotid = std::move(*slotid);
        s.adurl = std::move(*adurl);
        s.imgurl = std::move(*imgurl);
        result.slots.push_back(std::move(s));
        ++index;
    }
    return result;
}

// Only the slots are carried over; other members of the feed object are dropped. An empty array
// gives {"slots":[]}.
std::optional<engine::JsonValue> reversedFeed(const engine::JsonValue& feed) {
    const engine::JsonValue slots = feed["slots"];
    if (!slots.isArray()) return std::nullopt;
    std::string text = "{\"slots\":[";
    // Held in one local so that the iterators compared in the loop belong to the same container.
    const auto items = slots.items();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it != items.rbegin()) text += ',';
        text += it->dump();
    }
    text += "]}";
    auto parsed = engine::JsonValue::parse(text);
    if (!parsed.ok()) return std::nullopt;
    return std::move(*parsed);
}

engine::Status checkScreenOrder(const std::vector<FeedSlot>& slots) {
    int last = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const int screen = slots[i].screen;
        // The test for 0 keeps a leading slot on screen 0 from passing as a repeat of the starting
        // value. Screens 1, 1, 2 pass; 1, 3 fails at slot 2 and 1, 2, 1 at slot 3. An empty list
        // passes.
        if (screen == last && last != 0) continue;
        if (screen != last + 1) {
            return engine::Status::failure(slotError(
                i, "is on screen " + std::to_string(screen) + " after screen " + std::to_string(last) +
                       "; screens must come as 1, 2, 3 ... with their slots together"));
        }
        last = screen;
    }
    return engine::Status::success();
}

bool containsText(std::string_view haystack, std::string_view needle) {
    return !needle.empty() && haystack.find(needle) != std::string_view::npos;
}

bool isInstalled(std::string_view adurl, const std::vector<std::string>& installedApps) {
    return std::any_of(installedApps.begin(), installedApps.end(),
                       [&](const std::string& app) { return containsText(adurl, app); });
}

std::vector<std::string> splitPackageList(std::string_view answer) {
    std::vector<std::string> pieces;
    std::string_view list = trimmed(answer);
    // remove_suffix on an empty view is undefined, so an empty answer must end here.
    if (list.empty()) return pieces;
    // Done after trimming, so that a trailing line break is not taken for the separator:
    // "com.a,com.b,\n" becomes "com.a,com.b". The last character goes whatever it is, so the
    // answer has to end in a separator.
    list.remove_suffix(1);  // the plug-in ends its list with a separator
    while (!list.empty()) {
        const auto comma = list.find(',');
        const std::string_view piece = trimmed(list.substr(0, comma));
        if (!piece.empty()) pieces.emplace_back(piece);
        // The last piece has no comma after it. Without this break, npos + 1 would wrap to 0,
        // nothing would be removed and the loop would not end.
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return pieces;
}

namespace {

// The order matters: this game's own ads are out even on a screen that lets installed games back
// in. Games not installed stay, and only installed ones depend on the flags. A screen beyond the
// end of the flag list counts as not let back in.
bool skipAtScreen(const FeedSlot& slot, const MainSetRules& rules, bool firstRun) {
    if (containsText(slot.adurl, rules.bundleId)) return true;
    if (!isInstalled(slot.adurl, *rules.installedApps)) return false;
    if (firstRun) return true;
    const auto& skip = *rules.skipInstalledCheck;
    const auto index = static_cast<std::size_t>(slot.screen - 1);
    return !(index < skip.size() && skip[index]);
}

}  // namespace

std::vector<RPX_Grouping> groupMainSlots(const std::vector<FeedSlot>& slots, const MainSetRules& rules) {
    std::vector<RPX_Grouping> groupings;
    const bool firstRun = rules.skipInstalledCheck->empty();
    int last = 0;
    for (const FeedSlot& slot : slots) {
        if (slot.screen != last) {
            // Made before the skip test, so a screen whose slots are all left out still has its
            // entry, with no letters. One entry per new screen matches the index screen - 1 only
            // because screens come as 1, 2, 3.
            groupings.emplace_back();
            groupings[static_cast<std::size_t>(slot.screen - 1)].setScreenID(slot.screen);
            last = slot.screen;
        }
        if (skipAtScreen(slot, rules, firstRun)) continue;
        groupings[static_cast<std::size_t>(slot.screen - 1)].SlotIDs().push_back(
            slot.slotid.substr(slot.slotid.size() - 1));
    }
    return groupings;
}

MainChoice chooseMainBanners(const std::vector<FeedSlot>& slots, const std::vector<RPX_Grouping>& groupings,
                             const MainSetRules& rules, const RotationCounters& counters) {
    // The groupings must come from groupMainSlots over the same slots, as they are indexed by
    // screen without a check.
    MainChoice choice;
    choice.adUrls.resize(groupings.size());
    choice.imageUrls.resize(groupings.size());
    // By screen rather than appended: a screen with nothing to show has no counter.
    std::vector<int> counter(groupings.size(), 0);
    int last = 0;
    int position = 0;
    for (const FeedSlot& slot : slots) {
        // With an empty flag list, false gives the same answer as a first run, so both passes
        // agree on the slots when given the same rules.
        if (skipAtScreen(slot, rules, false)) continue;
        const auto index = static_cast<std::size_t>(slot.screen - 1);
        if (slot.screen == last) {
            ++position;
        } else {
            // A stored counter below 0 can only come from a damaged store: start from the first slot.
            const int stored = std::max(counters.read ? counters.read(slot.screen) : 0, 0);
            const auto count = static_cast<long long>(groupings[index].SlotIDs().size());
            // With three slots to show, a stored 0 becomes 1 and picks the second slot, while a
            // stored 2 wraps to 0. The sum is done in long long so that the largest int does not
            // overflow.
            counter[index] = stored + 1LL < count ? stored + 1 : 0;
            position = 0;
            last = slot.screen;
            // The bound on screen has to be tested first, because saved has five entries. Later
            // screens still rotate from the value read, but their advanced counter is not saved.
            if (slot.screen <= 5 && counters.saved[index] && counters.save)
                counters.save(slot.screen, counter[index]);
        }
        // position counts only the slots that passed the skip test, the same ones counted in the
        // grouping.
        if (position == counter[index]) {
            choice.adUrls[index] = slot.adurl;
            choice.imageUrls[index] = slot.imgurl;
        }
    }
    return choice;
}

}  // namespace promo
