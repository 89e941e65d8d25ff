// rideout: parses the command line, builds the runtime and the scene, and runs the console, a script or
// the real-time loop.
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/app/command_line.h"
#include "engine/app/display_setup.h"
#include "engine/app/number_format.h"
#include "engine/app/runtime.h"
#include "engine/core/log.h"
#include "promo/promo_setup.h"
#include "scene/console_commands.h"
#include "scene/game_scene.h"
#include "showroom/demo_scene.h"

namespace {

// Written by the signal handler and handed to the real-time loop, so it is atomic rather than a
// plain bool.
std::atomic<bool> g_stop{false};

// Only raises the flag, as little else is permitted inside a signal handler; main then returns
// normally and its locals are destroyed.
void onSignal(int) {
    g_stop = true;
}

}  // namespace

int main(int argc, char** argv) {
    engine::CommandLine flags;
    engine::addDisplayFlags(flags);
    promo::addPromoFlags(flags);
    flags.addFlag({"--showroom", "", "open the engine's showroom instead of the game"});
    flags.addFlag({"--traffic", "N", "traffic vehicles round the bike in play (default 150)"});
    // Flags have to be registered before this call. A bad command line exits with 2, a script or
    // display failure with 1.
    if (!flags.parse(argc, argv)) {
        std::cerr << "rideout: " << flags.error() << "\n";
        return 2;
    }
    scene::SceneSettings settings;
    if (const auto text = flags.value("--traffic")) {
        const auto vehicles = engine::parseInteger(*text);
        // The empty result is tested before it is dereferenced, and the range before the cast to
        // int below: 0 and the maximum pass, -1 exits with 2.
        if (!vehicles || *vehicles < 0 || *vehicles > scene::SceneSettings::kMaxTrafficVehicles) {
            std::cerr << "rideout: --traffic needs a whole number from 0 to "
                      << scene::SceneSettings::kMaxTrafficVehicles << ", got '" << *text << "'\n";
            return 2;
        }
        settings.trafficVehicles = static_cast<int>(*vehicles);
    }
    if (const engine::Status usable = engine::checkDisplayFlags(flags); !usable) {
        std::cerr << "rideout: " << usable.detail() << "\n";
        return 2;
    }
    // Comes after the checks above, so --help beside an out-of-range --traffic still reports the
    // error and exits with 2.
    if (flags.has("--help")) {
        std::cout << flags.usage("rideout");
        return 0;
    }
    if (flags.has("--version")) {
        std::cout << "rideout " << RIDEOUT_VERSION << "\n";
        return 0;
    }

    // Opened before the runtime is built, so a bad path fails early; without a script it stays
    // closed, which selects the mode at the end.
    std::ifstream script;
    if (auto path = flags.script()) {
        // A folder opens as a stream that reads nothing, which would run no command and exit 0.
        std::error_code ec;
        // With the error_code overload a failed lookup gives false instead of throwing, and the
        // stream stays closed.
        if (std::filesystem::is_regular_file(*path, ec)) script.open(*path);
        if (!script.is_open() || !script) {
            std::cerr << "rideout: cannot read the script '" << *path << "': not a readable file\n";
            return 1;
        }
    }

    engine::Runtime::Options options;
    if (auto dir = flags.dataDir()) options.dataDir = *dir;
    options.seed = flags.seed();
    options.launchUrls = !flags.headless();
    engine::Runtime runtime(options);
    engine::Log::info("app: seed " + std::to_string(runtime.seed()));
    const auto display = engine::startDisplay(runtime, flags);
    if (!display) {
        std::cerr << "rideout: " << display.detail() << "\n";
        return 1;
    }
    scene::addConsoleCommands(runtime.console(), runtime.scene());
    // Must precede the loaders below, which capture settings by value and would miss a later
    // change.
    settings.promo = promo::readPromoFlags(flags);
    if (flags.has("--showroom")) {
        runtime.scene().setLoader(
            [settings](engine::Scene& s) { showroom::buildDemoScene(s, settings.promo); });
    } else {
        runtime.scene().setLoader([settings](engine::Scene& s) { scene::loadGameScene(s, settings); });
    }
    runtime.scene().load();

    if (flags.console()) {
        runtime.runCommands(std::cin, std::cout);
    } else if (script.is_open()) {
        runtime.runCommands(script, std::cout);
    } else {
        // Installed for this branch only; with the console or a script, main leaves both signals
        // as they were.
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        runtime.runRealTime(g_stop);
    }
    return 0;
}
