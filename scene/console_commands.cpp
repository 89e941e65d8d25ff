/*
 * Gathers the promo, ride, game and ad commands on one console; only the ride's are also handed
 * the scene.
 */
#include "scene/console_commands.h"

#include "game/ads/ads_setup.h"
#include "promo/promo_setup.h"
#include "ride/ride_commands.h"
#include "scene/game_commands.h"

namespace scene {

void addConsoleCommands(engine::Console& console, engine::Scene& scene) {
    promo::addPromoCommands(console);
    ride::addRideCommands(console, scene);
    addGameCommands(console);
    ads::addAdCommands(console);
}

}  // namespace scene
