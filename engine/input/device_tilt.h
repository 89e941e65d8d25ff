#pragma once
// Motion sensor readings into the InputSystem's tilt: the direction of gravity in g along the screen's
// axes as the player sees it (x right, y up, z out of the screen; see InputSystem::queueTilt). Sensors
// report in the device's own axes, those of its natural orientation (a phone's portrait: x right, y to
// its top, z out of the screen), so the turn of the screen from that orientation is applied here.
#include "engine/core/types.h"

namespace engine {

// How far the device is turned from its natural orientation, counterclockwise as the player looks at
// it, in degrees: 0, 90 (a phone in landscape, its top to the left), 180 or 270 — the browser's
// screen.orientation.angle. Other values are taken to the nearest quarter turn.
//
// An accelerometer's reading in m/s^2, device axes, as SDL and Android give it: at rest it reads
// 9.81 away from the ground (lying on its back: (0, 0, 9.81)). A zero or non-finite reading gives the
// upright (0, -1, 0).
Vec3 gravityFromAccelerometer(Vec3 metresPerSecond2, int screenTurnDegrees);

// The browser's DeviceOrientation angles in degrees: beta about the device's x axis (90 standing up
// facing the player), gamma about its y axis (positive: the right edge down). Alpha (the compass
// heading) does not change gravity and is not needed.
Vec3 gravityFromOrientation(float betaDegrees, float gammaDegrees, int screenTurnDegrees);

}  // namespace engine
