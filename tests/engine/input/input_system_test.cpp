/*
 * Drives the input system with scripted events and checks what game code would see frame by frame.
 * Events go into a queue and take effect at pollInput, which stands for the start of a frame; a
 * key or pointer changes at most once per poll, and what is left over waits for the next. That is
 * why a quick tap still shows a down frame and an up frame. The last two tests go through the
 * static Input calls, which read the newest living system, once with a scene doing the polling.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"

namespace engine {
namespace {

class InputFrames : public ::testing::Test {
  protected:
    // One frame's key state as three letters: D(own) H(eld) U(p), '-' where false.
    std::string keyState(Key key) const {
        // The braces build a string from three characters, so a failed comparison prints the whole
        // state at once, such as "DH-".
        return std::string{input.keyDown(key) ? 'D' : '-', input.keyHeld(key) ? 'H' : '-',
                           input.keyUp(key) ? 'U' : '-'};
    }
    // Polls before each snapshot, so entry 0 is the first frame after whatever was queued.
    std::vector<std::string> runFrames(Key key, int count) {
        std::vector<std::string> states;
        for (int i = 0; i < count; ++i) {
            input.pollInput();
            states.push_back(keyState(key));
        }
        return states;
    }

    InputSystem input;
};

TEST_F(InputFrames, KeyIsDownForOneFrameAndHeldUntilItGoesUp) {
    input.queueKeyDown(Key::Space);
    EXPECT_EQ(keyState(Key::Space), "---") << "queued events wait for the frame start";
    // Held is already true in the frame the key goes down, so code that reads held alone misses
    // nothing.
    EXPECT_EQ(runFrames(Key::Space, 3), (std::vector<std::string>{"DH-", "-H-", "-H-"}));
    input.queueKeyUp(Key::Space);
    // In the frame the key goes up it no longer counts as held; down, up and held never overlap at
    // this end.
    EXPECT_EQ(runFrames(Key::Space, 2), (std::vector<std::string>{"--U", "---"}));
}

TEST_F(InputFrames, QueuedSequencesChangeAKeyAtMostOncePerFrame) {
    enum Step { Down, Up };
    struct Row {
        const char* name;
        std::vector<Step> queued;  // all queued before the first frame
        std::vector<std::string> frames;
    };
    // Traced for "down, up, down": the first frame takes the down, the up waits for the second,
    // the last down for the third, and the fourth shows the key simply held.
    const std::array<Row, 6> rows = {{
        {"tap", {Down, Up}, {"DH-", "--U", "---"}},
        {"tap twice", {Down, Up, Down, Up}, {"DH-", "--U", "DH-", "--U", "---"}},
        {"repeated down is no new down", {Down, Down}, {"DH-", "-H-", "-H-"}},
        {"up of a key not held", {Up}, {"---", "---"}},
        {"down, up, down", {Down, Up, Down}, {"DH-", "--U", "DH-", "-H-"}},
        {"nothing", {}, {"---"}},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new system per row, so that a key left held by one row cannot leak into the next.
        InputSystem fresh;
        for (Step step : row.queued) step == Down ? fresh.queueKeyDown(Key::A) : fresh.queueKeyUp(Key::A);
        std::vector<std::string> states;
        // The expected list also sets how many frames are run.
        for (std::size_t i = 0; i < row.frames.size(); ++i) {
            fresh.pollInput();
            states.push_back(std::string{fresh.keyDown(Key::A) ? 'D' : '-', fresh.keyHeld(Key::A) ? 'H' : '-',
                                         fresh.keyUp(Key::A) ? 'U' : '-'});
        }
        EXPECT_EQ(states, row.frames);
        // The frames listed are enough to drain the queue, so no event is still waiting behind the
        // last state.
        EXPECT_EQ(fresh.queuedCount(), 0u);
    }
}

TEST_F(InputFrames, ScriptedTapIsDownNextFrameAndUpTheFrameAfterWithoutHoldingOtherKeys) {
    input.queueKeyTap(Key::Escape);
    input.queueKeyTap(Key::Return);
    input.pollInput();
    EXPECT_TRUE(input.backDown());
    // Escape's up is queued ahead of this down and has to wait a frame, but it must not hold back
    // the events of other keys behind it.
    EXPECT_TRUE(input.keyDown(Key::Return)) << "other keys change in the same frame";
    input.pollInput();
    EXPECT_FALSE(input.backDown());
    EXPECT_TRUE(input.keyUp(Key::Escape));
    EXPECT_TRUE(input.keyUp(Key::Return));
    EXPECT_FALSE(input.keyHeld(Key::Escape));
    input.pollInput();
    EXPECT_FALSE(input.keyUp(Key::Escape));
}

TEST_F(InputFrames, PointerPressAndReleaseKeepTheirPositionsInTheirOwnFrames) {
    input.queuePointerMove({5, 5});
    input.queuePointerPress({10, 20});
    input.queuePointerMove({12, 22});  // after the press: waits with it
    input.queuePointerRelease({30, 40});

    input.pollInput();
    EXPECT_TRUE(input.pointerPressed());
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_FALSE(input.pointerReleased());
    // The move to (5, 5) and the press share this frame and the press position wins. The move to
    // (12, 22) must not show yet, or the press would seem to happen in the wrong place.
    EXPECT_EQ(input.pointerPosition(), Vec2(10, 20));

    input.pollInput();
    EXPECT_FALSE(input.pointerPressed());
    EXPECT_TRUE(input.pointerReleased());
    EXPECT_FALSE(input.pointerHeld());
    EXPECT_TRUE(input.pointerMoved());
    // The waiting move and the release arrive together, so the later position is the one seen.
    EXPECT_EQ(input.pointerPosition(), Vec2(30, 40));

    input.pollInput();
    EXPECT_FALSE(input.pointerReleased());
    EXPECT_FALSE(input.pointerMoved());
    EXPECT_EQ(input.pointerPosition(), Vec2(30, 40)) << "the last position stays";
}

TEST_F(InputFrames, TiltArrivesAtTheFrameStartAndNonFiniteReadingsAreRefusedOnce) {
    EXPECT_EQ(input.tilt(), Vec3(0, 0, -1)) << "flat on its back before any reading";
    input.queueTilt({0.3f, 0, -0.95f});
    // Still the old value: a tilt goes through the queue like a key does.
    EXPECT_EQ(input.tilt(), Vec3(0, 0, -1));
    input.pollInput();
    EXPECT_EQ(input.tilt(), Vec3(0.3f, 0, -0.95f));

    LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Two bad tilts share one error line, so a sensor that keeps sending bad values cannot flood
    // the log. The pointer press below gets a line of its own.
    input.queueTilt({nan, 0, 0});
    input.queueTilt({0, std::numeric_limits<float>::infinity(), 0});
    input.queuePointerPress({nan, 1});
    input.pollInput();
    // A refused reading keeps the last good one and does not reset the tilt to its default.
    EXPECT_EQ(input.tilt(), Vec3(0.3f, 0, -0.95f));
    EXPECT_FALSE(input.pointerPressed());
    EXPECT_EQ(log.count(LogLevel::Error), 2u) << "one line for the tilt, one for the pointer";
    EXPECT_TRUE(log.contains(LogLevel::Error, "input: tilt"));
}

TEST_F(InputFrames, AFullQueueDropsTheOldestEventsWithOneErrorLine) {
    LogCapture log;
    input.queueKeyDown(Key::Z);  // the oldest: dropped
    // With the key that makes the limit plus 6 events, so the key and the first five moves are
    // dropped.
    for (std::size_t i = 0; i < InputSystem::kQueueLimit + 5; ++i) input.queuePointerMove({float(i), 0});
    EXPECT_EQ(input.queuedCount(), InputSystem::kQueueLimit);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    input.pollInput();
    EXPECT_FALSE(input.keyDown(Key::Z));
    // The newest move survives: i ends at the limit plus 4.
    EXPECT_EQ(input.pointerPosition(), Vec2(float(InputSystem::kQueueLimit + 4), 0));
}

// Each pointer changes once per frame on its own: a finger's quick tap takes two frames while another
// finger's down goes on in the first; positions queued in window units arrive scaled to screen pixels.
TEST_F(InputFrames, EveryPointerChangesOncePerFrameOnItsOwn) {
    input.setWindowScale({2, 2});
    input.queuePointer(1, PointerPhase::Down, {10, 10});
    input.queuePointer(1, PointerPhase::Up, {10, 10});
    input.queuePointer(2, PointerPhase::Down, {100, 50});
    input.queuePointer(3, PointerPhase::Up, {1, 1});  // never went down: ignored
    input.pollInput();
    // The up of pointer 1 is held back, since its down used this frame, yet the down of pointer 2
    // queued behind it comes through. Positions are doubled by the window scale.
    EXPECT_EQ(input.pointerEvents(), (std::vector<PointerEvent>{{1, PointerPhase::Down, {20, 20}},
                                                                {2, PointerPhase::Down, {200, 100}}}));
    EXPECT_EQ(input.heldPointers().size(), 2u);
    // If this counted as a change, it would use up the pointer's frame and push the cancel into
    // the next one.
    input.queuePointer(2, PointerPhase::Move, {100, 50});  // not moved: nothing to report
    input.queuePointer(2, PointerPhase::Cancel, {100, 50});
    input.pollInput();
    EXPECT_EQ(input.pointerEvents(), (std::vector<PointerEvent>{{1, PointerPhase::Up, {20, 20}},
                                                                {2, PointerPhase::Cancel, {200, 100}}}));
    // The primary calls see a release and nothing held, as both fingers are gone after this frame.
    EXPECT_TRUE(input.pointerReleased());
    EXPECT_FALSE(input.pointerHeld());

    LogCapture log;
    // A factor of 0 would flatten positions onto a line, so the scale set before stays.
    input.setWindowScale({0, 1});
    EXPECT_EQ(input.windowScale(), Vec2(2, 2)) << "a bad scale is refused";
    EXPECT_TRUE(log.contains(LogLevel::Error, "input: window scale"));
}

TEST_F(InputFrames, MoreFingersThanTheLimitAreIgnoredUntilOthersLift) {
    LogCapture log;
    // Ids start at 1 and run two past the limit, so exactly two fingers are turned away, with one
    // error line between them.
    for (PointerId id = 1; id <= static_cast<PointerId>(InputSystem::kPointerLimit) + 2; ++id) {
        input.queuePointer(id, PointerPhase::Down, {float(id), 0});
    }
    input.pollInput();
    EXPECT_EQ(input.heldPointers().size(), InputSystem::kPointerLimit);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    input.queuePointer(1, PointerPhase::Up, {1, 0});
    // Queued behind the lift of pointer 1, which frees a place in the same frame.
    input.queuePointer(99, PointerPhase::Down, {99, 0});
    input.pollInput();
    EXPECT_EQ(input.heldPointers().back().id, 99) << "room again once one lifted";
}

// The tilt's sideways lean is measured from the way the device was held when zeroed: a phone held up
// and a little turned, or lying back, reads 0 there and leans by the sine of the turn from it.
TEST_F(InputFrames, TiltLeansFromTheWayTheDeviceWasHeldWhenZeroed) {
    struct Row {
        const char* what;
        Vec3 rest;
        Vec3 now;
        float sideways;
    };
    // A turn by 0.3 rad moves gravity to a sideways part of about 0.296 and a downward part of
    // about 0.955.
    const float s = std::sin(0.3f), c = std::cos(0.3f);
    // In the third row the device moves from -0.3 rad to upright, so the lean is +s although the
    // current x is 0. In the last row the rest's own x of 0.05 is ignored: the result is -0.4, not
    // -0.45.
    const std::array<Row, 5> rows{{
        {"never zeroed: the upright rest", {0, 0, -1}, {0.25f, -0.5f, -0.8f}, 0.25f},
        {"upright, turned right by 0.3 rad", {0, -1, 0}, {s, -c, 0}, s},
        {"rest turned left, now upright: right of the rest", {-s, -c, 0}, {0, -1, 0}, s},
        {"held as at rest", {-s, -c * 0.7f, -0.7f}, {-s, -c * 0.7f, -0.7f}, 0},
        {"lying flat at rest: sideways is x", {0.05f, 0.05f, -1}, {-0.4f, 0, -0.9f}, -0.4f},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        InputSystem fresh;
        fresh.queueTilt(row.rest);
        // The rest pose has to be polled in before zeroTilt, which would otherwise zero on the
        // starting value.
        fresh.pollInput();
        // The row's label decides: one that starts with 'n' skips the zeroing. A new row that
        // should be zeroed needs another first letter.
        if (row.what[0] != 'n') fresh.zeroTilt();
        fresh.queueTilt(row.now);
        fresh.pollInput();
        EXPECT_NEAR(fresh.tiltSideways(), row.sideways, 1e-5f);
    }
}

// Reads the back button the way game code does, once per frame.
struct BackCounter : Component {
    int downs = 0;
    int frames = 0;
    void onFrame() override {
        ++frames;
        if (Input::backDown()) ++downs;
    }
};

TEST(InputInScene, GameCodeSeesAScriptedKeyInTheNextFrameOnlyEvenWhenPaused) {
    Scene scene;
    // The scene owns the system and polls it in runFrame, so this test never calls pollInput
    // itself.
    InputSystem& input = scene.addSystem(std::make_unique<InputSystem>());
    BackCounter& counter = scene.createObject("Menu").add<BackCounter>();
    // Speed 0 pauses the game clock; frame hooks and input must go on, or a pause menu could not
    // be left.
    scene.clock().setSpeed(0);

    scene.runFrame(1.0 / 60);
    input.queueKeyTap(kBackKey);
    EXPECT_EQ(counter.downs, 0);
    scene.runFrame(1.0 / 60);
    EXPECT_EQ(counter.downs, 1);
    scene.runFrame(1.0 / 60);
    scene.runFrame(1.0 / 60);
    // Two further frames add no second down: the tap was visible in a single frame.
    EXPECT_EQ(counter.downs, 1);
    // The paused clock skipped none of the four frames, so the count above is not low for want of
    // looking.
    EXPECT_EQ(counter.frames, 4);
}

TEST(InputCurrent, TheNewestLivingSystemIsReadAndNoneReadsAsNothingPressed) {
    {
        LogCapture log;
        // Needs the systems of earlier tests to be gone, or the reads below would reach one of
        // them.
        ASSERT_EQ(Input::current(), nullptr);
        EXPECT_FALSE(Input::keyHeld(Key::A));
        EXPECT_FALSE(Input::pointerHeld());
        // With no system at all the tilt reads the same as a system that has had no reading.
        EXPECT_EQ(Input::tilt(), Vec3(0, 0, -1));
        EXPECT_LE(log.count(LogLevel::Error), 1u) << "reading every frame without input logs once";
    }
    InputSystem older;
    older.queueKeyDown(Key::A);
    older.pollInput();
    {
        InputSystem newer;
        EXPECT_EQ(Input::current(), &newer);
        // The newer system answers with its own state; the key held in the older one does not show
        // through.
        EXPECT_FALSE(Input::keyHeld(Key::A));
    }
    // Destroying the newer system hands the reads back to the older one, whose held key has been
    // kept.
    EXPECT_EQ(Input::current(), &older);
    EXPECT_TRUE(Input::keyHeld(Key::A));
}

}  // namespace
}  // namespace engine
