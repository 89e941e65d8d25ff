#pragma once
// The backscreen set's candidates: slots in feed order, installed games left out unless let in, and one
// candidate per game. A slot's game is already a candidate when its ad URL contains the game text of a
// candidate (the text between the first and second "=" of the candidate's ad URL).
//
// The game texts are kept in a hash set and looked up by every length they come in, so a feed of
// thousands of different games does not compare each slot with each candidate.
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "promo/promo_feed.h"

namespace promo {

class BackscreenCandidates {
  public:
    // Goes on from the candidates already in the lists (a re-run adds behind them); appends to both.
    BackscreenCandidates(std::vector<std::string>& adUrls, std::vector<std::string>& imageUrls);

    // One slot: appended unless installed (and installed games are not let in) or the same game as a
    // candidate. A failure stops the set: a candidate's ad URL without "=" compared with it.
    engine::Status consider(const FeedSlot& slot, const std::vector<std::string>& installedApps,
                            bool skipInstalledCheck);

  private:
    void remember(const std::string& adurl);
    bool sameGameAsACandidate(std::string_view adurl) const;

    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    std::vector<std::string>& adUrls_;
    std::vector<std::string>& imageUrls_;
    std::unordered_set<std::string, TextHash, std::equal_to<>> games_;
    std::set<std::size_t> lengths_;             // of the texts in games_
    std::optional<std::string> withoutEquals_;  // a candidate's ad URL that names no game
};

// Every slot through BackscreenCandidates::consider; stops at the first failure and returns it.
engine::Status addBackscreenCandidates(const std::vector<FeedSlot>& slots,
                                       const std::vector<std::string>& installedApps, bool skipInstalledCheck,
                                       std::vector<std::string>& adUrls, std::vector<std::string>& imageUrls);

}  // namespace promo
