#pragma once
// Where a window opens: never partly off the screen. The wanted size is kept when it fits the display's
// usable area (the screen less its panels and docks); otherwise it is scaled down, keeping its shape,
// until it does. Either way the window is centred in that area.
namespace engine {

// A rectangle in the desktop's coordinates (pixels of window coordinates, origin top left).
struct ScreenBox {
    int x = 0, y = 0;
    int w = 0, h = 0;
    bool operator==(const ScreenBox&) const = default;
};

// The window's place for a wanted size (both above 0) in the usable area. An area without size (a
// display that reports none) leaves the wanted size at the area's corner.
ScreenBox fitWindow(const ScreenBox& usable, int wantedW, int wantedH);

}  // namespace engine
