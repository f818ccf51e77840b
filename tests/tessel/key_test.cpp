#include <gtest/gtest.h>

#include <string>

#include "tessel/utils/Key.h"

using tessel::utils::Key;

namespace {

struct NameCase {
    int code;
    const char* name;
};

TEST(KeyTest, NameOfKeyTable) {
    const std::string numpadZero = std::string("NUMPAD ") + "0";
    const NameCase cases[] = {
        // The letter range wins over the function keys and numpad digits that share it.
        {97, "a"},   {101, "e"},  {122, "z"},   {112, "p"},   {105, "i"}, {106, "j"},
        {111, "o"},  {123, "F12"}, {124, "F13"}, {126, "F15"},
        {8, "BACKSPACE"}, {9, "TAB"}, {13, "ENTER"}, {16, "SHIFT"}, {17, "CONTROL"},
        {18, "ALT"}, {20, "CAPS LOCK"}, {27, "ESCAPE"}, {32, "SPACE"}, {33, "PAGE UP"},
        {34, "PAGE DOWN"}, {35, "END"}, {36, "HOME"}, {37, "LEFT"}, {38, "UP"},
        {39, "RIGHT"}, {40, "DOWN"}, {45, "INSERT"}, {46, "DELETE"},
        // Everything else is the character with that code.
        {48, "0"}, {49, "1"}, {57, "9"}, {65, "A"}, {90, "Z"}, {15, "\x0f"}, {127, "\x7f"},
    };
    for (const auto& c : cases) EXPECT_EQ(Key::nameOfKey(c.code), c.name) << "code " << c.code;
    EXPECT_EQ(Key::nameOfKey(96), numpadZero);
}

TEST(KeyTest, CodesBeyondAsciiAreWholeCharacters) {
    EXPECT_EQ(Key::nameOfKey(219), "\xC3\x9B");       // U+00DB
    EXPECT_EQ(Key::nameOfKey(0x20AC), "\xE2\x82\xAC");  // the euro sign
    // Codes that name no character give an empty name, not stray bytes.
    EXPECT_EQ(Key::nameOfKey(-1), "");
    EXPECT_EQ(Key::nameOfKey(0xD800), "");
    EXPECT_EQ(Key::nameOfKey(0x110000), "");
}

TEST(KeyTest, SharedCodes) {
    EXPECT_EQ(Key::ANY, -1);
    EXPECT_EQ(Key::A, 97);
    EXPECT_EQ(Key::E, 101);
    EXPECT_EQ(Key::R, 114);
    EXPECT_EQ(Key::Z, 122);
    EXPECT_EQ(Key::F1, Key::P);
    EXPECT_EQ(Key::F5, 116);
    EXPECT_EQ(Key::F11, Key::Z);
    EXPECT_EQ(Key::F15, 126);
    EXPECT_EQ(Key::NUMPAD_1, Key::A);
    EXPECT_EQ(Key::NUMPAD_9, Key::I);
    EXPECT_EQ(Key::NUMPAD_MULTIPLY, Key::J);
    EXPECT_EQ(Key::NUMPAD_DIVIDE, Key::O);
    EXPECT_EQ(Key::DIGIT_1, 49);
    EXPECT_EQ(Key::CAPS_LOCK, 20);
    EXPECT_EQ(Key::LEFT_SQUARE_BRACKET, 219);
    EXPECT_EQ(Key::RIGHT_SQUARE_BRACKET, 221);
}

}  // namespace
