/*
 * Small behaviours driven by the frame hook, a repeating call or a routine. DemoPause changes the
 * scene clock's speed, and that stops the others, which run on game time. Other objects are
 * reached through Refs that are looked up and tested at each use, so an unset one is skipped.
 */
#include "showroom/demo_components.h"

#include <cmath>
#include <cstdio>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"

namespace showroom {

using namespace engine;

void DemoSpinner::onFrame() {
    transform().rotate(kUp, degreesPerSecond * time().delta(), Space::World);
}

void DemoTicker::onSceneStart() {
    callRepeating("Tick", 1, 1, [this] { Tick(); });
}

void DemoTicker::Tick() {
    ++ticks_;
    // The test is <= 0 because repeated steps of 0.1f need not land exactly on 0. Refilling takes
    // a tick of its own.
    if (Image* fill = bar.get()) fill->setFillLevel(fill->fillLevel() <= 0 ? 1 : fill->fillLevel() - 0.1f);
    // Runs after the bar has changed, so both show the same level.
    if (Image* dial = gauge.get(); dial && bar) dial->setFillLevel(bar->fillLevel());
    const float heading = spinner ? spinner->transform().eulerDegrees().y : 0;
    char line[96];
    std::snprintf(line, sizeof line, "Tick %d, heading %.0f", ticks_, heading);
    if (TextLabel* label = status.get()) label->setText(line);
    Log::info(std::string("demo: ") + line);
}

void DemoBlinker::onSceneStart() {
    startRoutine(Blink(), "Blink");
}

Routine DemoBlinker::Blink() {
    for (;;) {
        // Waiting first leaves the target as it was for one period; period is read again each
        // round.
        co_await WaitSeconds{period};
        if (SceneObject* t = target.get()) t->setActive(!t->activeOwn());
    }
}

void DemoPause::onFrame() {
    if (Input::backDown()) Toggle();
}

void DemoPause::Toggle() {
    Clock& clock = scene().clock();
    // The earlier speed is not remembered: from 2 it goes to 0, then back to 1.
    clock.setSpeed(clock.speed() > 0 ? 0.0f : 1.0f);
    if (TextLabel* l = label.get()) l->setText(clock.speed() > 0 ? "Pause" : "Resume");
    Log::info(clock.speed() > 0 ? "demo: resumed" : "demo: paused");
}

void DemoWaterFlow::onFrame() {
    if (!material) return;
    const auto t = static_cast<float>(scene().clock().gameTime());
    // Computed from total game time, not accumulated. The steady 0.02 per second moves x one whole
    // texture width in 50 seconds, on top of the wave.
    material->textureOffset = {std::sin(t * rate.x) * amplitude.x + t * 0.02f,
                               std::cos(t * rate.y) * amplitude.y};
}

}  // namespace showroom
