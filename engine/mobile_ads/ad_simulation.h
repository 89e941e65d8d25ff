#pragma once
// The desktop stand-in for the ad network. Loads finish after a delay of unscaled time counted by the
// game's frames (the pump that MobileAds::initialize adds to the scene), so a headless run repeats
// exactly. The published test ad units always fill unless fill is forced off; other units fill at
// fillRate. A shown interstitial closes by itself after interstitialSeconds; a shown rewarded video
// counts down rewardedSeconds, then raises rewarded and closed. finishShowing() and closeShowing() end
// the ad on screen at once (the console's `ads finish` / `ads close`). Main thread only.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AdFill { Normal, Always, Never };

struct AdSimulationSettings {
    AdFill fill = AdFill::Normal;
    double fillRate = 1;            // 0..1, for ad units other than the published test ones
    double loadDelaySeconds = 0.5;  // unscaled seconds from load to loaded or failed
    std::string failureMessage = "No fill";
    double interstitialSeconds = 5;  // unscaled seconds a shown interstitial stays up
    double rewardedSeconds = 5;      // unscaled seconds of the rewarded video's countdown
};

class AdSimulation {
  public:
    static AdSimulation& get();

    AdSimulationSettings& settings() { return settings_; }
    // Forgets pending actions and the showing ad and restores the default settings (tests).
    void reset();

    // Runs `action` for `owner` after `seconds` of unscaled time.
    void after(const void* owner, double seconds, std::function<void()> action);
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
    void setShowing(const void* owner, EndShowing end);
    void clearShowing(const void* owner);
    bool showing() const { return showingOwner_ != nullptr; }
    bool finishShowing() { return endShowing(true); }
    bool closeShowing() { return endShowing(false); }

  private:
    bool endShowing(bool watchedToTheEnd);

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
    EndShowing endShowing_;
};

}  // namespace engine
