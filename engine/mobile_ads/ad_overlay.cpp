/*
 * Draws the simulation's banners and full-screen ads as UI objects and turns taps on them back
 * into calls on the ads. AdOverlay::create makes the canvas, and onCreate adds a banner layer and
 * two hidden covers, then registers refresh as a watcher. From then on refresh decides what is
 * visible: it runs on each frame and each reported change, reads AdSimulation afresh, fills banner
 * slots and switches the covers. Scene objects are held between frames as Refs; banner views are
 * held as plain pointers, which are looked up in the live list before a click is passed on.
 */
#include "engine/mobile_ads/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/scene.h"
#include "engine/mobile_ads/ad_simulation.h"
#include "engine/mobile_ads/banner_view.h"
#include "engine/mobile_ads/interstitial_ad.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/panel.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

constexpr Color kBannerColor{0.16f, 0.45f, 0.85f, 1};
constexpr Color kCoverColor{0.05f, 0.07f, 0.12f, 1};  // opaque: the game is behind the ad
constexpr Color kCloseColor{0.85f, 0.2f, 0.2f, 1};
constexpr Color kTextColor{1, 1, 1, 1};
constexpr Vec2 kCloseSize{72, 72};     // reference pixels
constexpr float kCloseMargin = 24;     // reference pixels from the top right corner
constexpr float kTitleFontSize = 72;   // reference pixels
constexpr float kDetailFontSize = 40;  // reference pixels
constexpr float kBannerFontSize = 24;  // reference pixels

// Anchor (and pivot) of a standard banner position, in the UI's layout space (origin bottom left).
Vec2 anchorOf(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return {0.5f, 1};
        case AdPosition::Bottom:
            return {0.5f, 0};
        case AdPosition::TopLeft:
            return {0, 1};
        case AdPosition::TopRight:
            return {1, 1};
        case AdPosition::BottomLeft:
            return {0, 0};
        case AdPosition::BottomRight:
            return {1, 0};
        // Center shares the return below, which also answers for a value outside the enumeration.
        case AdPosition::Center:
            break;
    }
    return {0.5f, 0.5f};
}

// The label fills the part of the parent between the two anchors, given as fractions of its size.
// With the anchors apart, the size is an extra on top of that span, so {0, 0} means exactly the
// span: the cover title's {0, 0.5} to {1, 0.8} is the full width and 30% of the height.
SceneObject& addLabel(Scene& scene, SceneObject& parent, const char* name, std::string text, float fontSize,
                      Vec2 anchorMin, Vec2 anchorMax) {
    SceneObject& o = scene.createObject(name, &parent.transform());
    UiRect& rect = o.add<UiRect>();
    rect.setAnchors(anchorMin, anchorMax);
    rect.setSize({0, 0});
    auto& label = o.add<TextLabel>(std::move(text));
    label.setFontSize(fontSize);
    label.setColor(kTextColor);
    return o;
}

// A coloured rectangle that reports a tap; the caller places it.
SceneObject& addTappable(Scene& scene, SceneObject& parent, const std::string& name, Color color,
                         Button::Handler onTap) {
    SceneObject& o = scene.createObject(name, &parent.transform());
    o.add<UiRect>();
    o.add<Panel>(color);
    o.add<Button>().addClickHandler(std::move(onTap));
    return o;
}

// Plain references that hand the new parts to onCreate, which stores them as Refs.
struct Cover {
    SceneObject& object;
    TextLabel& detail;  // under the title; the overlay keeps it up to date
};

// A full-screen cover that catches every tap meant for the game below, with a close button.
Cover addCover(Scene& scene, SceneObject& canvas, const char* name, const char* title, const char* detailName,
               const char* closeName) {
    SceneObject& cover = scene.createObject(name, &canvas.transform());
    cover.add<UiRect>().stretch();
    cover.add<Panel>(kCoverColor);
    addLabel(scene, cover, "TestAdTitle", title, kTitleFontSize, {0, 0.5f}, {1, 0.8f});
    TextLabel& detail =
        *addLabel(scene, cover, detailName, "", kDetailFontSize, {0, 0.25f}, {1, 0.45f}).get<TextLabel>();
    // The handler captures nothing, so it does not depend on the overlay's lifetime. closeShowing
    // reports the change before it returns, so refresh hides this cover while the tap is still
    // being handled.
    SceneObject& close =
        addTappable(scene, cover, closeName, kCloseColor, [] { AdSimulation::get().closeShowing(); });
    // Anchor and pivot are both the top right corner, so the negative position moves the button
    // inwards: it spans 24 to 96 reference pixels from the right and top edges.
    UiRect& rect = *close.get<UiRect>();
    rect.setAnchor({1, 1});
    rect.setPivot({1, 1});
    rect.setPosition({-kCloseMargin, -kCloseMargin});
    rect.setSize(kCloseSize);
    addLabel(scene, close, "TestAdCloseMark", "X", kDetailFontSize, {0, 0}, {1, 1});
    cover.setActive(false);
    return {cover, detail};
}

// Rounded up, so 2.1 s left reads as 3 and 0 appears only at the end. The small subtraction keeps
// rounding noise such as 3.0000000001 from reading as 4.
int wholeSecondsLeft() {
    return static_cast<int>(std::ceil(AdSimulation::get().showingSecondsLeft() - 1e-9));
}

}  // namespace

// The canvas goes on before the overlay because placeBanner takes its scale from the canvas on the
// same object.
AdOverlay& AdOverlay::create(Scene& scene) {
    SceneObject& root = scene.createObject(kObjectName);
    scene.keepAcrossLoads(root);
    root.add<Canvas>().setSortOrder(kSortOrder);
    return root.add<AdOverlay>();
}

// Builds everything but the banner slots, which bannerSlot adds when they are first needed. The
// watcher is registered last, so a reported change finds the covers and the layer in place.
void AdOverlay::onCreate() {
    Scene& s = scene();
    // Banners sit below the full-screen covers: their layer is the canvas's first child.
    bannerLayer_ = s.createObject("TestAdBanners", &object().transform());
    const Cover interstitial = addCover(s, object(), "TestAd_Interstitial", "Test Ad",
                                        "TestAd_InterstitialText", "TestAd_InterstitialClose");
    interstitial_ = interstitial.object;
    interstitialText_ = interstitial.detail;
    // A tap on the interstitial itself leaves for the advertiser.
    Ref<AdOverlay> self(this);
    interstitial_->add<Button>().addClickHandler([self] {
        if (AdOverlay* o = self.get()) o->clickInterstitial();
    });
    const Cover rewarded = addCover(s, object(), "TestAd_Rewarded", "Rewarded video",
                                    "TestAd_RewardedCountdown", "TestAd_RewardedClose");
    rewarded_ = rewarded.object;
    rewardedCountdown_ = rewarded.detail;
    // onDestroyed unregisters with the same key, this. The check of self still matters: changed()
    // walks a copy of the watcher list, so a watcher removed during a round is still called in
    // that round.
    AdSimulation::get().watch(this, [self] {
        if (AdOverlay* o = self.get()) o->refresh();
    });
}

// The countdown runs down without the simulation reporting a change, so the texts need this
// refresh on each frame.
void AdOverlay::onFrame() {
    refresh();
}

void AdOverlay::onDestroyed() {
    AdSimulation::get().unwatch(this);
}

// Slots are made on demand and then reused, not removed. The returned reference lasts only until a
// later call adds a slot, since the vector may then move its elements.
AdOverlay::BannerSlot& AdOverlay::bannerSlot(std::size_t index) {
    while (banners_.size() <= index) {
        const std::size_t n = banners_.size();
        const std::string name = n == 0 ? "TestAd_Banner" : "TestAd_Banner_" + std::to_string(n + 1);
        Ref<AdOverlay> self(this);
        // The handler keeps the slot's index, not its address, because banners_ may reallocate as
        // it grows.
        SceneObject& o = addTappable(scene(), *bannerLayer_, name, kBannerColor, [self, n] {
            if (AdOverlay* overlay = self.get()) overlay->clickBanner(n);
        });
        BannerSlot slot;
        slot.object = o;
        slot.rect = *o.get<UiRect>();
        slot.label =
            addLabel(scene(), o, "TestAdBannerText", "", kBannerFontSize, {0, 0}, {1, 1}).get<TextLabel>();
        banners_.push_back(slot);
    }
    return banners_[index];
}

void AdOverlay::placeBanner(BannerSlot& slot, const BannerView& banner) {
    const AdSize size = banner.size();
    UiRect& rect = *slot.rect;
    const Vec2 height{0, static_cast<float>(size.height)};
    if (banner.pixelPosition()) {
        // Screen pixels from the top left, turned into the canvas's reference pixels.
        const UiSystem* ui = scene().system<UiSystem>();
        const Vec2 screen = ui ? ui->screenSize() : Canvas::kReferenceSize;
        const float scale = object().get<Canvas>()->scaleFor(screen);
        // With a scale of 1.5, pixel (30, 60) becomes (20, 40). The y is negated below because the
        // offset runs down from the top edge while the layout's y axis points up.
        const Vec2 at = Vec2(*banner.pixelPosition()) / scale;
        rect.setAnchor({0, 1});
        rect.setPivot({0, 1});
        rect.setPosition({at.x, -at.y});
    } else {
        const Vec2 anchor = anchorOf(banner.position().value_or(AdPosition::Bottom));
        rect.setAnchor(anchor);
        rect.setPivot(anchor);
        rect.setPosition({0, 0});
    }
    // Runs after the placement above, because it keeps the vertical anchor chosen there and only
    // spreads the horizontal ones from edge to edge. The width of 0 in height then means the full
    // width of the parent.
    if (size.fullWidth) {
        const Vec2 anchor = rect.anchorMin();
        rect.setAnchors({0, anchor.y}, {1, anchor.y});
        rect.setSize(height);
    } else {
        rect.setSize({static_cast<float>(size.width), static_cast<float>(size.height)});
    }
    // The caption only changes with the size: the overlay follows every frame, so it is not rebuilt then.
    if (slot.captioned == size) return;
    // An empty captioned equals no size, so a new slot gets its text on the first pass.
    slot.captioned = size;
    slot.label->setText(size.fullWidth
                            ? std::string("Test Ad (smart banner)")
                            : "Test Ad " + std::to_string(size.width) + " x " + std::to_string(size.height));
}

// Slots are filled by order among the visible banners, not tied to one view. If the first of two
// banners is hidden, the second moves into slot 0 and slot 1 is switched off, so the banner
// pointer, place and size are set again on each pass.
void AdOverlay::refresh() {
    // A change may be reported while the scene takes the overlay's parts down.
    if (!bannerLayer_ || !interstitial_ || !rewarded_) return;
    AdSimulation& sim = AdSimulation::get();
    std::size_t shown = 0;
    for (BannerView* banner : sim.banners()) {
        if (banner->state() != AdLoadState::Loaded || !banner->visible()) continue;
        BannerSlot& slot = bannerSlot(shown++);
        slot.banner = banner;
        placeBanner(slot, *banner);
        slot.object->setActive(true);
    }
    for (std::size_t i = shown; i < banners_.size(); ++i) {
        // With the pointer cleared, clickBanner ignores a tap on an unused slot.
        banners_[i].banner = nullptr;
        if (banners_[i].object) banners_[i].object->setActive(false);
    }

    const ShowingAd kind = sim.showingKind();
    interstitial_->setActive(kind == ShowingAd::Interstitial);
    rewarded_->setActive(kind == ShowingAd::Rewarded);
    if (kind == ShowingAd::Interstitial) {
        interstitialText_->setText("Closes in " + std::to_string(wholeSecondsLeft()) + " s");
    } else if (kind == ShowingAd::Rewarded) {
        rewardedCountdown_->setText("Reward in " + std::to_string(wholeSecondsLeft()) + " s");
    }
}

// The view may have been destroyed since the last refresh, so its pointer is only compared with
// the live list and is not followed until it is found there.
void AdOverlay::clickBanner(std::size_t index) {
    if (index >= banners_.size() || !banners_[index].banner) return;
    const auto& live = AdSimulation::get().banners();
    BannerView* banner = banners_[index].banner;
    if (std::find(live.begin(), live.end(), banner) != live.end()) banner->click();
}

// The showing owner is an untyped pointer, so the interstitial is found by comparing addresses.
// The return straight after click keeps the loop from going on over a list that the click might
// have changed.
void AdOverlay::clickInterstitial() {
    AdSimulation& sim = AdSimulation::get();
    for (InterstitialAd* ad : sim.interstitials()) {
        if (ad == sim.showingOwner()) {
            ad->click();
            return;
        }
    }
}

}  // namespace engine
