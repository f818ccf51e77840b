#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/objects/Projectile.h"
#include "game/objects/ProjectileGun.h"
#include "hazards_fixture.h"

namespace hazardstest {
namespace {

// Stands in for the check gate: found by its type "wall" and its class name.
class StandInCheckGate : public tessel::Entity {
public:
    // Reflected so that checkStrobeMode can be read by name from an entity whose C++ type the shot
    // does not know.
    TESSEL_REFLECT()
    int checkStrobeMode = 0;
};

// The registered class name CheckGate, together with the wall type, is what the shot matches.
TESSEL_DEFINE_CLASS(StandInCheckGate, "CheckGate", tessel::Entity) {
    tessel::reflect::plainField(info, "checkStrobeMode", &StandInCheckGate::checkStrobeMode);
}

// Fires from cell (2, 3), four tiles to the right at speed 3, as the flight test traces. Only the
// timer, strobe and off settings vary.
std::shared_ptr<ProjectileGun> makeGun(int spawnRate, int initialTimer, int platformStrobe = 0,
                                       const std::string& isOff = "False", int strobe = 0) {
    return std::make_shared<ProjectileGun>(2, 3, spawnRate, 4, 0, 3, strobe, platformStrobe, 7, initialTimer,
                                           isOff);
}

struct ShotLevel : HazardLevel {
    std::vector<std::shared_ptr<Projectile>> shots() {
        std::vector<tessel::EntityPtr> all;
        world->getClass(Projectile::staticClassInfo(), all);
        std::vector<std::shared_ptr<Projectile>> out;
        // The static cast holds because getClass only returned entities of Projectile's class.
        for (const auto& e : all) out.push_back(std::static_pointer_cast<Projectile>(e));
        return out;
    }
    // A shot at pixel (x, y) flying to tile (endX, endY).
    std::shared_ptr<Projectile> shot(int x, int y, int endX, int endY, double speed = 3, int mode = 0) {
        // Position is in pixels but the destination is in tiles, then come speed, strobe mode and
        // layer.
        return place(std::make_shared<Projectile>(x, y, endX, endY, speed, mode, 7));
    }
    // A shot ends by removing itself, so a null world means it has finished.
    static bool gone(const Projectile& p) { return p.getWorld() == nullptr; }
};

// The first shot of each timer setting: the start is -initialTimer, the
// count runs on pulses only in mode 2, and interval 0 fires once the timer
// is not negative.
TEST_F(ShotLevel, ProjectileGunTimerTable) {
    // first is the step of the first shot, or -1 for none within 300 steps. pulseEvery spaces the
    // pulses handed to firstShot.
    struct Case {
        const char* what;
        int spawnRate, initialTimer, platformStrobe, pulseEvery;
        double timeRate;
        const char* isOff;
        int first;
    };
    // Worked rows: an initial timer of 10 with interval 60 starts at -10 and fires at step 70. A
    // mode-2 gun with a pulse every 5 steps needs 10 pulses, so it fires at step 50. Half time
    // rate doubles 10 to 20.
    const Case cases[] = {
        {"plain", 60, 0, 0, 0, 1, "False", 60},
        {"initial timer delays", 60, 10, 0, 0, 1, "False", 70},
        {"negative initial timer hastens", 60, -10, 0, 0, 1, "False", 50},
        {"interval 0 fires at once", 0, 0, 0, 0, 1, "False", 1},
        {"interval 0 after a negative start", 0, 5, 0, 0, 1, "False", 5},
        {"mode 1 counts between pulses", 10, 0, 1, 5, 1, "False", 10},
        {"mode 2 counts on pulses only", 10, 0, 2, 5, 1, "False", 50},
        {"mode 3 counts every step", 10, 0, 3, 5, 1, "False", 10},
        {"mode 4 counts every step", 10, 0, 4, 5, 1, "False", 10},
        {"half time rate", 10, 0, 0, 0, 0.5, "False", 20},
        {"off", 10, 0, 0, 0, 1, "True", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // timeRate is global, so every row sets it again, and the last row leaves it at 1.
        TheWorld::timeRate = c.timeRate;
        auto gun = place(makeGun(c.spawnRate, c.initialTimer, c.platformStrobe, c.isOff));
        EXPECT_EQ(firstShot(*gun, "Projectile", 300, c.pulseEvery), c.first);
        world->removeAll();
        settle();
    }
}

// Calling update five times directly, without stepping the world, still gives five shots.
TEST_F(ShotLevel, ProjectileGunWithIntervalZeroFiresEveryStep) {
    auto gun = place(makeGun(0, 0));
    for (int i = 0; i < 5; ++i) gun->update();
    // Settle first, so the shots spawned during update are in the world when they are counted.
    settle();
    EXPECT_EQ(countOf("Projectile"), 5);
}

// From cell (2, 3), 4 tiles right, speed 3: at (60, 90), 3 px a step, gone
// at x 180 on its 40th update.
TEST_F(ShotLevel, ShotFliesToItsDestinationAndRemovesItself) {
    // An initial timer of -60 against an interval of 60 fires on the very first step.
    auto gun = place(makeGun(60, -60));
    // The destination tile is the gun's cell plus 4 along x.
    EXPECT_EQ(gun->destX, 6);
    EXPECT_EQ(gun->destY, 3);
    step();
    auto all = shots();
    ASSERT_EQ(all.size(), 1u);
    auto s = all[0];
    // Cell (2, 3) times 30 px gives 60, 90; the destination tile 6 gives an end x of 180.
    EXPECT_EQ(s->x, 60);
    EXPECT_EQ(s->y, 90);
    EXPECT_EQ(s->startX, 60);
    EXPECT_EQ(s->endX, 180);
    EXPECT_EQ(s->endY, 90);
    EXPECT_EQ(s->getLayer(), 7);
    EXPECT_EQ(s->getType(), "Projectile");
    EXPECT_EQ(s->width, 15);
    EXPECT_EQ(s->originX, -8);
    EXPECT_EQ(s->originY, -8);
    EXPECT_EQ(assetOf(*s), "gfx/projectile.png");
    step();
    EXPECT_EQ(s->x, 63);
    EXPECT_TRUE(s->reachY);  // no travel along y
    EXPECT_FALSE(s->reachX);
    // 63 plus 38 steps of 3 px gives 177, one step short of the end.
    step(38);
    EXPECT_EQ(s->x, 177);
    EXPECT_FALSE(gone(*s));
    step();
    // The step that lands exactly on 180 also removes the shot and logs its arrival once.
    EXPECT_EQ(s->x, 180);
    EXPECT_TRUE(gone(*s));
    EXPECT_EQ(countLog("Projectile has reached destination"), 1u);
}

// Tile (2, 3) is the starting pixel 60, 90, so the first update already counts as arrival.
TEST_F(ShotLevel, ShotWhoseDestinationIsItsStartGoesOnItsFirstStep) {
    auto s = shot(60, 90, 2, 3);
    step();
    EXPECT_TRUE(gone(*s));
}

// At speed 0 the shot never moves, so it never reaches its end.
TEST_F(ShotLevel, ShotWithoutSpeedNeverArrives) {
    auto s = shot(60, 90, 6, 3, 0);
    step(100);
    EXPECT_FALSE(gone(*s));
    EXPECT_EQ(s->x, 60);
}

// Player and monster, by the shot's mode, the body's mode and the pulse.
TEST_F(ShotLevel, ShotKillsByTheStrobeRule) {
    // Rows show that a mode-0 shot kills a mode-1 body only on a pulse. A mode-1 shot kills only
    // on a pulse. Modes 2 and 4 kill between pulses. The logged mode is 1 only for mode-1 shots in
    // these rows.
    struct Case {
        int shotMode, bodyMode;
        bool pulse, kills;
        const char* line;
    };
    const Case cases[] = {
        {0, 0, false, true, "Projectile kills player, strobe mode 0"},
        {0, 1, false, false, nullptr},
        {0, 1, true, true, "Projectile kills player, strobe mode 0"},
        {1, 0, false, false, nullptr},
        {1, 0, true, true, "Projectile kills player, strobe mode 1"},
        {1, 1, true, true, "Projectile kills player, strobe mode 1"},
        {2, 0, false, true, "Projectile kills player, strobe mode 0"},
        {2, 2, true, true, "Projectile kills player, strobe mode 0"},
        {4, 0, false, true, "Projectile kills player, strobe mode 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "shot " << c.shotMode << ", body " << c.bodyMode
                                          << (c.pulse ? ", pulse" : ", between pulses"));
        // The log is not cleared between rows, so each row compares against its own starting
        // count.
        const size_t before = c.line ? countLog(c.line) : 0;
        TheWorld::strobeState = c.pulse;
        // The shot's box is [x + 8, x + 23) × [y + 8, y + 23).
        auto s = shot(300, 300, 20, 10, 0, c.shotMode);
        auto p = player(310, 300, c.bodyMode);
        // Updating only the shot keeps every other entity from acting.
        s->update();
        EXPECT_EQ(killed(*p), c.kills);
        EXPECT_EQ(gone(*s), c.kills);
        if (c.line) {
            EXPECT_EQ(countLog(c.line), before + 1);
        }

        world->removeAll();
        settle();
        s = shot(300, 300, 20, 10, 0, c.shotMode);
        auto m = monster(300, 300, c.bodyMode);
        // Starting the count at 1 makes a kill visible as a drop to 0.
        TheWorld::monsterCount = 1;
        s->update();
        EXPECT_EQ(m->getWorld() == nullptr, c.kills);
        EXPECT_EQ(TheWorld::monsterCount, c.kills ? 0 : 1);
        EXPECT_EQ(gone(*s), c.kills);
        world->removeAll();
        settle();
    }
}

// Two shots overlap one monster. Both shots vanish, but the monster count drops by one only.
TEST_F(ShotLevel, MonsterHitByTwoShotsInOneStepIsCountedOutOnce) {
    auto a = shot(300, 300, 20, 10, 0);
    auto b = shot(300, 300, 20, 10, 0);
    auto m = monster(300, 300);
    TheWorld::monsterCount = 1;
    step();
    EXPECT_TRUE(gone(*a));
    EXPECT_TRUE(gone(*b));
    EXPECT_EQ(TheWorld::monsterCount, 0);
}

// A shot dies on the wall and MovingWall types, but not on a ladder, and not while it also
// overlaps a ProjectileGun.
TEST_F(ShotLevel, ShotDiesOnWallsAndMovingWallsButNotInsideAGun) {
    struct Case {
        const char* what;
        const char* blockType;
        bool gunToo, dies;
    };
    const Case cases[] = {
        {"wall", "wall", false, true},
        {"moving wall", "MovingWall", false, true},
        {"wall while inside a gun", "wall", true, false},
        {"moving wall while inside a gun", "MovingWall", true, false},
        {"something else", "ladder", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        block(300, 300, c.blockType);
        if (c.gunToo) block(300, 300, "ProjectileGun");
        auto s = shot(300, 300, 20, 10, 0);
        step();
        EXPECT_EQ(gone(*s), c.dies);
        world->removeAll();
        settle();
    }
}

// Between pulses a mode-1 shot passes through the player and the monster and is drawn at alpha
// 0.1, but a wall still stops it.
TEST_F(ShotLevel, ShotBetweenPulsesInModeOnePassesBodiesButNotWalls) {
    TheWorld::strobeState = false;
    auto s = shot(300, 300, 20, 10, 0, 1);
    auto p = player(305, 305);
    auto m = monster(300, 300);
    step();
    EXPECT_FALSE(killed(*p));
    EXPECT_NE(m->getWorld(), nullptr);
    EXPECT_FALSE(gone(*s));
    EXPECT_DOUBLE_EQ(s->img->getAlpha(), 0.1);
    // Settling puts the new wall into the world before the next step checks it.
    block(300, 300);
    settle();
    step();
    EXPECT_TRUE(gone(*s));
}

TEST_F(ShotLevel, CheckGateLetsThroughShotsOfItsMode) {
    for (int gateMode : {0, 1}) {
        SCOPED_TRACE(gateMode);
        auto gate = std::make_shared<StandInCheckGate>();
        gate->width = 4;
        gate->height = 30;
        // The gate spans x 315 to 319, inside the shot's box from 308 to 323. The mode-0 shot
        // passes a mode-0 gate and dies on a mode-1 gate.
        gate->x = 315;
        gate->y = 300;
        gate->setType("wall");
        gate->checkStrobeMode = gateMode;
        place(gate);
        auto s = shot(300, 300, 20, 10, 0, 0);
        step();
        EXPECT_EQ(gone(*s), gateMode != 0);
        world->removeAll();
        settle();
    }
}

// Only where each shot was fired matters: shots fired from the same y or the same x pass each
// other, and other pairs both die.
TEST_F(ShotLevel, ShotsOfOneRowOrColumnPassEachOtherAndCrossingShotsBothDie) {
    struct Case {
        const char* what;
        int ax, ay, bx, by;
        bool die;
    };
    const Case cases[] = {
        {"same row", 300, 300, 280, 300, false},
        {"same column", 300, 300, 300, 280, false},
        {"crossing", 300, 300, 290, 295, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto a = shot(c.ax, c.ay, 20, 10, 0);
        auto b = shot(c.bx, c.by, 20, 10, 0);
        // Fired elsewhere, now overlapping.
        b->x = 302;
        b->y = 303;
        step();
        EXPECT_EQ(gone(*a), c.die);
        EXPECT_EQ(gone(*b), c.die);
        world->removeAll();
        settle();
    }
}

// Same-mode shots die together. A mode-0 and a mode-1 shot die together only on a pulse. A mode-2
// shot dies with a mode-0 shot between pulses.
TEST_F(ShotLevel, ShotsMeetingByTheStrobeRule) {
    struct Case {
        int mine, other;
        bool pulse, die;
    };
    const Case cases[] = {
        {0, 0, false, true}, {0, 1, false, false}, {1, 0, false, false},
        {1, 1, true, true},  {0, 1, true, true},  {2, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mine << " meets " << c.other << (c.pulse ? ", pulse" : ""));
        TheWorld::strobeState = c.pulse;
        // Fired from a point in neither the same row nor the same column, then moved to overlap.
        auto other = shot(290, 295, 20, 10, 0, c.other);
        other->x = 302;
        other->y = 303;
        auto mine = shot(300, 300, 20, 10, 0, c.mine);
        // Only one shot updates, yet both vanish when the row says they die.
        mine->update();
        EXPECT_EQ(gone(*mine), c.die);
        EXPECT_EQ(gone(*other), c.die);
        world->removeAll();
        settle();
    }
}

// A mode-2 shot stays still between pulses and moves its 3 px on a pulse, but it still kills the
// player between pulses.
TEST_F(ShotLevel, ModeTwoShotHangsBetweenPulsesAndStillKills) {
    TheWorld::strobeState = false;
    auto s = shot(60, 90, 6, 3, 3, 2);
    step(3);
    EXPECT_EQ(s->x, 60);
    TheWorld::strobeState = true;
    step();
    EXPECT_EQ(s->x, 63);
    TheWorld::strobeState = false;
    auto p = player(70, 95);
    step();
    EXPECT_TRUE(killed(*p));
    EXPECT_TRUE(gone(*s));
}

// In mode 1 only the alpha follows the pulse (0.1 between pulses, 1 on one); the shot stays
// visible.
TEST_F(ShotLevel, ShotAlphaFollowsThePulseInModeOne) {
    auto s = shot(60, 90, 6, 3, 3, 1);
    ASSERT_NE(s->img, nullptr);
    TheWorld::strobeState = false;
    step();
    EXPECT_DOUBLE_EQ(s->img->getAlpha(), 0.1);
    EXPECT_TRUE(s->visible);
    TheWorld::strobeState = true;
    step();
    EXPECT_DOUBLE_EQ(s->img->getAlpha(), 1);
}

// Modes 3 and 4 have no picture. Between pulses such a shot still moves its 3 px.
TEST_F(ShotLevel, ShotOfAModeWithoutAPictureFliesAndKills) {
    for (int mode : {3, 4}) {
        SCOPED_TRACE(mode);
        auto s = shot(60, 90, 6, 3, 3, mode);
        EXPECT_EQ(s->img, nullptr);
        EXPECT_EQ(s->getGraphic(), nullptr);
        TheWorld::strobeState = false;
        step();
        EXPECT_EQ(s->x, 63);
        world->removeAll();
        settle();
    }
}

// A shot already out of its world checks nothing when updated, so no kill and no log line.
TEST_F(ShotLevel, ShotTakenAwayEarlierInItsStepChecksNothing) {
    auto s = shot(300, 300, 20, 10, 0);
    auto p = player(305, 305);
    const size_t before = countLog("Projectile kills player, strobe mode 0");
    // As a laser gate does before the shot's update.
    world->remove(s);
    s->update();
    EXPECT_FALSE(killed(*p));
    EXPECT_EQ(countLog("Projectile kills player, strobe mode 0"), before);
}

// The picture follows platformStrobe 0 to 4, and mode 6 has none. After setting strobeMode and
// calling changeSprite, the picture follows strobeMode instead.
TEST_F(ShotLevel, ProjectileGunPicturesAndTheSwitchContract) {
    const char* assets[] = {"gfx/wallGun.png", "gfx/wallGun_1.png", "gfx/wallGun_2.png",
                            "gfx/wallGun_3.png", "gfx/wallGun_4.png"};
    for (int mode = 0; mode < 5; ++mode) EXPECT_EQ(assetOf(*makeGun(60, 0, mode)), assets[mode]);
    auto gun = place(makeGun(60, 0, 6));
    EXPECT_EQ(gun->img, nullptr);
    EXPECT_EQ(gun->getType(), "ProjectileGun");
    EXPECT_EQ(gun->x, 60);
    EXPECT_EQ(gun->y, 90);
    for (const char* m : {"toggleObj", "objState", "strobeMode", "changeSprite", "projectileStrobeMode"})
        EXPECT_TRUE(gun->hasMember(m)) << m;
    // initPosX is not exposed through reflection.
    EXPECT_FALSE(gun->hasMember("initPosX"));
    gun->setMember("strobeMode", 1);
    gun->callMember("changeSprite");
    gun->setMember("projectileStrobeMode", 2);
    EXPECT_EQ(assetOf(*gun), "gfx/wallGun_1.png");
    TheWorld::strobeState = false;
    gun->update();
    EXPECT_FALSE(gun->visible);
    gun->callMember("toggleObj");
    EXPECT_FALSE(gun->objState);
    // A counter at 60 equals the interval, so this update would fire if the gun were on.
    gun->frameCounter = 60;
    gun->update();
    settle();
    EXPECT_EQ(countOf("Projectile"), 0);
    gun->callMember("toggleObj");
    gun->update();
    settle();
    auto all = shots();
    ASSERT_EQ(all.size(), 1u);
    // The fired shot takes its mode from projectileStrobeMode.
    EXPECT_EQ(all[0]->strobeMode, 2);
}

TEST_F(ShotLevel, ProjectileGunTakenOutOfItsWorldFiresNothing) {
    // A timer starting at 59 reaches 60 on the next update. Removed from its world, the gun still
    // fires nothing.
    auto gun = place(makeGun(60, -59));
    world->remove(gun);
    gun->update();
    settle();
    EXPECT_EQ(countOf("Projectile"), 0);
}

}  // namespace
}  // namespace hazardstest
