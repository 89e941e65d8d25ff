#pragma once
// What the physics reports to components: contacts (begin) and trigger volumes (enter, exit).
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/types.h"

namespace engine {

class SceneObject;
class Component;

struct ContactPoint {
    Vec3 point;            // world space, metres
    Vec3 normal;           // world space, unit, pointing from the other body towards this one
    float separation = 0;  // metres, negative when penetrating
};

struct Contact {
    Ref<SceneObject> other;  // the object of the other collider
    Ref<Component> otherCollider;
    int otherLayer = 0;
    std::string otherTag;
    Vec3 relativeVelocity{0};  // metres per second, the other body's velocity relative to this one
    std::vector<ContactPoint> points;
};

struct TriggerEvent {
    Ref<SceneObject> other;  // the object whose collider entered or left the volume
    Ref<Component> otherCollider;
    int otherLayer = 0;
    std::string otherTag;
};

}  // namespace engine
