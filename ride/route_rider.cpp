#include "ride/route_rider.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

#include "city/city_layout.h"
#include "engine/core/scene_object.h"
#include "kits/motorbike_controller.h"

namespace ride {

using namespace city;

using engine::Vec3;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kFullLockError = 0.5f;  // radians off the aim for full steering
constexpr float kCornerError = 0.35f;   // radians off the aim from which the rider slows
constexpr float kBrakeMarginKmh = 8;    // km/h over the wanted speed before braking
}  // namespace

void RouteRider::onFrame() {
    kits::MotorbikeController* b = bike.get();
    if (!b || route.empty()) return;
    next_ %= route.size();
    const Vec3 at = b->transform().position();
    const Vec3 to = route[next_];
    if (glm::distance(Vec3(at.x, 0, at.z), Vec3(to.x, 0, to.z)) < reachMetres) {
        next_ = (next_ + 1) % route.size();
        ++passed_;
    }
    const Vec3 aim = route[next_] - at;
    const Vec3 f = b->transform().forward();
    float error = std::atan2(aim.x, aim.z) - std::atan2(f.x, f.z);  // positive: the aim is to the right
    if (error > kPi) error -= 2 * kPi;
    if (error < -kPi) error += 2 * kPi;
    b->steering = std::clamp(error / kFullLockError, -1.0f, 1.0f);
    const float wanted = std::abs(error) > kCornerError ? cornerKmh : cruiseKmh;
    const float speed = b->speedKmh();
    b->throttle = speed < wanted ? 1.0f : 0.0f;
    b->brake = speed > wanted + kBrakeMarginKmh ? 0.6f : 0.0f;
}

std::vector<Vec3> blockRoute(const CityLayout& layout, int x, int z) {
    // North-west, north-east, south-east, south-west: east along the top, then down, west, up.
    const int corners[4][2] = {{x, z + 1}, {x + 1, z + 1}, {x + 1, z}, {x, z}};
    std::vector<Vec3> route;
    for (int i = 0; i < 4; ++i) {
        const Vec3 a = layout.junction(layout.junctionIndex(corners[i][0], corners[i][1]));
        const Vec3 b =
            layout.junction(layout.junctionIndex(corners[(i + 1) % 4][0], corners[(i + 1) % 4][1]));
        const Vec3 right = rightOf(glm::normalize(b - a)) * CityLayout::kOuterLaneOffset;
        for (float t : {0.15f, 0.5f, 0.85f}) route.push_back(a + (b - a) * t + right);
    }
    return route;
}

}  // namespace ride
