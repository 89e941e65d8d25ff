/*
 * Turns button names into controller calls through one static table. bindGameButtons looks up each
 * button's object name there and adds a handler for each operation the entry holds. The handlers
 * keep a handle to the controller and resolve it when the event arrives, not when they are bound.
 * Names missing from the table are logged and returned to the caller.
 */
#include "screens/game_bindings.h"

#include <functional>
#include <map>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "game/canvas_handler.h"

namespace screens {

using game::canvas_handler;

namespace {

using Operation = std::function<void(canvas_handler&)>;

// An empty Operation means no handler is added for that event: tap() fills only click, hold() only
// press and release.
struct Binding {
    Operation click;    // a tap
    Operation press;    // pointer down
    Operation release;  // pointer up (wherever it is)
};

Binding tap(Operation op) {
    return {std::move(op), nullptr, nullptr};
}
// The release operation has to put back what the press set, or the control stays on: Brake sends 1
// on press and 0 on release, SteerLeft -1 and then 0.
Binding hold(Operation down, Operation up) {
    return {nullptr, std::move(down), std::move(up)};
}

// Built on the first call and shared afterwards. Keys must match the button objects' names letter
// for letter, "Accelration" included. Buttons may share a name, as the three "Continue" buttons
// do, and then run the same operation.
const std::map<std::string, Binding, std::less<>>& bindings() {
    using C = canvas_handler;
    static const std::map<std::string, Binding, std::less<>> table{
        // Screens.
        {"Play", tap(&C::Play)},
        {"Pause_Resume", tap(&C::Pause_Resume)},
        {"Quit", tap(&C::Quit)},
        {"Quit_Yes", tap(&C::Quit_Yes)},
        {"Home", tap(&C::Home)},
        {"RateUs", tap(&C::RateUs)},
        {"MoreGames", tap(&C::MoreGames)},
        {"SetSound", tap(&C::SetSound)},
        // HUD.
        {"ChangeCamera", tap(&C::ChangeCamera)},
        {"ResetCar", tap(&C::ResetCar)},
        {"ControlTypeTilt", tap([](C& c) { c.ControlType(true); })},
        {"ControlTypeButtons", tap([](C& c) { c.ControlType(false); })},
        {"Accelration", hold([](C& c) { c.Accelration(1); }, [](C& c) { c.Accelration(0); })},
        {"Brake", hold([](C& c) { c.Brake(1); }, [](C& c) { c.Brake(0); })},
        {"SteerLeft", hold([](C& c) { c.Steering(-1); }, [](C& c) { c.Steering(0); })},
        {"SteerRight", hold([](C& c) { c.Steering(1); }, [](C& c) { c.Steering(0); })},
        {"HandBrake", hold([](C& c) { c.HandBrake(true); }, [](C& c) { c.HandBrake(false); })},
        {"Nitro", hold([](C& c) { c.Nitro(true); }, [](C& c) { c.Nitro(false); })},
        // Garage.
        {"OnClickGarage", tap(&C::OnClickGarage)},
        {"Next", tap(&C::Next)},
        {"Previous", tap(&C::Previous)},
        {"SelectPlayer", tap(&C::SelectPlayer)},
        {"CloseGarage", tap(&C::CloseGarage)},
        {"WatchVideoAdForFreeCar", tap(&C::WatchVideoAdForFreeCar)},
        // Fuel.
        {"OnClickFuelFill", tap(&C::OnClickFuelFill)},
        {"WatchVideoAdForFreeFuel", tap(&C::WatchVideoAdForFreeFuel)},
        // Missions.
        {"Go", tap(&C::Go)},
        {"Continue", tap(&C::Continue)},
    };
    return table;
}

// The handler owns copies of the operation and the handle; an event that finds no controller does
// nothing.
engine::Button::Handler call(const Operation& op, engine::Ref<canvas_handler> controller) {
    return [op, controller] {
        if (canvas_handler* c = controller.get()) op(*c);
    };
}

}  // namespace

std::vector<std::string> bindGameButtons(const std::vector<engine::Ref<engine::Button>>& buttons,
                                         engine::Ref<canvas_handler> controller) {
    std::vector<std::string> unbound;
    for (const auto& ref : buttons) {
        engine::Button* button = ref.get();
        // An empty handle is skipped and does not count as unbound.
        if (!button) continue;
        const std::string& name = button->object().name();
        const auto found = bindings().find(name);
        if (found == bindings().end()) {
            engine::Log::error("game UI: the button '" + name +
                               "' names no operation of the controller; rename it");
            // One unknown name does not stop the rest from being bound; two buttons with the same
            // unknown name are listed twice.
            unbound.push_back(name);
            continue;
        }
        const Binding& b = found->second;
        if (b.click) button->addClickHandler(call(b.click, controller));
        if (b.press) button->addPressHandler(call(b.press, controller));
        if (b.release) button->addReleaseHandler(call(b.release, controller));
    }
    return unbound;
}

std::vector<std::string> boundButtonNames() {
    std::vector<std::string> names;
    // The map's order makes the result sorted, with each name once however many buttons share it.
    for (const auto& [name, binding] : bindings()) names.push_back(name);
    return names;
}

}  // namespace screens
