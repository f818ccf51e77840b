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
#include "game/objects/MonsterNode.h"
#include "game/objects/TheMonster.h"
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

namespace monstertest {

using tessel::TSL;
using tessel::utils::Input;

struct Level : testsupport::GameLevel {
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
};

}  // namespace monstertest
