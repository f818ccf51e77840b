#pragma once
// What the loop needs from a host: a clock, events, a place to show frames.
// Two implementations: sdl/ for the game window, headless/ for tests and tools.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/BitmapData.h"
#include "platform/geom.h"

namespace platform {

// One input or window event, already translated to the stage's terms.
struct RawEvent {
    enum class Kind {
        KeyDown, KeyUp, MouseMove, MouseDown, MouseUp, MouseWheel,
        Resize, FocusGained, FocusLost, Quit,
        JoyAxis, JoyBall, JoyButtonDown, JoyButtonUp, JoyHat, JoyAdded, JoyRemoved
    };
    Kind kind = Kind::Quit;
    int keyCode = 0;      // key events: the engine's key code
    int charCode = 0;
    bool repeat = false;  // key-down from auto-repeat
    bool alt = false, ctrl = false, shift = false;
    double x = 0, y = 0;  // pointer in window pixels; joystick ball/hat values
    int delta = 0;        // wheel
    int width = 0, height = 0;  // resize: the new window size
    int device = 0, id = 0;     // joystick device and button/axis/hat/ball index
    double value = 0;           // joystick axis value in -1 … 1
};

struct WindowSettings {
    int width = 640;
    int height = 480;
    double frameRate = 60;
    uint32_t background = 0xFFFFFF;
    int flags = 0;
    std::string title;
    BitmapDataPtr icon;  // may be null
};

class Backend {
public:
    virtual ~Backend() = default;
    // Opens the window (or its stand-in); false when it cannot.
    virtual bool open(const WindowSettings& settings) = 0;
    // Milliseconds since the backend started.
    virtual int64_t now() = 0;
    // Takes the next pending event; false when there is none.
    virtual bool pollEvent(RawEvent& out) = 0;
    // Sleeps until `deadlineMs` (backend clock) or until an event arrives.
    virtual void waitUntil(int64_t deadlineMs) = 0;
    // Size of the drawable area in window pixels.
    virtual int windowWidth() const = 0;
    virtual int windowHeight() const = 0;
    // Shows a composed frame of windowWidth × windowHeight, without waiting for vsync.
    virtual void present(const BitmapData& frame) = 0;
    // Shows the opaque `picture` placed in the window by `placement` (a scale
    // and a move only), scaled by the host, and `background` (0xRRGGBB) on
    // the rest of the window. `changed`, when given, holds every picture
    // pixel that differs from the picture shown last (whole pixels), so the
    // host may draw only those if it still shows that picture with this
    // placement and background; null when all of it must be shown. False
    // when the host cannot: the caller then composes the whole window and
    // calls present().
    virtual bool presentPicture(const BitmapData& picture, const Matrix& placement, uint32_t background,
                                const Rectangle* changed) {
        (void)picture;
        (void)placement;
        (void)background;
        (void)changed;
        return false;
    }
    // True when the window lost what it showed (uncovered, resized) and must
    // be drawn again even if nothing in it changed.
    virtual bool needsRepaint() const { return false; }
    virtual void setCursorVisible(bool visible) = 0;
    // Shows a modal message; false when there is no display to show it on.
    virtual bool showMessageBox(const std::string& title, const std::string& text) = 0;
    // True when frames are worth composing (a headless backend may skip it).
    virtual bool wantsFrames() const { return true; }
};

}  // namespace platform
