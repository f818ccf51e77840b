#pragma once
// A developer command line inside a level: PAGE_DOWN opens it, typed keys
// build a line shown with a cursor mark in the console log, and ENTER runs
// one of "loadlevel", "playerstrobemode", "playermoveto" or "help" with the
// number after the first space. The level loader adds one only while the
// engine console is in debug mode.
//
// The state is static: every instance shares it and the player reads
// consoleOn to ignore its own keys while the line is open.

#include <optional>
#include <string>

#include "tessel/Entity.h"

class DevConsole : public tessel::Entity {
public:
    TESSEL_REFLECT()

    // Resets the shared state.
    DevConsole();

    void update() override;

    // The commands act on the player of the console's own level; with no such
    // player they do nothing.
    virtual void movePlayer();
    virtual void changePlayerStrobe();
    virtual void loadLevel();
    // Runs the typed line and closes the console.
    virtual void parseInput();

    // Cursor position in inputText, 0 to its length.
    static int cursorPos;
    // Position of the first space in inputText; 0 while none has been found.
    static int commandlength;
    static bool consoleOn;
    static std::string inputText;
    // inputText with "|" at the cursor.
    static std::string drawString;

    // The integer a command reads from its argument text: "0x"/"0X" starts
    // hexadecimal (0 when no hex digit follows), otherwise an optional sign and
    // leading decimal digits with anything after them ignored. No digits: no
    // number.
    static std::optional<int> parseInt(const std::string& text);

private:
    // The text after the command's space.
    static std::string argumentText();
    // Closes the console and clears the line.
    static void closeAndClear();
};
