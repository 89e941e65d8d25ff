#include "engine/app/runtime.h"

#include <iostream>
#include <random>

#include "engine/app/application.h"
#include "engine/app/store_saver.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/files/data_folder.h"
#include "engine/input/input_system.h"
#include "engine/render/visibility_system.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/ui_system.h"

namespace engine {

Runtime::Runtime(const Options& options) {
    if (options.dataDir) DataFolder::set(*options.dataDir);
    // The store opens on the data folder at first use; an earlier run in this process may have left it
    // on another folder.
    if (KeyValueStore::main().path() != DataFolder::path() / KeyValueStore::kFileName) {
        KeyValueStore::main().close();
        KeyValueStore::main();
    }

    seed_ = options.seed ? *options.seed : std::random_device{}();
    Random::seed(seed_);

    Application::resetQuit();
    if (options.launchUrls) {
        Application::setUrlLauncher(Application::systemLauncher());
    } else {
        Application::setUrlLauncher([](const std::string& url) {
            Log::info("app: would open " + url + " (not launched without a window)");
            return true;
        });
    }

    scene_ = std::make_unique<Scene>();
    // Input before the UI: pointer events reach the UI in the frame they arrive.
    input_ = &scene_->addSystem(std::make_unique<InputSystem>());
    ui_ = &scene_->addSystem(std::make_unique<UiSystem>(*scene_, input_));
    VisibilitySystem::of(*scene_);  // its reports run in the render phase, window or not
    scene_->addSystem(std::make_unique<StoreSaver>(*scene_));
    driver_ = std::make_unique<HeadlessRunner>(*scene_, options.frameSeconds);
    addCoreCommands();
}

Runtime::~Runtime() {
    // The last chance for changes a failing disk kept in memory; the store logs what stays unsaved.
    if (!KeyValueStore::main().save() && KeyValueStore::main().hasUnsavedChanges()) {
        Log::error("store: quitting with unsaved changes (" + KeyValueStore::main().saveProblem() + ")");
    }
}

void Runtime::setDriver(std::unique_ptr<FrameDriver> driver) {
    if (driver) driver_ = std::move(driver);
}

void Runtime::runCommands(std::istream& in, std::ostream& out) {
    // A script's first command meets the scene as the player first sees it: scene-start hooks (the
    // menu, the sound setting) run in the first frame.
    if (scene_->clock().frameNumber() == 0) driver_->advanceFrame();
    std::string line;
    while (!console_.quitRequested() && !Application::quitRequested() && std::getline(in, line)) {
        if (auto answer = console_.execute(line)) out << *answer << '\n' << std::flush;
    }
}

void FrameDriver::runRealTime(const std::atomic<bool>& stop) {
    while (!stop.load() && !Application::quitRequested()) advanceFramePaced();
}

void Runtime::runRealTime(const std::atomic<bool>& stop) {
    driver_->runRealTime(stop);
}

}  // namespace engine
