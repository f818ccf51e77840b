#pragma once
// SDL key symbols to the engine's key codes. A pure function so that a table
// test can pin every code down.

#include <cstdint>

namespace platform::sdl {

// `sym` is an SDL_Keycode, `scancode` an SDL_Scancode. Returns 0 for keys
// without a code.
int keyCodeFromSdl(int32_t sym, int32_t scancode);

// The character a key types (0 for none): letters follow Shift and Caps
// Lock, the keypad types its digits and signs.
int charCodeFromSdl(int32_t sym, bool shift, bool capsLock);

}  // namespace platform::sdl
