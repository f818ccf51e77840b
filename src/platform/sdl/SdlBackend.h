#pragma once
// The game's host: one SDL window, its event pump, and the window's own
// pixels (no renderer of ours), into which the screen is scaled on the CPU.

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "platform/Backend.h"
#include "platform/sdl/ScaledOutput.h"

struct SDL_Window;
struct SDL_Surface;
struct _SDL_Joystick;
union SDL_Event;

namespace platform::sdl {

class SdlBackend : public Backend {
public:
    SdlBackend();
    ~SdlBackend() override;

    bool open(const WindowSettings& settings) override;
    int64_t now() override;
    bool pollEvent(RawEvent& out) override;
    void waitUntil(int64_t deadlineMs) override;
    int windowWidth() const override { return width_; }
    int windowHeight() const override { return height_; }
    void present(const BitmapData& frame) override;
    bool presentPicture(const BitmapData& picture, const Matrix& placement, uint32_t background,
                        const Rectangle* changed) override;
    bool needsRepaint() const override { return exposed_; }
    void setCursorVisible(bool visible) override;
    bool showMessageBox(const std::string& title, const std::string& text) override;

    // Turns one SDL event into ours; false for events the stage does not
    // hear of. Public for the backend's own tests.
    bool translate(const SDL_Event& ev, RawEvent& out);

    // True once the joystick subsystem runs: it starts at the first of the
    // loop's waits 200 ms or more after the window opened, so that its
    // device scan does not hold the first frames back. Devices present then
    // arrive as hot-plugged ones.
    bool joysticksStarted() const { return joysticksStarted_; }
    // The window, for tests and benchmarks; null until open() succeeds.
    SDL_Window* window() const { return window_; }

private:
    // The window's pixels, or null. When SDL made them anew, nothing drawn
    // before is in them: the borders and the picture are marked undrawn.
    SDL_Surface* windowPixels();
    void startJoysticks();
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the window's pixels as last fetched
    ScaledOutput output_;
    uint32_t borderColor_ = 0;
    bool bordersDrawn_ = false;  // the borders in surface_ hold borderColor_
    bool pictureDrawn_ = false;  // surface_ shows the last picture for output_'s layout
    bool joysticksStarted_ = false;
    bool exposed_ = false;  // the window must be drawn again
    int width_ = 0, height_ = 0;
    uint64_t start_ = 0;
    bool initialized_ = false;
    bool cursorVisible_ = true;
    // Events taken from SDL while waiting, handed out before SDL's own queue.
    std::deque<RawEvent> pending_;
    std::map<int32_t, _SDL_Joystick*> joysticks_;  // open controllers by instance id
};

}  // namespace platform::sdl
