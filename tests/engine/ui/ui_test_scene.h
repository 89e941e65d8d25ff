#pragma once
// A scene with an InputSystem feeding a UiSystem, and helpers that build canvases and laid-out elements
// in a line each.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/panel.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace engine::testing {

// Where an element sits: a point anchor with a centred pivot by default.
struct Placement {
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 position{0};
    Vec2 size{100};
};

struct UiScene {
    SceneObject& canvas(const std::string& name, int sortOrder = 0) {
        SceneObject& object = scene.createObject(name);
        object.add<Canvas>().setSortOrder(sortOrder);
        return object;
    }
    SceneObject& placed(const std::string& name, SceneObject& parent, const Placement& at = {}) {
        SceneObject& object = scene.createObject(name, &parent.transform());
        UiRect& rect = object.add<UiRect>();
        rect.setAnchors(at.anchorMin, at.anchorMax);
        rect.setPivot(at.pivot);
        rect.setPosition(at.position);
        rect.setSize(at.size);
        return object;
    }
    SceneObject& panel(const std::string& name, SceneObject& parent, const Placement& at = {}) {
        SceneObject& object = placed(name, parent, at);
        object.add<Panel>();
        return object;
    }
    // A button that writes "<name>.press", ".release" and ".click" into the journal.
    Button& button(const std::string& name, SceneObject& parent, const Placement& at = {}) {
        Button& b = placed(name, parent, at).add<Button>();
        b.addPressHandler([this, name] { journal.push_back(name + ".press"); });
        b.addReleaseHandler([this, name] { journal.push_back(name + ".release"); });
        b.addClickHandler([this, name] { journal.push_back(name + ".click"); });
        return b;
    }

    // Before the scene: buttons still pressed when the scene goes are released into it.
    std::vector<std::string> journal;
    Scene scene;
    InputSystem& input = scene.addSystem(std::make_unique<InputSystem>());
    UiSystem& ui = scene.addSystem(std::make_unique<UiSystem>(scene, &input));
};

}  // namespace engine::testing
