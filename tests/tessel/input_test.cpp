/*
 * Tests for Input, driven the way the platform drives it: keyboard, mouse and joystick events are
 * dispatched on a stage, and each reaches Input only through the listeners Input::enable added to
 * it. Input::update stands for the end of a step; pressed and released answers last from the event
 * until that update, while held state lasts until the matching key or button goes up. Input and
 * TSL keep their state in static members shared by every test, so each case begins and ends with
 * resetAll, either through the fixture or in its own body.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input_fixtures.h"
#include "platform/Display.h"
#include "platform/Events.h"
#include "tessel/Engine.h"
// after Engine.h: the helper uses Engine without including it
#include "support/HeadlessApp.h"
#include "tessel/Screen.h"
#include "tessel/TSL.h"
#include "tessel/utils/Input.h"
#include "tessel/utils/Key.h"

using tessel::TSL;
using tessel::utils::Input;
using tessel::utils::Key;

namespace {

// Input driven the way the platform drives it: events dispatched to the
// stage's listeners, Input::update at the end of each step.
struct InputTest : inputtest::StageTest {
    // The event goes through the stage's listeners, not into Input directly, so it is recorded
    // only if enable has hooked Input to this stage.
    void key(const char* type, int code, bool repeat = false) {
        platform::KeyboardEvent e(type);
        e.keyCode = code;
        e.repeat = repeat;
        stage->dispatchEvent(e);
    }
    void down(int code, bool repeat = false) { key(platform::KeyboardEvent::KEY_DOWN, code, repeat); }
    void up(int code) { key(platform::KeyboardEvent::KEY_UP, code); }
    // Every mouse event carries a delta; only the wheel test reads it back, through
    // _mouseWheelDelta.
    void mouse(const char* type, int delta = 0) {
        platform::MouseEvent e(type);
        e.delta = delta;
        stage->dispatchEvent(e);
    }
    // Clears the per-step press and release records; held keys stay held.
    void step() { Input::update(); }
};

TEST_F(InputTest, PressAndReleaseAreSeenForExactlyOneStep) {
    down(Key::RIGHT);
    EXPECT_TRUE(Input::check(Key::RIGHT));
    EXPECT_TRUE(Input::pressed(Key::RIGHT));
    EXPECT_FALSE(Input::released(Key::RIGHT));
    EXPECT_FALSE(Input::pressed(Key::LEFT));
    step();
    EXPECT_TRUE(Input::check(Key::RIGHT));
    EXPECT_FALSE(Input::pressed(Key::RIGHT));
    step();
    EXPECT_TRUE(Input::check(Key::RIGHT));

    up(Key::RIGHT);
    EXPECT_FALSE(Input::check(Key::RIGHT));
    EXPECT_TRUE(Input::released(Key::RIGHT));
    step();
    EXPECT_FALSE(Input::released(Key::RIGHT));
    // _keyNum counts held keys, so it drops back to 0 once RIGHT goes up.
    EXPECT_EQ(Input::_keyNum, 0);
}

TEST_F(InputTest, DownAndUpBetweenTwoSteps) {
    down(Key::SPACE);
    up(Key::SPACE);
    EXPECT_TRUE(Input::pressed(Key::SPACE));
    EXPECT_TRUE(Input::released(Key::SPACE));
    EXPECT_FALSE(Input::check(Key::SPACE));

    // _pressNum counts press records, not distinct keys: down, up, down of SPACE within one step
    // leaves 2.
    down(Key::SPACE);  // down, up, down again: two presses on record
    EXPECT_EQ(Input::_pressNum, 2);
    EXPECT_TRUE(Input::check(Key::SPACE));
    step();
    EXPECT_EQ(Input::_pressNum, 0);
    EXPECT_EQ(Input::_releaseNum, 0);
    // After update every slot of _press and _release holds -1, so no code from the last step can
    // still answer as pressed or released.
    for (int slot : Input::_press) EXPECT_EQ(slot, -1);
    for (int slot : Input::_release) EXPECT_EQ(slot, -1);
}

// The tables are made large enough for every code the platform sends (its
// key map's codes all lie below 256) once, so that no key's first press in
// a level makes them grow: all of those keys pressed in one step, then
// released in one, leave every table where it was.
TEST_F(InputTest, NoPlatformKeyCodeGrowsTheKeyTables) {
    // Capacity and data pointers are taken before any key is pressed; if a table were reallocated,
    // the checks below would see a different pointer or capacity.
    const size_t keyRoom = Input::_key.capacity();
    const int* press = Input::_press.data();
    const int* release = Input::_release.data();
    const char* text = Input::keyString.data();
    for (int code = 0; code < 256; ++code) down(code);
    EXPECT_EQ(Input::_pressNum, 256);
    for (int code = 0; code < 256; ++code) up(code);
    EXPECT_EQ(Input::_releaseNum, 256);
    EXPECT_TRUE(Input::pressed(255));
    EXPECT_TRUE(Input::released(0));
    EXPECT_EQ(Input::_key.capacity(), keyRoom);
    EXPECT_EQ(Input::_press.data(), press);
    EXPECT_EQ(Input::_release.data(), release);
    // Of codes 0 to 255 only space (32), digits (48 to 57) and capitals (65 to 90) type: 1 + 10 +
    // 26 = 37 characters.
    EXPECT_EQ(Input::keyString.size(), 37u);  // space, digits, letters
    EXPECT_EQ(Input::keyString.data(), text);
    step();
    EXPECT_FALSE(Input::pressed(255));
    EXPECT_EQ(Input::_press.data(), press);
}

TEST_F(InputTest, AutoRepeatRecordsOnePress) {
    down(65);
    down(66);
    // A repeat adds no press record and no held key, but it still sets lastKey and types: 65, 66,
    // 65, 65 gives "ABAA" with _pressNum at 2.
    down(65, true);
    down(65, true);
    EXPECT_EQ(Input::_pressNum, 2);
    EXPECT_EQ(Input::_keyNum, 2);
    EXPECT_EQ(Input::lastKey, 65);     // follows every repeat
    EXPECT_EQ(Input::keyString, "ABAA");  // repeats type
    step();
    // A repeat arriving after a step does not count as a new press, though the key stays held.
    down(65, true);
    EXPECT_FALSE(Input::pressed(65));
    EXPECT_TRUE(Input::check(65));
}

TEST_F(InputTest, AnyKey) {
    EXPECT_FALSE(Input::check(Key::ANY));
    EXPECT_FALSE(Input::pressed(Key::ANY));
    down(Key::E);
    EXPECT_TRUE(Input::pressed(Key::ANY));
    EXPECT_TRUE(Input::check(Key::ANY));
    step();
    EXPECT_FALSE(Input::pressed(Key::ANY));
    EXPECT_TRUE(Input::check(Key::ANY));
    up(Key::E);
    EXPECT_TRUE(Input::released(Key::ANY));
    EXPECT_FALSE(Input::check(Key::ANY));
    // Any negative code is read as Key::ANY, not only the named constant.
    EXPECT_TRUE(Input::released(-7));  // any negative number
    step();
    EXPECT_FALSE(Input::released(Key::ANY));
}

TEST_F(InputTest, NamedControls) {
    Input::define("right", {Key::RIGHT, Key::D});
    EXPECT_FALSE(Input::check("right"));
    down(Key::D);
    EXPECT_TRUE(Input::check("right"));
    EXPECT_TRUE(Input::pressed("right"));
    step();
    down(Key::RIGHT);
    up(Key::D);
    EXPECT_TRUE(Input::check("right"));
    EXPECT_TRUE(Input::pressed("right"));
    EXPECT_TRUE(Input::released("right"));

    // After this define, RIGHT is still physically held but no longer belongs to the control, so
    // every query on it is false.
    Input::define("right", {Key::L});  // replaces the earlier list
    EXPECT_FALSE(Input::check("right"));
    EXPECT_FALSE(Input::pressed("right"));

    // An unknown name and an empty list both answer false rather than failing.
    EXPECT_FALSE(Input::check("never defined"));
    Input::define("empty", {});
    EXPECT_FALSE(Input::check("empty"));
}

TEST_F(InputTest, NegativeCodeInAControlMeansAnyKey) {
    // A control's list may mix real codes with a negative code, which matches whichever key is
    // pressed.
    Input::define("start", {Key::ENTER, Key::ANY});
    EXPECT_FALSE(Input::check("start"));
    down(Key::Q);
    EXPECT_TRUE(Input::check("start"));
    EXPECT_TRUE(Input::pressed("start"));
    EXPECT_FALSE(Input::released("start"));
    step();
    EXPECT_FALSE(Input::pressed("start"));
    up(Key::Q);
    EXPECT_TRUE(Input::released("start"));
}

TEST_F(InputTest, KeyUpOfAKeyNotHeldChangesNothing) {
    down(Key::A);
    step();
    // B was never held, so its key-up adds no release record and leaves _keyNum at 1.
    up(Key::B);
    EXPECT_EQ(Input::_keyNum, 1);
    EXPECT_EQ(Input::_releaseNum, 0);
    EXPECT_FALSE(Input::released(Key::B));
    EXPECT_FALSE(Input::released(Key::ANY));
}

TEST_F(InputTest, KeyCodesOutsideTheTableAreIgnored) {
    // Negative codes and codes above 0xFFFF lie outside the table: lastKey still follows them, but
    // no counter moves and the table does not grow to reach them.
    const int bogus[] = {-5, -1, 1 << 30, 2147483647};
    for (int code : bogus) {
        down(code);
        EXPECT_EQ(Input::lastKey, code);
        up(code);
        if (code >= 0) {
            EXPECT_FALSE(Input::check(code)) << code;
        }
    }
    EXPECT_EQ(Input::_keyNum, 0);
    EXPECT_EQ(Input::_pressNum, 0);
    EXPECT_EQ(Input::_releaseNum, 0);
    EXPECT_LT(Input::_key.size(), 70000u);
    EXPECT_FALSE(Input::pressed(1 << 30));

    Input::define("odd", {1 << 30});
    EXPECT_FALSE(Input::check("odd"));

    // 0xFFFF is the largest code recorded, so the table holds 0x10000 entries.
    down(0xFFFF);  // the largest code still kept
    EXPECT_TRUE(Input::check(0xFFFF));
}

TEST_F(InputTest, KeyString) {
    // 120 digit presses, but keyString keeps only the latest 101 characters: those of i = 19 to
    // 119.
    for (int i = 0; i < 120; ++i) down(48 + i % 10);
    ASSERT_EQ(Input::keyString.size(), 101u);
    std::string expected;
    for (int i = 19; i < 120; ++i) expected += static_cast<char>('0' + i % 10);
    EXPECT_EQ(Input::keyString, expected);

    Input::keyString.clear();
    // Backspace on an empty string leaves it empty.
    down(Key::BACKSPACE);
    EXPECT_EQ(Input::keyString, "");
    down(72);
    down(Key::SPACE);
    down(Key::A);  // lower-case letter codes type nothing
    down(Key::Z);
    down(Key::LEFT);
    down(73);
    EXPECT_EQ(Input::keyString, "H I");
    down(Key::BACKSPACE);
    EXPECT_EQ(Input::keyString, "H ");
}

TEST_F(InputTest, MouseButtonFlags) {
    mouse(platform::MouseEvent::MOUSE_DOWN);
    EXPECT_TRUE(Input::mouseDown);
    EXPECT_TRUE(Input::mousePressed);
    EXPECT_FALSE(Input::mouseUp);
    step();
    EXPECT_TRUE(Input::mouseDown);
    EXPECT_FALSE(Input::mousePressed);
    // A second MOUSE_DOWN while the button is still down does not set mousePressed again.
    mouse(platform::MouseEvent::MOUSE_DOWN);  // still down: no second press
    EXPECT_FALSE(Input::mousePressed);

    mouse(platform::MouseEvent::MOUSE_UP);
    EXPECT_FALSE(Input::mouseDown);
    EXPECT_TRUE(Input::mouseUp);
    EXPECT_TRUE(Input::mouseReleased);
    step();
    EXPECT_FALSE(Input::mouseReleased);
    EXPECT_TRUE(Input::mouseUp);  // lasts until the next press
}

TEST_F(InputTest, MouseUpWithoutDownAndTheWheel) {
    // A MOUSE_UP with no earlier MOUSE_DOWN is still recorded as a release.
    mouse(platform::MouseEvent::MOUSE_UP);
    EXPECT_TRUE(Input::mouseReleased);
    EXPECT_TRUE(Input::mouseUp);

    EXPECT_FALSE(Input::mouseWheel);
    mouse(platform::MouseEvent::MOUSE_WHEEL, -3);
    EXPECT_TRUE(Input::mouseWheel);
    EXPECT_EQ(Input::_mouseWheelDelta, -3);
    step();
    step();
    // update clears mousePressed and mouseReleased but leaves mouseWheel set.
    EXPECT_TRUE(Input::mouseWheel);  // never cleared
}

TEST_F(InputTest, EnableAddsOneSetOfListeners) {
    // A second enable adds no second set of listeners: the single press of 72 types "H", not "HH".
    Input::enable();
    down(72);
    EXPECT_EQ(Input::keyString, "H");  // one handler ran, not two
    for (const char* type : {"keyDown", "keyUp", "mouseDown", "mouseUp", "mouseWheel", "axisMove",
                             "ballMove", "buttonDown", "buttonUp", "hatMove"})
        EXPECT_TRUE(stage->hasEventListener(type)) << type;
}

TEST_F(InputTest, EnableWaitsForTheStage) {
    // With no stage, enable leaves _enabled false; a later enable, once a stage is set, hooks
    // Input to that stage.
    Input::resetAll();
    TSL::stage = nullptr;
    Input::enable();
    EXPECT_FALSE(Input::_enabled);

    auto other = std::make_shared<platform::Stage>();
    TSL::stage = other.get();
    Input::enable();
    EXPECT_TRUE(Input::_enabled);
    platform::KeyboardEvent e(platform::KeyboardEvent::KEY_DOWN);
    e.keyCode = Key::UP;
    other->dispatchEvent(e);
    EXPECT_TRUE(Input::check(Key::UP));
}

// Key and mouse listeners go ahead of other stage listeners of the default
// priority; joystick listeners do not.
TEST(InputListenerOrder, KeyAndMouseAheadOfDefaultListenersJoystickNot) {
    // No fixture here: the test resets the static state and sets the stage itself, so its own
    // listeners go on before Input::enable is called.
    TSL::resetAll();
    Input::resetAll();
    auto stage = std::make_shared<platform::Stage>();
    TSL::stage = stage.get();
    bool heldWhenSeen = false, pressedWhenSeen = false, connectedWhenSeen = true;
    stage->addEventListener("keyDown", [&](platform::Event&) { heldWhenSeen = Input::check(40); });
    stage->addEventListener("mouseDown", [&](platform::Event&) { pressedWhenSeen = Input::mousePressed; });
    stage->addEventListener("buttonDown", [&](platform::Event&) {
        // connectedWhenSeen starts true, so a false result shows this listener ran before Input
        // had recorded joystick 0.
        connectedWhenSeen = Input::_joysticks.count(0) > 0;
    });
    Input::enable();

    platform::KeyboardEvent k(platform::KeyboardEvent::KEY_DOWN);
    k.keyCode = 40;
    stage->dispatchEvent(k);
    platform::MouseEvent m(platform::MouseEvent::MOUSE_DOWN);
    stage->dispatchEvent(m);
    platform::JoystickEvent j(platform::JoystickEvent::BUTTON_DOWN);
    stage->dispatchEvent(j);

    EXPECT_TRUE(heldWhenSeen);
    EXPECT_TRUE(pressedWhenSeen);
    EXPECT_FALSE(connectedWhenSeen);
    // Once dispatch is over, Input has recorded joystick 0 as connected from the button event
    // alone.
    EXPECT_TRUE(Input::joystick(0).connected);

    Input::resetAll();
    TSL::resetAll();
}

// The whole path: platform events through a running engine, and the step
// that follows closes the snapshot.
TEST(InputEngine, EventsFromTheHostAndTheMousePosition) {
    Input::resetAll();
    {
        // A headless engine whose backend takes raw events; Lib::poll delivers them to the stage
        // at once, before any step has run.
        testsupport::HeadlessApp<tessel::Engine> app{640, 480, 640, 480, 60.0, true};
        platform::RawEvent e;
        e.kind = platform::RawEvent::Kind::KeyDown;
        e.keyCode = Key::LEFT;
        app.backend->pushEvent(e);
        platform::Lib::poll();
        EXPECT_TRUE(Input::check(Key::LEFT));
        EXPECT_TRUE(Input::pressed(Key::LEFT));
        // Advances the engine by one step, whose Input::update clears the press while LEFT stays
        // held.
        app.tickAt(17);  // one step
        EXPECT_TRUE(Input::check(Key::LEFT));
        EXPECT_FALSE(Input::pressed(Key::LEFT));

        TSL::screen->setScale(2);
        TSL::stage->pointerX = 101;
        TSL::stage->pointerY = 61;
        // At screen scale 2 the stage pointer (101, 61) becomes (50, 30) in screen units; the
        // Flash getters return the pointer unscaled.
        EXPECT_EQ(Input::getMouseX(), 50);
        EXPECT_EQ(Input::getMouseY(), 30);
        EXPECT_EQ(Input::getMouseFlashX(), 101);
        EXPECT_EQ(Input::getMouseFlashY(), 61);
    }
    Input::resetAll();
}

TEST(InputEngine, MousePositionWithoutScreenOrStage) {
    // With TSL reset there is no screen and no stage, and every mouse getter answers 0.
    TSL::resetAll();
    EXPECT_EQ(Input::getMouseX(), 0);
    EXPECT_EQ(Input::getMouseY(), 0);
    EXPECT_EQ(Input::getMouseFlashX(), 0);
    EXPECT_EQ(Input::getMouseFlashY(), 0);
}

}  // namespace
