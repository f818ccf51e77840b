#include "game/DevConsole.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "game/LevelLoader.h"
#include "game/objects/ThePlayer.h"
#include "game/TheWorld.h"
#include "tessel/TSL.h"
#include "tessel/World.h"
#include "tessel/utils/Input.h"
#include "tessel/utils/Key.h"

using tessel::TSL;
using tessel::utils::Input;
using tessel::utils::Key;

int DevConsole::cursorPos = 0;
int DevConsole::commandlength = 0;
bool DevConsole::consoleOn = false;
std::string DevConsole::inputText;
std::string DevConsole::drawString = "|";

namespace {

void logLine(const std::string& text) { TSL::log(std::string_view(text)); }

// The statics are public, so a position may have been set past the line.
size_t clampedPos(int pos, const std::string& text) {
    if (pos <= 0) return 0;
    return std::min(static_cast<size_t>(pos), text.size());
}

// The player the commands act on: the level's own. A level without a player
// node leaves TheWorld::player empty or naming an earlier level's player,
// which is not in this console's world.
std::shared_ptr<ThePlayer> levelPlayer(const DevConsole& console) {
    const auto& p = TheWorld::player;
    if (!p || !p->getWorld() || p->getWorld() != console.getWorld()) return nullptr;
    return p;
}

}  // namespace

TESSEL_DEFINE_CLASS(DevConsole, "DevConsole", tessel::Entity) {
    using tessel::reflect::plainMethod;
    plainMethod(info, "movePlayer", &DevConsole::movePlayer);
    plainMethod(info, "changePlayerStrobe", &DevConsole::changePlayerStrobe);
    plainMethod(info, "loadLevel", &DevConsole::loadLevel);
    plainMethod(info, "parseInput", &DevConsole::parseInput);
}

DevConsole::DevConsole() {
    closeAndClear();
    drawString = "|";
}

std::optional<int> DevConsole::parseInt(const std::string& text) {
    // The loader's reading, except that the console takes no white space
    // before the number: "playermoveto  3" names no checkpoint.
    if (!text.empty() && std::isspace(static_cast<unsigned char>(text[0]))) return std::nullopt;
    return LevelLoader::parseInt(text);
}

std::string DevConsole::argumentText() {
    const size_t from = static_cast<size_t>(std::max(commandlength, 0)) + 1;
    return from <= inputText.size() ? inputText.substr(from) : std::string();
}

void DevConsole::closeAndClear() {
    cursorPos = 0;
    consoleOn = false;
    inputText.clear();
    commandlength = 0;
}

void DevConsole::update() {
    if (Input::released(Key::PAGE_DOWN)) {
        consoleOn = !consoleOn;
        inputText.clear();
        cursorPos = 0;
        commandlength = 0;
        logLine("");
    }
    if (!consoleOn) return;

    if (Input::released(Key::LEFT) && cursorPos > 0 && !inputText.empty()) cursorPos -= 1;
    if (Input::released(Key::RIGHT) && cursorPos < static_cast<int>(inputText.size())) cursorPos += 1;

    // Only the most recently pressed key types, and only when it goes up: of
    // keys pressed in overlap, the earlier ones are lost.
    if (Input::released(Input::lastKey)) {
        const int code = Input::lastKey;
        const size_t at = clampedPos(cursorPos, inputText);
        switch (code) {
            case Key::SPACE:
                inputText.insert(at, " ");
                cursorPos = static_cast<int>(at) + 1;
                break;
            case Key::BACKSPACE:
                if (at > 0) {
                    inputText.erase(at - 1, 1);
                    cursorPos = static_cast<int>(at) - 1;
                }
                break;
            case Key::DELETE:
                if (at < inputText.size()) inputText.erase(at, 1);
                break;
            case Key::ENTER:
                parseInput();
                return;
            case Key::PAGE_DOWN:
            case Key::LEFT:
            case Key::RIGHT:
                break;
            default:
                inputText.insert(at, Key::nameOfKey(code));
                // One position, even for a longer key name.
                cursorPos = static_cast<int>(at) + 1;
                break;
        }
    }

    const size_t at = clampedPos(cursorPos, inputText);
    drawString = inputText.substr(0, at) + "|" + inputText.substr(at);
    logLine(drawString);
}

void DevConsole::parseInput() {
    // A space at position 0 leaves commandlength at 0, so a later one is taken.
    for (size_t i = 0; i < inputText.size(); ++i)
        if (inputText[i] == ' ' && commandlength == 0) commandlength = static_cast<int>(i);
    cursorPos = 0;
    consoleOn = false;

    const std::string command = inputText.substr(0, clampedPos(commandlength, inputText));
    if (command == "loadlevel") loadLevel();
    else if (command == "playerstrobemode") changePlayerStrobe();
    else if (command == "playermoveto") movePlayer();
    else if (command == "help") logLine("Help text is WIP.");
    else logLine("Unrecognized Command!");

    inputText.clear();
    commandlength = 0;
}

void DevConsole::loadLevel() {
    const int id = parseInt(argumentText()).value_or(0);
    TSL::setWorld(std::make_shared<TheWorld>(id));
    logLine("");
    closeAndClear();
}

void DevConsole::changePlayerStrobe() {
    const std::optional<int> mode = parseInt(argumentText());
    if (mode && *mode >= 3) {
        logLine("Invalid strobe mode value!");
        return;
    }
    auto p = levelPlayer(*this);
    if (!p) return;
    p->strobeMode = mode.value_or(0);
    // The stored mode is left alone: the next death restores it. A negative
    // mode has no picture and keeps the current one.
    p->rebuildSprite(false);
    closeAndClear();
}

void DevConsole::movePlayer() {
    const std::optional<int> number = parseInt(argumentText());
    if (number && *number >= TheWorld::checkpointArray.length()) {
        logLine("Invalid checkpoint value!");
        return;
    }
    auto p = levelPlayer(*this);
    if (!p) return;
    p->currentCheckpoint = number.value_or(0);
    p->killPlayer();
    closeAndClear();
}
