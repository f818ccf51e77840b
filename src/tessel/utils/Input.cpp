#include "tessel/utils/Input.h"

#include <cmath>

#include "platform/Display.h"
#include "platform/convert.h"
#include "tessel/Screen.h"
#include "tessel/TSL.h"
#include "tessel/utils/Key.h"

namespace tessel::utils {

int Input::lastKey = 0;
std::string Input::keyString;
bool Input::mouseDown = false;
bool Input::mouseUp = false;
bool Input::mousePressed = false;
bool Input::mouseReleased = false;
bool Input::mouseWheel = false;
int Input::_mouseWheelDelta = 0;
double Input::deadZone = 0.05;
bool Input::_enabled = false;
std::vector<bool> Input::_key;
int Input::_keyNum = 0;
std::vector<int> Input::_press;
int Input::_pressNum = 0;
std::vector<int> Input::_release;
int Input::_releaseNum = 0;
std::map<std::string, std::vector<int>> Input::_control;
std::map<int, Joystick> Input::_joysticks;

namespace {

// The held-key table grows to the largest code written; a bogus code from the
// platform must neither index below it nor make it grow without bound.
constexpr int kLargestKeyCode = 0xFFFF;
constexpr int kJoystickButtons = 8;

bool keyCodeInRange(int code) { return code >= 0 && code <= kLargestKeyCode; }

// Every code the platform's key map sends lies below this (the largest is
// 221): the held-key table and the step's press and release lists get room
// for all of them before any key comes, so that no key's first press grows
// them while a level plays; the typed text gets room for its longest.
constexpr size_t kPlatformKeyCodes = 256;

void makeRoom() {
    Input::_key.reserve(kPlatformKeyCodes);
    Input::_press.reserve(kPlatformKeyCodes);
    Input::_release.reserve(kPlatformKeyCodes);
    Input::keyString.reserve(Input::kKeyStringMax + 2);
}

bool isHeld(int code) {
    return keyCodeInRange(code) && static_cast<size_t>(code) < Input::_key.size() &&
           Input::_key[static_cast<size_t>(code)];
}

bool typesIntoKeyString(int code) {
    return code == 32 || (code >= 48 && code <= 57) || (code >= 65 && code <= 90);
}

void record(std::vector<int>& list, int& count, int code) {
    if (static_cast<size_t>(count) >= list.size()) list.resize(static_cast<size_t>(count) + 1, -1);
    list[static_cast<size_t>(count)] = code;
    ++count;
}

void forget(std::vector<int>& list, int& count) {
    for (int i = count - 1; i >= 0; --i) list[static_cast<size_t>(i)] = -1;
    count = 0;
}

double applyDeadZone(double v) { return std::fabs(v) < Input::deadZone ? 0.0 : v; }

Joystick& joystickOf(const platform::JoystickEvent& e) {
    Joystick& j = Input::joystick(e.device);
    j.connected = true;
    return j;
}

// Axis, hat and ball moves differ only in the position they write.
void moveStick(platform::Point Joystick::*stick, const platform::JoystickEvent& e) {
    platform::Point& p = joystickOf(e).*stick;
    p.x = applyDeadZone(e.x);
    p.y = applyDeadZone(e.y);
}

void setButton(const platform::JoystickEvent& e, bool down) {
    Joystick& j = joystickOf(e);
    if (e.id < 0 || e.id >= kJoystickButtons) return;
    auto id = static_cast<size_t>(e.id);
    if (j.buttons.size() < id + 1) j.buttons.resize(id + 1, false);
    j.buttons[id] = down;
}

// One shape for check, pressed and released: `hit` answers for a single
// non-negative code, `count` is the matching "anything at all" count.
template <class Hit>
bool lookUp(const std::string& name, int count, Hit hit) {
    auto it = Input::_control.find(name);
    if (it == Input::_control.end()) return false;
    const std::vector<int>& codes = it->second;
    for (auto c = codes.rbegin(); c != codes.rend(); ++c) {
        if (*c < 0) {
            if (count > 0) return true;
        } else if (hit(*c)) {
            return true;
        }
    }
    return false;
}

bool inPress(int code) { return Input::indexOf(Input::_press, code) >= 0; }
bool inRelease(int code) { return Input::indexOf(Input::_release, code) >= 0; }

template <class E, class F>
platform::Listener forward(F handler) {
    return [handler](platform::Event& e) {
        if (auto* typed = dynamic_cast<E*>(&e)) handler(*typed);
    };
}

}  // namespace

int Input::getMouseX() { return TSL::screen ? TSL::screen->getMouseX() : 0; }

int Input::getMouseY() { return TSL::screen ? TSL::screen->getMouseY() : 0; }

int Input::getMouseFlashX() {
    return TSL::stage ? platform::truncToInt(TSL::stage->mouseX()) : 0;
}

int Input::getMouseFlashY() {
    return TSL::stage ? platform::truncToInt(TSL::stage->mouseY()) : 0;
}

void Input::enable() {
    if (_enabled || !TSL::stage) return;
    makeRoom();
    platform::Stage& s = *TSL::stage;
    using platform::JoystickEvent;
    using platform::KeyboardEvent;
    using platform::MouseEvent;
    s.addEventListener(KeyboardEvent::KEY_DOWN, forward<KeyboardEvent>(onKeyDown), false, 2, true);
    s.addEventListener(KeyboardEvent::KEY_UP, forward<KeyboardEvent>(onKeyUp), false, 2, true);
    s.addEventListener(MouseEvent::MOUSE_DOWN, forward<MouseEvent>(onMouseDown), false, 2, true);
    s.addEventListener(MouseEvent::MOUSE_UP, forward<MouseEvent>(onMouseUp), false, 2, true);
    s.addEventListener(MouseEvent::MOUSE_WHEEL, forward<MouseEvent>(onMouseWheel), false, 2, true);
    // The joystick listeners keep the dispatcher's default capture and
    // priority; only the weak flag differs, so those two are spelt out.
    s.addEventListener(JoystickEvent::AXIS_MOVE, forward<JoystickEvent>(onJoyAxisMove), false, 0, true);
    s.addEventListener(JoystickEvent::BALL_MOVE, forward<JoystickEvent>(onJoyBallMove), false, 0, true);
    s.addEventListener(JoystickEvent::BUTTON_DOWN, forward<JoystickEvent>(onJoyButtonDown), false, 0, true);
    s.addEventListener(JoystickEvent::BUTTON_UP, forward<JoystickEvent>(onJoyButtonUp), false, 0, true);
    s.addEventListener(JoystickEvent::HAT_MOVE, forward<JoystickEvent>(onJoyHatMove), false, 0, true);
    _enabled = true;
}

void Input::update() {
    forget(_press, _pressNum);
    forget(_release, _releaseNum);
    mousePressed = false;
    mouseReleased = false;
}

void Input::define(const std::string& name, std::vector<int> keys) {
    _control[name] = std::move(keys);
}

bool Input::check(const std::string& input) { return lookUp(input, _keyNum, isHeld); }

bool Input::check(int input) { return input < 0 ? _keyNum > 0 : isHeld(input); }

bool Input::pressed(const std::string& input) { return lookUp(input, _pressNum, inPress); }

bool Input::pressed(int input) { return input < 0 ? _pressNum > 0 : inPress(input); }

bool Input::released(const std::string& input) { return lookUp(input, _releaseNum, inRelease); }

bool Input::released(int input) { return input < 0 ? _releaseNum > 0 : inRelease(input); }

Joystick& Input::joystick(int device) { return _joysticks[device]; }

int Input::indexOf(const std::vector<int>& a, int v) {
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] == v) return static_cast<int>(i);
    return -1;
}

void Input::onKeyDown(const platform::KeyboardEvent& e) {
    const int code = e.keyCode;
    lastKey = code;
    if (code == Key::BACKSPACE) {
        if (!keyString.empty()) keyString.pop_back();
    } else if (typesIntoKeyString(code)) {
        // Tested before the append, so the text can reach one past the limit.
        if (keyString.size() > static_cast<size_t>(kKeyStringMax)) keyString.erase(0, 1);
        keyString += static_cast<char>(code);
    }
    if (!keyCodeInRange(code)) return;
    // A key-down for a key already held is an auto-repeat: no new press.
    if (isHeld(code)) return;
    auto i = static_cast<size_t>(code);
    if (_key.size() < i + 1) _key.resize(i + 1, false);
    _key[i] = true;
    ++_keyNum;
    record(_press, _pressNum, code);
}

void Input::onKeyUp(const platform::KeyboardEvent& e) {
    const int code = e.keyCode;
    if (!isHeld(code)) return;
    _key[static_cast<size_t>(code)] = false;
    --_keyNum;
    record(_release, _releaseNum, code);
}

void Input::onMouseDown(const platform::MouseEvent&) {
    if (mouseDown) return;
    mouseDown = true;
    mouseUp = false;
    mousePressed = true;
}

void Input::onMouseUp(const platform::MouseEvent&) {
    mouseUp = true;
    mouseReleased = true;
    mouseDown = false;
}

void Input::onMouseWheel(const platform::MouseEvent& e) {
    mouseWheel = true;
    _mouseWheelDelta = e.delta;
}

void Input::onJoyAxisMove(const platform::JoystickEvent& e) { moveStick(&Joystick::axis, e); }

void Input::onJoyBallMove(const platform::JoystickEvent& e) { moveStick(&Joystick::ball, e); }

void Input::onJoyHatMove(const platform::JoystickEvent& e) { moveStick(&Joystick::hat, e); }

void Input::onJoyButtonDown(const platform::JoystickEvent& e) { setButton(e, true); }

void Input::onJoyButtonUp(const platform::JoystickEvent& e) { setButton(e, false); }

void Input::resetAll() {
    lastKey = 0;
    keyString.clear();
    mouseDown = mouseUp = mousePressed = mouseReleased = mouseWheel = false;
    _mouseWheelDelta = 0;
    deadZone = 0.05;
    _enabled = false;
    _key.clear();
    _keyNum = 0;
    _press.clear();
    _pressNum = 0;
    _release.clear();
    _releaseNum = 0;
    _control.clear();
    _joysticks.clear();
    makeRoom();
}

}  // namespace tessel::utils
