#pragma once
// The game's host: one SDL window, its event pump and a streaming texture.

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "platform/Backend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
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
    bool presentPicture(const BitmapData& picture, const Matrix& placement, uint32_t background) override;
    bool needsRepaint() const override { return exposed_; }
    void setCursorVisible(bool visible) override;
    bool showMessageBox(const std::string& title, const std::string& text) override;

    // Turns one SDL event into ours; false for events the stage does not
    // hear of. Public for the backend's own tests.
    bool translate(const SDL_Event& ev, RawEvent& out);

private:
    // The streaming texture at the picture's size, made when that changes.
    bool textureFor(int width, int height);
    void upload(const BitmapData& picture);
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int texW_ = 0, texH_ = 0;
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
