/*
 * Tests that joystick events dispatched on the stage update the per-device records that
 * Input::joystick returns. The fixture's send builds a JoystickEvent and dispatches it on the
 * stage, the same path real input takes. The tests cover the dead zone on every two-axis field,
 * how the button list grows and what ids it ignores, and the fact that a record is created by its
 * first lookup and then stays at the same address.
 */
#include <gtest/gtest.h>

#include <vector>

#include "input_fixtures.h"
#include "platform/Events.h"
#include "tessel/utils/Input.h"
#include "tessel/utils/Joystick.h"

using tessel::utils::Input;
using tessel::utils::Joystick;

namespace {

struct JoystickTest : inputtest::StageTest {
    void send(const char* type, int device, int id, double x = 0, double y = 0) {
        platform::JoystickEvent e(type);
        e.device = device;
        e.id = id;
        e.x = x;
        e.y = y;
        stage->dispatchEvent(e);
    }
};

TEST_F(JoystickTest, DeadZoneOnAxisHatAndBall) {
    // A pointer to member lets one loop run the same dead-zone checks on the axis, hat and ball
    // fields.
    struct Case { const char* type; platform::Point Joystick::*field; };
    const Case cases[] = {{platform::JoystickEvent::AXIS_MOVE, &Joystick::axis},
                          {platform::JoystickEvent::HAT_MOVE, &Joystick::hat},
                          {platform::JoystickEvent::BALL_MOVE, &Joystick::ball}};
    for (const auto& c : cases) {
        // An x of 0.04 falls inside the dead zone and becomes 0, while a y of -0.6 is kept as it
        // is.
        send(c.type, 1, 0, 0.04, -0.6);
        EXPECT_EQ(Input::joystick(1).*c.field, platform::Point(0, -0.6)) << c.type;
        send(c.type, 1, 0, 0.05, -0.0499);  // 0.05 passes, unscaled
        EXPECT_EQ(Input::joystick(1).*c.field, platform::Point(0.05, 0)) << c.type;
    }
    EXPECT_TRUE(Input::joystick(1).connected);
    Input::update();  // the step does not clear joystick state
    EXPECT_EQ(Input::joystick(1).ball, platform::Point(0.05, 0));
}

TEST_F(JoystickTest, Buttons) {
    // Even a button-up grows the list to id + 1 entries, here four, all false.
    send(platform::JoystickEvent::BUTTON_UP, 0, 3);
    EXPECT_TRUE(Input::joystick(0).connected);
    EXPECT_EQ(Input::joystick(0).buttons, std::vector<bool>(4, false));

    send(platform::JoystickEvent::BUTTON_DOWN, 0, 7);
    EXPECT_EQ(Input::joystick(0).buttons.size(), 8u);
    EXPECT_TRUE(Input::joystick(0).buttons[7]);
    Input::update();
    EXPECT_TRUE(Input::joystick(0).buttons[7]);  // held until its button-up
    send(platform::JoystickEvent::BUTTON_UP, 0, 7);
    EXPECT_FALSE(Input::joystick(0).buttons[7]);

    // Ids past the eight buttons, or below 0, only mark the device connected.
    for (int id : {8, 9, -1, -100000}) {
        // Each id is sent to device 5, so every case checks that no entries were added to its
        // button list.
        send(platform::JoystickEvent::BUTTON_DOWN, 5, id);
        EXPECT_TRUE(Input::joystick(5).connected);
        EXPECT_TRUE(Input::joystick(5).buttons.empty()) << id;
    }
}

TEST_F(JoystickTest, RecordsAreMadeOnFirstUseAndKept) {
    Joystick& two = Input::joystick(2);
    EXPECT_FALSE(two.connected);
    EXPECT_TRUE(two.buttons.empty());
    EXPECT_EQ(two.axis, platform::Point(0, 0));

    send(platform::JoystickEvent::BUTTON_DOWN, 2, 1);
    send(platform::JoystickEvent::AXIS_MOVE, 7, 0, 1, 1);  // another device joins
    // The reference taken before device 7 appeared still refers to device 2's record, and the
    // lookup alone created that record.
    EXPECT_EQ(&Input::joystick(2), &two);
    EXPECT_TRUE(two.connected);
    EXPECT_EQ(two.buttons, (std::vector<bool>{false, true}));
    EXPECT_EQ(Input::_joysticks.size(), 2u);
    EXPECT_EQ(Input::joystick(7).axis, platform::Point(1, 1));
}

}  // namespace
