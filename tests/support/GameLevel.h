#pragma once
// A bare level for the game's object tests: a plain world, the game's
// pictures, a fresh console log, the level statics as a new level sets them,
// typed boxes standing in for solids, scripted keys, and a step that runs the
// world the way the frame loop does (entity updates, the bodies pushes left
// inside blocks, list changes, then the end of the input step). The strobe pulse is set by hand where a test needs one.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/Assets.h"
#include "game/DevConsole.h"
#include "game/TheWorld.h"
#include "game/objects/DoorHori.h"
#include "game/objects/PushedBody.h"
#include "game/objects/TheDoor.h"
#include "game/objects/TheMonster.h"
#include "game/objects/TheWall.h"
#include "platform/Events.h"
#include "platform/Lib.h"
#include "tessel/Entity.h"
#include "tessel/TSL.h"
#include "tessel/World.h"
#include "tessel/debug/Console.h"
#include "tessel/utils/Input.h"

namespace testsupport {

// Whether a body overlaps one of the level's wall tiles (touching one is not
// being inside it; gates and doors of type "wall" do not count).
inline bool insideAWallTile(tessel::Entity& body) {
    std::vector<tessel::EntityPtr> hits;
    body.collideInto("wall", body.x, body.y, hits);
    return std::any_of(hits.begin(), hits.end(),
                       [](const tessel::EntityPtr& h) { return dynamic_cast<TheWall*>(h.get()) != nullptr; });
}

// What a body overlaps that is solid to it by the rule it walks by (a
// monster passes through monster guns), or null. Doors, which let a body
// out, and `except` (the block pushing it, say) do not count.
inline tessel::Entity* insideSomethingSolid(tessel::Entity& body, const tessel::Entity* except = nullptr) {
    static const tessel::Types playerSolids{"wall", "MovingWall", "monsterGun", "ProjectileGun"};
    static const tessel::Types monsterSolids{"wall", "MovingWall", "ProjectileGun"};
    std::vector<tessel::EntityPtr> hits;
    body.collideTypesInto(dynamic_cast<TheMonster*>(&body) ? monsterSolids : playerSolids, body.x, body.y, hits);
    for (const auto& h : hits)
        if (h.get() != except && !dynamic_cast<TheDoor*>(h.get()) && !dynamic_cast<DoorHori*>(h.get()))
            return h.get();
    return nullptr;
}

struct GameLevel : ::testing::Test {
    std::shared_ptr<tessel::World> world;

    GameLevel() {
        using tessel::TSL;
        platform::Lib::reset();
        TSL::resetAll();
        tessel::utils::Input::resetAll();
        TheWorld::resetStatics();
        // What a new level sets before its objects are made.
        TheWorld::tileRes = 30;
        TheWorld::timeRate = 1.0;
        TheWorld::strobeState = true;
        TheWorld::strobeMode = false;
        TheWorld::strobeInterval = 5;
        DevConsole::consoleOn = false;
        TSL::bitmapSource = [](const std::string& id) { return Assets::getBitmapData(id); };
        TSL::assignedFrameRate = 60;
        // The frame loop makes the console in its first step; lines logged
        // before that would be dropped.
        TSL::getConsole();
        world = std::make_shared<tessel::World>();
    }

    ~GameLevel() override {
        TheWorld::resetStatics();
        tessel::utils::Input::resetAll();
        tessel::TSL::resetAll();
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

    // A row of walls with its top edge at pixel `top`, from x0 for `count` blocks.
    void floorAt(double top, double x0 = -300, int count = 60) {
        for (int i = 0; i < count; ++i) block(x0 + 30.0 * i, top);
    }

    // Queues `e` and links it, as the end of the step that made it does.
    template <class T>
    std::shared_ptr<T> place(std::shared_ptr<T> e) {
        world->add(e);
        world->updateLists();
        return e;
    }

    // The queued additions take effect, as at the end of the step that made them.
    void settle() { world->updateLists(); }

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            world->update();
            pushed::finishStep(*world);
            world->updateLists();
            tessel::utils::Input::update();
        }
    }

    static void keyDown(int code) {
        platform::KeyboardEvent e(platform::KeyboardEvent::KEY_DOWN);
        e.keyCode = code;
        tessel::utils::Input::onKeyDown(e);
    }
    static void keyUp(int code) {
        platform::KeyboardEvent e(platform::KeyboardEvent::KEY_UP);
        e.keyCode = code;
        tessel::utils::Input::onKeyUp(e);
    }
    // Down and up again before the next step: seen as pressed and released.
    static void tap(int code) {
        keyDown(code);
        keyUp(code);
    }

    static const tessel::debug::LogLines& logLines() {
        return tessel::TSL::getConsole()->LOG;
    }
    static size_t countLog(const std::string& line) {
        const auto& log = logLines();
        return static_cast<size_t>(std::count(log.begin(), log.end(), line));
    }
};

}  // namespace testsupport
