// The loader's kinds for the trap and moving spikes and the guns: each node
// reaches its constructor with its attributes in order, in table order, and
// is registered under its switch id.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/TheWorld.h"
#include "game/objects/MovingMonsterGun.h"
#include "game/objects/MovingProjectileGun.h"
#include "game/objects/MovingSpike.h"
#include "game/objects/MovingWallGun.h"
#include "game/objects/ProjectileGun.h"
#include "game/objects/TrapSpike.h"
#include "game/objects/WallGun.h"
#include "loader_fixtures.h"
#include "tessel/TSL.h"
#include "tessel/utils/Input.h"

using loadertest::bytesOf;
using loadertest::linkedInAddOrder;
using tessel::EntityPtr;
using tessel::TSL;

namespace {

// Each test gets the engine and level statics reset by LevelStatics, and load hands back every
// entity of a one-tile level in add order. The strobe display comes first and the strobe effect
// last.
struct HazardLoader : loadertest::LevelStatics {
    std::vector<EntityPtr> load(const std::string& entities) { return loadEntities(entities); }

    // Returns the one entity of type T in the list, or null when there is none. A second match
    // fails the expectation, and the later match is the one returned.
    template <class T>
    std::shared_ptr<T> only(const std::vector<EntityPtr>& all) {
        std::shared_ptr<T> found;
        for (const auto& e : all) {
            if (auto t = std::dynamic_pointer_cast<T>(e)) {
                EXPECT_EQ(found, nullptr) << "two of " << e->className();
                found = t;
            }
        }
        return found;
    }

};

TEST_F(HazardLoader, KindsComeInTableOrderAndRegisterBySwitchId) {
    // The file lists trapSpike, wallGun, theSpike, projectileGun, movingSpike, trapSpike. The
    // expected list follows the kind table instead (movingSpike, projectileGun, theSpike, wallGun,
    // trapSpike), and the two trap spikes keep their file order between themselves.
    auto all = load(R"(
        <trapSpike x="0" y="0" switchID="5"/>
        <wallGun x="0" y="0" switchID="4"/>
        <theSpike x="0" y="0"/>
        <projectileGun x="0" y="0" switchID="3"/>
        <movingSpike x="0" y="0" switchID="2"/>
        <trapSpike x="0" y="0" switchID="-1"/>)");
    std::vector<std::string> classes;
    for (const auto& e : all) classes.push_back(e->className());
    EXPECT_EQ(classes, (std::vector<std::string>{"gui.StrobeHud", "MovingSpike", "ProjectileGun", "TheSpike",
                                                 "WallGun", "TrapSpike", "TrapSpike", "StrobeFX"}));
    // Indices count from the strobe display at 0: all[1] is the moving spike with id 2, all[2] the
    // projectile gun with id 3, all[4] the wall gun with id 4 and all[5] the first trap spike with
    // id 5.
    EXPECT_EQ(TheWorld::switchArray.get(2), all[1]);
    EXPECT_EQ(TheWorld::switchArray.get(3), all[2]);
    EXPECT_EQ(TheWorld::switchArray.get(4), all[4]);
    EXPECT_EQ(TheWorld::switchArray.get(5), all[5]);
    // The length is the highest id plus one, so ids 2 to 5 give 6. Slots 0 and 1 stay empty, and
    // the trap spike with id -1 adds nothing.
    EXPECT_EQ(TheWorld::switchArray.length(), 6);
}

TEST_F(HazardLoader, TrapSpikeTakesTimeOnAsItsTimeUp) {
    // Pixels snap down to whole 30-pixel tiles, so 65, 95 becomes 60, 90. timeOn feeds timeUp and
    // timeOff feeds timeDown.
    auto s = only<TrapSpike>(load(
        R"(<trapSpike x="65" y="95" spikeDir="2" timeOn="12" timeOff="34" strobe="1" layer="9"/>)"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->x, 60);
    EXPECT_EQ(s->y, 90);
    EXPECT_EQ(s->destX, 90);
    EXPECT_EQ(s->timeUp, 12);
    EXPECT_EQ(s->timeDown, 34);
    EXPECT_EQ(s->strobeMode, 1);
    EXPECT_EQ(s->getLayer(), 9);
}

TEST_F(HazardLoader, MovingSpikeAttributesInOrder) {
    // initPos keeps the snapped start 30, 60, while x begins at 90: the start plus rangeX 2 tiles
    // of 30, since dirX 1 puts the spike at the far end of its X range. spikeDir 3 is expected to
    // give an angle of 180.
    auto s = only<MovingSpike>(load(R"(<movingSpike x="30" y="60" rangeX="2" speedX="1.5" rangeY="3"
        speedY="0.5" dirX="1" dirY="0" strobe="2" spikeDir="3" layer="4"/>)"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->initPosX, 30);
    EXPECT_EQ(s->initPosY, 60);
    EXPECT_EQ(s->x, 90);
    EXPECT_EQ(s->y, 60);
    EXPECT_EQ(s->moveRangeX, 2);
    EXPECT_EQ(s->moveSpeedX, 1.5);
    EXPECT_EQ(s->moveRangeY, 3);
    EXPECT_EQ(s->moveSpeedY, 0.5);
    EXPECT_EQ(s->strobeMode, 2);
    EXPECT_DOUBLE_EQ(s->spikeAngle(), 180);
    EXPECT_EQ(s->getLayer(), 4);
}

TEST_F(HazardLoader, WallGunAttributesInOrder) {
    // spawnDir 1 becomes a move direction of 0 on X and 1 on Y. strobe sets the projectiles' mode,
    // while platformStrobe sets the gun's own strobeMode. isOff "True" leaves the gun off.
    auto g = only<WallGun>(load(R"(<wallGun x="150" y="120" spawnRate="45" spawnDir="1" rangeX="2"
        speedX="1.5" rangeY="3" speedY="2.5" strobe="1" platformStrobe="2" layer="6" initialTimer="7"
        isOff="True"/>)"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->initPosX, 150);
    EXPECT_EQ(g->initPosY, 120);
    EXPECT_EQ(g->spawnInterval, 45);
    EXPECT_EQ(g->moveDirX, 0);
    EXPECT_EQ(g->moveDirY, 1);
    EXPECT_EQ(g->moveRangeX, 2);
    EXPECT_EQ(g->moveSpeedX, 1.5);
    EXPECT_EQ(g->moveRangeY, 3);
    EXPECT_EQ(g->moveSpeedY, 2.5);
    EXPECT_EQ(g->projectileStrobeMode, 1);
    EXPECT_EQ(g->strobeMode, 2);
    EXPECT_EQ(g->getLayer(), 6);
    EXPECT_EQ(g->frameCounter, 7);
    EXPECT_FALSE(g->objState);
}

TEST_F(HazardLoader, ProjectileGunAttributesInOrder) {
    // endX and endY are tile offsets from the gun's tile: 60 / 30 + 4 gives destX 6 and 90 / 30 -
    // 2 gives destY 1. Here initialTimer 7 arrives as frameCounter -7, unlike the wall gun's 7.
    auto g = only<ProjectileGun>(load(R"(<projectileGun x="60" y="90" spawnRate="40" endX="4" endY="-2"
        speed="2.5" strobe="1" platformStrobe="3" layer="5" initialTimer="7"/>)"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->x, 60);
    EXPECT_EQ(g->y, 90);
    EXPECT_EQ(g->spawnInterval, 40);
    EXPECT_EQ(g->destX, 6);
    EXPECT_EQ(g->destY, 1);
    EXPECT_EQ(g->moveSpeed, 2.5);
    EXPECT_EQ(g->projectileStrobeMode, 1);
    EXPECT_EQ(g->strobeMode, 3);
    EXPECT_EQ(g->getLayer(), 5);
    EXPECT_EQ(g->frameCounter, -7);
    // "isOff" absent: on.
    EXPECT_TRUE(g->objState);
}

TEST_F(HazardLoader, MovingProjectileGunTakesItsLayerFromLayerNo) {
    // Both layer and layerNo are given so the test can show that layerNo wins. platformStrobe 3
    // lands in both platformStrobeMode and strobeMode. gunEndX -2 is expected as moveRangeX 2 and
    // gunSpeed as moveSpeedY. y is 90 plus gunEndY 3 tiles of 30, giving 180, while x stays 60.
    auto g = only<MovingProjectileGun>(load(R"(<movingProjectileGun x="60" y="90" spawnRate="40" endX="4"
        endY="-2" speed="2.5" strobe="1" platformStrobe="3" layer="2" layerNo="5" gunEndX="-2" gunEndY="3"
        gunSpeed="1.5" initialTimer="7" isOff="True"/>)"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getLayer(), 5);
    EXPECT_EQ(g->spawnInterval, 40);
    EXPECT_EQ(g->endX, 4);
    EXPECT_EQ(g->endY, -2);
    EXPECT_EQ(g->moveSpeed, 2.5);
    EXPECT_EQ(g->projectileStrobeMode, 1);
    EXPECT_EQ(g->platformStrobeMode, 3);
    EXPECT_EQ(g->strobeMode, 3);
    EXPECT_EQ(g->gunEndX, -2);
    EXPECT_EQ(g->gunEndY, 3);
    EXPECT_EQ(g->moveRangeX, 2);
    EXPECT_EQ(g->moveSpeedY, 1.5);
    EXPECT_EQ(g->x, 60);
    EXPECT_EQ(g->y, 180);
    EXPECT_EQ(g->frameCounter, 7);
    EXPECT_FALSE(g->objState);
    // Without "layerNo" the layer is 0, whatever "layer" says.
    auto h = only<MovingProjectileGun>(load(R"(<movingProjectileGun x="0" y="0" layer="4"/>)"));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->getLayer(), 0);
}

TEST_F(HazardLoader, MovingWallGunAttributesInOrder) {
    // The range and speed attributes go to the gun's gunMove fields here. gunSpeed 2 becomes
    // moveSpeedX, and x starts at 60 plus gunEndX 3 tiles, giving 150. isOff "False" leaves the
    // gun on.
    auto g = only<MovingWallGun>(load(R"(<movingWallGun x="60" y="90" spawnRate="45" spawnDir="1"
        rangeX="2" speedX="1.5" rangeY="3" speedY="2.5" strobe="1" platformStrobe="4" layer="6"
        gunEndX="3" gunEndY="0" gunSpeed="2" initialTimer="7" isOff="False"/>)"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->spawnInterval, 45);
    EXPECT_EQ(g->moveDirY, 1);
    EXPECT_EQ(g->gunMoveRangeX, 2);
    EXPECT_EQ(g->gunMoveSpeedX, 1.5);
    EXPECT_EQ(g->gunMoveRangeY, 3);
    EXPECT_EQ(g->gunMoveSpeedY, 2.5);
    EXPECT_EQ(g->projectileStrobeMode, 1);
    EXPECT_EQ(g->platformStrobeMode, 4);
    EXPECT_EQ(g->getLayer(), 6);
    EXPECT_EQ(g->gunEndX, 3);
    EXPECT_EQ(g->moveSpeedX, 2);
    EXPECT_EQ(g->x, 150);
    EXPECT_EQ(g->frameCounter, 7);
    EXPECT_TRUE(g->objState);
}

TEST_F(HazardLoader, MovingMonsterGunAttributesInOrder) {
    // spawnDir becomes startDir and monsterLimit becomes maxLimit. gunEndY -2 is expected as
    // moveRangeY 2, with y left at 90. initialTimer 7 arrives negated as -7, and the gun is
    // registered under switchID 9.
    auto g = only<MovingMonsterGun>(load(R"(<movingMonsterGun x="60" y="90" spawnRate="45" spawnDir="1"
        monsterSpeed="1.5" strobe="2" platformStrobe="1" layer="6" gunEndX="0" gunEndY="-2" gunSpeed="2"
        monsterLimit="3" initialTimer="7" isOff="True" switchID="9"/>)"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->spawnInterval, 45);
    EXPECT_EQ(g->startDir, 1);
    EXPECT_EQ(g->monsterSpeed, 1.5);
    EXPECT_EQ(g->projectileStrobeMode, 2);
    EXPECT_EQ(g->platformStrobeMode, 1);
    EXPECT_EQ(g->getLayer(), 6);
    EXPECT_EQ(g->moveRangeY, 2);
    EXPECT_EQ(g->moveSpeedY, 2);
    EXPECT_EQ(g->y, 90);
    EXPECT_EQ(g->maxLimit, 3);
    EXPECT_EQ(g->frameCounter, -7);
    EXPECT_FALSE(g->objState);
    EXPECT_EQ(g->getType(), "monsterGun");
    EXPECT_EQ(TheWorld::switchArray.get(9), g);
}

}  // namespace
