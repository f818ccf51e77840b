#include "platform/sdl/SdlBackend.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <vector>

#include "platform/sdl/KeyMap.h"
#include "platform/sdl/VideoDriver.h"

namespace platform::sdl {

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_EVENTS;

double axisValue(Sint16 v) { return std::clamp(v / 32767.0, -1.0, 1.0); }

void hatValue(Uint8 hat, double& x, double& y) {
    x = (hat & SDL_HAT_LEFT) ? -1 : (hat & SDL_HAT_RIGHT) ? 1 : 0;
    y = (hat & SDL_HAT_UP) ? -1 : (hat & SDL_HAT_DOWN) ? 1 : 0;
}

}  // namespace

SdlBackend::SdlBackend() = default;

SdlBackend::~SdlBackend() {
    for (auto& [id, joy] : joysticks_) SDL_JoystickClose(joy);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (initialized_) SDL_QuitSubSystem(kSubsystems);
}

bool SdlBackend::open(const WindowSettings& settings) {
    if (window_) return true;
    if (!initialized_) {
        // Measured under X without a GPU: the software renderer on the plain
        // window surface starts several times faster, needs a fifth of the
        // memory and less CPU at 1920 x 1080 than a renderer (or a window
        // surface) going through a software OpenGL stack. The environment
        // can still choose otherwise.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_InitSubSystem(kSubsystems) != 0) return false;
        initialized_ = true;
        requireVisibleVideoDriver();
        start_ = SDL_GetTicks64();
    }
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (settings.flags & 4) flags |= SDL_WINDOW_RESIZABLE;
    int w = std::max(1, settings.width), h = std::max(1, settings.height);
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) return false;
    // Presenting must never wait for the display: no vsync.
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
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
    if (!initialized_ || !pending_.empty()) return;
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

bool SdlBackend::textureFor(int width, int height) {
    if (texture_ && texW_ == width && texH_ == height) return true;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    texW_ = texH_ = 0;
    if (!texture_) return false;
    // The frame's alpha byte is meaningless for an opaque surface.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    texW_ = width;
    texH_ = height;
    return true;
}

void SdlBackend::upload(const BitmapData& picture) {
    cairo_surface_t* s = picture.surface();
    cairo_surface_flush(s);
    SDL_UpdateTexture(texture_, nullptr, cairo_image_surface_get_data(s),
                      cairo_image_surface_get_stride(s));
}

void SdlBackend::present(const BitmapData& frame) {
    if (!renderer_ || frame.disposed() || frame.width() < 1 || frame.height() < 1) return;
    if (!frame.surface() || !textureFor(frame.width(), frame.height())) return;
    upload(frame);
    SDL_Rect dst{0, 0, texW_, texH_};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
    exposed_ = false;
}

bool SdlBackend::presentPicture(const BitmapData& picture, const Matrix& placement,
                                uint32_t background) {
    if (!renderer_ || picture.disposed() || picture.width() < 1 || picture.height() < 1) return false;
    if (!picture.surface() || !textureFor(picture.width(), picture.height())) return false;
    upload(picture);
    // Nearest pixels, as the picture is drawn everywhere else.
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    const SDL_FRect dst{static_cast<float>(placement.tx), static_cast<float>(placement.ty),
                        static_cast<float>(picture.width() * placement.a),
                        static_cast<float>(picture.height() * placement.d)};
    // Only the borders around the picture are cleared.
    const float W = static_cast<float>(width_), H = static_cast<float>(height_);
    const float right = dst.x + dst.w, bottom = dst.y + dst.h;
    SDL_FRect borders[4];
    int n = 0;
    if (dst.y > 0) borders[n++] = SDL_FRect{0, 0, W, dst.y};
    if (bottom < H) borders[n++] = SDL_FRect{0, bottom, W, H - bottom};
    if (dst.x > 0) borders[n++] = SDL_FRect{0, dst.y, dst.x, dst.h};
    if (right < W) borders[n++] = SDL_FRect{right, dst.y, W - right, dst.h};
    if (n > 0) {
        SDL_SetRenderDrawColor(renderer_, (background >> 16) & 0xFF, (background >> 8) & 0xFF,
                               background & 0xFF, 255);
        SDL_RenderFillRectsF(renderer_, borders, n);
    }
    SDL_RenderCopyF(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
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
