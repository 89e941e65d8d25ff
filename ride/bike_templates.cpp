#include "ride/bike_templates.h"

#include <algorithm>
#include <array>
#include <glm/gtc/matrix_transform.hpp>

#include "city/mesh_builder.h"
#include "city/palette.h"
#include "city/traffic_layers.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/mesh_visual.h"

namespace ride {

using namespace city;

using engine::Color;
using engine::Mat4;
using engine::Material;
using engine::SceneObject;
using engine::Vec3;

namespace {

// The frame's measures, metres in the bike's space (they match the controller's wheel layout).
constexpr float kWheelRadius = 0.33f;
constexpr float kAxle = 0.72f;

// Per bike: its colours and a few shape measures.
struct Style {
    const char* name;
    BikeColours paints;
    float tankLength;  // metres
    bool fairing;      // a nose cowl round the headlight
    float tyreWidth;   // metres
};

const std::array<Style, kBikeCount>& styles() {
    static const std::array<Style, kBikeCount> table{{
        {"Scooter",
         {{0.85f, 0.85f, 0.82f, 1},
          {0.3f, 0.7f, 0.85f, 1},
          {0.35f, 0.22f, 0.15f, 1},
          {0.75f, 0.75f, 0.78f, 1},
          {0.35f, 0.45f, 0.3f, 1},
          {0.95f, 0.95f, 0.95f, 1}},
         0.38f,
         false,
         0.11f},
        {"Roadster",
         {{0.15f, 0.15f, 0.16f, 1},
          {0.75f, 0.1f, 0.1f, 1},
          {0.1f, 0.1f, 0.1f, 1},
          {0.8f, 0.8f, 0.82f, 1},
          {0.2f, 0.25f, 0.4f, 1},
          {0.8f, 0.1f, 0.1f, 1}},
         0.5f,
         false,
         0.12f},
        {"Cafe Racer",
         {{0.2f, 0.35f, 0.25f, 1},
          {0.9f, 0.85f, 0.7f, 1},
          {0.45f, 0.28f, 0.15f, 1},
          {0.85f, 0.7f, 0.3f, 1},
          {0.4f, 0.28f, 0.18f, 1},
          {0.2f, 0.35f, 0.25f, 1}},
         0.55f,
         true,
         0.12f},
        {"Streetfighter",
         {{0.95f, 0.45f, 0.05f, 1},
          {0.1f, 0.1f, 0.1f, 1},
          {0.9f, 0.45f, 0.05f, 1},
          {0.95f, 0.45f, 0.05f, 1},
          {0.12f, 0.12f, 0.12f, 1},
          {0.95f, 0.75f, 0.1f, 1}},
         0.52f,
         false,
         0.14f},
        {"Sport",
         {{0.1f, 0.2f, 0.7f, 1},
          {0.95f, 0.95f, 0.97f, 1},
          {0.1f, 0.2f, 0.7f, 1},
          {0.9f, 0.9f, 0.9f, 1},
          {0.1f, 0.2f, 0.7f, 1},
          {0.95f, 0.95f, 0.97f, 1}},
         0.56f,
         true,
         0.15f},
        {"Superbike",
         {{0.6f, 0.05f, 0.55f, 1},
          {0.1f, 0.85f, 0.45f, 1},
          {0.08f, 0.08f, 0.08f, 1},
          {0.1f, 0.85f, 0.45f, 1},
          {0.6f, 0.05f, 0.55f, 1},
          {0.1f, 0.1f, 0.1f, 1}},
         0.6f,
         true,
         0.17f},
    }};
    return table;
}

enum Paint { kFrame, kTank, kSeat, kRim, kDark, kSuit, kHelmet };

Mat4 at(const Vec3& position, float pitchDeg = 0) {
    return glm::rotate(glm::translate(Mat4(1), position), glm::radians(pitchDeg), Vec3(1, 0, 0));
}

Color paintOf(const Style& style, Paint p) {
    const BikeColours& c = style.paints;
    switch (p) {
        case kFrame:
            return c.frame;
        case kTank:
            return c.tank;
        case kSeat:
            return c.seat;
        case kRim:
            return c.wheels;
        case kSuit:
            return c.rider;
        case kHelmet:
            return c.helmet;
        case kDark:
        default:
            return {0.07f, 0.07f, 0.08f, 1};
    }
}

// The whole bike and its rider in one mesh painted from the palette: one draw call.
std::shared_ptr<engine::Mesh> bikeMesh(const Style& style) {
    const auto& box = unitBoxMesh();
    static const auto ball = engine::sphereMesh(1, 12, 8);
    const auto tyre = engine::cylinderMesh(kWheelRadius, style.tyreWidth, 16);
    const auto rim = engine::cylinderMesh(kWheelRadius * 0.62f, style.tyreWidth + 0.02f, 12);
    const Mat4 sideways = glm::rotate(Mat4(1), glm::radians(90.0f), Vec3(0, 0, 1));  // wheels along X
    MeshBuilder mesh;
    auto add = [&](Paint p, const engine::Mesh& m, const Mat4& t, const Vec3& size) {
        mesh.paintWith(paintOf(style, p));
        mesh.addMesh(m, glm::scale(t, size));
    };
    // Frame: a beam from the steering head to the swing-arm pivot, the forks, the swing arm, the bars.
    add(kFrame, *box, at({0, 0.78f, 0.1f}, -28), {0.08f, 0.08f, 0.9f});
    add(kFrame, *box, at({0, 0.72f, kAxle - 0.12f}, -25), {0.14f, 0.62f, 0.06f});
    add(kFrame, *box, at({0, kWheelRadius + 0.06f, -kAxle / 2}, -6), {0.16f, 0.06f, kAxle});
    add(kFrame, *box, at({0, 1.06f, kAxle - 0.3f}), {0.62f, 0.04f, 0.05f});
    // Tank, seat and tail, and a nose cowl on the faired bikes.
    add(kTank, *box, at({0, 0.98f, 0.12f}, -6), {0.32f, 0.22f, style.tankLength});
    add(kSeat, *box, at({0, 0.93f, -0.32f}), {0.28f, 0.09f, 0.55f});
    add(kTank, *box, at({0, 0.92f, -0.66f}, 10), {0.22f, 0.12f, 0.3f});
    if (style.fairing) add(kTank, *box, at({0, 0.98f, kAxle - 0.2f}, -35), {0.42f, 0.42f, 0.12f});
    // Engine, exhaust and headlight.
    add(kDark, *box, at({0, 0.55f, 0.05f}), {0.3f, 0.32f, 0.4f});
    add(kDark, *box, at({0.18f, 0.4f, -0.45f}, 8), {0.08f, 0.08f, 0.6f});
    add(kRim, *box, at({0, 0.95f, kAxle - 0.12f}), {0.16f, 0.12f, 0.06f});
    for (float z : {kAxle, -kAxle}) {
        add(kDark, *tyre, glm::translate(Mat4(1), Vec3(0, kWheelRadius, z)) * sideways, Vec3(1));
        add(kRim, *rim, glm::translate(Mat4(1), Vec3(0, kWheelRadius, z)) * sideways, Vec3(1));
    }
    // The rider, leaning into the bars: legs, arms, body, helmet.
    for (float x : {-0.16f, 0.16f}) {
        add(kSuit, *box, at({x, 0.9f, -0.02f}, 15), {0.13f, 0.14f, 0.44f});         // thigh
        add(kSuit, *box, at({x * 1.1f, 0.62f, 0.14f}, 20), {0.11f, 0.42f, 0.12f});  // shin
        add(kSuit, *box, at({x * 1.35f, 1.23f, 0.24f}, 40), {0.09f, 0.09f, 0.5f});  // arm
    }
    add(kSuit, *box, at({0, 1.2f, -0.05f}, 30), {0.38f, 0.55f, 0.24f});
    add(kHelmet, *ball, at({0, 1.6f, 0.14f}), Vec3(0.15f, 0.15f, 0.16f));
    return mesh.build(style.name);
}

const std::shared_ptr<engine::Mesh>& meshOf(int index) {
    static const std::array<std::shared_ptr<engine::Mesh>, kBikeCount> meshes = [] {
        std::array<std::shared_ptr<engine::Mesh>, kBikeCount> made;
        for (int i = 0; i < kBikeCount; ++i)
            made[static_cast<std::size_t>(i)] = bikeMesh(styles()[static_cast<std::size_t>(i)]);
        return made;
    }();
    return meshes[static_cast<std::size_t>(std::clamp(index, 0, kBikeCount - 1))];
}

}  // namespace

BikeModel bikeModel(int index) {
    const int i = std::clamp(index, 0, kBikeCount - 1);
    const float k = static_cast<float>(i);
    kits::BikeTuning t;
    t.topSpeedKmh = 110 + 20 * k;       // 110 .. 210
    t.accelerationMps2 = 5 + 0.9f * k;  // 5 .. 9.5
    t.brakingMps2 = 8.5f + 0.5f * k;    // 8.5 .. 11
    t.steeringLockDeg = 28 + 2.5f * k;  // 28 .. 40.5
    t.grip = 1 + 0.05f * k;             // 1 .. 1.25
    t.massKg = 190 + 12 * k;            // 190 .. 250
    return {styles()[static_cast<std::size_t>(i)].name, t};
}

BikeColours bikeColours(int index) {
    return styles()[static_cast<std::size_t>(std::clamp(index, 0, kBikeCount - 1))].paints;
}

void buildBikeLook(engine::Scene& scene, SceneObject& parent, int index) {
    static const auto painted = [] {
        auto m = std::make_shared<Material>("Bike", Color{1, 1, 1, 1});
        m->texture = Palette::texture();
        return m;
    }();
    SceneObject& model = scene.createObject("Model", &parent.transform());
    model.setLayer(parent.layer());
    model.add<engine::MeshVisual>(meshOf(index), painted);
}

std::vector<engine::ObjectTemplate> makeBikeTemplates(std::shared_ptr<engine::SoundClip> engineClip,
                                                      std::shared_ptr<engine::SoundClip> skidClip) {
    std::vector<engine::ObjectTemplate> templates;
    for (int i = 0; i < kBikeCount; ++i) {
        const BikeModel model = bikeModel(i);
        templates.emplace_back(model.name, [i, model, engineClip, skidClip](SceneObject& root) {
            engine::Scene& scene = root.scene();
            root.setName("Player");
            root.setTag("Player");
            // The parts the controller would make, made here so they sit on the bike's layer too.
            for (const char* part : {"Collider", "FrontWheel", "RearWheel"})
                scene.createObject(part, &root.transform());
            SceneObject& visual = scene.createObject("Visual", &root.transform());
            buildBikeLook(scene, visual, i);
            auto& bike = root.add<kits::MotorbikeController>();
            bike.tuning = model.tuning;
            bike.engineClip = engineClip;
            bike.skidClip = skidClip;
            root.setLayerRecursively(TrafficLayers::kPlayer);
        });
    }
    return templates;
}

}  // namespace ride
