/*
 * Tests the three moving guns: a moving body like a moving wall that also spawns one-shot walls,
 * projectiles or monsters on a timer. The three factories build each gun at cell (5, 4). Only the
 * spawn rate, initial timer, platform mode, gun ends, body speed and off flag vary, and the
 * monster gun also takes a limit. The tests cover the timer against strobe modes and time rate,
 * the body's range and start point, its picture, and where each spawn appears. The monster tests
 * cover the level-wide monster count under limits and repeated kills, and guns that are removed or
 * switched off.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/objects/MovingMonsterGun.h"
#include "game/objects/MovingProjectileGun.h"
#include "game/objects/MovingWallGun.h"
#include "game/objects/OneShotWall.h"
#include "game/objects/MovingSpike.h"
#include "game/objects/Projectile.h"
#include "game/objects/TrapSpike.h"
#include "hazards_fixture.h"

namespace hazardstest {
namespace {

// Guns at cell (5, 4), pixel (150, 120).
std::shared_ptr<MovingWallGun> wallGun(int spawnRate, int initialTimer, int platformStrobe = 0, int gunEndX = 0,
                                       int gunEndY = 0, double gunSpeed = 0, const std::string& isOff = "False") {
    return std::make_shared<MovingWallGun>(5, 4, spawnRate, 0, 3, 2, 0, 0, 1, platformStrobe, 7, gunEndX, gunEndY,
                                           gunSpeed, initialTimer, isOff);
}

std::shared_ptr<MovingProjectileGun> shotGun(int spawnRate, int initialTimer, int platformStrobe = 0,
                                             int gunEndX = 0, int gunEndY = 0, double gunSpeed = 0,
                                             const std::string& isOff = "False") {
    return std::make_shared<MovingProjectileGun>(5, 4, spawnRate, 4, -1, 3, 1, platformStrobe, 7, gunEndX,
                                                 gunEndY, gunSpeed, initialTimer, isOff);
}

std::shared_ptr<MovingMonsterGun> monsterGun(int spawnRate, int initialTimer, int platformStrobe = 0,
                                             int monsterLimit = 0, int gunEndX = 0, int gunEndY = 0,
                                             double gunSpeed = 0, const std::string& isOff = "False") {
    return std::make_shared<MovingMonsterGun>(5, 4, spawnRate, 1, 1.5, 1, platformStrobe, 7, gunEndX, gunEndY,
                                              gunSpeed, monsterLimit, initialTimer, isOff);
}

// One row of a timer table: pulseEvery is the pulse period handed to firstShot, with 0 in rows
// without pulses, and first is the expected step of the first spawn, or -1 where the row expects
// none.
struct TimerCase {
    const char* what;
    int spawnRate, initialTimer, platformStrobe, pulseEvery;
    double timeRate;
    const char* isOff;
    int first;
};

// The moving wall gun and the moving projectile gun start at +initialTimer,
// count only up to the interval, count on pulses only in modes 2 and 4, and
// never fire with interval 0.
const TimerCase kPlusTimerCases[] = {
    {"plain", 60, 0, 0, 0, 1, "False", 60},
    {"initial timer hastens", 60, 10, 0, 0, 1, "False", 50},
    {"negative initial timer delays", 60, -10, 0, 0, 1, "False", 70},
    {"timer above the rate fires at once", 60, 100, 0, 0, 1, "False", 1},
    {"interval 0 never fires", 0, 0, 0, 0, 1, "False", -1},
    {"mode 1 counts between pulses", 10, 0, 1, 5, 1, "False", 10},
    {"mode 2 counts on pulses only", 10, 0, 2, 5, 1, "False", 50},
    {"mode 3 counts every step", 10, 0, 3, 5, 1, "False", 10},
    {"mode 4 counts on pulses only", 10, 0, 4, 5, 1, "False", 50},
    {"half time rate", 10, 0, 0, 0, 0.5, "False", 20},
    {"off", 10, 0, 0, 0, 1, "True", -1},
};

// Each row gets a fresh gun, and removeAll plus settle clear it and its walls, so no spawn from
// one row is counted in the next.
TEST_F(HazardLevel, MovingWallGunTimerTable) {
    for (const TimerCase& c : kPlusTimerCases) {
        SCOPED_TRACE(c.what);
        TheWorld::timeRate = c.timeRate;
        auto gun = place(wallGun(c.spawnRate, c.initialTimer, c.platformStrobe, 0, 0, 0, c.isOff));
        // With interval 10 and a pulse every 5 steps, a gun that counts on pulses only needs 10
        // pulses, so it fires at step 50. At time rate 0.5 the same interval takes 20 steps. A
        // rate of 60 with initial timer 10 fires at step 50, and an initial timer of 100 is
        // already past the rate, so it fires at step 1.
        EXPECT_EQ(firstShot(*gun, "OneShotWall", 300, c.pulseEvery), c.first);
        world->removeAll();
        settle();
    }
}

// The same rows as the wall gun, since the two guns share the timer rules, with projectiles
// counted instead of walls.
TEST_F(HazardLevel, MovingProjectileGunTimerTable) {
    for (const TimerCase& c : kPlusTimerCases) {
        SCOPED_TRACE(c.what);
        TheWorld::timeRate = c.timeRate;
        auto gun = place(shotGun(c.spawnRate, c.initialTimer, c.platformStrobe, 0, 0, 0, c.isOff));
        EXPECT_EQ(firstShot(*gun, "Projectile", 300, c.pulseEvery), c.first);
        world->removeAll();
        settle();
    }
}

// The monster gun starts at -initialTimer; in modes 2 and 4 it counts on
// pulses only, up to the interval scaled by the time rate.
TEST_F(HazardLevel, MovingMonsterGunTimerTable) {
    // Initial timers here work the other way round: rate 60 with initial timer 10 releases at step
    // 70, and with -10 at step 50.
    const TimerCase cases[] = {
        {"plain", 60, 0, 0, 0, 1, "False", 60},
        {"initial timer delays", 60, 10, 0, 0, 1, "False", 70},
        {"negative initial timer hastens", 60, -10, 0, 0, 1, "False", 50},
        {"interval 0 never releases", 0, 0, 0, 0, 1, "False", -1},
        {"mode 1 counts between pulses", 10, 0, 1, 5, 1, "False", 10},
        {"mode 2 counts on pulses only", 10, 0, 2, 5, 1, "False", 50},
        {"mode 3 counts every step", 10, 0, 3, 5, 1, "False", 10},
        {"mode 4 counts on pulses only", 10, 0, 4, 5, 1, "False", 50},
        {"mode 4 at half time rate", 10, 0, 4, 0, 0.5, "False", 20},
        {"half time rate", 10, 0, 0, 0, 0.5, "False", 20},
        {"off", 10, 0, 0, 0, 1, "True", -1},
    };
    for (const TimerCase& c : cases) {
        SCOPED_TRACE(c.what);
        TheWorld::timeRate = c.timeRate;
        // Each release raises the level-wide count and a limit of 0 means no limit, so the count
        // is reset to keep rows independent.
        TheWorld::monsterCount = 0;
        auto gun = place(monsterGun(c.spawnRate, c.initialTimer, c.platformStrobe, 0, 0, 0, 0, c.isOff));
        EXPECT_EQ(firstShot(*gun, "TheMonster", 300, c.pulseEvery), c.first);
        world->removeAll();
        settle();
    }
}

// The body ranges from the node's tile towards +x and +y over the absolute
// gun ends and starts at the far end of an axis whose gun end is positive.
TEST_F(HazardLevel, MovingGunBodiesRangeByTheAbsoluteGunEnds) {
    struct Case {
        int gunEndX, gunEndY;
        int rangeX, rangeY;
        double speedX, speedY;
        double x, y;
    };
    // A positive end places the body at the far end: gun end 3 gives x 150 + 3 * 30 = 240, and gun
    // end Y 2 gives y 120 + 60 = 180. A negative end keeps the tile position. An axis with range 0
    // gets speed 0.
    const Case cases[] = {
        {3, 0, 3, 0, 1.5, 0, 240, 120},   {-3, 0, 3, 0, 1.5, 0, 150, 120},
        {0, 2, 0, 2, 0, 1.5, 150, 180},   {0, -2, 0, 2, 0, 1.5, 150, 120},
        {2, -1, 2, 1, 1.5, 1.5, 210, 120}, {0, 0, 0, 0, 0, 0, 150, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.gunEndX << ", " << c.gunEndY);
        // All three are held as MovingWall so one loop checks the body members they share.
        std::vector<std::shared_ptr<MovingWall>> bodies{
            wallGun(60, 0, 0, c.gunEndX, c.gunEndY, 1.5), shotGun(60, 0, 0, c.gunEndX, c.gunEndY, 1.5),
            monsterGun(60, 0, 0, 0, c.gunEndX, c.gunEndY, 1.5)};
        const char* types[] = {"MovingWall", "ProjectileGun", "monsterGun"};
        for (size_t i = 0; i < bodies.size(); ++i) {
            const auto& b = bodies[i];
            SCOPED_TRACE(b->className());
            EXPECT_EQ(b->moveRangeX, c.rangeX);
            EXPECT_EQ(b->moveRangeY, c.rangeY);
            EXPECT_EQ(b->moveSpeedX, c.speedX);
            EXPECT_EQ(b->moveSpeedY, c.speedY);
            EXPECT_EQ(b->x, c.x);
            EXPECT_EQ(b->y, c.y);
            EXPECT_EQ(b->initPosX, 150);
            EXPECT_EQ(b->initPosY, 120);
            EXPECT_EQ(b->getType(), types[i]);
            EXPECT_EQ(b->width, 30);
            EXPECT_EQ(b->getLayer(), 7);
            EXPECT_TRUE(b->objState);
            EXPECT_EQ(tessel::toNumber(b->getMember("gunEndX")), c.gunEndX);
            // The direction flags are 1 only for a positive gun end, so a negative end and 0 both
            // give 0.
            EXPECT_EQ(tessel::toNumber(b->getMember("gunDirX")), c.gunEndX > 0 ? 1 : 0);
            EXPECT_EQ(tessel::toNumber(b->getMember("gunDirY")), c.gunEndY > 0 ? 1 : 0);
        }
    }
}

TEST_F(HazardLevel, MovingGunPicturesFollowThePlatformModeOnly) {
    // Pictures are indexed by the platform mode, 0 to 4.
    const char* assets[] = {"gfx/wallGun.png", "gfx/wallGun_1.png", "gfx/wallGun_2.png",
                            "gfx/wallGun_3.png", "gfx/wallGun_4.png"};
    for (int mode = 0; mode < 5; ++mode) {
        SCOPED_TRACE(mode);
        std::vector<std::shared_ptr<MovingWall>> guns{wallGun(60, 0, mode), shotGun(60, 0, mode),
                                                      monsterGun(60, 0, mode)};
        for (const auto& g : guns) {
            SCOPED_TRACE(g->className());
            EXPECT_EQ(assetOf(*g), assets[mode]);
            EXPECT_EQ(g->strobeMode, mode);
            // A strobe switch: the body's mode changes, the picture stays.
            for (const char* m : {"toggleObj", "objState", "strobeMode", "changeSprite", "projectileStrobeMode",
                                  "initPosX", "initPosY"})
                EXPECT_TRUE(g->hasMember(m)) << m;
            // The strobe mode is set to a value that differs from the platform mode, so the
            // unchanged picture shows that changeSprite reads only the platform mode.
            g->setMember("strobeMode", mode == 1 ? 2 : 1);
            g->callMember("changeSprite");
            EXPECT_EQ(assetOf(*g), assets[mode]);
            EXPECT_EQ(tessel::toNumber(g->getMember("platformStrobeMode")), mode);
        }
    }
    // A platform mode without a gun picture keeps the body's.
    auto g = wallGun(60, 0, 6);
    // Platform mode 6 has no gun picture, so the gun is built without an image.
    EXPECT_EQ(g->img, nullptr);
    auto h = wallGun(60, 0, 7);
    h->changeSprite();
    EXPECT_EQ(h->getGraphic(), nullptr);
}

// Gun end -2 gives range 2 starting at the tile, so after 5 steps at 3 px the body is at 150 + 15
// = 165. The wall spawned in that step takes the body's x, with y at 121.
TEST_F(HazardLevel, MovingWallGunSendsFromWhereItsBodyStands) {
    // Body over 2 tiles towards +x at 3 px a step; walls of range 3 along x.
    auto gun = place(wallGun(5, 0, 0, -2, 0, 3));
    step(4);
    EXPECT_EQ(countOf("OneShotWall"), 0);
    step(1);
    std::vector<tessel::EntityPtr> walls;
    world->getClass(OneShotWall::staticClassInfo(), walls);
    ASSERT_EQ(walls.size(), 1u);
    auto wall = std::static_pointer_cast<OneShotWall>(walls[0]);
    EXPECT_EQ(gun->x, 165);
    EXPECT_EQ(wall->initPosX, 75);
    EXPECT_EQ(wall->x, 165);
    EXPECT_EQ(wall->y, 121);
    EXPECT_EQ(wall->strobeMode, 1);
    EXPECT_EQ(wall->getLayer(), 7);
}

TEST_F(HazardLevel, MovingProjectileGunAimsFromWhereItsBodyStands) {
    // Gun end 2 starts the body at 210, and it moves back at 4 px a step. The destination cell is
    // the body's cell plus (4, -1): 210 / 30 = 7 gives 9, and the row is 4 - 1 = 3.
    auto gun = place(shotGun(5, 0, 0, 2, 0, 4));
    // Far end first: (210, 120), destination 4 right and 1 up.
    EXPECT_EQ(gun->destX, 9);
    EXPECT_EQ(gun->destY, 3);
    step();
    EXPECT_EQ(gun->x, 206);
    EXPECT_EQ(gun->destX, 10);  // 206 / 30 + 4 = 10.87
    EXPECT_EQ(gun->destY, 3);
    step(4);
    std::vector<tessel::EntityPtr> all;
    world->getClass(Projectile::staticClassInfo(), all);
    ASSERT_EQ(all.size(), 1u);
    auto shot = std::static_pointer_cast<Projectile>(all[0]);
    // After 5 steps the body is at 210 - 20 = 190. That gives destination cell 190 / 30 + 4 = 10,
    // so the shot ends at 300, and row 3 gives 90.
    EXPECT_EQ(shot->startX, 190);
    EXPECT_EQ(shot->startY, 120);
    EXPECT_EQ(shot->endX, 300);
    EXPECT_EQ(shot->endY, 90);
    EXPECT_EQ(shot->strobeMode, 1);
    EXPECT_EQ(shot->moveSpeed, 3);
}

TEST_F(HazardLevel, MonsterGunReleasesOnePixelRightOfItsBodyAndCountsFirst) {
    // The body is at 210 - 5 * 4 = 190 when it releases, so the monster appears at 191.
    auto gun = place(monsterGun(5, 0, 0, 0, 2, 0, 4));
    step(5);
    std::vector<tessel::EntityPtr> all;
    world->getClass(TheMonster::staticClassInfo(), all);
    ASSERT_EQ(all.size(), 1u);
    auto m = std::static_pointer_cast<TheMonster>(all[0]);
    EXPECT_EQ(gun->x, 190);
    EXPECT_EQ(m->x, 191);
    EXPECT_EQ(m->y, 120);
    EXPECT_EQ(m->strobeMode, 1);
    EXPECT_EQ(m->defSpeed, 1.5);
    EXPECT_EQ(m->currSpeed, 1.5);
    EXPECT_EQ(m->getLayer(), 7);
    EXPECT_EQ(TheWorld::monsterCount, 1);
}

TEST_F(HazardLevel, MonsterGunKeepsToTheLevelWideLimit) {
    struct Case {
        const char* what;
        int limit;
        double countBefore;
        bool releases;
    };
    // A release needs the count to be below the limit: with limit 3, counts of 3 or 4 refuse.
    // Limit 0 releases even with 50 monsters already counted.
    const Case cases[] = {
        {"under the limit", 3, 2, true},
        {"at the limit", 3, 3, false},
        {"over the limit", 3, 4, false},
        {"no limit", 0, 50, true},
        {"the default limit of one, with none", 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TheWorld::monsterCount = c.countBefore;
        // Initial timer -9 starts this gun's counter at 9 of 10, so the single update reaches the
        // interval.
        auto gun = place(monsterGun(10, -9, 0, c.limit));
        gun->update();
        settle();
        EXPECT_EQ(countOf("TheMonster"), c.releases ? 1 : 0);
        EXPECT_EQ(TheWorld::monsterCount, c.countBefore + (c.releases ? 1 : 0));
        // Refused or not, the timer starts again.
        EXPECT_EQ(gun->frameCounter, 0);
        world->removeAll();
        settle();
    }
}

// With limit 1 and a count of 1, the release at step 10 is refused and the counter goes back to 0.
// Lowering the count then takes another full 10 steps, not 1.
TEST_F(HazardLevel, RefusedReleaseComesAgainAFullIntervalLater) {
    TheWorld::monsterCount = 1;
    auto gun = place(monsterGun(10, 0, 0, 1));
    step(10);
    EXPECT_EQ(countOf("TheMonster"), 0);
    EXPECT_EQ(gun->frameCounter, 0);
    TheWorld::monsterCount = 0;  // the level's monster dies
    step(9);
    EXPECT_EQ(countOf("TheMonster"), 0);
    step(1);
    EXPECT_EQ(countOf("TheMonster"), 1);
}

TEST_F(HazardLevel, MonsterKilledTwiceInOneStepLeavesRoomForOneRelease) {
    // Two hazards on the released monster in one step count it out once, so
    // a gun with limit 1 releases exactly one more.
    auto gun = place(monsterGun(10, -9, 0, 1));
    gun->active = false;
    gun->update();
    settle();
    ASSERT_EQ(TheWorld::monsterCount, 1);
    std::vector<tessel::EntityPtr> all;
    world->getClass(TheMonster::staticClassInfo(), all);
    ASSERT_EQ(all.size(), 1u);
    auto m = std::static_pointer_cast<TheMonster>(all[0]);
    m->active = false;
    // The second kill in the same step must not lower the count again, or it would drop to -1 and
    // let the limit-1 gun release two monsters.
    m->killMonster();
    m->killMonster();
    settle();
    EXPECT_EQ(TheWorld::monsterCount, 0);
    // Setting the counter to the interval makes the next update release at once.
    gun->frameCounter = 10;
    gun->update();
    settle();
    EXPECT_EQ(countOf("TheMonster"), 1);
    EXPECT_EQ(TheWorld::monsterCount, 1);
}

TEST_F(HazardLevel, ReleasedMonsterMeetingThreeHazardsInOneStepIsCountedOutOnce) {
    auto gun = place(monsterGun(10, -9, 0, 1));
    gun->active = false;
    gun->update();
    settle();
    std::vector<tessel::EntityPtr> all;
    world->getClass(TheMonster::staticClassInfo(), all);
    ASSERT_EQ(all.size(), 1u);
    auto m = std::static_pointer_cast<TheMonster>(all[0]);
    m->active = false;
    ASSERT_EQ(m->x, 151);
    // A trap spike out over it, a spike pointing down coming onto it and a
    // shot inside it, all in the same step.
    auto trap = place(std::make_shared<TrapSpike>(5, 3, 3, 20, 10, 0, 6));
    trap->isUp = true;
    trap->y = 120;
    place(std::make_shared<MovingSpike>(5, 3, 0, 0, 1, 5, 0, 0, 0, 3, 6));
    place(std::make_shared<Projectile>(145, 115, 20, 20, 0, 0, 7));
    step();
    // Off the world and counted out once: the count drops from 1 to 0, not lower.
    EXPECT_EQ(m->getWorld(), nullptr);
    EXPECT_EQ(TheWorld::monsterCount, 0);
    gun->frameCounter = 10;
    gun->update();
    settle();
    EXPECT_EQ(countOf("TheMonster"), 1);
}

// Guns removed from the world are updated directly, with timers set to reach the interval, yet
// they spawn nothing and the monster count is unchanged.
TEST_F(HazardLevel, MovingGunsTakenOutOfTheirWorldSendNothing) {
    auto a = place(wallGun(10, 9));
    auto b = place(shotGun(10, 9));
    auto c = place(monsterGun(10, -9));
    for (const tessel::EntityPtr& g : std::vector<tessel::EntityPtr>{a, b, c}) world->remove(g);
    a->update();
    b->update();
    c->update();
    settle();
    EXPECT_EQ(countOf("OneShotWall"), 0);
    EXPECT_EQ(countOf("Projectile"), 0);
    EXPECT_EQ(countOf("TheMonster"), 0);
    EXPECT_EQ(TheWorld::monsterCount, 0);
}

// Off for 20 steps, the counter stays at 4 and the body stays where it was. Once switched back on,
// the gun needs only the remaining 6 steps to reach 10.
TEST_F(HazardLevel, SwitchedOffMovingGunKeepsItsTimerAndStands) {
    auto gun = place(wallGun(10, 0, 0, 2, 0, 2));
    step(4);
    gun->callMember("toggleObj");
    EXPECT_FALSE(gun->objState);
    const double x = gun->x;
    step(20);
    EXPECT_EQ(countOf("OneShotWall"), 0);
    EXPECT_EQ(gun->frameCounter, 4);
    EXPECT_EQ(gun->x, x);
    gun->callMember("toggleObj");
    EXPECT_EQ(firstShot(*gun, "OneShotWall", 20), 6);
}

}  // namespace
}  // namespace hazardstest
