// Every finger is a pointer of its own, from the input queue through the frame to the buttons: a
// riding HUD with the throttle on the left, two arrows on the right and a pause button at the top.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui_test_scene.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;
using testing::Placement;

// A square control centred that far from the screen's centre (reference pixels, y up).
Placement square(Vec2 offset, float side) {
    Placement at;
    at.position = offset;
    at.size = Vec2(side);
    return at;
}

class Fingers : public ::testing::Test, public testing::UiScene {
  protected:
    Fingers() {
        SceneObject& hud = canvas("Hud");
        gas = &button("Gas", hud, square({-450, -200}, 150));
        left = &button("Left", hud, square({300, -200}, 120));
        right = &button("Right", hud, square({480, -200}, 120));
        pause = &button("Pause", hud, square({0, 280}, 80));
    }

    // The centre of a shown button on screen.
    Vec2 at(const Button* button) {
        Vec2 centre{-1};
        ui.visitShown([&](SceneObject& object, const Box2& rect) {
            if (&object == &button->object()) centre = (rect.min + rect.max) * 0.5f;
        });
        return centre;
    }
    void finger(PointerId id, PointerPhase phase, Vec2 where) { input.queuePointer(id, phase, where); }
    void frame() { scene.runFrame(1.0 / 60); }
    // The journal since the last call.
    Journal taken() { return std::exchange(journal, {}); }

    Button *gas = nullptr, *left = nullptr, *right = nullptr, *pause = nullptr;
    const Vec2 nowhere{640, 360};  // the middle of the screen: over no control
};

TEST_F(Fingers, TwoFingersHoldTwoControlsAtOnceAndLiftOneByOne) {
    finger(1, PointerPhase::Down, at(gas));
    finger(2, PointerPhase::Down, at(right));
    frame();
    EXPECT_EQ(taken(), (Journal{"Gas.press", "Right.press"})) << "both in the same frame";
    EXPECT_TRUE(gas->pressed() && right->pressed());

    finger(1, PointerPhase::Move, at(gas) + Vec2(10, 5));  // a thumb shifts on the throttle
    frame();
    EXPECT_EQ(taken(), Journal{});
    finger(1, PointerPhase::Up, at(gas));
    frame();
    EXPECT_EQ(taken(), (Journal{"Gas.release", "Gas.click"}));
    EXPECT_TRUE(right->pressed()) << "the other thumb still steers";
    finger(2, PointerPhase::Up, at(right));
    frame();
    EXPECT_EQ(taken(), (Journal{"Right.release", "Right.click"}));
}

TEST_F(Fingers, SlidingOffReleasesWithoutAClickAndSlidingOntoPresses) {
    finger(2, PointerPhase::Down, at(left));
    frame();
    finger(2, PointerPhase::Move, at(right));
    frame();
    EXPECT_EQ(taken(), (Journal{"Left.press", "Left.release", "Right.press"}));
    finger(2, PointerPhase::Move, nowhere);
    frame();
    EXPECT_EQ(taken(), (Journal{"Right.release"}));
    finger(2, PointerPhase::Up, nowhere);
    frame();
    EXPECT_EQ(taken(), Journal{}) << "nothing held, nothing clicked";

    // A finger that goes down beside the controls and slides onto one presses it.
    finger(3, PointerPhase::Down, nowhere);
    finger(3, PointerPhase::Move, at(gas));
    frame();
    frame();
    EXPECT_EQ(taken(), (Journal{"Gas.press"})) << "the move waits a frame behind the down";
    finger(3, PointerPhase::Cancel, at(gas));
    frame();
    EXPECT_EQ(taken(), (Journal{"Gas.release"})) << "a cancelled finger never clicks";
}

TEST_F(Fingers, ThreeFingersLiftInAnyOrderAndAControlStaysHeldWhileAnyFingerIsOnIt) {
    finger(1, PointerPhase::Down, at(gas));
    finger(2, PointerPhase::Down, at(left));
    frame();
    finger(3, PointerPhase::Down, at(gas));  // a third finger joins the throttle
    frame();
    EXPECT_EQ(taken(), (Journal{"Gas.press", "Left.press"})) << "no second press of a held control";

    finger(1, PointerPhase::Up, at(gas));
    frame();
    EXPECT_EQ(taken(), Journal{});
    EXPECT_TRUE(gas->pressed()) << "finger 3 still holds it";
    finger(2, PointerPhase::Up, nowhere);  // lifted after sliding away within the frame
    frame();
    EXPECT_EQ(taken(), (Journal{"Left.release"}));
    finger(3, PointerPhase::Up, at(gas));
    frame();
    EXPECT_EQ(taken(), (Journal{"Gas.release", "Gas.click"}));

    // The third finger meanwhile taps pause while two hold the controls.
    finger(1, PointerPhase::Down, at(gas));
    finger(2, PointerPhase::Down, at(right));
    finger(3, PointerPhase::Down, at(pause));
    finger(3, PointerPhase::Up, at(pause));
    frame();
    frame();
    EXPECT_EQ(taken(), (Journal{"Gas.press", "Right.press", "Pause.press", "Pause.release", "Pause.click"}));
    EXPECT_TRUE(gas->pressed() && right->pressed());
}

TEST_F(Fingers, AControlHiddenUnderAFingerIsLetGoAndTheFingerPressesAgainOnlyBySlidingOntoIt) {
    finger(1, PointerPhase::Down, at(gas));
    finger(2, PointerPhase::Down, at(right));
    frame();
    const Vec2 gasAt = at(gas);
    gas->object().setActive(false);
    EXPECT_FALSE(gas->pressed());
    EXPECT_TRUE(right->pressed()) << "only the hidden control lets go";
    gas->object().setActive(true);
    finger(1, PointerPhase::Move, gasAt + Vec2(5, 0));
    frame();
    EXPECT_FALSE(gas->pressed()) << "still on the same control: no new press";
    finger(1, PointerPhase::Move, nowhere);
    frame();
    finger(1, PointerPhase::Move, gasAt);
    frame();
    EXPECT_TRUE(gas->pressed()) << "slid onto it again";
    finger(1, PointerPhase::Up, gasAt);
    frame();
    const Journal journal = taken();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Gas.press"), 2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Gas.click"), 1) << "only the second hold clicks";
}

TEST_F(Fingers, TheMouseIsPointerZeroBesideTheFingers) {
    input.queuePointerPress(at(pause));
    finger(1, PointerPhase::Down, at(gas));
    frame();
    EXPECT_EQ(ui.heldBy(kMousePointer), pause);
    EXPECT_EQ(ui.heldBy(1), gas);
    input.queuePointerRelease(at(pause));
    frame();
    EXPECT_EQ(taken(), (Journal{"Pause.press", "Gas.press", "Pause.release", "Pause.click"}));
}

}  // namespace
}  // namespace engine
