#pragma once
// A pointer is one finger on the screen, or the mouse. Each has its own id for as long as it is down,
// so several fingers press several controls at once (one thumb on the throttle, the other on an arrow).
#include <cstdint>

#include "engine/core/types.h"

namespace engine {

// Any number the backend chooses, stable from a pointer's down to its up. 0 is the mouse by convention;
// the desktop numbers fingers from 1, the browser passes its own pointer ids.
using PointerId = std::int64_t;
inline constexpr PointerId kMousePointer = 0;

enum class PointerPhase : unsigned char {
    Down,    // touches the screen (or the mouse button goes down)
    Move,    // moves, held or not (a mouse hovers)
    Up,      // lifts: a control it holds is released and clicked
    Cancel,  // the platform took it away (a system gesture, the app left): released, never clicked
};

// One change of one pointer, as applied in a frame. Positions are screen pixels (the UI's space),
// origin top left, y down.
struct PointerEvent {
    PointerId id = kMousePointer;
    PointerPhase phase = PointerPhase::Move;
    Vec2 position{0};
    friend bool operator==(const PointerEvent&, const PointerEvent&) = default;
};

}  // namespace engine
