// Level files into the machines, gates and switches: each kind's attributes
// reach its constructor in order, and the switchable ones are registered.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/LevelLoader.h"
#include "game/TheWorld.h"
#include "game/objects/DoorHori.h"
#include "game/objects/LaserGate.h"
#include "game/objects/LaserGateHori.h"
#include "game/objects/MonsterNode.h"
#include "game/objects/MovingWall.h"
#include "game/objects/ResetSwitch.h"
#include "game/objects/StrobeSwitch.h"
#include "game/objects/SwitchTargets.h"
#include "game/objects/TheDoor.h"
#include "game/objects/TheKey.h"
#include "game/objects/TheSwitch.h"
#include "tessel/debug/Console.h"
#include "loader_fixtures.h"
#include "tessel/TSL.h"
#include "tessel/utils/Input.h"

using loadertest::bytesOf;
using loadertest::linkedInAddOrder;
using tessel::EntityPtr;
using tessel::TSL;

namespace {

// Every load adds the strobe display first and the strobe effect last. load cuts off exactly those
// two, so the slice expects both to be present and leaves only the nodes' own entities.
struct MachineLoader : loadertest::LevelStatics {
    // The entities a level text makes, less the strobe display and effect.
    std::vector<EntityPtr> load(const std::string& entities) {
        auto all = loadEntities(entities);
        return std::vector<EntityPtr>(all.begin() + 1, all.end() - 1);
    }

};

TEST_F(MachineLoader, MovingWallTakesItsAttributesInOrder) {
    // 65, 95 snaps to the tile corner 60, 90. With dirX 1 the wall starts at the far end of its X
    // range: 60 plus rangeX 3 tiles of 30.
    auto all = load(R"(<movingWall x="65" y="95" rangeX="3" speedX="1.5" rangeY="2" speedY="0.5"
                         dirX="1" dirY="0" strobe="2" layer="6" switchID="7"/>
                       <movingWall x="0" y="0" switchID="-1"/>)");
    ASSERT_EQ(all.size(), 2u);
    auto w = std::dynamic_pointer_cast<MovingWall>(all[0]);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->initPosX, 60);
    EXPECT_EQ(w->initPosY, 90);
    EXPECT_EQ(w->moveRangeX, 3);
    EXPECT_EQ(w->moveSpeedX, 1.5);
    EXPECT_EQ(w->moveRangeY, 2);
    EXPECT_EQ(w->moveSpeedY, 0.5);
    EXPECT_EQ(w->x, 60 + 90);  // dirX 1: the far end
    EXPECT_EQ(w->y, 90);
    EXPECT_EQ(w->strobeMode, 2);
    EXPECT_EQ(w->getLayer(), 6);
    EXPECT_EQ(TheWorld::switchArray.get(7), w);
    // Length 8 is id 7 plus one. The second wall, with id -1, takes no slot.
    EXPECT_EQ(TheWorld::switchArray.length(), 8);
    // Absent speeds read as no number: the block stands still.
    auto bare = std::dynamic_pointer_cast<MovingWall>(all[1]);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->moveSpeedX, 0);
    EXPECT_EQ(bare->moveSpeedY, 0);
}

TEST_F(MachineLoader, KeyAndDoorsTakeTheirAttributesAndDoorsAreRegistered) {
    // The file lists DoorHori, theDoor, theKey, but the add order follows the kind table: key,
    // door, horizontal door. The key's 35, 61 snaps to 30, 60.
    auto all = load(R"(<DoorHori x="90" y="30" layer="3" switchID="2"/>
                       <theDoor x="60" y="30" layer="4" switchID="2"/>
                       <theKey x="35" y="61" layer="5"/>)");
    std::vector<std::string> classes;
    for (const auto& e : all) classes.push_back(e->className());
    EXPECT_EQ(classes, (std::vector<std::string>{"TheKey", "TheDoor", "DoorHori"}));
    ASSERT_EQ(all.size(), 3u);
    // Expected places in add order, one per entity at the same index.
    const struct {
        double x, y;
        int layer;
    } places[] = {{30, 60, 5}, {60, 30, 4}, {90, 30, 3}};
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(classes[i]);
        EXPECT_EQ(all[i]->x, places[i].x);
        EXPECT_EQ(all[i]->y, places[i].y);
        EXPECT_EQ(all[i]->getLayer(), places[i].layer);
    }
    // The later kind replaces the earlier one under the same id.
    EXPECT_EQ(TheWorld::switchArray.get(2), all[2]);
}

TEST_F(MachineLoader, LaserGatesTakeTheirStrobeModeAndAreRegistered) {
    // laserGate precedes laserGateHori in the kind table, so the vertical gate is all[0] although
    // the file lists it second. Each gate is registered under its own id.
    auto all = load(R"(<laserGateHori x="60" y="30" strobe="2" layer="3" switchID="1"/>
                       <laserGate x="30" y="30" strobe="1" layer="4" switchID="0"/>)");
    ASSERT_EQ(all.size(), 2u);
    auto v = std::dynamic_pointer_cast<LaserGate>(all[0]);
    auto h = std::dynamic_pointer_cast<LaserGateHori>(all[1]);
    ASSERT_TRUE(v && h);
    EXPECT_EQ(v->x, 30);
    EXPECT_EQ(v->strobeMode, 1);
    EXPECT_EQ(v->getLayer(), 4);
    EXPECT_EQ(h->x, 60);
    EXPECT_EQ(h->strobeMode, 2);
    EXPECT_EQ(h->getLayer(), 3);
    EXPECT_EQ(TheWorld::switchArray.get(0), v);
    EXPECT_EQ(TheWorld::switchArray.get(1), h);
}

TEST_F(MachineLoader, SwitchesTakeTheirAttributesInOrderAndActAfterTheirTargetsExist) {
    // File order puts the switches first; the kind order makes them last but
    // for monster nodes.
    auto all = load(R"(<theSwitch x="30" y="60" switchIDstart="1" switchIDend="2" layer="4"
                         defaultState="True"/>
                       <strobeSwitch x="60" y="0" switchIDstart="1" switchIDend="1" layer="5"
                         strobeOn="1" strobeOff="2" platformStrobeOn="3" platformStrobeOff="4"/>
                       <resetSwitch x="90" y="0" switchIDstart="0" switchIDend="3" layer="6"/>
                       <monsterNode x="0" y="0" switchID="2"/>
                       <movingWall x="0" y="90" rangeX="1" speedX="1" switchID="1"/>)");
    // The expected order comes from the kind table: wall, lever, reset switch, strobe switch,
    // monster node. So the wall already exists when the lever reads its targets. The switch
    // array's length of 3 comes only from the wall's id 1 and the node's id 2.
    std::vector<std::string> classes;
    for (const auto& e : all) classes.push_back(e->className());
    EXPECT_EQ(classes, (std::vector<std::string>{"MovingWall", "TheSwitch", "ResetSwitch",
                                                 "StrobeSwitch", "MonsterNode"}));
    auto wall = std::dynamic_pointer_cast<MovingWall>(all[0]);
    auto lever = std::dynamic_pointer_cast<TheSwitch>(all[1]);
    auto reset = std::dynamic_pointer_cast<ResetSwitch>(all[2]);
    auto strobe = std::dynamic_pointer_cast<StrobeSwitch>(all[3]);
    ASSERT_TRUE(wall && lever && reset && strobe);

    EXPECT_EQ(lever->x, 30);
    EXPECT_EQ(lever->y, 60);
    EXPECT_EQ(lever->switchIDstart, 1);
    EXPECT_EQ(lever->switchIDend, 2);
    EXPECT_EQ(lever->getLayer(), 4);
    // On at load: the wall was toggled; the node, not yet registered, was reported.
    EXPECT_TRUE(lever->defaultState);
    // The lever's defaultState True toggles its targets 1 to 2 at load. The wall under id 1 is
    // switched off. Id 2 belongs to the monster node, which is added later and so is not yet
    // registered.
    EXPECT_FALSE(wall->objState);
    const auto& log = TSL::getConsole()->LOG;
    // Exactly one log line equal to kUnusedId is expected, the one for the unregistered id 2.
    EXPECT_EQ(std::count(log.begin(), log.end(), switchtargets::kUnusedId), 1);

    EXPECT_EQ(reset->switchIDstart, 0);
    EXPECT_EQ(reset->switchIDend, 3);
    EXPECT_EQ(reset->getLayer(), 6);
    EXPECT_EQ(strobe->x, 60);
    EXPECT_EQ(strobe->strobeOn, 1);
    EXPECT_EQ(strobe->strobeOff, 2);
    EXPECT_EQ(strobe->platformStrobeOn, 3);
    EXPECT_EQ(strobe->platformStrobeOff, 4);
    EXPECT_EQ(strobe->getLayer(), 5);
    // Switches carry no id of their own.
    EXPECT_EQ(TheWorld::switchArray.length(), 3);
}

}  // namespace
