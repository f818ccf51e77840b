#include "platform/sdl/KeyMap.h"

#include <SDL.h>

namespace platform::sdl {

int keyCodeFromSdl(int32_t sym, int32_t scancode) {
    // Letters and digits carry their character as symbol; the letters are
    // lower case whatever the shift state.
    if (sym >= SDLK_a && sym <= SDLK_z) return 97 + (sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9) return 48 + (sym - SDLK_0);
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return 112 + (sym - SDLK_F1);
    if (sym >= SDLK_F13 && sym <= SDLK_F15) return 124 + (sym - SDLK_F13);
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return 97 + (sym - SDLK_KP_1);
    switch (sym) {
        case SDLK_LEFT: return 37;
        case SDLK_UP: return 38;
        case SDLK_RIGHT: return 39;
        case SDLK_DOWN: return 40;
        case SDLK_RETURN: return 13;
        case SDLK_LGUI:
        case SDLK_RGUI: return 15;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return 17;
        case SDLK_SPACE: return 32;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return 16;
        case SDLK_LALT:
        case SDLK_RALT: return 18;
        case SDLK_BACKSPACE: return 8;
        case SDLK_CAPSLOCK: return 20;
        case SDLK_DELETE: return 46;
        case SDLK_END: return 35;
        case SDLK_ESCAPE: return 27;
        case SDLK_HOME: return 36;
        case SDLK_INSERT: return 45;
        case SDLK_TAB: return 9;
        case SDLK_PAGEDOWN: return 34;
        case SDLK_PAGEUP: return 33;
        case SDLK_LEFTBRACKET: return 219;
        case SDLK_RIGHTBRACKET: return 221;
        case SDLK_KP_0: return 96;
        case SDLK_KP_MULTIPLY: return 106;
        case SDLK_KP_PLUS: return 107;
        case SDLK_KP_ENTER: return 108;
        case SDLK_KP_MINUS: return 109;
        case SDLK_KP_PERIOD: return 110;
        case SDLK_KP_DIVIDE: return 111;
        default: break;
    }
    // Layouts whose symbols are not Latin letters or digits: fall back to the
    // key's position so that the letter and digit bindings still work.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 97 + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return 49 + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0) return 48;
    return 0;
}

int charCodeFromSdl(int32_t sym, bool shift, bool capsLock) {
    if (sym >= SDLK_a && sym <= SDLK_z) return (shift != capsLock) ? sym - 32 : sym;
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return '1' + (sym - SDLK_KP_1);
    switch (sym) {
        case SDLK_KP_0: return '0';
        case SDLK_KP_MULTIPLY: return '*';
        case SDLK_KP_PLUS: return '+';
        case SDLK_KP_MINUS: return '-';
        case SDLK_KP_PERIOD: return '.';
        case SDLK_KP_DIVIDE: return '/';
        case SDLK_KP_ENTER: return 13;
        case SDLK_DELETE: return 127;
        default: break;
    }
    // Enter, Backspace, Tab, Escape and the printable ASCII keys are their
    // own characters.
    if (sym == SDLK_RETURN || sym == SDLK_BACKSPACE || sym == SDLK_TAB || sym == SDLK_ESCAPE ||
        (sym >= 32 && sym < 127))
        return sym;
    return 0;
}

}  // namespace platform::sdl
