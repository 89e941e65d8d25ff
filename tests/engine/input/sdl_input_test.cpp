// SDL2 events into the InputSystem, from hand-made events (no window needed): keys by scancode,
// repeats ignored, the mouse in drawable pixels, every finger a pointer of its own.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input_system.h"
#include "engine/input/sdl_input.h"

namespace engine {
namespace {

// SDL_Event is a union, so it is zeroed first and then only the member that matches the event type
// is filled.
SDL_Event keyEvent(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event buttonEvent(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window, unlike the mouse's whole window
// coordinates, so x and y are floats here.
SDL_Event fingerEvent(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(SdlKeys, ScancodesMapToTheGamesKeys) {
    EXPECT_EQ(keyForScancode(SDL_SCANCODE_ESCAPE), Key::Escape);
    EXPECT_EQ(keyForScancode(SDL_SCANCODE_AC_BACK), Key::Escape) << "the phone's back button";
    EXPECT_EQ(keyForScancode(SDL_SCANCODE_W), Key::W);
    EXPECT_EQ(keyForScancode(SDL_SCANCODE_LSHIFT), Key::LeftShift);
    EXPECT_EQ(keyForScancode(SDL_SCANCODE_F12), Key::F12);
    // The keypad digit shares a key with the digit row. A scancode outside the map gives nullopt,
    // not some default key.
    EXPECT_EQ(keyForScancode(SDL_SCANCODE_KP_5), Key::Digit5);
    EXPECT_EQ(keyForScancode(SDL_SCANCODE_MUTE), std::nullopt);
}

TEST(SdlEvents, KeysGoDownAndUpAndRepeatsAreDropped) {
    InputSystem input;
    SdlInput sdl(input);
    EXPECT_TRUE(sdl.forward(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE)));
    // The repeat is reported as handled but adds nothing to the queue, which still holds one
    // event. The return value therefore says that the event was recognised, not that it was
    // queued.
    EXPECT_TRUE(sdl.forward(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE, true)));
    EXPECT_EQ(input.queuedCount(), 1u);
    input.pollInput();
    EXPECT_TRUE(input.keyDown(Key::Space));
    sdl.forward(keyEvent(SDL_KEYUP, SDL_SCANCODE_SPACE));
    input.pollInput();
    EXPECT_TRUE(input.keyUp(Key::Space));
    // A window event isn't input, so forward returns false and the caller can tell that it was not
    // consumed.
    SDL_Event other{};
    other.type = SDL_WINDOWEVENT;
    EXPECT_FALSE(sdl.forward(other));
}

TEST(SdlEvents, MouseAndFingerPositionsArriveInDrawablePixels) {
    InputSystem input;
    SdlInput sdl(input);
    sdl.setWindowSize({640, 360}, {1280, 720});  // a high-density screen: two pixels per point
    sdl.forward(buttonEvent(SDL_MOUSEBUTTONDOWN, 100, 50));
    input.pollInput();
    EXPECT_TRUE(input.pointerPressed());
    EXPECT_EQ(input.pointerPosition(), Vec2(200, 100));
    sdl.forward(buttonEvent(SDL_MOUSEBUTTONUP, 100, 50));
    input.pollInput();

    // Fingers come as 0..1 of the window, each a pointer of its own, numbered from 1 (0 is the mouse).
    sdl.forward(fingerEvent(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    sdl.forward(fingerEvent(SDL_FINGERDOWN, 8, 0.9f, 0.9f));
    input.pollInput();
    EXPECT_EQ(input.pointerEvents(), (std::vector<PointerEvent>{{1, PointerPhase::Down, {640, 180}},
                                                                {2, PointerPhase::Down, {1152, 648}}}));
    sdl.forward(fingerEvent(SDL_FINGERUP, 7, 0.5f, 0.5f));
    sdl.forward(fingerEvent(SDL_FINGERMOTION, 8, 0.8f, 0.9f));
    input.pollInput();
    EXPECT_EQ(input.pointerEvents(), (std::vector<PointerEvent>{{1, PointerPhase::Up, {640, 360}},
                                                                {2, PointerPhase::Move, {1024, 648}}}));
    EXPECT_EQ(input.heldPointers().size(), 1u) << "the other finger still holds";
    // A new finger takes the lowest free number; an unknown finger's move is no pointer at all.
    sdl.forward(fingerEvent(SDL_FINGERDOWN, 9, 0.1f, 0.1f));
    sdl.forward(fingerEvent(SDL_FINGERMOTION, 42, 0.3f, 0.3f));
    input.pollInput();
    EXPECT_EQ(input.pointerEvents(), (std::vector<PointerEvent>{{1, PointerPhase::Down, {128, 72}}}));
}

// An accelerometer event becomes the tilt in the screen's axes (the desktop has no display orientation:
// the device's own axes). Without an opened sensor the events are not ours to read.
TEST(SdlEvents, AccelerometerReadingsBecomeTheTilt) {
    InputSystem input;
    SdlInput sdl(input);
    SDL_Event reading{};
    reading.type = SDL_SENSORUPDATE;
    reading.sensor.data[2] = 9.80665f;
    EXPECT_TRUE(sdl.forward(reading));
    input.pollInput();
    EXPECT_EQ(input.tilt(), Vec3(0, 0, -1)) << "no sensor opened here: the reading is ignored";
    EXPECT_EQ(screenTurnOf(SDL_ORIENTATION_LANDSCAPE), 90);
    EXPECT_EQ(screenTurnOf(SDL_ORIENTATION_LANDSCAPE_FLIPPED), 270);
    EXPECT_EQ(screenTurnOf(SDL_ORIENTATION_PORTRAIT_FLIPPED), 180);
    EXPECT_EQ(screenTurnOf(SDL_ORIENTATION_UNKNOWN), 0);
}

// Game controller events (as SDL's game controller API sends them) become pad buttons and axes: the
// trigger's and the stick's raw ranges scaled to 0..1 and -1..1.
TEST(SdlPad, ControllerButtonsAndAxesReachTheInputSystem) {
    InputSystem input;
    SdlInput sdl(input);
    SDL_Event press{};
    press.type = SDL_CONTROLLERBUTTONDOWN;
    press.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    EXPECT_TRUE(sdl.forward(press));
    SDL_Event trigger{};
    trigger.type = SDL_CONTROLLERAXISMOTION;
    trigger.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    trigger.caxis.value = 32767;
    sdl.forward(trigger);
    SDL_Event stick{};
    stick.type = SDL_CONTROLLERAXISMOTION;
    stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    // The signed 16-bit range is lopsided. 32767 maps to exactly 1, but -32768 / 32767 lies just
    // beyond -1 and needs the clamp.
    stick.caxis.value = -32768;
    sdl.forward(stick);
    input.pollInput();
    EXPECT_TRUE(input.padDown(PadButton::South));
    EXPECT_FLOAT_EQ(input.padAxis(PadAxis::RightTrigger), 1);
    EXPECT_FLOAT_EQ(input.padAxis(PadAxis::LeftX), -1) << "clamped at the stick's end";
    // Copying the press keeps the same button, so only the event type differs.
    SDL_Event release = press;
    release.type = SDL_CONTROLLERBUTTONUP;
    sdl.forward(release);
    input.pollInput();
    EXPECT_FALSE(input.padHeld(PadButton::South));
}

}  // namespace
}  // namespace engine
