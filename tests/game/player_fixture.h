#pragma once
// A tiny level for the player's tests: a plain world, solid blocks of any
// collision type, scripted keys and a step that runs the world the way the
// frame loop does (entity updates, list changes, then the end of the input
// step). The strobe pulse is set by hand where a test needs one.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/Assets.h"
#include "game/DevConsole.h"
#include "game/ThePlayer.h"
#include "game/TheWorld.h"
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

struct PlayerLevel : ::testing::Test {
    std::shared_ptr<tessel::World> world;

    PlayerLevel() {
        platform::Lib::reset();
        TSL::resetAll();
        Input::resetAll();
        TheWorld::resetStatics();
        // What a new level sets before its objects are built.
        TheWorld::tileRes = 30;
        TheWorld::timeRate = 1.0;
        TheWorld::strobeState = true;
        TheWorld::strobeMode = false;
        TheWorld::strobeInterval = 5;
        DevConsole::consoleOn = false;
        TSL::bitmapSource = [](const std::string& id) { return Assets::getBitmapData(id); };
        TSL::assignedFrameRate = 60;
        // The frame loop makes the console in its first step; logs before
        // that would be dropped.
        TSL::getConsole();
        world = std::make_shared<tessel::World>();
    }

    ~PlayerLevel() override {
        TheWorld::resetStatics();
        Input::resetAll();
        TSL::resetAll();
        platform::Lib::reset();
    }

    // A 30 × 30 solid (or any typed box) at pixel (x, y).
    std::shared_ptr<tessel::Entity> block(double x, double y, const std::string& type = "wall",
                                          int w = 30, int h = 30) {
        auto e = std::make_shared<tessel::Entity>(x, y);
        e->width = w;
        e->height = h;
        e->setType(type);
        world->add(e);
        return e;
    }

    // A row of walls whose top edge is at pixel `top`, from x0 for `count` blocks.
    void floorAt(double top, double x0 = -300, int count = 60) {
        for (int i = 0; i < count; ++i) block(x0 + 30.0 * i, top);
    }

    std::shared_ptr<ThePlayer> addPlayer(int cellX, int cellY, int mode = 0,
                                         const std::string& mirror = "false") {
        auto p = std::make_shared<ThePlayer>(cellX, cellY, mode, 10, 5, 6, 10, 14, mirror);
        world->add(p);
        if (mirror == "True") TheWorld::playerMirror = p;
        else TheWorld::player = p;
        return p;
    }

    // The additions take effect, as at the end of the step that made them.
    void settle() { world->updateLists(); }

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            world->update();
            world->updateLists();
            Input::update();
        }
    }

    static void keyDown(int code) {
        platform::KeyboardEvent e(platform::KeyboardEvent::KEY_DOWN);
        e.keyCode = code;
        Input::onKeyDown(e);
    }
    static void keyUp(int code) {
        platform::KeyboardEvent e(platform::KeyboardEvent::KEY_UP);
        e.keyCode = code;
        Input::onKeyUp(e);
    }
    // Down and up again before the next step: seen as pressed and released.
    static void tap(int code) {
        keyDown(code);
        keyUp(code);
    }

    static const std::vector<std::string>& logLines() { return TSL::getConsole()->LOG; }
};

// Key codes the player reads.
enum Keys {
    kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kA = 97, kD = 100, kS = 115, kW = 119,
    kSpace = 32, kE = 101, kR = 114, kEscape = 27, kAlt = 18, kTab = 9, kF5 = 116,
    kDigit1 = 49,
};

}  // namespace playertest
