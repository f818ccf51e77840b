/*
 * Checks the SDL key mapping. keyCodeFromSdl turns a key symbol into a numeric key code, falling
 * back to the key's scancode when the symbol is not a Latin letter or digit. charCodeFromSdl turns
 * a symbol and two flags into a character code. Tables of symbols and expected values drive the
 * checks, and keys with no mapping must give 0.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/sdl/KeyMap.h"

using platform::sdl::charCodeFromSdl;
using platform::sdl::keyCodeFromSdl;

// Pairs an SDL symbol with its expected code.
struct KeyCase {
    SDL_Keycode sym;
    int code;
};

TEST(KeyMap, NamedKeys) {
    // Left and right variants of each modifier give the same code, and unmapped keys, including
    // SDLK_UNKNOWN, must give 0.
    const KeyCase table[] = {
        {SDLK_LEFT, 37},      {SDLK_UP, 38},          {SDLK_RIGHT, 39},        {SDLK_DOWN, 40},
        {SDLK_RETURN, 13},    {SDLK_LGUI, 15},        {SDLK_RGUI, 15},         {SDLK_LCTRL, 17},
        {SDLK_RCTRL, 17},     {SDLK_SPACE, 32},       {SDLK_LSHIFT, 16},       {SDLK_RSHIFT, 16},
        {SDLK_LALT, 18},      {SDLK_RALT, 18},        {SDLK_BACKSPACE, 8},     {SDLK_CAPSLOCK, 20},
        {SDLK_DELETE, 46},    {SDLK_END, 35},         {SDLK_ESCAPE, 27},       {SDLK_HOME, 36},
        {SDLK_INSERT, 45},    {SDLK_TAB, 9},          {SDLK_PAGEDOWN, 34},     {SDLK_PAGEUP, 33},
        {SDLK_LEFTBRACKET, 219}, {SDLK_RIGHTBRACKET, 221},
        {SDLK_F1, 112},       {SDLK_F4, 115},         {SDLK_F5, 116},          {SDLK_F11, 122},
        {SDLK_F12, 123},      {SDLK_F13, 124},        {SDLK_F15, 126},
        {SDLK_KP_0, 96},      {SDLK_KP_1, 97},        {SDLK_KP_9, 105},        {SDLK_KP_MULTIPLY, 106},
        {SDLK_KP_PLUS, 107},  {SDLK_KP_ENTER, 108},   {SDLK_KP_MINUS, 109},    {SDLK_KP_PERIOD, 110},
        {SDLK_KP_DIVIDE, 111},
        // Keys without a code.
        {SDLK_SEMICOLON, 0},  {SDLK_F16, 0},          {SDLK_PRINTSCREEN, 0},   {SDLK_UNKNOWN, 0},
    };
    // The scancode is UNKNOWN, so only the symbol decides; SDL_GetKeyName puts the failing key's
    // name in the message.
    for (const KeyCase& k : table)
        EXPECT_EQ(keyCodeFromSdl(k.sym, SDL_SCANCODE_UNKNOWN), k.code) << SDL_GetKeyName(k.sym);
}

TEST(KeyMap, LettersAndDigits) {
    // Letters map to their lower-case ASCII codes, 97 + i; for example, SDLK_a + 4 gives 101.
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(keyCodeFromSdl(SDLK_a + i, SDL_SCANCODE_A + i), 97 + i);
    // Digits map to their ASCII codes, 48 + i, from the symbol alone.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(keyCodeFromSdl(SDLK_0 + i, SDL_SCANCODE_UNKNOWN), 48 + i);
    // The game's bindings.
    EXPECT_EQ(keyCodeFromSdl(SDLK_e, SDL_SCANCODE_E), 101);
    EXPECT_EQ(keyCodeFromSdl(SDLK_r, SDL_SCANCODE_R), 114);
    EXPECT_EQ(keyCodeFromSdl(SDLK_s, SDL_SCANCODE_S), 115);
}

// When the symbol is not a Latin letter or digit, the scancode's position decides, so the symbol
// on the A key gives 97.
TEST(KeyMap, NonLatinLayoutsFallBackToTheKeyPosition) {
    const SDL_Keycode cyrillicEf = 0x0444;
    EXPECT_EQ(keyCodeFromSdl(cyrillicEf, SDL_SCANCODE_A), 97);
    EXPECT_EQ(keyCodeFromSdl(0x00E9, SDL_SCANCODE_2), 50);  // é on the 2 key
    // The same fallback on the 0 key gives 48.
    EXPECT_EQ(keyCodeFromSdl(0x00E0, SDL_SCANCODE_0), 48);
    // A non-letter, non-digit position such as F1 gives 0 here, not the 112 that SDLK_F1 maps to
    // by symbol.
    EXPECT_EQ(keyCodeFromSdl(0x00E7, SDL_SCANCODE_F1), 0);
}

TEST(KeyMap, CharCodes) {
    // Either flag alone gives upper case and both together give lower case again, as the next
    // three lines show.
    EXPECT_EQ(charCodeFromSdl(SDLK_a, false, false), 'a');
    EXPECT_EQ(charCodeFromSdl(SDLK_a, true, false), 'A');
    EXPECT_EQ(charCodeFromSdl(SDLK_a, false, true), 'A');
    EXPECT_EQ(charCodeFromSdl(SDLK_a, true, true), 'a');
    EXPECT_EQ(charCodeFromSdl(SDLK_5, false, false), '5');
    EXPECT_EQ(charCodeFromSdl(SDLK_SPACE, false, false), ' ');
    // A keypad digit gives the same character as the main-row digit.
    EXPECT_EQ(charCodeFromSdl(SDLK_KP_7, false, false), '7');
    // Return gives 13 and non-printing keys give 0, even with a flag set.
    EXPECT_EQ(charCodeFromSdl(SDLK_RETURN, false, false), 13);
    EXPECT_EQ(charCodeFromSdl(SDLK_LEFT, false, false), 0);
    EXPECT_EQ(charCodeFromSdl(SDLK_LSHIFT, true, false), 0);
}
