#include "game/canvas_handler.h"

#include "game/activate_trigger.h"

namespace game {

engine::Ref<canvas_handler> canvas_handler::instance;

}  // namespace game
