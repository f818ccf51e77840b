#pragma once
// A tiny level for the player's tests: a plain world, solid blocks of any
// collision type, scripted keys and a step that runs the world the way the
// frame loop does (entity updates, list changes, then the end of the input
// step). The strobe pulse is set by hand where a test needs one.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/DevConsole.h"
#include "game/objects/ThePlayer.h"
#include "game/TheWorld.h"
#include "support/GameLevel.h"
#include "platform/Events.h"
#include "platform/Lib.h"
#include "tessel/Entity.h"
#include "tessel/TSL.h"
#include "tessel/World.h"
#include "tessel/debug/Console.h"
#include "tessel/utils/Input.h"

namespace playertest {

using tessel::TSL;
using tessel::utils::Input;

struct PlayerLevel : testsupport::GameLevel {
    std::shared_ptr<ThePlayer> addPlayer(int cellX, int cellY, int mode = 0,
                                         const std::string& mirror = "false") {
        auto p = std::make_shared<ThePlayer>(cellX, cellY, mode, 10, 5, 6, 10, 14, mirror);
        world->add(p);
        if (mirror == "True") TheWorld::playerMirror = p;
        else TheWorld::player = p;
        return p;
    }
};

// The console's debug flag can only be set on an enabled console, which
// nothing in the game enables; this one answers true.
struct DebugConsole : tessel::debug::Console {
    bool getDebug() const override { return true; }
};

// Key codes the player reads.
enum Keys {
    kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kA = 97, kD = 100, kS = 115, kW = 119,
    kSpace = 32, kE = 101, kR = 114, kEscape = 27, kAlt = 18, kTab = 9, kF5 = 116,
    kDigit1 = 49,
};

}  // namespace playertest
