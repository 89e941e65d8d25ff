// The game's controls through the binding table: either key of a control works it, steering reads as
// an axis, and every control has a key of its own.
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "engine/input/input_system.h"
#include "engine/input/key_bindings.h"

namespace engine {
namespace {

// KeyBindings takes no InputSystem argument, so these checks rely on it reading the one built in
// the test. Each row builds a new one, so a key held in an earlier row can't satisfy a later row.
TEST(KeyBindings, EitherKeyWorksItsControl) {
    struct Row {
        Key key;
        Control control;
    };
    const std::array<Row, 10> rows{{{Key::W, Control::Throttle},
                                    {Key::Up, Control::Throttle},
                                    {Key::S, Control::Brake},
                                    {Key::Left, Control::SteerLeft},
                                    {Key::D, Control::SteerRight},
                                    {Key::Space, Control::Handbrake},
                                    {Key::RightShift, Control::Boost},
                                    {Key::C, Control::NextCamera},
                                    {Key::R, Control::ResetBike},
                                    {Key::Escape, Control::Back}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(keyName(row.key)));
        InputSystem input;
        // A queued event counts only from the next pollInput, and each poll stands for one frame.
        // The first poll makes the control pressed and held. The second has no new event, so
        // pressed drops while held stays, because no key up was queued.
        input.queueKeyDown(row.key);
        input.pollInput();
        EXPECT_TRUE(KeyBindings::pressed(row.control));
        EXPECT_TRUE(KeyBindings::held(row.control));
        input.pollInput();
        EXPECT_FALSE(KeyBindings::pressed(row.control)) << "down only in its first frame";
        EXPECT_TRUE(KeyBindings::held(row.control));
        // An unrelated control must stay up. Back is itself one of the rows, so that row looks at
        // Throttle instead.
        EXPECT_FALSE(KeyBindings::held(row.control == Control::Back ? Control::Throttle : Control::Back));
    }
}

TEST(KeyBindings, SteeringAxisFromTwoControls) {
    InputSystem input;
    // The first control pulls towards -1 and the second towards +1, so the order of the arguments
    // sets the sign.
    auto steer = [] { return KeyBindings::axis(Control::SteerLeft, Control::SteerRight); };
    input.pollInput();
    EXPECT_EQ(steer(), 0);
    input.queueKeyDown(Key::A);
    input.pollInput();
    EXPECT_EQ(steer(), -1);
    // A has had no key up yet, so both controls are held here: -1 + 1 = 0. Releasing A below
    // leaves Right alone and gives 1.
    input.queueKeyDown(Key::Right);
    input.pollInput();
    EXPECT_EQ(steer(), 0) << "both ways at once cancel";
    input.queueKeyUp(Key::A);
    input.pollInput();
    EXPECT_EQ(steer(), 1);
}

TEST(KeyBindings, EveryControlHasKeysAndNoKeyServesTwo) {
    // One set is shared by all the controls. insert().second is false when the key is already
    // there, whether another control or the same list put it there.
    std::set<Key> used;
    for (const ControlBinding& binding : KeyBindings::table()) {
        SCOPED_TRACE(std::string(binding.name));
        const auto keys = KeyBindings::keysOf(binding.control);
        EXPECT_FALSE(keys.empty());
        for (Key key : keys) EXPECT_TRUE(used.insert(key).second) << keyName(key) << " is bound twice";
    }
    // The order within Back's list matters: its first key has to be kBackKey, not merely one of
    // them.
    EXPECT_EQ(KeyBindings::keysOf(Control::Back).front(), kBackKey);
}

// A game controller works the same controls: buttons like keys, the triggers and the stick by how far
// they are pushed, past a dead zone.
TEST(KeyBindings, GamepadButtonsWorkTheirControls) {
    struct Row {
        PadButton button;
        Control control;
    };
    const std::array<Row, 6> rows{{{PadButton::South, Control::Throttle},
                                   {PadButton::West, Control::Handbrake},
                                   {PadButton::RightShoulder, Control::Boost},
                                   {PadButton::North, Control::NextCamera},
                                   {PadButton::Back, Control::ResetBike},
                                   {PadButton::Start, Control::Back}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.button));
        InputSystem input;
        input.queuePadButton(row.button, true);
        input.pollInput();
        EXPECT_TRUE(KeyBindings::pressed(row.control));
        input.pollInput();
        EXPECT_FALSE(KeyBindings::pressed(row.control)) << "down only in its first frame";
        EXPECT_TRUE(KeyBindings::held(row.control));
        // A button stays held until its release event is polled, just as a key does.
        input.queuePadButton(row.button, false);
        input.pollInput();
        EXPECT_FALSE(KeyBindings::held(row.control));
    }
}

TEST(KeyBindings, GamepadAxesGiveAmountsPastTheDeadZone) {
    InputSystem input;
    // Inside the dead zone the amount must be exactly 0, and the control must not count as held
    // either.
    input.queuePadAxis(PadAxis::RightTrigger, 0.1f);  // inside the dead zone
    input.queuePadAxis(PadAxis::LeftX, -0.6f);
    input.pollInput();
    EXPECT_EQ(KeyBindings::amount(Control::Throttle), 0);
    EXPECT_FALSE(KeyBindings::held(Control::Throttle));
    // The raw -0.6 reads as -0.5, so what lies past the dead zone is stretched back over the full
    // range. If that stretch is linear, the zone is 0.2 wide: (0.6 - 0.2) / (1 - 0.2) = 0.5.
    EXPECT_NEAR(KeyBindings::axis(Control::SteerLeft, Control::SteerRight), -0.5f, 1e-5f);

    // The stick gets no new event and still stands at -0.6, so the steering result of 1 below
    // shows that the key replaces the stick's value instead of adding to it.
    input.queuePadAxis(PadAxis::RightTrigger, 1.5f);  // clamped to the trigger's travel
    input.queueKeyDown(Key::D);                       // keys win over the stick
    input.pollInput();
    EXPECT_EQ(KeyBindings::amount(Control::Throttle), 1);
    EXPECT_TRUE(KeyBindings::held(Control::Throttle));
    EXPECT_EQ(KeyBindings::axis(Control::SteerLeft, Control::SteerRight), 1);

    // Ordered comparisons with NaN are false, so a range clamp can't be relied on to remove it.
    // This trigger had no earlier event, so it must still read 0.
    input.queuePadAxis(PadAxis::LeftTrigger, std::numeric_limits<float>::quiet_NaN());  // refused
    input.pollInput();
    EXPECT_EQ(input.padAxis(PadAxis::LeftTrigger), 0);
}

}  // namespace
}  // namespace engine
