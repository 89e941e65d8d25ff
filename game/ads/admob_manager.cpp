/*
 * Turns ad requests into SDK calls and SDK events into log lines, follow-up requests and rewards.
 * Banner and interstitial requests share one path: destroy the current ad, build a new one,
 * subscribe its handlers, then load. The rewarded video is a single SDK object, so its handlers
 * are subscribed once in onSceneStart and later requests only reload it. Its events are linked by
 * rewardedPaid: opening clears it, the reward sets it and closing reads it to decide whether to
 * request another video. The stored flags choose which reward is paid and which video is requested
 * next.
 */
#include "game/ads/admob_manager.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/mobile_ads/banner_view.h"
#include "engine/mobile_ads/interstitial_ad.h"
#include "engine/mobile_ads/mobile_ads.h"
#include "engine/mobile_ads/rewarded_video_ad.h"
#include "engine/store/key_value_store.h"
#include "game/canvas_handler.h"

namespace ads {
namespace {

// Subscribes a manager operation to an SDK event. The handler holds a handle, not the manager itself:
// the shared rewarded-video object outlives any one scene's objects.
template <class Sender, class Args>
void subscribe(engine::AdEvent<Sender, Args>& event, AdmobManager& manager,
               void (AdmobManager::*handler)(Sender&, const Args&)) {
    // The manager is looked up again on each event, so one that arrives after the manager is gone
    // finds null and is dropped instead of calling into a dead object.
    event.subscribe([ref = engine::Ref<AdmobManager>(manager), handler](Sender& sender, const Args& args) {
        if (AdmobManager* m = ref.get()) (m->*handler)(sender, args);
    });
}

// Wires the five events that banners and interstitials have in common. Ad is deduced from the
// object passed in, so handlers that take another kind of ad do not compile. The rewarded video
// has two more events, started and rewarded, and is wired in RegisterRewardEvents instead.
template <class Ad>
void subscribeLifecycle(Ad& ad, AdmobManager& m,
                        void (AdmobManager::*loaded)(Ad&, const engine::AdEventArgs&),
                        void (AdmobManager::*failed)(Ad&, const engine::AdFailedToLoadArgs&),
                        void (AdmobManager::*opened)(Ad&, const engine::AdEventArgs&),
                        void (AdmobManager::*closed)(Ad&, const engine::AdEventArgs&),
                        void (AdmobManager::*left)(Ad&, const engine::AdEventArgs&)) {
    subscribe(ad.onAdLoaded, m, loaded);
    subscribe(ad.onAdFailedToLoad, m, failed);
    subscribe(ad.onAdOpening, m, opened);
    subscribe(ad.onAdClosed, m, closed);
    subscribe(ad.onAdLeavingApplication, m, left);
}

// Every request the game makes is built empty: no keywords, test devices or extras.
engine::AdRequest emptyRequest() {
    return engine::AdRequest::Builder().build();
}

}  // namespace

engine::Ref<AdmobManager> AdmobManager::instance;

// Defined here rather than in the header because the unique_ptr members need the complete
// BannerView and InterstitialAd types to delete them, and the header only forward-declares both.
AdmobManager::AdmobManager() = default;
AdmobManager::~AdmobManager() = default;

bool AdmobManager::isTheInstance() const {
    return instance.get() == this;
}

// The first manager to get here claims instance and is kept across scene loads. A later one
// returns before touching instance, so callers keep reaching the first, with its loaded ads and
// subscriptions.
void AdmobManager::onCreate() {
    if (instance) {
        // A later scene brought its own manager: the first one stays.
        scene().destroy(object());
        return;
    }
    instance = engine::Ref<AdmobManager>(this);
    scene().keepAcrossLoads(object());
}

// A duplicate is destroyed too, and without this check its end would clear the handle to the
// manager that is still in use.
void AdmobManager::onDestroyed() {
    if (isTheInstance()) instance.reset();
}

// The SDK is initialized before any ad object is used. The shared video must be stored before
// RegisterRewardEvents, which dereferences the pointer without a check. The optional banner
// request comes last.
void AdmobManager::onSceneStart() {
    if (!isTheInstance()) return;  // a duplicate on its way out
    engine::MobileAds::initialize(scene(), testAds ? kTestAppId : ANDROID_AppId);
    rewardBasedVideo = &engine::RewardedVideoAd::instance();
    RegisterRewardEvents();
    if (loadBannerInStart) RequestBanner();
}

void AdmobManager::RegisterRewardEvents() {
    engine::RewardedVideoAd& video = *rewardBasedVideo;
    subscribe(video.onAdLoaded, *this, &AdmobManager::HandleRewardBasedVideoLoaded);
    subscribe(video.onAdFailedToLoad, *this, &AdmobManager::HandleRewardBasedVideoFailedToLoad);
    subscribe(video.onAdOpening, *this, &AdmobManager::HandleRewardBasedVideoOpened);
    subscribe(video.onAdStarted, *this, &AdmobManager::HandleRewardBasedVideoStarted);
    subscribe(video.onAdRewarded, *this, &AdmobManager::HandleRewardBasedVideoRewarded);
    subscribe(video.onAdClosed, *this, &AdmobManager::HandleRewardBasedVideoClosed);
    subscribe(video.onAdLeavingApplication, *this, &AdmobManager::HandleRewardBasedVideoLeftApplication);
}

// --- Banner ---

const std::string& AdmobManager::bannerIdForRequest() const {
    // The method returns a reference, so the test identifier needs a string that outlives the
    // call; a temporary built from the constant would leave the caller with a dangling reference.
    static const std::string test = kTestBannerId;
    return testAds ? test : ANDROID_BannerId;
}

// Takes ownership of the new view, and the assignment deletes the previous object. Callers call
// destroy() on the old view first, while bannerView still points to it. Handlers are subscribed
// before loadAd so that no event of this load can be missed.
void AdmobManager::replaceBanner(std::unique_ptr<engine::BannerView> view) {
    bannerView = std::move(view);
    subscribeLifecycle(*bannerView, *this, &AdmobManager::HandleAdLoaded, &AdmobManager::HandleAdFailedToLoad,
                       &AdmobManager::HandleAdOpened, &AdmobManager::HandleAdClosed,
                       &AdmobManager::HandleAdLeftApplication);
    bannerView->loadAd(emptyRequest());
}

void AdmobManager::RequestBanner() {
    if (bannerView) bannerView->destroy();
    replaceBanner(
        std::make_unique<engine::BannerView>(bannerIdForRequest(), ToAdSize(bannerAdsize), bannerAdPosition));
}

void AdmobManager::RequestBanner(engine::Vec2 custom_BannerSize, engine::Vec2 custom_BannerPos) {
    if (bannerView) bannerView->destroy();
    // static_cast truncates toward zero, as the request asks.
    const engine::AdSize size =
        engine::AdSize::custom(static_cast<int>(custom_BannerSize.x), static_cast<int>(custom_BannerSize.y));
    // The position is cut the same way as the size: 10.9 becomes 10 and -10.9 becomes -10.
    replaceBanner(std::make_unique<engine::BannerView>(
        ANDROID_BannerId, size, static_cast<int>(custom_BannerPos.x), static_cast<int>(custom_BannerPos.y)));
}

void AdmobManager::RequestBanner(engine::AdSize BannerSize, engine::AdPosition BannerPos, bool Hide) {
    if (bannerView) bannerView->destroy();
    replaceBanner(std::make_unique<engine::BannerView>(bannerIdForRequest(), BannerSize, BannerPos));
    // By now bannerView holds the new view, so this hides the banner just requested, not the one
    // it replaced. Its load request has already been made.
    if (Hide) bannerView->hide();
}

void AdmobManager::ShowBannerAd() {
    if (bannerView) bannerView->show();
}

void AdmobManager::HideBannerAd() {
    if (bannerView) bannerView->hide();
}

void AdmobManager::DestroyBannerAd() {
    // The pointer is kept: currentBanner() still returns this view until the next banner request
    // replaces it.
    if (bannerView) bannerView->destroy();
}

// --- Interstitial ---

void AdmobManager::RequestInterstitial(bool showInstantly) {
    if (interstitial) interstitial->destroy();
    interstitial = std::make_unique<engine::InterstitialAd>(testAds ? std::string(kTestInterstitialId)
                                                                    : ANDROID_InterstitialId);
    // Subscribed before loadAd, as for banners, so the outcome of the load always has a handler.
    subscribeLifecycle(*interstitial, *this, &AdmobManager::HandleInterstitialLoaded,
                       &AdmobManager::HandleInterstitialFailedToLoad, &AdmobManager::HandleInterstitialOpened,
                       &AdmobManager::HandleInterstitialClosed,
                       &AdmobManager::HandleInterstitialLeftApplication);
    interstitial->loadAd(emptyRequest());
    if (showInstantly) interstitial->show();
}

bool AdmobManager::IsInterstitialReady() const {
    return interstitial && interstitial->isLoaded();
}

void AdmobManager::ShowInterstitial() {
    // The readiness test also covers the missing interstitial, so the pointer is not null here.
    if (IsInterstitialReady()) interstitial->show();
}

// --- Rewarded video ---

engine::RewardedVideoAd& AdmobManager::rewardedVideo() const {
    // Before scene start (or on a duplicate) the manager has not taken the shared object yet.
    return rewardBasedVideo ? *rewardBasedVideo : engine::RewardedVideoAd::instance();
}

// adUnitId persists between calls. With testAds off, "Fuel" followed by an unknown text loads the
// fuel unit again, while an unknown text on the very first request leaves it empty. The testAds
// check comes after the choice, so it overrides every purpose.
void AdmobManager::RequestRewardedVideo(const std::string& videoFor) {
    if (videoFor == "Vehicle") {
        adUnitId = ANDROID_RewardedId_Vehicle;
    } else if (videoFor == "Fuel") {
        adUnitId = ANDROID_RewardedId_Fuel;
    }
    if (testAds) adUnitId = kTestRewardedId;
    rewardedVideo().loadAd(emptyRequest(), adUnitId);
}

void AdmobManager::ShowRewardBasedVideo() {
    engine::RewardedVideoAd& video = rewardedVideo();
    if (video.isLoaded()) {
        video.show();
        return;
    }
    // The requests go through instance rather than this object, so they use the live manager's
    // identifiers and are skipped when there is none. Nothing is shown in this call, even if a
    // load succeeds later; the caller has to ask again.
    if (AdmobManager* live = instance.get()) {
        live->RequestRewardedVideo("Vehicle");
        live->RequestRewardedVideo("Fuel");
    }
}

bool AdmobManager::FullScreenAdShowing() const {
    return (interstitial && interstitial->showing()) || rewardedVideo().showing();
}

// --- Event handlers ---

void AdmobManager::HandleAdLoaded(engine::BannerView&, const engine::AdEventArgs&) {
    engine::Log::info("HandleAdLoaded event received");
}
void AdmobManager::HandleAdFailedToLoad(engine::BannerView&, const engine::AdFailedToLoadArgs& args) {
    // The logged name differs from the method's, so search the log for HandleFailedToReceiveAd to
    // find banner failures.
    engine::Log::info("HandleFailedToReceiveAd event received with message: " + args.message);
}
void AdmobManager::HandleAdOpened(engine::BannerView&, const engine::AdEventArgs&) {
    engine::Log::info("HandleAdOpened event received");
}
void AdmobManager::HandleAdClosed(engine::BannerView&, const engine::AdEventArgs&) {
    engine::Log::info("HandleAdClosed event received");
}
void AdmobManager::HandleAdLeftApplication(engine::BannerView&, const engine::AdEventArgs&) {
    engine::Log::info("HandleAdLeftApplication event received");
}

void AdmobManager::HandleInterstitialLoaded(engine::InterstitialAd&, const engine::AdEventArgs&) {
    engine::Log::info("HandleInterstitialLoaded event received");
}
void AdmobManager::HandleInterstitialFailedToLoad(engine::InterstitialAd&,
                                                  const engine::AdFailedToLoadArgs& args) {
    engine::Log::info("HandleInterstitialFailedToLoad event received with message: " + args.message);
}
void AdmobManager::HandleInterstitialOpened(engine::InterstitialAd&, const engine::AdEventArgs&) {
    engine::Log::info("HandleInterstitialOpened event received");
}
void AdmobManager::HandleInterstitialClosed(engine::InterstitialAd&, const engine::AdEventArgs&) {
    engine::Log::info("HandleInterstitialClosed event received");
}
void AdmobManager::HandleInterstitialLeftApplication(engine::InterstitialAd&, const engine::AdEventArgs&) {
    engine::Log::info("HandleInterstitialLeftApplication event received");
}

void AdmobManager::HandleRewardBasedVideoLoaded(engine::RewardedVideoAd&, const engine::AdEventArgs&) {
    engine::Log::info("HandleRewardBasedVideoLoaded event received");
}
void AdmobManager::HandleRewardBasedVideoFailedToLoad(engine::RewardedVideoAd&,
                                                      const engine::AdFailedToLoadArgs& args) {
    engine::Log::info("HandleRewardBasedVideoFailedToLoad event received with message: " + args.message);
}
void AdmobManager::HandleRewardBasedVideoOpened(engine::RewardedVideoAd&, const engine::AdEventArgs&) {
    // Cleared for each video, otherwise a reward paid for an earlier one would stop the request
    // made when this one is closed unpaid.
    rewardedPaid = false;
    engine::Log::info("HandleRewardBasedVideoOpened event received");
}
void AdmobManager::HandleRewardBasedVideoStarted(engine::RewardedVideoAd&, const engine::AdEventArgs&) {
    engine::Log::info("HandleRewardBasedVideoStarted event received");
}
void AdmobManager::HandleRewardBasedVideoClosed(engine::RewardedVideoAd&, const engine::AdEventArgs&) {
    engine::Log::info("HandleRewardBasedVideoClosed event received");
    // Relies on the rewarded event arriving before the closed one.
    if (rewardedPaid) return;
    // A flag that was never stored reads as 0, so the request falls back to "Fuel".
    RequestRewardedVideo(engine::KeyValueStore::main().getInt(kAdForCarKey, 0) == 1 ? "Vehicle" : "Fuel");
}
void AdmobManager::HandleRewardBasedVideoLeftApplication(engine::RewardedVideoAd&,
                                                         const engine::AdEventArgs&) {
    engine::Log::info("HandleRewardBasedVideoLeftApplication event received");
}

void AdmobManager::HandleRewardBasedVideoRewarded(engine::RewardedVideoAd&, const engine::Reward&) {
    // Set before the flags and the controller are looked at, so closing makes no request of its
    // own even when no reward could be handed over.
    rewardedPaid = true;
    engine::KeyValueStore& store = engine::KeyValueStore::main();
    game::canvas_handler* controller = game::canvas_handler::instance.get();
    // The bike flag wins: with both flags at 1 only RewardForCar runs. The return also applies
    // without a controller, so a bike video never pays fuel.
    if (store.getInt(kAdForCarKey, 0) == 1) {
        if (controller) controller->RewardForCar();
        return;
    }
    if (store.getInt(kAdForFuelKey, 0) == 1 && controller) controller->RewardedFuel();
}

}  // namespace ads
