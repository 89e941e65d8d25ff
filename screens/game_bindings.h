#pragma once
// Binds the game UI's buttons to the controller's operations by the buttons' names, as the scene
// editor wires them: clicks for the screen buttons, press and release for the touch controls
// (throttle, brake, the two steering buttons, handbrake, boost).
#include <string>
#include <vector>

#include "engine/core/handle.h"

namespace engine {
class Button;
}
namespace game {
class canvas_handler;
}

namespace screens {

// Binds each button to the operation its name names; returns the names of the buttons that name no
// operation (each also an error line: a scene mistake).
std::vector<std::string> bindGameButtons(const std::vector<engine::Ref<engine::Button>>& buttons,
                                         engine::Ref<game::canvas_handler> controller);

// The names of every bindable operation's button, for tests.
std::vector<std::string> boundButtonNames();

}  // namespace screens
