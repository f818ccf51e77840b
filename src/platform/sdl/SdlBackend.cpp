#include "platform/sdl/SdlBackend.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/sdl/KeyMap.h"
#include "platform/sdl/VideoDriver.h"

namespace platform::sdl {

namespace {

// Joysticks are started later, by the loop's waits.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
// Their device scan waits this long after the window opened: by then the
// first frames are out, which the scan would otherwise hold back.
constexpr int64_t kJoysticksAfterMs = 200;

double axisValue(Sint16 v) { return std::clamp(v / 32767.0, -1.0, 1.0); }

void hatValue(Uint8 hat, double& x, double& y) {
    x = (hat & SDL_HAT_LEFT) ? -1 : (hat & SDL_HAT_RIGHT) ? 1 : 0;
    y = (hat & SDL_HAT_UP) ? -1 : (hat & SDL_HAT_DOWN) ? 1 : 0;
}

}  // namespace

SdlBackend::SdlBackend() = default;

SdlBackend::~SdlBackend() {
    for (auto& [id, joy] : joysticks_) SDL_JoystickClose(joy);
    if (window_) SDL_DestroyWindow(window_);
    if (joysticksStarted_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    if (initialized_) SDL_QuitSubSystem(kSubsystems);
}

bool SdlBackend::open(const WindowSettings& settings) {
    if (window_) return true;
    if (!initialized_) {
        // The game reads keys, never composed text, so X need not read the
        // locale's compose table, the largest part of opening the display.
        setenv("XCOMPOSEFILE", "/dev/null", 0);
        if (SDL_InitSubSystem(kSubsystems) != 0) return false;
        initialized_ = true;
        requireVisibleVideoDriver();
        // Measured under X without a GPU: drawing into the window's own
        // pixels starts several times faster, needs a fraction of the memory
        // and less CPU at 1920 x 1080 than any renderer, and far less than
        // anything going through a software OpenGL stack. Drivers without
        // pixels of their own (Wayland) keep SDL's renderer behind them. The
        // environment can still choose otherwise.
        const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (driver == "x11" || driver == "dummy" || driver == "offscreen")
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        start_ = SDL_GetTicks64();
    }
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (settings.flags & 4) flags |= SDL_WINDOW_RESIZABLE;
    int w = std::max(1, settings.width), h = std::max(1, settings.height);
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) return false;
    SDL_GetWindowSize(window_, &width_, &height_);
    if (settings.icon && !settings.icon->disposed() && settings.icon->width() > 0) {
        // SDL wants straight alpha; the bitmap keeps premultiplied pixels.
        const BitmapData& ic = *settings.icon;
        SDL_Surface* icon =
            SDL_CreateRGBSurfaceWithFormat(0, ic.width(), ic.height(), 32, SDL_PIXELFORMAT_ARGB8888);
        if (icon) {
            for (int y = 0; y < ic.height(); ++y) {
                auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(icon->pixels) + y * icon->pitch);
                for (int x = 0; x < ic.width(); ++x) row[x] = ic.getPixel32(x, y);
            }
            SDL_SetWindowIcon(window_, icon);
            SDL_FreeSurface(icon);
        }
    }
    SDL_ShowCursor(cursorVisible_ ? SDL_ENABLE : SDL_DISABLE);
    return true;
}

void SdlBackend::startJoysticks() {
    if (joysticksStarted_ || !initialized_) return;
    joysticksStarted_ = true;
    // Failing leaves the game without joysticks, as one without any plugged in.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) joysticksStarted_ = false;
}

int64_t SdlBackend::now() {
    if (!initialized_) return 0;  // the clock starts with the window
    return static_cast<int64_t>(SDL_GetTicks64() - start_);
}

bool SdlBackend::translate(const SDL_Event& ev, RawEvent& out) {
    out = RawEvent();
    using K = RawEvent::Kind;
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keysym& ks = ev.key.keysym;
            out.kind = ev.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp;
            out.keyCode = keyCodeFromSdl(ks.sym, ks.scancode);
            out.shift = (ks.mod & KMOD_SHIFT) != 0;
            out.ctrl = (ks.mod & KMOD_CTRL) != 0;
            out.alt = (ks.mod & KMOD_ALT) != 0;
            out.charCode = charCodeFromSdl(ks.sym, out.shift, (ks.mod & KMOD_CAPS) != 0);
            out.repeat = ev.key.repeat != 0;
            return true;
        }
        case SDL_MOUSEMOTION:
            out.kind = K::MouseMove;
            out.x = ev.motion.x;
            out.y = ev.motion.y;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // The stage hears of the left button only.
            if (ev.button.button != SDL_BUTTON_LEFT) return false;
            out.kind = ev.type == SDL_MOUSEBUTTONDOWN ? K::MouseDown : K::MouseUp;
            out.x = ev.button.x;
            out.y = ev.button.y;
            return true;
        case SDL_MOUSEWHEEL: {
            out.kind = K::MouseWheel;
            int dy = ev.wheel.y;
            if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
            out.delta = dy;
            return true;
        }
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_EXPOSED: exposed_ = true; return false;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    exposed_ = true;
                    surface_ = nullptr;  // SDL makes the window's pixels anew
                    out.kind = K::Resize;
                    out.width = width_ = ev.window.data1;
                    out.height = height_ = ev.window.data2;
                    return true;
                case SDL_WINDOWEVENT_FOCUS_GAINED: out.kind = K::FocusGained; return true;
                case SDL_WINDOWEVENT_FOCUS_LOST: out.kind = K::FocusLost; return true;
                default: return false;
            }
        case SDL_QUIT: out.kind = K::Quit; return true;
        case SDL_JOYDEVICEADDED: {
            SDL_Joystick* joy = SDL_JoystickOpen(ev.jdevice.which);
            if (!joy) return false;
            SDL_JoystickID id = SDL_JoystickInstanceID(joy);
            if (joysticks_.count(id)) {
                SDL_JoystickClose(joy);
                return false;
            }
            joysticks_[id] = joy;
            out.kind = K::JoyAdded;
            out.device = id;
            return true;
        }
        case SDL_JOYDEVICEREMOVED: {
            auto it = joysticks_.find(ev.jdevice.which);
            if (it != joysticks_.end()) {
                SDL_JoystickClose(it->second);
                joysticks_.erase(it);
            }
            out.kind = K::JoyRemoved;
            out.device = ev.jdevice.which;
            return true;
        }
        case SDL_JOYAXISMOTION:
            out.kind = K::JoyAxis;
            out.device = ev.jaxis.which;
            out.id = ev.jaxis.axis;
            out.value = axisValue(ev.jaxis.value);
            return true;
        case SDL_JOYBALLMOTION:
            out.kind = K::JoyBall;
            out.device = ev.jball.which;
            out.id = ev.jball.ball;
            out.x = ev.jball.xrel;
            out.y = ev.jball.yrel;
            return true;
        case SDL_JOYHATMOTION:
            out.kind = K::JoyHat;
            out.device = ev.jhat.which;
            out.id = ev.jhat.hat;
            hatValue(ev.jhat.value, out.x, out.y);
            return true;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            out.kind = ev.type == SDL_JOYBUTTONDOWN ? K::JoyButtonDown : K::JoyButtonUp;
            out.device = ev.jbutton.which;
            out.id = ev.jbutton.button;
            return true;
        default: return false;
    }
}

bool SdlBackend::pollEvent(RawEvent& out) {
    if (!pending_.empty()) {
        out = pending_.front();
        pending_.pop_front();
        return true;
    }
    if (!initialized_) return false;
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
        if (translate(ev, out)) return true;
    return false;
}

void SdlBackend::waitUntil(int64_t deadlineMs) {
    if (!initialized_) return;
    if (!joysticksStarted_ && now() >= kJoysticksAfterMs) startJoysticks();
    if (!pending_.empty()) return;
    for (;;) {
        int64_t left = deadlineMs - now();
        if (left <= 0) return;
        SDL_Event ev;
        if (!SDL_WaitEventTimeout(&ev, static_cast<int>(std::min<int64_t>(left, 1000)))) {
            if (deadlineMs - now() <= 0) return;
            continue;  // woke early without an event, or the wait was capped
        }
        // Keep what woke us for the next poll; events the stage ignores
        // (mouse buttons other than the left one...) go on waiting.
        RawEvent r;
        if (translate(ev, r)) {
            pending_.push_back(r);
            return;
        }
    }
}

SDL_Surface* SdlBackend::windowPixels() {
    if (!window_) return nullptr;
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s || s->format->BytesPerPixel != 4) return nullptr;
    if (s != surface_) {
        surface_ = s;
        bordersDrawn_ = pictureDrawn_ = false;
    }
    return s;
}

void SdlBackend::present(const BitmapData& frame) {
    if (!window_ || frame.disposed() || frame.width() < 1 || frame.height() < 1) return;
    cairo_surface_t* pixels = frame.surface();
    SDL_Surface* out = windowPixels();
    if (!pixels || !out) return;
    cairo_surface_flush(pixels);
    const int w = std::min(frame.width(), out->w), h = std::min(frame.height(), out->h);
    if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0) return;
    // Cairo's 32-bit pixels are SDL's XRGB; SDL converts to whatever the window uses.
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGB888, cairo_image_surface_get_data(pixels),
                      cairo_image_surface_get_stride(pixels), out->format->format, out->pixels, out->pitch);
    if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
    bordersDrawn_ = pictureDrawn_ = false;
    SDL_UpdateWindowSurface(window_);
    exposed_ = false;
}

bool SdlBackend::presentPicture(const BitmapData& picture, const Matrix& placement, uint32_t background,
                                const Rectangle* changed) {
    if (!window_ || picture.disposed() || picture.width() < 1 || picture.height() < 1) return false;
    cairo_surface_t* pixels = picture.surface();
    if (!pixels || cairo_image_surface_get_format(pixels) != CAIRO_FORMAT_RGB24) return false;
    SDL_Surface* out = windowPixels();
    if (!out) return false;
    // The picture's pixels go in as they are: only the window formats they already are.
    const Uint32 format = out->format->format;
    if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) return false;
    const uint32_t opaque = format == SDL_PIXELFORMAT_ARGB8888 ? 0xFF000000u : 0;
    if (output_.setLayout(picture.width(), picture.height(), placement, out->w, out->h))
        bordersDrawn_ = pictureDrawn_ = false;
    const uint32_t border = 0xFF000000u | background;
    if (border != borderColor_) bordersDrawn_ = pictureDrawn_ = false;

    // Only what changed, when the window still shows the rest of it.
    PixelBox part{0, 0, picture.width(), picture.height()};
    if (changed && pictureDrawn_ && !exposed_) {
        // Cut to the picture before it becomes whole pixels; a part that is
        // not a number is the whole picture.
        auto within = [](double v, int size) {
            return std::isnan(v) ? -1.0 : std::clamp(v, 0.0, double(size));
        };
        const double x0 = within(changed->x, picture.width()), y0 = within(changed->y, picture.height());
        const double x1 = within(changed->right(), picture.width());
        const double y1 = within(changed->bottom(), picture.height());
        if (x0 >= 0 && y0 >= 0 && x1 >= 0 && y1 >= 0) {
            part.x0 = static_cast<int>(std::floor(x0));
            part.y0 = static_cast<int>(std::floor(y0));
            part.x1 = static_cast<int>(std::ceil(x1));
            part.y1 = static_cast<int>(std::ceil(y1));
        }
    }
    if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0) return false;
    auto* outPixels = static_cast<uint8_t*>(out->pixels);
    const bool borders = !bordersDrawn_;
    if (borders) {
        output_.fillBorders(outPixels, out->pitch, border);
        bordersDrawn_ = true;
        borderColor_ = border;
    }
    cairo_surface_flush(pixels);
    const PixelBox drawn = output_.draw(cairo_image_surface_get_data(pixels), cairo_image_surface_get_stride(pixels),
                                        part, outPixels, out->pitch, opaque);
    pictureDrawn_ = true;
    if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
    if (borders || exposed_) {
        SDL_UpdateWindowSurface(window_);
    } else if (!drawn.empty()) {
        const SDL_Rect r{drawn.x0, drawn.y0, drawn.x1 - drawn.x0, drawn.y1 - drawn.y0};
        SDL_UpdateWindowSurfaceRects(window_, &r, 1);
    }
    exposed_ = false;
    return true;
}

void SdlBackend::setCursorVisible(bool visible) {
    cursorVisible_ = visible;
    if (window_) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool SdlBackend::showMessageBox(const std::string& title, const std::string& text) {
    // No owner window: the box must also work when the window never opened.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace platform::sdl
