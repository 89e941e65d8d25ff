/*
 * Does its box arithmetic axis by axis on the min and max corners. The queries rely on min not
 * exceeding max, which fromCentreAndSize ensures by taking absolute sizes.
 */
#include "engine/render/bounding_box.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace engine {

BoundingBox BoundingBox::fromCentreAndSize(const Vec3& centre, const Vec3& size) {
    const Vec3 half = glm::abs(size) * 0.5f;
    return {centre - half, centre + half};
}

// A default box is the point at the origin, so growing one keeps the origin inside.
void BoundingBox::include(const Vec3& point) {
    min = glm::min(min, point);
    max = glm::max(max, point);
}

bool BoundingBox::contains(const Vec3& point) const {
    return glm::all(glm::greaterThanEqual(point, min)) && glm::all(glm::lessThanEqual(point, max));
}

Vec3 BoundingBox::nearestPoint(const Vec3& point) const {
    return glm::clamp(point, min, max);
}

float BoundingBox::distanceTo(const Vec3& point) const {
    return glm::length(point - nearestPoint(point));
}

BoundingBox BoundingBox::transformed(const Mat4& matrix) const {
    // Centre and half-size form: the moved half-size is |M| * half (Arvo's method), exact for the 8 corners.
    const Vec3 centreNow = Vec3(matrix * Vec4(centre(), 1));
    const Vec3 half = size() * 0.5f;
    const glm::mat3 linear(matrix);
    Vec3 halfNow(0);
    // A quarter turn about Y takes half-sizes (1, 2, 3) to (3, 2, 1); absolute values keep
    // opposite signs from cancelling.
    for (int column = 0; column < 3; ++column) halfNow += glm::abs(linear[column]) * half[column];
    return {centreNow - halfNow, centreNow + halfNow};
}

}  // namespace engine
