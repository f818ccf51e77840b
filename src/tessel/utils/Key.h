/*
 * Compile-time key codes with nameOfKey to turn a code into a display name; nothing here holds
 * state. Because nameOfKey tests the letter range first, a code shared between a letter and
 * another key is always named as the letter.
 */
#pragma once
// Key codes as the platform's key events deliver them. Letters carry their
// lower-case character codes, so several constants share a number (F1..F11
// with P..Z, NUMPAD_1..NUMPAD_9 with A..I); a code cannot tell those apart.

#include <string>

namespace tessel::utils {

class Key {
public:
    Key() = delete;

    // Matches any key in Input::check, pressed and released.
    static constexpr int ANY = -1;

    static constexpr int LEFT = 37;
    static constexpr int UP = 38;
    static constexpr int RIGHT = 39;
    static constexpr int DOWN = 40;

    static constexpr int ENTER = 13;
    // nameOfKey has no case for this code, so its name is the one-byte character with code 15.
    static constexpr int COMMAND = 15;
    static constexpr int CONTROL = 17;
    static constexpr int SPACE = 32;
    static constexpr int SHIFT = 16;
    static constexpr int ALT = 18;
    static constexpr int BACKSPACE = 8;
    static constexpr int CAPS_LOCK = 20;
    static constexpr int DELETE = 46;
    static constexpr int END = 35;
    static constexpr int ESCAPE = 27;
    static constexpr int HOME = 36;
    static constexpr int INSERT = 45;
    static constexpr int TAB = 9;
    static constexpr int PAGE_DOWN = 34;
    static constexpr int PAGE_UP = 33;
    // nameOfKey names these through the UTF-8 encoder as two-byte characters. 221 is the largest
    // constant here and stays under the 256 slots that Input reserves.
    static constexpr int LEFT_SQUARE_BRACKET = 219;
    static constexpr int RIGHT_SQUARE_BRACKET = 221;

    // These are the lower-case character codes, so nameOfKey(A) is "a". They lie outside the 65 to
    // 90 range that Input appends to keyString.
    static constexpr int A = 97;
    static constexpr int B = 98;
    static constexpr int C = 99;
    static constexpr int D = 100;
    static constexpr int E = 101;
    static constexpr int F = 102;
    static constexpr int G = 103;
    static constexpr int H = 104;
    static constexpr int I = 105;
    static constexpr int J = 106;
    static constexpr int K = 107;
    static constexpr int L = 108;
    static constexpr int M = 109;
    static constexpr int N = 110;
    static constexpr int O = 111;
    static constexpr int P = 112;
    static constexpr int Q = 113;
    static constexpr int R = 114;
    static constexpr int S = 115;
    static constexpr int T = 116;
    static constexpr int U = 117;
    static constexpr int V = 118;
    static constexpr int W = 119;
    static constexpr int X = 120;
    static constexpr int Y = 121;
    static constexpr int Z = 122;

    // Only F12 to F15 reach nameOfKey's function-key branch, for example 123 − 111 gives "F12". F1
    // to F11 are named as the letters p to z.
    static constexpr int F1 = 112;
    static constexpr int F2 = 113;
    static constexpr int F3 = 114;
    static constexpr int F4 = 115;
    static constexpr int F5 = 116;
    static constexpr int F6 = 117;
    static constexpr int F7 = 118;
    static constexpr int F8 = 119;
    static constexpr int F9 = 120;
    static constexpr int F10 = 121;
    static constexpr int F11 = 122;
    static constexpr int F12 = 123;
    static constexpr int F13 = 124;
    static constexpr int F14 = 125;
    static constexpr int F15 = 126;

    // nameOfKey names these "0" to "9", and Input types them into keyString.
    static constexpr int DIGIT_0 = 48;
    static constexpr int DIGIT_1 = 49;
    static constexpr int DIGIT_2 = 50;
    static constexpr int DIGIT_3 = 51;
    static constexpr int DIGIT_4 = 52;
    static constexpr int DIGIT_5 = 53;
    static constexpr int DIGIT_6 = 54;
    static constexpr int DIGIT_7 = 55;
    static constexpr int DIGIT_8 = 56;
    static constexpr int DIGIT_9 = 57;

    // Only NUMPAD_0 reaches the "NUMPAD " branch, giving "NUMPAD 0"; the codes 97 to 105 are named
    // as the letters a to i.
    static constexpr int NUMPAD_0 = 96;
    static constexpr int NUMPAD_1 = 97;
    static constexpr int NUMPAD_2 = 98;
    static constexpr int NUMPAD_3 = 99;
    static constexpr int NUMPAD_4 = 100;
    static constexpr int NUMPAD_5 = 101;
    static constexpr int NUMPAD_6 = 102;
    static constexpr int NUMPAD_7 = 103;
    static constexpr int NUMPAD_8 = 104;
    static constexpr int NUMPAD_9 = 105;
    // These share codes with J to O, so nameOfKey names NUMPAD_ADD (107) as "k".
    static constexpr int NUMPAD_ADD = 107;
    static constexpr int NUMPAD_DECIMAL = 110;
    static constexpr int NUMPAD_DIVIDE = 111;
    static constexpr int NUMPAD_ENTER = 108;
    static constexpr int NUMPAD_MULTIPLY = 106;
    static constexpr int NUMPAD_SUBTRACT = 109;

    // The display name of a key code ("a", "F12", "SPACE", "1").
    static std::string nameOfKey(int code);
};

}  // namespace tessel::utils
