#pragma once
// Keyboard, mouse and joystick state, polled by game code once per step.
//
// The platform delivers events between steps; the handlers record them and
// Input::update, run at the end of every step, closes the step's snapshot, so
// a press or a release is seen by exactly one step.

#include <map>
#include <string>
#include <vector>

#include "platform/Events.h"
#include "tessel/utils/Joystick.h"

namespace tessel::utils {

class Input {
public:
    Input() = delete;

    // Code of the most recent key-down, auto-repeats included.
    static int lastKey;
    // Text typed so far: spaces, digits and upper-case letter codes only.
    static std::string keyString;
    // Above this length keyString drops its first character before appending.
    static constexpr int kKeyStringMax = 100;

    // The left mouse button.
    static bool mouseDown;
    static bool mouseUp;
    static bool mousePressed;
    static bool mouseReleased;
    // Set by the first wheel event and never cleared.
    static bool mouseWheel;
    static int _mouseWheelDelta;

    // Pointer position in screen pixels.
    static int getMouseX();
    static int getMouseY();
    // Pointer position on the stage in window pixels.
    static int getMouseFlashX();
    static int getMouseFlashY();

    // Joystick values of a smaller magnitude read as 0.
    static double deadZone;

    static bool _enabled;
    static std::vector<bool> _key;
    static int _keyNum;
    // Codes that went down (up) this step; the slots past the count hold -1.
    static std::vector<int> _press;
    static int _pressNum;
    static std::vector<int> _release;
    static int _releaseNum;
    static std::map<std::string, std::vector<int>> _control;
    static std::map<int, Joystick> _joysticks;

    // Adds the stage listeners, once, when the stage exists.
    static void enable();
    // Ends the step: forgets its presses, releases and mouse edges.
    static void update();

    // Names a group of key codes, replacing any earlier group of that name.
    // A negative code in the group stands for any key.
    static void define(const std::string& name, std::vector<int> keys);
    // Held, went down this step, went up this step. A name tries its codes
    // from the last to the first; a negative code means any key.
    static bool check(const std::string& input);
    static bool check(int input);
    static bool pressed(const std::string& input);
    static bool pressed(int input);
    static bool released(const std::string& input);
    static bool released(int input);

    // The record of that device, made on first use. The reference stays valid:
    // records are never removed.
    static Joystick& joystick(int device);

    static int indexOf(const std::vector<int>& a, int v);

    static void onKeyDown(const platform::KeyboardEvent& e);
    static void onKeyUp(const platform::KeyboardEvent& e);
    static void onMouseDown(const platform::MouseEvent& e);
    static void onMouseUp(const platform::MouseEvent& e);
    static void onMouseWheel(const platform::MouseEvent& e);
    static void onJoyAxisMove(const platform::JoystickEvent& e);
    static void onJoyBallMove(const platform::JoystickEvent& e);
    static void onJoyButtonDown(const platform::JoystickEvent& e);
    static void onJoyButtonUp(const platform::JoystickEvent& e);
    static void onJoyHatMove(const platform::JoystickEvent& e);

    // Puts every member back to its start value (tests start each case afresh).
    static void resetAll();
};

}  // namespace tessel::utils
