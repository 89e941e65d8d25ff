/*
 * Filters feed slots into two parallel lists, one of ad URLs and one of image URLs. The
 * constructor passes the ad URLs already listed to remember(), which indexes their game texts.
 * consider() tests a slot against that index, appends it and remembers it in turn, so later slots
 * are compared with earlier ones. The lists are held by reference and must outlive the object.
 */
#include "promo/backscreen_candidates.h"

namespace promo {

BackscreenCandidates::BackscreenCandidates(std::vector<std::string>& adUrls,
                                           std::vector<std::string>& imageUrls)
    : adUrls_(adUrls), imageUrls_(imageUrls) {
    for (const std::string& adurl : adUrls_) {
        remember(adurl);
        // Every later slot stops at that candidate or before it: the ones behind it are never compared.
        if (withoutEquals_) break;
    }
}

void BackscreenCandidates::remember(const std::string& adurl) {
    const auto first = adurl.find('=');
    if (first == std::string::npos) {
        withoutEquals_ = adurl;
        return;
    }
    const auto second = adurl.find('=', first + 1);
    // "id=racer=7" and "id=racer" both give "racer"; "id=" gives an empty text, which matches
    // every later URL.
    std::string game =
        adurl.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    // Must come before the insert below, which moves the text out of game.
    lengths_.insert(game.size());
    games_.insert(std::move(game));
}

bool BackscreenCandidates::sameGameAsACandidate(std::string_view adurl) const {
    if (games_.empty()) return false;
    if (games_.contains(std::string_view())) return true;  // an empty game text is in every URL
    // Whichever costs fewer character comparisons: a search for each game text, or a lookup of each piece
    // of the URL that has the length of a game text.
    std::size_t searching = games_.size() * adurl.size();
    // With 100 games of 8 characters and a URL of 60, searching is 6000 and lookingUp is 53 * 8 =
    // 424, so the lookup wins; with one such game searching is 60 and wins.
    std::size_t lookingUp = 0;
    for (std::size_t length : lengths_) {
        // The set is sorted, so no later length fits either.
        if (length > adurl.size()) break;
        lookingUp += (adurl.size() - length + 1) * length;
    }
    if (searching <= lookingUp) {
        for (const std::string& game : games_) {
            if (adurl.find(game) != std::string_view::npos) return true;
        }
        return false;
    }
    for (std::size_t length : lengths_) {
        if (length > adurl.size()) break;
        for (std::size_t at = 0; at + length <= adurl.size(); ++at) {
            if (games_.contains(adurl.substr(at, length))) return true;
        }
    }
    return false;
}

engine::Status BackscreenCandidates::consider(const FeedSlot& slot,
                                              const std::vector<std::string>& installedApps,
                                              bool skipInstalledCheck) {
    if (!skipInstalledCheck && isInstalled(slot.adurl, installedApps)) return {};
    // Must come before the failure below: a slot that matches a remembered game is skipped quietly
    // even when a candidate has no "=".
    if (sameGameAsACandidate(slot.adurl)) return {};
    if (withoutEquals_) {
        return engine::Status::failure("the ad URL \"" + withoutEquals_->substr(0, 80) +
                                       "\" has no \"=\" before the game's name");
    }
    adUrls_.push_back(slot.adurl);
    imageUrls_.push_back(slot.imgurl);
    remember(slot.adurl);
    return {};
}

engine::Status addBackscreenCandidates(const std::vector<FeedSlot>& slots,
                                       const std::vector<std::string>& installedApps, bool skipInstalledCheck,
                                       std::vector<std::string>& adUrls,
                                       std::vector<std::string>& imageUrls) {
    BackscreenCandidates candidates(adUrls, imageUrls);
    for (const FeedSlot& slot : slots) {
        engine::Status status = candidates.consider(slot, installedApps, skipInstalledCheck);
        // Slots appended before the failure stay in both lists.
        if (!status) return status;
    }
    return {};
}

}  // namespace promo
