#include "screens/game_ui.h"

#include <string>

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/panel.h"
#include "engine/ui/text_label.h"
#include "engine/ui/texture_box.h"
#include "engine/ui/ui_rect.h"
#include "promo/promo_setup.h"
#include "screens/game_banner_fit.h"
#include "screens/save_notice.h"
#include "screens/steering_choice_light.h"
#include "screens/ui_sprites.h"

namespace screens {

using namespace engine;

namespace {

// The game's palette.
constexpr Color kNight{0.05f, 0.07f, 0.13f, 1};
constexpr Color kDim{0.02f, 0.03f, 0.07f, 0.72f};
constexpr Color kCard{0.11f, 0.15f, 0.27f, 0.96f};
constexpr Color kCardLight{0.18f, 0.24f, 0.40f, 0.96f};
constexpr Color kHudPlate{0.05f, 0.07f, 0.14f, 0.70f};
constexpr Color kTrack{0.02f, 0.03f, 0.06f, 0.85f};
constexpr Color kGreen{0.20f, 0.76f, 0.32f, 1};
constexpr Color kOrange{1.00f, 0.56f, 0.10f, 1};
constexpr Color kRed{0.88f, 0.23f, 0.20f, 1};
constexpr Color kBlue{0.22f, 0.52f, 0.96f, 1};
constexpr Color kSlate{0.32f, 0.38f, 0.52f, 1};
constexpr Color kYellow{1.00f, 0.83f, 0.12f, 1};
constexpr Color kCyan{0.20f, 0.85f, 0.95f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kMuted{0.74f, 0.80f, 0.92f, 1};

// Corner radii (reference pixels).
constexpr float kCardRadius = 28;
constexpr float kButtonRadius = 22;
constexpr float kBarRadius = 10;

// Anchors.
constexpr Vec2 kTopLeft{0, 1}, kTop{0.5f, 1}, kTopRight{1, 1}, kLeft{0, 0.5f}, kCentre{0.5f, 0.5f},
    kRight{1, 0.5f}, kBottomLeft{0, 0}, kBottom{0.5f, 0}, kBottomRight{1, 0};

class Builder {
  public:
    Builder(Scene& scene, GameUi& ui) : s_(scene), ui_(ui) {}

    // An object laid out at an anchor point of its parent, pivot on the same point.
    SceneObject& at(const std::string& name, SceneObject& parent, Vec2 anchor, Vec2 position, Vec2 size) {
        SceneObject& object = s_.createObject(name, &parent.transform());
        place(object.add<UiRect>(), anchor, position, size);
        return object;
    }
    // An object covering its parent.
    SceneObject& cover(const std::string& name, SceneObject& parent) {
        SceneObject& object = s_.createObject(name, &parent.transform());
        object.add<UiRect>().stretch();
        return object;
    }
    // A strip along an edge of the parent: anchored from `min` to `max`, `size` added (pixels), a
    // flat colour. The pivot sits on the anchors' side so the strip grows inwards.
    SceneObject& band(const std::string& name, SceneObject& parent, Vec2 min, Vec2 max, Vec2 size,
                      Color color) {
        SceneObject& object = s_.createObject(name, &parent.transform());
        UiRect& rect = object.add<UiRect>();
        rect.setAnchors(min, max);
        rect.setPivot((min + max) * 0.5f);
        rect.setSize(size);
        object.add<Panel>(color);
        return object;
    }
    // A full cover with a flat colour (screens, dimming layers).
    SceneObject& screen(const std::string& name, SceneObject& parent, Color color) {
        SceneObject& object = cover(name, parent);
        object.add<Panel>(color);
        return object;
    }
    // A rounded card.
    Image& rounded(SceneObject& object, Vec2 size, Color color, float radius) {
        Image& image = object.add<Image>();
        image.setSprite(roundedBoxSprite(size, radius));
        image.setColor(color);
        return image;
    }
    SceneObject& card(const std::string& name, SceneObject& parent, Vec2 anchor, Vec2 position, Vec2 size,
                      Color color = kCard, float radius = kCardRadius) {
        SceneObject& object = at(name, parent, anchor, position, size);
        rounded(object, size, color, radius);
        return object;
    }
    // A rounded plate for show only: taps go through it to what lies under it.
    void decoration(const std::string& name, SceneObject& parent, Vec2 anchor, Vec2 position, Vec2 size,
                    Color color, float radius) {
        rounded(at(name, parent, anchor, position, size), size, color, radius).setCatchesPointer(false);
    }
    TextLabel& text(const std::string& name, SceneObject& parent, Vec2 anchor, Vec2 position, Vec2 size,
                    const std::string& value, float fontSize, Color color = kWhite,
                    TextAlign align = TextAlign::Center) {
        SceneObject& object = at(name, parent, anchor, position, size);
        TextLabel& label = object.add<TextLabel>(value);
        label.setFontSize(fontSize);
        label.setColor(color);
        label.setAlign(align);
        return label;
    }
    // A label filling its parent.
    TextLabel& caption(const std::string& name, SceneObject& parent, const std::string& value, float fontSize,
                       Color color = kWhite) {
        SceneObject& object = cover(name, parent);
        TextLabel& label = object.add<TextLabel>(value);
        label.setFontSize(fontSize);
        label.setColor(color);
        return label;
    }
    // A rounded button named after its operation, with a centred caption.
    SceneObject& button(const std::string& operation, SceneObject& parent, Vec2 anchor, Vec2 position,
                        Vec2 size, Color color, const std::string& caption, float fontSize = 34) {
        SceneObject& object = card(operation, parent, anchor, position, size, color, kButtonRadius);
        ui_.buttons.emplace_back(object.add<Button>());
        if (!caption.empty()) this->caption(operation + "Label", object, caption, fontSize);
        return object;
    }
    // A round icon button showing an arrow.
    SceneObject& arrowButton(const std::string& operation, SceneObject& parent, Vec2 anchor, Vec2 position,
                             Vec2 size, Color color, bool left) {
        SceneObject& object = button(operation, parent, anchor, position, size, color, "");
        SceneObject& icon = at(operation + "Arrow", object, kCentre, {left ? -4.0f : 4.0f, 0}, size * 0.55f);
        Image& arrow = icon.add<Image>();
        arrow.setSprite(arrowSprite(left));
        arrow.setCatchesPointer(false);
        return object;
    }
    // A horizontal gauge: the track on `holder` (which lays it out) and the fill on a child of the given
    // name, inset by 4 pixels.
    Image& gauge(SceneObject& holder, const std::string& fillName, Vec2 size, Color fill) {
        rounded(holder, size, kTrack, kBarRadius).setCatchesPointer(false);
        SceneObject& object = cover(fillName, holder);
        object.get<UiRect>()->setSize({-8, -8});
        Image& image = rounded(object, size - Vec2(8), fill, kBarRadius - 2);
        image.setFillStyle(FillStyle::Horizontal);
        image.setFillStart(FillStart::Left);
        image.setCatchesPointer(false);
        return image;
    }
    Image& gauge(const std::string& holderName, SceneObject& parent, Vec2 anchor, Vec2 position, Vec2 size,
                 const std::string& fillName, Color fill) {
        return gauge(at(holderName, parent, anchor, position, size), fillName, size, fill);
    }
    // A promo banner view of the main set: shows its banner and opens its store page when tapped.
    void promoBanner(const std::string& name, SceneObject& parent, int bannerID, Vec2 anchor, Vec2 position,
                     Vec2 size) {
        place(*promo::addBannerView(s_, parent, name, bannerID, false).get<UiRect>(), anchor, position, size);
    }

  private:
    // Lays a rect out at an anchor point of its parent, pivot on the same point.
    static void place(UiRect& rect, Vec2 anchor, Vec2 position, Vec2 size) {
        rect.setAnchor(anchor);
        rect.setPivot(anchor);
        rect.setPosition(position);
        rect.setSize(size);
    }

    Scene& s_;
    GameUi& ui_;
};

constexpr Vec2 kBannerSize{240, 120};  // reference pixels: the feed's images at 0.75 scale

// Two promo banners side by side along the bottom of a dialog screen, below its card.
void promoRow(Builder& b, SceneObject& screen, const std::string& name) {
    b.promoBanner(name + "_1", screen, 1, kBottom, {-130, 16}, kBannerSize);
    b.promoBanner(name + "_2", screen, 2, kBottom, {130, 16}, kBannerSize);
}

void buildMainMenu(Builder& b, GameUi& ui, SceneObject& root) {
    SceneObject& menu = b.screen("MainMenuPanel", root, Color{kNight.r, kNight.g, kNight.b, 0.55f});
    ui.MainMenuPanel = menu;
    // Title plate across the top.
    SceneObject& plate =
        b.card("TitlePlate", menu, kTop, {0, -36}, {720, 150}, Color{0.06f, 0.08f, 0.16f, 0.85f});
    b.text("Title", plate, kTop, {0, -12}, {700, 96}, "RIDEOUT", 92, kOrange);
    b.text("Subtitle", plate, kBottom, {0, 10}, {700, 40}, "CITY MOTORBIKE MISSIONS", 28, kMuted);

    b.button("Play", menu, kCentre, {0, 30}, {360, 110}, kGreen, "PLAY", 54);
    b.button("OnClickGarage", menu, kCentre, {0, -100}, {300, 80}, kOrange, "GARAGE", 38);

    // The row of small buttons along the bottom.
    SceneObject& sound = b.button("SetSound", menu, kBottom, {-330, 40}, {200, 70}, kSlate, "");
    b.caption("SoundOffLabel", sound, "SOUND OFF", 28, kMuted);
    SceneObject& on = b.cover("SoundOnPng", sound);
    b.rounded(on, {200, 70}, kBlue, kButtonRadius).setCatchesPointer(false);
    b.caption("SoundOnLabel", on, "SOUND ON", 28);
    ui.SoundOnPng = on;
    b.button("RateUs", menu, kBottom, {-110, 40}, {200, 70}, kBlue, "RATE US", 28);
    b.button("MoreGames", menu, kBottom, {110, 40}, {200, 70}, kBlue, "MORE GAMES", 28);
    b.button("Quit", menu, kBottom, {330, 40}, {200, 70}, kRed, "QUIT", 28);

    b.promoBanner("PromoMenu_1", menu, 1, kLeft, {40, 0}, kBannerSize);
    b.promoBanner("PromoMenu_2", menu, 2, kRight, {-40, 0}, kBannerSize);
    menu.setActive(false);
}

void buildHud(Builder& b, GameUi& ui, SceneObject& root) {
    SceneObject& hud = b.cover("GamePlay", root);
    ui.GamePlay = hud;

    // Top left: the fuel gauges, the second with the extra tank and its video offer.
    SceneObject& fuel1 = b.card("FuelPanel1", hud, kTopLeft, {20, -20}, {260, 56}, kHudPlate, 18);
    ui.FuelPanel1 = fuel1;
    b.text("FuelLabel", fuel1, kLeft, {12, 0}, {80, 40}, "FUEL", 24, kYellow, TextAlign::Left);
    ui.fill_Image = b.gauge("FuelGauge", fuel1, kRight, {-12, 0}, {160, 24}, "fill_Image", kYellow);

    SceneObject& fuel2 = b.card("FuelPanel2", hud, kTopLeft, {20, -84}, {260, 56}, kHudPlate, 18);
    ui.FuelPanel2 = fuel2;
    b.text("ExtraFuelLabel", fuel2, kLeft, {12, 0}, {80, 40}, "EXTRA", 22, kCyan, TextAlign::Left);
    ui.extraFuelFillImg =
        b.gauge("ExtraFuelGauge", fuel2, kLeft, {88, 0}, {72, 24}, "extraFuelFillImg", kCyan);
    ui.extraFuelFillImg->setFillLevel(0);
    SceneObject& offer = b.at("VideoIconFor2xFuel", fuel2, kRight, {-4, 0}, {88, 50});
    ui.VideoIconFor2xFuel = offer;
    SceneObject& offerButton =
        b.button("WatchVideoAdForFreeFuel", offer, kCentre, {0, 0}, {88, 50}, kOrange, "");
    b.caption("FuelVideoLabel", offerButton, "+ TANK", 18);

    // The minimap under the gauges: child 0 carries the minimap kit, child 1 the canvas that shows it.
    SceneObject& miniMap = b.at("MiniMap", hud, kTopLeft, {20, -152}, {210, 210});
    ui.MiniMap = miniMap;
    b.cover("MiniMapCamera", miniMap);
    SceneObject& mapCanvas = b.cover("MiniMapCanvas", miniMap);
    mapCanvas.add<Canvas>().setSortOrder(1);
    SceneObject& frame = b.card("MiniMapFrame", mapCanvas, kTopLeft, {20, -152}, {210, 210}, kHudPlate, 24);
    SceneObject& picture = b.cover("MiniMapImage", frame);
    picture.get<UiRect>()->setSize({-12, -12});
    ui.miniMapImage = picture.add<TextureBox>();
    ui.miniMapImage->setCatchesPointer(false);

    // Top centre: the mission timer, its counters, the health bar and the instruction banner.
    SceneObject& timer = b.card("Timer", hud, kTop, {0, -22}, {180, 60}, kHudPlate, 20);
    ui.Timer = timer;
    b.caption("TimerText", timer, "0:00", 40, kWhite);
    timer.setActive(false);

    // The checkpoint and distance counters take turns (no mission shows both), each centred under the
    // timer.
    SceneObject& checkpoints = b.card("CPCounter", hud, kTop, {0, -122}, {180, 48}, kHudPlate, 18);
    ui.CPCounter = checkpoints;
    b.text("CPcounterText", checkpoints, kRight, {-12, 0}, {90, 40}, "0 / 7", 28, kYellow, TextAlign::Right);
    b.text("CPCounterLabel", checkpoints, kLeft, {12, 0}, {70, 40}, "CP", 22, kMuted, TextAlign::Left);
    checkpoints.setActive(false);

    SceneObject& distance = b.card("DistCounter", hud, kTop, {0, -122}, {180, 48}, kHudPlate, 18);
    ui.DistCounter = distance;
    b.text("DistcounterText", distance, kRight, {-12, 0}, {100, 40}, "0 / 100", 28, kCyan, TextAlign::Right);
    b.text("DistCounterLabel", distance, kLeft, {12, 0}, {60, 40}, "M", 22, kMuted, TextAlign::Left);
    distance.setActive(false);

    SceneObject& health = b.at("HealthBar", hud, kTop, {0, -84}, {300, 28});
    ui.HealthBar = health;
    b.gauge(health, "HealthFillImg", {300, 28}, kRed);
    b.text("HealthLabel", health, kCentre, {0, 0}, {300, 28}, "HEALTH", 18, kWhite);
    health.setActive(false);

    // Top right: cash, then a column of pause, camera and reset.
    SceneObject& cash = b.card("CashPlate", hud, kTopRight, {-112, -20}, {220, 60}, kHudPlate, 20);
    ui.CashText = b.caption("CashText", cash, "100 $", 36, kYellow);
    b.button("Pause_Resume", hud, kTopRight, {-20, -20}, {76, 76}, kSlate, "II", 36);
    b.button("ChangeCamera", hud, kTopRight, {-20, -108}, {76, 76}, kSlate, "CAM", 22);
    b.button("ResetCar", hud, kTopRight, {-20, -196}, {76, 76}, kSlate, "RESET", 18);
    b.button("OnClickGarage", hud, kTopRight, {-196, -108}, {76, 76}, kOrange, "BIKES", 18);

    // Beside them: the choice of steering, buttons or tilt.
    // The chosen one is lit.
    auto& light = hud.add<SteeringChoiceLight>();
    light.lit = kBlue;
    light.dim = kSlate;
    light.buttonsChoice =
        b.button("ControlTypeButtons", hud, kTopRight, {-108, -108}, {76, 76}, kBlue, "TOUCH", 18)
            .get<Image>();
    light.tiltChoice =
        b.button("ControlTypeTilt", hud, kTopRight, {-108, -196}, {76, 76}, kSlate, "TILT", 18).get<Image>();

    // Bottom centre: the speed readout.
    ui.SpeedText = b.text("SpeedText", hud, kBottom, {0, 84}, {200, 50}, "", 36, kWhite);

    // Bottom left: the steering buttons (both bound to Steering).
    SceneObject& steer = b.at("LRBtn", hud, kBottomLeft, {24, 24}, {340, 160});
    ui.LRBtn = steer;
    b.arrowButton("SteerLeft", steer, kBottomLeft, {0, 0}, {160, 160}, Color{1, 1, 1, 0.30f}, true);
    b.arrowButton("SteerRight", steer, kBottomRight, {0, 0}, {160, 160}, Color{1, 1, 1, 0.30f}, false);

    // Bottom right: throttle, brake, handbrake and boost with its gauge.
    b.button("Accelration", hud, kBottomRight, {-24, 24}, {150, 210}, Color{0.20f, 0.76f, 0.32f, 0.80f},
             "GAS", 34);
    b.button("Brake", hud, kBottomRight, {-190, 24}, {140, 140}, Color{0.88f, 0.23f, 0.20f, 0.80f}, "BRAKE",
             28);
    b.button("HandBrake", hud, kBottomRight, {-190, 180}, {140, 64}, Color{0.32f, 0.38f, 0.52f, 0.85f},
             "HAND", 24);
    SceneObject& nitro =
        b.button("Nitro", hud, kBottomRight, {-24, 250}, {150, 84}, Color{0.22f, 0.52f, 0.96f, 0.85f}, "");
    b.text("NitroLabel", nitro, kTop, {0, -6}, {150, 40}, "BOOST", 26, kWhite);
    ui.NosFillimg = b.gauge("NitroGauge", nitro, kBottom, {0, 10}, {120, 18}, "NosFillimg", kCyan);
}

void buildLoadingCover(Builder& b, GameUi& ui, SceneObject& root) {
    SceneObject& loading = b.screen("LoadingPanel", root, kNight);
    ui.LoadingPanel = loading;
    b.text("LoadingTitle", loading, kCentre, {0, 60}, {900, 110}, "RIDEOUT", 96, kOrange);
    b.text("LoadingText", loading, kCentre, {0, -40}, {600, 60}, "LOADING...", 40, kWhite);
    b.text("LoadingTip", loading, kBottom, {0, 50}, {1100, 40},
           "Tip: ride into a glowing marker to start a mission", 26, kMuted);
    loading.setActive(false);
}

void buildPause(Builder& b, GameUi& ui, SceneObject& root) {
    SceneObject& pause = b.screen("Pause_Panel", root, kDim);
    ui.Pause_Panel = pause;
    SceneObject& box = b.card("PauseCard", pause, kCentre, {0, 60}, {520, 360});
    b.text("PauseTitle", box, kTop, {0, -26}, {480, 70}, "PAUSED", 60, kOrange);
    b.button("Pause_Resume", box, kCentre, {0, 0}, {340, 90}, kGreen, "RESUME", 40);
    b.button("Home", box, kBottom, {0, 30}, {340, 80}, kSlate, "MAIN MENU", 34);
    promoRow(b, pause, "PromoPause");
    pause.setActive(false);
}

void buildQuitDialog(Builder& b, GameUi& ui, SceneObject& root) {
    SceneObject& quit = b.screen("Quit_Panel", root, kDim);
    ui.Quit_Panel = quit;
    SceneObject& box = b.card("QuitCard", quit, kCentre, {0, 0}, {560, 300});
    b.text("QuitTitle", box, kTop, {0, -30}, {520, 60}, "LEAVE THE CITY?", 46, kWhite);
    b.text("QuitText", box, kCentre, {0, 20}, {520, 40}, "Your cash and bikes are kept.", 26, kMuted);
    b.button("Quit_Yes", box, kBottom, {-120, 34}, {200, 80}, kRed, "YES", 36);
    b.button("Quit", box, kBottom, {120, 34}, {200, 80}, kGreen, "NO", 36);
    quit.setActive(false);
}

void statRow(Builder& b, SceneObject& parent, const std::string& name, const std::string& caption, float y,
             GameUi::Text& value, GameUi::Gauge& bar, Color color) {
    b.text(name + "Caption", parent, kTopLeft, {24, y}, {200, 36}, caption, 26, kMuted, TextAlign::Left);
    value = b.text(name, parent, kTopRight, {-24, y}, {120, 36}, "0", 30, kWhite, TextAlign::Right);
    bar = b.gauge(name + "Bar", parent, kTopLeft, {24, y - 40}, {292, 20}, name + "Img", color);
}

void buildGarage(Builder& b, GameUi& ui, SceneObject& root) {
    // Clear in the middle: the garage stage with the display bike is seen through it.
    SceneObject& garage = b.cover("VehicleSelectionPanel", root);
    ui.VehicleSelectionPanel = garage;
    // Shades round the stage hide the HUD below and take the taps meant for it; the middle stays open.
    // Opaque, and the side shades reach the top one (they overlap the taller bottom one), so no HUD
    // control shows through them or through a seam between them.
    constexpr Color kShade{0.04f, 0.06f, 0.11f, 1.0f};
    b.band("GarageShadeTop", garage, {0, 1}, {1, 1}, {0, 180}, kShade);
    b.band("GarageShadeBottom", garage, {0, 0}, {1, 0}, {0, 200}, kShade);
    b.band("GarageShadeLeft", garage, {0, 0}, {0, 1}, {384, -360}, kShade);
    b.band("GarageShadeRight", garage, {1, 0}, {1, 1}, {384, -360}, kShade);
    b.text("GarageTitle", garage, kTop, {0, -20}, {600, 70}, "GARAGE", 60, kOrange);
    b.button("CloseGarage", garage, kTopRight, {-20, -20}, {76, 76}, kRed, "X", 40);

    // Left: the bike's number and figures.
    SceneObject& stats = b.card("StatsCard", garage, kLeft, {24, 10}, {340, 360});
    b.text("CarNoCaption", stats, kTopLeft, {24, -20}, {150, 50}, "BIKE", 34, kMuted, TextAlign::Left);
    ui.CarNoText =
        b.text("CarNoText", stats, kTopLeft, {110, -20}, {120, 50}, "1", 44, kYellow, TextAlign::Left);
    statRow(b, stats, "SpeedStat", "SPEED", -96, ui.SpeedStat, ui.SpeedStatImg, kGreen);
    statRow(b, stats, "EngineStat", "ENGINE", -176, ui.EngineStat, ui.EngineStatImg, kOrange);
    statRow(b, stats, "SteerStat", "STEERING", -256, ui.SteerStat, ui.SteerStatImg, kCyan);

    // Right: the lock with the video offer, shown only for a locked bike.
    SceneObject& lock =
        b.card("LockObj", garage, kRight, {-24, 10}, {340, 360}, Color{0.18f, 0.06f, 0.08f, 0.92f});
    ui.LockObj = lock;
    b.text("LockTitle", lock, kTop, {0, -18}, {300, 44}, "LOCKED", 38, kRed);
    SceneObject& padlock = b.at("LockImg", lock, kTop, {0, -66}, {84, 84});
    Image& padlockImage = padlock.add<Image>();
    padlockImage.setSprite(padlockSprite());
    padlockImage.setColor(kYellow);
    ui.LockImg = padlock;
    b.text("VideosCaption", lock, kTopLeft, {20, -160}, {200, 36}, "VIDEOS NEEDED", 22, kMuted,
           TextAlign::Left);
    ui.PriceVideosText =
        b.text("PriceVideosText", lock, kTopRight, {-20, -160}, {90, 36}, "0", 30, kWhite, TextAlign::Right);
    b.text("WatchedCaption", lock, kTopLeft, {20, -200}, {200, 36}, "WATCHED", 22, kMuted, TextAlign::Left);
    ui.TotalVodesWatched = b.text("TotalVodesWatched", lock, kTopRight, {-20, -200}, {120, 36}, "0/0", 30,
                                  kWhite, TextAlign::Right);
    ui.VideosFillImg = b.gauge("VideosBar", lock, kTopLeft, {20, -244}, {300, 20}, "VideosFillImg", kOrange);
    b.button("WatchVideoAdForFreeCar", lock, kBottom, {0, 16}, {300, 64}, kOrange, "WATCH VIDEO", 28);
    lock.setActive(false);

    // Bottom: the message line and the select button.
    SceneObject& message = b.card("PriceLine", garage, kBottom, {0, 120}, {760, 56}, kHudPlate, 20);
    ui.PriceTxt = b.caption("PriceTxt", message, "", 28, kWhite);
    SceneObject& select = b.at("SelectPlayerBtn", garage, kBottom, {0, 24}, {320, 84});
    ui.SelectPlayerBtn = select;
    b.button("SelectPlayer", select, kCentre, {0, 0}, {320, 84}, kGreen, "SELECT", 40);
    // Browse the bikes either side of the select button.
    b.arrowButton("Previous", garage, kBottom, {-240, 24}, {96, 84}, kSlate, true);
    b.arrowButton("Next", garage, kBottom, {240, 24}, {96, 84}, kSlate, false);
    garage.setActive(false);
}

void buildFuelEnd(Builder& b, GameUi& ui, SceneObject& root) {
    SceneObject& fuelEnd = b.screen("fuelEndPanel", root, kDim);
    ui.fuelEndPanel = fuelEnd;
    // Child 0: the card with the gauge and the video offer; child 1: the refill button, which the
    // controller hides and shows on its own, laid on the card between the gauge and the video offer.
    SceneObject& box = b.card("FuelEndCard", fuelEnd, kCentre, {0, 0}, {600, 480});
    b.text("FuelEndTitle", box, kTop, {0, -24}, {560, 64}, "OUT OF FUEL", 56, kOrange);
    b.text("FuelEndText", box, kTop, {0, -92}, {560, 40}, "Filling up at the pump...", 28, kMuted);
    ui.fill_img_on_panel =
        b.gauge("FuelEndGauge", box, kCentre, {0, 50}, {480, 40}, "fill_img_on_panel", kYellow);
    ui.fuelEndVideoOffer = b.button("WatchVideoAdForFreeFuel", box, kBottom, {0, 28}, {400, 70}, kOrange,
                                    "WATCH VIDEO: EXTRA TANK", 24);
    b.button("OnClickFuelFill", fuelEnd, kCentre, {0, -50}, {320, 84}, kGreen, "REFILL", 40);
    fuelEnd.setActive(false);
}

void buildCovers(Builder& b, GameUi& ui, SceneObject& root) {
    SceneObject& black = b.screen("blackScreen", root, Color{0, 0, 0, 1});
    ui.blackScreen = black;
    black.setActive(false);

    SceneObject& advert = b.screen("loading_advert_panel", root, Color{0.03f, 0.04f, 0.08f, 1});
    ui.loading_advert_panel = advert;
    b.text("AdvertText", advert, kCentre, {0, 0}, {800, 60}, "ADVERTISEMENT", 44, kMuted);
    advert.setActive(false);
}

void buildMissionPanels(Builder& b, GameUi& ui, SceneObject& root) {
    SceneObject& assign = b.screen("MissionAssignPanel", root, kDim);
    ui.MissionAssignPanel = assign;
    // Child 0 is the card; its children 0 and 1 are the two buttons (Go, Continue).
    SceneObject& box = b.card("MissionCard", assign, kCentre, {0, 60}, {680, 420});
    b.button("Go", box, kBottom, {-140, 28}, {240, 84}, kGreen, "GO", 44);
    b.button("Continue", box, kBottom, {140, 28}, {240, 84}, kSlate, "LATER", 34);
    b.decoration("MissionHeader", box, kTop, {0, 0}, {680, 96}, kCardLight, kCardRadius);
    ui.MissionNoText = b.text("MissionNoText", box, kTop, {0, -14}, {640, 70}, "MISSION NO 1", 52, kYellow);
    ui.MissionsDescriptionText =
        b.text("MissionsDescriptionText", box, kCentre, {0, 10}, {620, 180}, "", 30, kWhite);
    ui.MissionsDescriptionText->setAlignsDrawnPart(true);  // typed out from the middle of each line
    promoRow(b, assign, "PromoMission");
    assign.setActive(false);

    auto endPanel = [&](const std::string& name, const std::string& title, Color color,
                        const std::string& line) {
        SceneObject& panel = b.screen(name, root, kDim);
        SceneObject& card = b.card(name + "Card", panel, kCentre, {0, 60}, {600, 360});
        b.text(name + "Title", card, kTop, {0, -30}, {560, 70}, title, 54, color);
        b.text(name + "Line", card, kCentre, {0, 10}, {560, 50}, line, 32, kWhite);
        b.button("Continue", card, kBottom, {0, 30}, {300, 84}, kGreen, "CONTINUE", 38);
        promoRow(b, panel, "Promo" + name);
        panel.setActive(false);
        return Ref<SceneObject>(panel);
    };
    ui.MC_Panel = endPanel("MC_Panel", "MISSION COMPLETE", kGreen, "Reward: 300 $");
    ui.Mf_Panel = endPanel("Mf_Panel", "MISSION FAILED", kRed, "Ride to a marker to try again");
}

// The instruction banner: built straight after the HUD, so the mission panels, pause, covers and
// dialogs draw over it when they open while it still shows.
void buildInstructionBanner(Builder& b, GameUi& ui, SceneObject& root) {
    // Child 0 the animated text, child 1 holds the decoration (its child 0).
    // An overlay over the HUD that never takes a tap meant for the controls under it.
    // Its width and text size follow the screen (game_banner_fit.h); authored as on a 16:9 screen.
    SceneObject& banner =
        b.card("InstructionText", root, kTop, {0, -186}, {792, 76}, Color{0.05f, 0.07f, 0.14f, 0.85f}, 24);
    banner.get<Image>()->setCatchesPointer(false);
    ui.InstructionText = banner;
    ui.instructionLabel = b.text("InstructionLabel", banner, kCentre, {0, 0}, {792, 70}, "", 28, kWhite);
    banner.add<InstructionBannerFit>().label = ui.instructionLabel;
    SceneObject& decoration = b.cover("InstructionDecoration", banner);
    SceneObject& glow = b.cover("InstructionGlow", decoration);
    b.decoration("InstructionStripeLeft", glow, kLeft, {0, 0}, {14, 76}, kYellow, 6);
    b.decoration("InstructionStripeRight", glow, kRight, {0, 0}, {14, 76}, kYellow, 6);
    glow.setActive(false);
    banner.setActive(false);
}

void buildSaveNotice(Builder& b, GameUi& ui, SceneObject& root) {
    // Drawn over every screen, so it sits where no screen has a control: a thin strip along the top
    // edge, above the timer and between the HUD's corner plates. The holder stays shown and runs the
    // view; the strip shows only while progress cannot be saved. It never takes a tap.
    SceneObject& holder = b.cover("SaveNoticeHolder", root);
    SceneObject& notice =
        b.card("SaveNotice", holder, kTop, {0, 0}, {540, 20}, Color{0.55f, 0.10f, 0.08f, 0.92f}, 8);
    notice.get<Image>()->setCatchesPointer(false);
    ui.SaveNotice = notice;
    ui.saveNoticeLabel = b.text("SaveNoticeLabel", notice, kCentre, {0, 0}, {530, 20}, "", 15, kWhite);
    SaveNoticeView& view = holder.add<SaveNoticeView>();
    view.notice = notice;
    view.label = ui.saveNoticeLabel;
    notice.setActive(false);
}

}  // namespace

GameUi buildGameUi(Scene& scene) {
    GameUi ui;
    Builder b(scene, ui);
    SceneObject& root = scene.createObject("GameCanvas");
    root.add<Canvas>();
    ui.canvas = root;

    // Draw order is tree order: the HUD at the bottom, then what covers it.
    buildHud(b, ui, root);
    buildInstructionBanner(b, ui, root);
    buildMainMenu(b, ui, root);
    buildGarage(b, ui, root);
    buildMissionPanels(b, ui, root);
    buildFuelEnd(b, ui, root);
    buildPause(b, ui, root);
    buildLoadingCover(b, ui, root);
    buildCovers(b, ui, root);
    buildQuitDialog(b, ui, root);
    buildSaveNotice(b, ui, root);
    ui.GamePlay->setActive(false);
    return ui;
}

}  // namespace screens
