#include "tessel/utils/Key.h"

namespace tessel::utils {

namespace {

// The character with that code, UTF-8 encoded. Codes that name no character
// (negative, surrogate halves, beyond the last code point) give an empty name
// rather than a broken byte sequence.
std::string characterOf(int code) {
    std::string s;
    if (code < 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return s;
    auto u = static_cast<unsigned>(code);
    if (u < 0x80) {
        s += static_cast<char>(u);
    } else if (u < 0x800) {
        s += static_cast<char>(0xC0 | (u >> 6));
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        s += static_cast<char>(0xE0 | (u >> 12));
        s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (u >> 18));
        s += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    }
    return s;
}

}  // namespace

std::string Key::nameOfKey(int code) {
    // The letter range is tested first on purpose: it shadows the low function
    // keys and numpad digits that share its codes.
    if (code >= A && code <= Z) return characterOf(code);
    if (code >= F1 && code <= F15) return "F" + std::to_string(code - 111);
    if (code >= NUMPAD_0 && code <= NUMPAD_9) return "NUMPAD " + std::to_string(code - 96);

    switch (code) {
        case BACKSPACE: return "BACKSPACE";
        case TAB: return "TAB";
        case ENTER: return "ENTER";
        case SHIFT: return "SHIFT";
        case CONTROL: return "CONTROL";
        case ALT: return "ALT";
        case CAPS_LOCK: return "CAPS LOCK";
        case ESCAPE: return "ESCAPE";
        case SPACE: return "SPACE";
        case PAGE_UP: return "PAGE UP";
        case PAGE_DOWN: return "PAGE DOWN";
        case END: return "END";
        case HOME: return "HOME";
        case LEFT: return "LEFT";
        case UP: return "UP";
        case RIGHT: return "RIGHT";
        case DOWN: return "DOWN";
        case INSERT: return "INSERT";
        case DELETE: return "DELETE";
        default: return characterOf(code);
    }
}

}  // namespace tessel::utils
