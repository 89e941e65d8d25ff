#pragma once
// The game's one gateway to the ad network through the mobile ads SDK: one banner view, one
// interstitial and the SDK's shared rewarded-video object. It picks each request's ad-unit identifier
// (the publisher's, or the network's published test identifiers while `testAds` is on), writes every SDK
// event to the log, and when a rewarded video pays out hands the reward to the game controller, chosen
// by the stored flags "AdForCar" and "AdForFuel" that the controller set before asking for the video.
// The controller decides when ads are requested, shown and hidden.
//
// One manager lives for the whole run: the first one created is `instance` and survives scene loads;
// one created by a later scene destroys its own object and does nothing else. SDK events reach the
// handlers on the main thread, at the start of a frame (the SDK's pump).
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/types.h"
#include "engine/mobile_ads/ad_types.h"
#include "game/ads/banner_ad_sizes.h"

namespace engine {
class BannerView;
class InterstitialAd;
class RewardedVideoAd;
}  // namespace engine

namespace ads {

class AdmobManager : public engine::Component {
  public:
    // The network's published test identifiers, used while testAds is on.
    static constexpr const char* kTestAppId = "ca-app-pub-3940256099942544~3347511713";
    static constexpr const char* kTestBannerId = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* kTestInterstitialId = "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* kTestRewardedId = "ca-app-pub-3940256099942544/5224354917";
    // Stored flags (0 or 1, default 0) the game controller writes before it shows a rewarded video.
    static constexpr const char* kAdForCarKey = "AdForCar";
    static constexpr const char* kAdForFuelKey = "AdForFuel";

    // --- Configuration, set by the scene; the code never writes it. ---
    std::string ANDROID_AppId;               // application identifier given to the SDK at start-up
    std::string ANDROID_BannerId;            // banner ad unit
    std::string ANDROID_InterstitialId;      // interstitial ad unit
    std::string ANDROID_RewardedId_Fuel;     // rewarded-video ad unit for the fuel reward
    std::string ANDROID_RewardedId_Vehicle;  // rewarded-video ad unit for the bike reward
    // The other mobile platform's identifiers; this build never reads them.
    std::string IOS_AppId, IOS_BannerId, IOS_InterstitialId, IOS_RewardedId;
    BannerAdSizes bannerAdsize = BannerAdSizes::StandardBanner_320x50;  // parameterless banner request
    engine::AdPosition bannerAdPosition = engine::AdPosition::Bottom;   // parameterless banner request
    bool loadBannerInStart = false;  // make the parameterless banner request at start-up
    bool testAds = false;            // use the published test identifiers instead of the publisher's

    static engine::Ref<AdmobManager> instance;  // the one live manager; every caller goes through it

    // --- Banner. Every request first destroys the banner view there is. ---
    // With bannerAdsize and bannerAdPosition.
    void RequestBanner();
    // A custom size and a pixel position (from the top left), both truncated toward zero to whole
    // pixels; always the publisher's ANDROID_BannerId, whatever testAds says. Unused by the game.
    void RequestBanner(engine::Vec2 custom_BannerSize, engine::Vec2 custom_BannerPos);
    // An SDK size at an SDK position; Hide hides it at once (it shows after ShowBannerAd).
    void RequestBanner(engine::AdSize BannerSize, engine::AdPosition BannerPos, bool Hide);
    // On the current banner view; without one they do nothing.
    void ShowBannerAd();
    void HideBannerAd();
    void DestroyBannerAd();

    // --- Interstitial. ---
    // Destroys the interstitial there is, makes and loads a fresh one; showInstantly calls show straight
    // after the load call (it shows only if the SDK already reports it loaded, which a fresh one is not).
    void RequestInterstitial(bool showInstantly);
    bool IsInterstitialReady() const;  // the SDK reports the current interstitial loaded; false without one
    void ShowInterstitial();           // only when loaded; otherwise nothing

    // --- Rewarded video. ---
    // "Vehicle" or "Fuel" picks that ad unit (the test one while testAds is on); any other text keeps
    // the previous request's unit. Loads the shared rewarded-video object.
    void RequestRewardedVideo(const std::string& videoFor);
    // Shows the loaded video; with none loaded shows nothing and requests "Vehicle", then "Fuel".
    void ShowRewardBasedVideo();
    // An interstitial or the rewarded video covers the screen now.
    bool FullScreenAdShowing() const;

    // --- SDK event handlers: each writes its line to the log; the rewarded one pays the reward. ---
    void HandleAdLoaded(engine::BannerView& sender, const engine::AdEventArgs& args);
    void HandleAdFailedToLoad(engine::BannerView& sender, const engine::AdFailedToLoadArgs& args);
    void HandleAdOpened(engine::BannerView& sender, const engine::AdEventArgs& args);
    void HandleAdClosed(engine::BannerView& sender, const engine::AdEventArgs& args);
    void HandleAdLeftApplication(engine::BannerView& sender, const engine::AdEventArgs& args);
    void HandleInterstitialLoaded(engine::InterstitialAd& sender, const engine::AdEventArgs& args);
    void HandleInterstitialFailedToLoad(engine::InterstitialAd& sender,
                                        const engine::AdFailedToLoadArgs& args);
    void HandleInterstitialOpened(engine::InterstitialAd& sender, const engine::AdEventArgs& args);
    void HandleInterstitialClosed(engine::InterstitialAd& sender, const engine::AdEventArgs& args);
    void HandleInterstitialLeftApplication(engine::InterstitialAd& sender, const engine::AdEventArgs& args);
    void HandleRewardBasedVideoLoaded(engine::RewardedVideoAd& sender, const engine::AdEventArgs& args);
    void HandleRewardBasedVideoFailedToLoad(engine::RewardedVideoAd& sender,
                                            const engine::AdFailedToLoadArgs& args);
    void HandleRewardBasedVideoOpened(engine::RewardedVideoAd& sender, const engine::AdEventArgs& args);
    void HandleRewardBasedVideoStarted(engine::RewardedVideoAd& sender, const engine::AdEventArgs& args);
    // A video closed before it paid asks for the next one of the same purpose (a paid one was asked
    // for by the reward itself), so the next tap has a video to show.
    void HandleRewardBasedVideoClosed(engine::RewardedVideoAd& sender, const engine::AdEventArgs& args);
    // Pays the bike reward when "AdForCar" is 1, else the fuel reward when "AdForFuel" is 1, else
    // nothing; the reward's amount and type are ignored and the flags are left as they are.
    void HandleRewardBasedVideoRewarded(engine::RewardedVideoAd& sender, const engine::Reward& args);
    void HandleRewardBasedVideoLeftApplication(engine::RewardedVideoAd& sender,
                                               const engine::AdEventArgs& args);

    // What the manager holds now, for the console and tests (null when there is none).
    const engine::BannerView* currentBanner() const { return bannerView.get(); }
    const engine::InterstitialAd* currentInterstitial() const { return interstitial.get(); }
    const std::string& rewardedAdUnitId() const { return adUnitId; }

    AdmobManager();
    ~AdmobManager() override;
    void onCreate() override;
    void onSceneStart() override;
    void onDestroyed() override;

  private:
    void RegisterRewardEvents();
    // A fresh banner view in bannerView, its five handlers subscribed and an empty request loading.
    void replaceBanner(std::unique_ptr<engine::BannerView> view);
    const std::string& bannerIdForRequest() const;
    engine::RewardedVideoAd& rewardedVideo() const;  // the shared object, taken or not yet
    bool isTheInstance() const;                      // this is the manager `instance` names

    std::unique_ptr<engine::BannerView> bannerView;        // the current banner, may be empty
    std::unique_ptr<engine::InterstitialAd> interstitial;  // the current interstitial, may be empty
    engine::RewardedVideoAd* rewardBasedVideo = nullptr;   // the SDK's shared object, taken at start-up
    std::string adUnitId;       // rewarded-video ad unit of the latest rewarded request
    bool rewardedPaid = false;  // the video on screen has raised its rewarded event
};

}  // namespace ads
