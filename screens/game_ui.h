#pragma once
// The game's screens as the controller sees them: every panel, label, gauge and button of the main menu,
// the loading cover, the HUD, pause, the quit dialog, the garage, the out-of-fuel panel, the covers,
// the mission panels and the instruction banner, laid out for a landscape phone (1280 x 720 reference,
// anchored to the screen's edges so wider and larger screens keep every control in reach).
//
// Objects that a controller field refers to carry that field's name; buttons carry the name of the
// operation they are bound to (game_bindings.h binds them), so the console finds both.
#include <string>
#include <vector>

#include "engine/core/handle.h"

namespace engine {
class Button;
class Image;
class Scene;
class SceneObject;
class TextLabel;
class TextureBox;
}  // namespace engine

namespace screens {

struct GameUi {
    using Object = engine::Ref<engine::SceneObject>;
    using Text = engine::Ref<engine::TextLabel>;
    using Gauge = engine::Ref<engine::Image>;

    Object canvas;  // "GameCanvas"

    // Screens.
    Object MainMenuPanel, LoadingPanel, GamePlay, Pause_Panel, Quit_Panel, VehicleSelectionPanel,
        fuelEndPanel, blackScreen, loading_advert_panel, MissionAssignPanel, MC_Panel, Mf_Panel,
        InstructionText;
    // HUD parts.
    Object FuelPanel1, FuelPanel2, VideoIconFor2xFuel, fuelEndVideoOffer, LRBtn, Timer, HealthBar, CPCounter,
        DistCounter, MiniMap;
    Text CashText, SpeedText;
    Gauge fill_Image, extraFuelFillImg, NosFillimg, fill_img_on_panel;
    // The minimap picture on the canvas of child 1 of MiniMap (the minimap kit draws into its texture).
    engine::Ref<engine::TextureBox> miniMapImage;
    // Main menu.
    Object SoundOnPng;
    // Garage.
    Object LockObj, LockImg, SelectPlayerBtn;
    Text CarNoText, SpeedStat, EngineStat, SteerStat, PriceTxt, PriceVideosText, TotalVodesWatched;
    Gauge SpeedStatImg, EngineStatImg, SteerStatImg, VideosFillImg;
    // Missions.
    Text MissionNoText, MissionsDescriptionText;
    // Labels that carry an animated text (the kit is added by the game scene): PriceTxt,
    // MissionsDescriptionText and child 0 of InstructionText.
    Text instructionLabel;
    // The notice that progress cannot be saved, over every screen; shown by its holder's view.
    Object SaveNotice;
    Text saveNoticeLabel;

    // Every button, in tree order.
    std::vector<engine::Ref<engine::Button>> buttons;
};

// Builds the UI tree under a new root canvas "GameCanvas", every screen hidden except what the scene
// start shows (nothing: the controller shows the main menu). Promo banner views (main set) sit on the
// main menu, the pause screen and the mission panels; the scene must hold the promo manager.
GameUi buildGameUi(engine::Scene& scene);

}  // namespace screens
