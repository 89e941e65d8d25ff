// The controller's missions: the assignment panel, Go and Continue, the set-up of each mission, its
// timer, checkpoint counter, distance watch and health bar, and the end routines.
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/activate_trigger.h"
#include "game/ads/admob_manager.h"
#include "game/canvas_handler.h"
#include "game/null_safe_objects.h"
#include "kits/animated_text.h"
#include "kits/car_controller.h"
#include "kits/motorbike_controller.h"
#include "kits/spline_path_mover.h"
#include "kits/waypoint_car_ai.h"
#include "kits/waypoint_progress_tracker.h"

namespace game {

namespace {

// Two of these lines fill several rows of the table below; the other two are chosen in PickThings
// once a mission is under way.
constexpr const char* kFindLocations = "Look in minimap to find the locations";
constexpr const char* kSeeCheckpoints = "You can see checkpoints location in minimap";
constexpr const char* kDropTheMan = "Now drop the man to his house.";
constexpr const char* kDeliverPackage = "Now go to the destination and deliver the package";

// What Go sets up for one mission number.
struct MissionSetup {
    const char* instruction;  // nullptr: no banner
    int timerSeconds;         // 0: no timer
    // True makes Go refill the bar to 1 and show it; false leaves the bar as it was.
    bool healthBar;
    bool checkpoints;  // seven checkpoints and their counter
    bool target;       // AICar = child 0 of the mission copy
    // Read only when target is also set, since the chasing AI is looked up on that child.
    bool chaseBike;    // the target car chases the bike
    // Needs target too: DistanceCalculatorFromAiCar measures from AICar and returns at once
    // without it.
    bool distanceWatch;
};

// Indexed by CurrentMissionNo, so a row's position is its mission number. Inserting or reordering
// rows also breaks the numbers tested in wireMissionVehicles, PickThings,
// DistanceCalculatorFromAiCar and Timer_Start_ForMission, and must keep step with Missions and
// MissionsDescription.
constexpr MissionSetup kMissionSetups[] = {
    {kFindLocations, 120, false, false, false, false, false},                     // 0
    {kSeeCheckpoints, 100, false, true, false, false, false},                     // 1
    {kFindLocations, 120, false, false, false, false, false},                     // 2
    {"Stay in range of 100m of boss's car", 0, false, false, true, false, true},  // 3
    {kSeeCheckpoints, 100, false, true, false, false, false},                     // 4
    {"You can see the car in minimap", 150, true, false, false, false, false},    // 5
    {kFindLocations, 180, false, false, false, false, false},                     // 6
    {"Stay in range of 100m of Helicopter", 0, false, false, true, false, true},  // 7
    {"You can see the destination in minimap but find the car first", 0, false, false, true, false,
     false},                                                                             // 8
    {nullptr, 180, true, false, true, true, true},                                       // 9
    {kFindLocations, 180, false, false, false, false, false},                            // 10
    {"You can see the car location in minimap", 240, true, false, false, false, false},  // 11
    {"You can see the car in minimap", 180, true, false, false, false, false},           // 12
    {kFindLocations, 180, false, false, false, false, false},                            // 13
    {"When helicopter in range, leave the vehicle shoot it down.", 0, true, false, false, false,
     false},  // 14
};
constexpr int kCheckpointsPerMission = 7;
// Missions may hold more entries than this table; Go still copies such a mission and brings up the
// HUD, but gives it no banner, timer or counters.
constexpr int kMissionCount = static_cast<int>(std::size(kMissionSetups));

// Minutes without padding, seconds with two digits: 99 s reads 1:39.
std::string timerText(int seconds) {
    // For 125 seconds, minutes is 2 and the remainder is 125 - 120 = 5, which prints as 2:05.
    const int minutes = seconds / 60;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", minutes, seconds - 60 * minutes);
    return text;
}

// A whole number of at least two digits, rounded half away from zero.
std::string twoDigitText(float value) {
    char text[32];
    // lround returns a long, hence the l in the format. 7.4 gives 07 and 123.6 gives 124, as the
    // width is a minimum and cuts nothing off.
    std::snprintf(text, sizeof text, "%02ld", std::lround(value));
    return text;
}

// Takes null so that a childOf result can be passed straight in. The animated component wins when
// an object has both kinds; with neither, nothing changes.
void setAnimatedText(engine::SceneObject* object, const std::string& text) {
    if (!object) return;
    if (auto* animated = object->get<kits::AnimatedText>()) {
        animated->setText(text);
        animated->play();
    } else if (auto* label = object->get<engine::TextLabel>()) {
        label->setText(text);
    }
}

}  // namespace

void canvas_handler::ActiveMissionAssignPanel(int no) {
    // A latch against repeated triggers: it stays set until Go or Continue clears it, so a second
    // marker hit cannot start another ActiveBtns. It is set before applyControlRule because
    // missionCoversHud reads it.
    if (MAssignOnce) return;
    MAssignOnce = true;
    show(GamePlay, false);
    applyControlRule();
    hideMiniMap();
    startRoutine(ActiveBtns(no), "ActiveBtns");
    playOneShot(MAssignSound, 0.75f);
}

// Timeline: nothing for 2 seconds, then the panel opens with two of its inner objects hidden, and
// those appear 5 seconds later, 7 seconds after the start. CurrentMissionNo changes only after the
// first wait, but before the panel is shown, so Go finds the new number.
engine::Routine canvas_handler::ActiveBtns(int no) {
    co_await engine::WaitSeconds{2};
    show(childOf(childOf(MissionAssignPanel, 0), 0), false);
    show(childOf(childOf(MissionAssignPanel, 0), 1), false);
    CurrentMissionNo = no;
    // Mission numbers count from zero inside the code and from one on screen: mission 0 reads
    // MISSION NO 1.
    if (MissionNoText) MissionNoText->setText("MISSION NO " + std::to_string(no + 1));
    show(MissionAssignPanel, true);
    if (MissionsDescriptionText) {
        // A number without a description gets an empty string rather than an index past the end,
        // so the previous mission's text does not stay up.
        const bool described = no >= 0 && no < static_cast<int>(MissionsDescription.size());
        setAnimatedText(&MissionsDescriptionText->object(),
                        described ? MissionsDescription[no] : std::string());
    }
    askForBanner(true);
    co_await engine::WaitSeconds{5};
    show(childOf(childOf(MissionAssignPanel, 0), 0), true);
    show(childOf(childOf(MissionAssignPanel, 0), 1), true);
}

void canvas_handler::Go() {
    playOneShot(click, 0.5f);
    // Leaves before any mission state changes: the panel stays open and the latch stays set, and
    // Continue can still close both.
    if (CurrentMissionNo < 0 || CurrentMissionNo >= static_cast<int>(Missions.size())) {
        engine::Log::error("canvas_handler: no mission template for mission " +
                           std::to_string(CurrentMissionNo) +
                           "; give Missions an entry for every number a marker offers");
        return;
    }
    // The gate for everything that can end a mission: the timer tick, the distance check, health
    // damage and endMission all return at once while it is false.
    MissionContinue = true;
    MAssignOnce = false;
    // The mission is played on a copy, which Continue destroys, so the entry in Missions stays
    // unplayed for the next attempt.
    CurrentMission = scene().copy(Missions[CurrentMissionNo]);
    if (CurrentMission) wireMissionVehicles(*CurrentMission);
    show(MissionAssignPanel, false);
    show(GamePlay, true);
    ShowMiniMap();
    show(MissionAssignObj, false);
    DeSpawnAllTrafic();

    if (CurrentMissionNo < kMissionCount) {
        const MissionSetup& setup = kMissionSetups[CurrentMissionNo];
        if (setup.instruction) startRoutine(SetInstructionText(setup.instruction), "SetInstructionText");
        if (setup.timerSeconds > 0) StartTimer(setup.timerSeconds);
        if (setup.healthBar) ResetHealthBar(true);
        // TotalCp has to be set before the counter is switched on, because that call prints it at
        // once, as 0 / 7.
        if (setup.checkpoints) {
            TotalCp = kCheckpointsPerMission;
            ActiveCheckPointCounter(true);
        }
        if (setup.target) {
            // The target is found by position, so a mission template with target set must keep
            // that vehicle as its first child.
            engine::SceneObject* target = childOf(CurrentMission, 0);
            AICar = target;
            if (setup.chaseBike && target) {
                if (auto* ai = target->get<kits::WaypointCarAI>()) ai->chase(Player);
            }
        }
        if (setup.distanceWatch) {
            ActiveDistanceCalculator(true);
            // Switching the calculator on resets the readout but does not touch this flag, so it
            // is raised here; switching it off clears both.
            StartCalculatingDistance = true;
        }
    }
    askForBanner(false);
    applyControlRule();
}

void canvas_handler::wireMissionVehicles(engine::SceneObject& mission) {
    // Speeds, routes and the path are given here, as the copy is made, not at the vehicles' first
    // frame: a start point entered in the very frame of Go has the vehicle to set going, and the
    // vehicle's own start must not undo what it set.
    const engine::Ref<canvas_handler> self(this);
    const int no = CurrentMissionNo;
    for (kits::CarController* car : mission.getAllInSubtree<kits::CarController>(true)) {
        // Cars without a waypoint AI keep their own speed and handlers.
        if (!car->object().get<kits::WaypointCarAI>()) continue;
        const engine::Ref<kits::CarController> carRef(car);
        // Mission 5 cars start with a top speed of 200 and mission 9 cars with 300. Elsewhere it
        // is 0 until SetAiCarSpeed or one of the volume handlers below sets another.
        car->setTopSpeed(no == 5 ? 200.0f : no == 9 ? 300.0f : 0.0f);
        // Handlers hold a Ref and test it on each call, since they are stored on the car and may
        // run later. In mission 5 a contact with the player costs 0.1 of a full bar of 1, so about
        // ten hits empty it; a further hit then completes the mission.
        car->onContact = [self](const engine::Contact& contact) {
            if (!self || self->CurrentMissionNo != 5) return;
            if (contact.otherTag == "Player_collider" || contact.otherTag == "Player")
                self->HealthDamageFnc(0.1f, true);
        };
        car->onVolumeEntered = [carRef](const engine::TriggerEvent& event) {
            if (!carRef || !event.other) return;
            const auto* trigger = event.other->get<ActivateTrigger>();
            if (trigger && trigger->EndPoint) carRef->setTopSpeed(5);  // crawls at the destination
        };
        // Leaving a brake zone sets 80 whatever the car had before, so a mission 5 car that began
        // at 200 goes on at 80.
        car->onVolumeExited = [carRef](const engine::TriggerEvent& event) {
            if (carRef && event.otherTag == "BrakeZone") carRef->setTopSpeed(80);
        };
    }
    // Missions 3, 5 and 8 use circuits 0, 1 and 2. With -1, or a waypointCircuit list too short
    // for the index, the trackers keep the circuit they came with.
    const int route = no == 3 ? 0 : no == 5 ? 1 : no == 8 ? 2 : -1;
    if (route >= 0 && route < static_cast<int>(waypointCircuit.size())) {
        for (auto* tracker : mission.getAllInSubtree<kits::WaypointProgressTracker>(true)) {
            tracker->circuit = waypointCircuit[route];
        }
    }
    for (auto* mover : mission.getAllInSubtree<kits::SplinePathMover>(true)) {
        mover->path = pathManager;
    }
}

// Player must already be the new bike when this is called. Comparing with the old one redirects
// the cars that were chasing it and leaves cars with another target alone.
void canvas_handler::followNewBike(const engine::Ref<engine::SceneObject>& old) {
    if (!CurrentMission || !Player) return;
    for (auto* ai : CurrentMission->getAllInSubtree<kits::WaypointCarAI>(true)) {
        if (ai->target() == old) ai->chase(Player);
    }
}

// The way back to free riding from the assignment panel or either result panel. Both flags behind
// missionCoversHud, missionEnded_ and MAssignOnce, are cleared before applyControlRule runs at the
// end.
void canvas_handler::Continue() {
    playOneShot(click, 0.5f);
    missionEnded_ = false;
    // A garage opened during the mission would lie over free riding with the HUD's controls off.
    if (shown(VehicleSelectionPanel)) CloseGarage();
    if (!TrafficCheck) RespawnTraffic();
    show(GamePlay, true);
    if (shown(MC_Panel)) {
        show(MC_Panel, false);
    } else if (shown(Mf_Panel)) {
        show(Mf_Panel, false);
    } else if (shown(MissionAssignPanel)) {
        show(MissionAssignPanel, false);
    }
    ShowMiniMap();
    MAssignOnce = false;
    ResetHealthBar(false);
    ActiveCheckPointCounter(false);
    ActiveDistanceCalculator(false);
    if (CurrentMission) scene().destroy(*CurrentMission);
    show(MissionAssignObj, true);
    resetPromoBanners();
    askForBanner(false);
    applyControlRule();
}

// True from the assignment trigger until Go or Continue, and from the end of a mission until
// Continue; false while a mission is being played.
bool canvas_handler::missionCoversHud() const {
    return MAssignOnce || missionEnded_;
}

void canvas_handler::MissionComplete() {
    endMission(true);
}

void canvas_handler::MissionFail() {
    endMission(false);
}

void canvas_handler::endMission(bool completed) {
    // The first result wins: a fail that arrives after a completion, or the reverse, finds the
    // flag already down and changes nothing.
    if (!MissionContinue) return;
    MissionContinue = false;
    // Must precede applyControlRule, as missionCoversHud reports the ended mission through this
    // flag.
    missionEnded_ = true;
    playOneShot(completed ? McSound : MfSound, 0.75f);
    applyControlRule();  // off, every held input released
    if (completed) {
        startRoutine(Mc_Steps(), "Mc_Steps");
    } else {
        startRoutine(MF_Steps(), "MF_Steps");
    }
}

engine::Routine canvas_handler::Mc_Steps() {
    co_await missionEndSteps(true);
}

engine::Routine canvas_handler::MF_Steps() {
    co_await missionEndSteps(false);
}

// The HUD goes and the timer stops at once, the result panel opens at 2.5 seconds, and the ad
// check comes at 3.5. A ready interstitial follows one second later, at 4.5. Only a completed
// mission pays the reward.
engine::Routine canvas_handler::missionEndSteps(bool completed) {
    show(GamePlay, false);
    hideMiniMap();
    StopTimer();
    co_await engine::WaitSeconds{2.5};
    if (completed) UpdateCash(kMissionReward);
    show(completed ? MC_Panel : Mf_Panel, true);
    co_await engine::WaitSeconds{1};
    ads::AdmobManager* ads = adManager();
    if (ads && ads->IsInterstitialReady()) {
        callLater("show_admob", 1, [this] { show_admob(); });
    } else {
        LoadInterstitial();
    }
}

void canvas_handler::PickThings() {
    startRoutine(SetInstructionText(CurrentMissionNo == 6 ? kDropTheMan : kDeliverPackage),
                 "SetInstructionText");
    // Found by position, like the target in Go: the second child of the mission copy is what
    // appears after the pick-up.
    show(childOf(CurrentMission, 1), true);
}

void canvas_handler::CheckPointCounter() {
    playOneShot(PickupAudio, 0.8f);
    CPcounterInt += 1;
    if (CPcounterText) CPcounterText->setText(std::to_string(CPcounterInt) + " / " + std::to_string(TotalCp));
    // An exact match, so with a total of 7 the seventh checkpoint completes the mission and the
    // sixth does not.
    if (CPcounterInt == TotalCp) MissionComplete();
}

void canvas_handler::ActiveCheckPointCounter(bool active) {
    if (!active) {
        show(CPCounter, false);
        return;
    }
    CPcounterInt = 0;
    engine::SceneObject* text = childOf(CPCounter, 0);
    CPcounterText = text ? text->get<engine::TextLabel>() : nullptr;
    if (CPcounterText) CPcounterText->setText(std::to_string(CPcounterInt) + " / " + std::to_string(TotalCp));
    show(CPCounter, true);
}

void canvas_handler::ActiveDistanceCalculator(bool active) {
    if (!active) {
        show(DistCounter, false);
        StartCalculatingDistance = false;
        return;
    }
    dist = 0;
    engine::SceneObject* text = childOf(DistCounter, 0);
    DistcounterText = text ? text->get<engine::TextLabel>() : nullptr;
    if (DistcounterText) DistcounterText->setText("0 / 100");
    show(DistCounter, true);
}

void canvas_handler::DistanceCalculatorFromAiCar() {
    if (!MissionContinue || !AICar || !Player) return;
    dist = glm::distance(AICar->transform().position(), Player->transform().position());
    if (DistcounterText) DistcounterText->setText(twoDigitText(dist));
    // Mission 9 turns the rule round: there is no upper limit, and staying closer than 10 drains
    // the bar. At 0.001 a call, a full bar lasts about 1000 calls, so the drain depends on how
    // often this runs. In other missions a distance exactly at kMissionRange still counts as in
    // range.
    if (CurrentMissionNo == 9) {
        if (dist < 10) HealthDamageFnc(0.001f, false);
    } else if (dist > kMissionRange && MissionContinue) {
        MissionFail();
        StartCalculatingDistance = false;
    }
}

void canvas_handler::StartTimer(int time) {
    count = time;
    // The display starts at the full time: the first tick is a second away, and until then the label
    // would still read what the last mission left on it.
    if (TimerText) TimerText->setText(timerText(count));
    show(Timer, true);
    cancelCalls("Timer_Start_ForMission");  // one ticking timer, whoever started it last
    callRepeating("Timer_Start_ForMission", 1, 1, [this] { Timer_Start_ForMission(); });
}

// The tick that reaches zero only displays 0:00; the next one ends the mission. A 120 second timer
// therefore ends on its 121st tick. Running out of time is a win in mission 9, where the player
// has to last, and a loss elsewhere.
void canvas_handler::Timer_Start_ForMission() {
    if (!MissionContinue) return;
    if (count > 0) {
        count -= 1;
    } else if (CurrentMissionNo == 9) {
        MissionComplete();
    } else {
        MissionFail();
    }
    if (TimerText) TimerText->setText(timerText(count));
}

void canvas_handler::StopTimer() {
    cancelCalls("Timer_Start_ForMission");
    show(Timer, false);
}

// MissionCompleteStatus says what an empty bar means: true completes the mission, false fails it.
// The call that empties the bar does not end anything; the next call does.
void canvas_handler::HealthDamageFnc(float Damage, bool MissionCompleteStatus) {
    if (!MissionContinue || !HealthFillImg) return;
    if (HealthFillImg->fillLevel() > 0) {
        HealthFillImg->setFillLevel(HealthFillImg->fillLevel() - Damage);
    } else if (MissionCompleteStatus) {
        MissionComplete();
    } else {
        // The mission keeps running during these 2 seconds, so the timer can still complete
        // mission 9 before the fail arrives.
        callLater("MissionFail", 2, [this] { MissionFail(); });
    }
}

void canvas_handler::ResetHealthBar(bool active) {
    // Refilled when hiding as well as when showing, so damage from one mission does not carry over
    // to the next.
    if (HealthFillImg) HealthFillImg->setFillLevel(1);
    show(HealthBar, active);
}

void canvas_handler::SetAiCarSpeed(int speed) {
    if (!AICar) return;
    if (auto* car = AICar->getInSubtree<kits::CarController>(true))
        car->setTopSpeed(static_cast<float>(speed));
}

void canvas_handler::SetHeliSpeed() {
    if (!AICar) return;
    // Sets no speed: it starts the first spline mover under AICar, along the path
    // wireMissionVehicles gave it.
    if (auto* mover = AICar->getInSubtree<kits::SplinePathMover>(true)) mover->startMoving();
}

// The message is taken by value because the coroutine can outlive the caller's temporary string.
// The inner object goes after 2.5 seconds and the whole banner at 4.5.
engine::Routine canvas_handler::SetInstructionText(std::string message) {
    show(InstructionText, true);
    show(childOf(childOf(InstructionText, 1), 0), true);
    setAnimatedText(childOf(InstructionText, 0), message);
    co_await engine::WaitSeconds{2.5};
    show(childOf(childOf(InstructionText, 1), 0), false);
    co_await engine::WaitSeconds{2};
    show(InstructionText, false);
}

}  // namespace game
