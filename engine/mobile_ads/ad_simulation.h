#pragma once
// The desktop stand-in for the ad network. Loads finish after a delay of unscaled time counted by the
// game's frames (the pump that MobileAds::initialize adds to the scene), so a headless run repeats
// exactly. The published test ad units always fill unless fill is forced off; other units fill at
// fillRate. A shown interstitial closes by itself after interstitialSeconds; a shown rewarded video
// counts down rewardedSeconds, then raises rewarded and closed. finishShowing() and closeShowing() end
// the ad on screen at once (the console's `ads finish` / `ads close`).
//
// Every event of every ad object reaches its handlers from the pump, at the start of a frame, in the
// order the ads raised them (post): a handler never runs inside the game's own call to show, click or
// end an ad. The simulation also keeps the live banner views and interstitials, for the test-ad
// overlay and the console. Main thread only.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class BannerView;
class InterstitialAd;

enum class AdFill { Normal, Always, Never };
enum class ShowingAd { None, Interstitial, Rewarded };

struct AdSimulationSettings {
    AdFill fill = AdFill::Normal;
    double fillRate = 1;            // 0..1, for ad units other than the published test ones
    double loadDelaySeconds = 0.5;  // unscaled seconds from load to loaded or failed
    std::string failureMessage = "No fill";
    // Unscaled seconds a shown interstitial stays up: shorter than the game's own wait before it asks
    // for the next one (4 s after showing), so the ad closes by itself before it is replaced.
    double interstitialSeconds = 3;
    double rewardedSeconds = 5;  // unscaled seconds of the rewarded video's countdown
};

class AdSimulation {
  public:
    static AdSimulation& get();

    AdSimulationSettings& settings() { return settings_; }
    // Forgets pending actions and the showing ad and restores the default settings (tests).
    void reset();

    // Runs `action` for `owner` after `seconds` of unscaled time.
    void after(const void* owner, double seconds, std::function<void()> action);
    // Runs `action` for `owner` at the next pump (the start of the next frame), after what is due then.
    void post(const void* owner, std::function<void()> action) { after(owner, 0, std::move(action)); }
    void cancel(const void* owner);  // every pending action of that owner
    bool hasPending(const void* owner) const;
    // Advances the simulated time; due actions run in the order they were scheduled.
    void advance(double unscaledSeconds);

    // Whether a load of that ad unit fills now.
    bool fills(std::string_view adUnitId);
    static bool isTestAdUnit(std::string_view adUnitId);

    // The full-screen ad being shown, if any: finish ends it watched to the end, close ends it early.
    // Both answer false when nothing is showing.
    using EndShowing = std::function<void(bool watchedToTheEnd)>;
    // `seconds` is how long it stays up unless ended (unscaled).
    void setShowing(const void* owner, ShowingAd kind, double seconds, EndShowing end);
    void clearShowing(const void* owner);
    bool showing() const { return showingOwner_ != nullptr; }
    ShowingAd showingKind() const { return showingOwner_ ? showingKind_ : ShowingAd::None; }
    const void* showingOwner() const { return showingOwner_; }
    // Unscaled seconds until the ad on screen ends by itself; 0 when nothing is showing.
    double showingSecondsLeft() const;
    bool finishShowing() { return endShowing(true); }
    bool closeShowing() { return endShowing(false); }

    // The banner views and interstitials alive now, oldest first (they enlist themselves).
    const std::vector<BannerView*>& banners() const { return banners_; }
    const std::vector<InterstitialAd*>& interstitials() const { return interstitials_; }
    void enlist(BannerView& banner) { banners_.push_back(&banner); }
    void delist(BannerView& banner) { std::erase(banners_, &banner); }
    void enlist(InterstitialAd& ad) { interstitials_.push_back(&ad); }
    void delist(InterstitialAd& ad) { std::erase(interstitials_, &ad); }

    // What is on screen changed now (an ad shown or ended, a banner shown, hidden or loaded): every
    // watcher hears of it at once, so the overlay draws it in the very frame it changed, also in a
    // screenshot taken before the next frame runs.
    void watch(const void* owner, std::function<void()> onChange);
    void unwatch(const void* owner);
    void changed();

  private:
    bool endShowing(bool watchedToTheEnd);

    struct Watcher {
        const void* owner;
        std::function<void()> onChange;
    };
    std::vector<Watcher> watchers_;

    struct Pending {
        const void* owner;
        double dueAt;
        std::uint64_t order;
        std::function<void()> action;
    };
    AdSimulationSettings settings_;
    double now_ = 0;
    std::uint64_t nextOrder_ = 0;
    std::vector<Pending> pending_;
    std::mt19937 random_{20240611};  // its own generator: ads must not shift the game's random numbers
    const void* showingOwner_ = nullptr;
    ShowingAd showingKind_ = ShowingAd::None;
    double showingEndsAt_ = 0;
    EndShowing endShowing_;
    std::vector<BannerView*> banners_;
    std::vector<InterstitialAd*> interstitials_;
};

}  // namespace engine
