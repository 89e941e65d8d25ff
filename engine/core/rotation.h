#pragma once
// Rotations in the game's convention: X right, Y up, Z forward. A positive angle about Y turns forward
// towards right (clockwise seen from above). Euler angles (x, y, z) in degrees apply z about Z first,
// then x about X, then y about Y.
#include "engine/core/types.h"

namespace engine {

Quat eulerToQuat(const Vec3& degrees);
// Each angle in [0, 360). At x = ±90 (gimbal lock) z reads 0 and y carries the whole turn.
Vec3 quatToEuler(const Quat& rotation);

Quat angleAxis(float degrees, const Vec3& axis);

// Unit vector, or the zero vector when the length is 1e-5 or less.
Vec3 normalizeOrZero(const Vec3& v);

// Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible. A zero forward
// gives the identity; a forward parallel to up picks a stable perpendicular.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);

// Shortest rotation taking direction `from` onto `to` (both need not be unit).
Quat rotationBetween(const Vec3& from, const Vec3& to);

// Angle between two directions in degrees, 0..180.
float angleBetween(const Vec3& a, const Vec3& b);

}  // namespace engine
