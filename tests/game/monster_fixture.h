#pragma once
// A bare level for the monster and developer-console tests: a plain world,
// typed boxes standing in for solids, scripted keys and a step that runs the
// world the way the frame loop does (entity updates, list changes, then the
// end of the input step). The strobe pulse is set by hand where a test needs
// one.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/Assets.h"
#include "game/DevConsole.h"
#include "game/MonsterNode.h"
#include "game/TheMonster.h"
#include "game/ThePlayer.h"
#include "game/TheWorld.h"
#include "platform/Events.h"
#include "platform/Lib.h"
#include "tessel/Entity.h"
#include "tessel/TSL.h"
#include "tessel/World.h"
#include "tessel/debug/Console.h"
#include "tessel/utils/Input.h"

namespace monstertest {

using tessel::TSL;
using tessel::utils::Input;

struct Level : ::testing::Test {
    std::shared_ptr<tessel::World> world;

    Level() {
        platform::Lib::reset();
        TSL::resetAll();
        Input::resetAll();
        TheWorld::resetStatics();
        // What a new level sets before its objects are made.
        TheWorld::tileRes = 30;
        TheWorld::timeRate = 1.0;
        TheWorld::strobeState = true;
        TheWorld::strobeMode = false;
        TheWorld::strobeInterval = 5;
        DevConsole::consoleOn = false;
        TSL::bitmapSource = [](const std::string& id) { return Assets::getBitmapData(id); };
        // The frame loop makes the console in its first step; lines logged
        // before that would be dropped.
        TSL::getConsole();
        world = std::make_shared<tessel::World>();
    }

    ~Level() override {
        TheWorld::resetStatics();
        Input::resetAll();
        TSL::resetAll();
        platform::Lib::reset();
    }

    // A box of the given collision type at pixel (x, y); "wall" stands in for
    // the level's solid blocks.
    std::shared_ptr<tessel::Entity> block(double x, double y, const std::string& type = "wall",
                                          int w = 30, int h = 30) {
        auto e = std::make_shared<tessel::Entity>(x, y);
        e->width = w;
        e->height = h;
        e->setType(type);
        world->add(e);
        return e;
    }

    // A row of walls with its top edge at pixel `top`.
    void floorAt(double top, double x0 = -300, int count = 40) {
        for (int i = 0; i < count; ++i) block(x0 + 30.0 * i, top);
    }

    std::shared_ptr<TheMonster> addMonster(double cellX, double cellY, int mode = 0, int initDir = 1,
                                           double speed = 1, int layer = 10) {
        auto m = std::make_shared<TheMonster>(cellX, cellY, mode, layer, initDir, speed);
        world->add(m);
        return m;
    }

    std::shared_ptr<MonsterNode> addNode(int cellX, int cellY) {
        auto n = std::make_shared<MonsterNode>(cellX, cellY);
        world->add(n);
        return n;
    }

    // A player that takes no steps of its own, so only what others do to it
    // shows; it still collides.
    std::shared_ptr<ThePlayer> addIdlePlayer(int cellX, int cellY, int mode = 0) {
        auto p = std::make_shared<ThePlayer>(cellX, cellY, mode, 10);
        p->active = false;
        world->add(p);
        TheWorld::player = p;
        return p;
    }

    // The queued additions take effect, as at the end of the step that made them.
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

    static const std::vector<std::string>& logLines() { return TSL::getConsole()->LOG; }
    static size_t countLog(const std::string& line) {
        const auto& log = logLines();
        return static_cast<size_t>(std::count(log.begin(), log.end(), line));
    }
};

}  // namespace monstertest
