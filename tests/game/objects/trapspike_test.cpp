/*
 * Checks TrapSpike. Its constructor places it at cell times 30, turns its picture by direction and
 * picks the neighbouring tile it slides out to. A per-update counter, scaled by
 * TheWorld::timeRate, sets isUp after timeOff updates and clears it after timeOn more. The spike
 * slides 15 px per update toward the extended tile while up and back toward home while down. It
 * kills by the strobe rule and exposes the switch contract members by name. Constructor arguments
 * are cell x, cell y, direction, timeOn, timeOff, strobe mode and layer.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "game/objects/TrapSpike.h"
#include "hazards_fixture.h"

namespace hazardstest {
namespace {

TEST_F(HazardLevel, TrapSpikeDirectionsTurnThePictureAndChooseTheExtendedTile) {
    struct Case {
        int spikeDir;
        double angle;
        int destX, destY;
    };
    // Direction 0 extends left with angle 90, 1 up with angle 0, 2 right with angle 270 and 3 down
    // with angle 180. Any other value, such as 7 or -1, keeps the extended tile equal to its own
    // tile with angle 0.
    const Case cases[] = {{0, 90, 90, 120},   {1, 0, 120, 90},  {2, 270, 150, 120},
                          {3, 180, 120, 150}, {7, 0, 120, 120}, {-1, 0, 120, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spikeDir);
        TrapSpike s(4, 4, c.spikeDir, 20, 10, 0, 6);
        EXPECT_EQ(s.x, 120);
        EXPECT_EQ(s.y, 120);
        EXPECT_EQ(s.initPosX, 120);
        EXPECT_EQ(s.initPosY, 120);
        EXPECT_EQ(s.destX, c.destX);
        EXPECT_EQ(s.destY, c.destY);
        ASSERT_NE(s.img, nullptr);
        EXPECT_EQ(s.getGraphic(), s.img);
        EXPECT_EQ(assetOf(s), "gfx/spike.png");
        EXPECT_DOUBLE_EQ(s.img->angle, c.angle);
        // The origin is half the 30 px tile, so the picture turns about its centre.
        EXPECT_EQ(s.img->originX, 15);
        EXPECT_EQ(s.img->originY, 15);
        EXPECT_EQ(s.width, 30);
        EXPECT_EQ(s.height, 30);
        EXPECT_EQ(s.getType(), "");
        EXPECT_EQ(s.getLayer(), 6);
    }
}

// Up on update 10 (timeOff 10), 15 px a step out, deadly from update 11 (the
// kill reads isUp from before the step's timer), back after 20 more (timeOn 20).
TEST_F(HazardLevel, TrapSpikeCyclesOutAndBackOnItsTimer) {
    auto s = place(std::make_shared<TrapSpike>(4, 4, 1, 20, 10, 0, 6));
    struct Row {
        int update;
        bool isUp;
        double y;
    };
    // The spike goes up at update 10, reaches 90 one update later and goes down at 10 + 20 = 30.
    // It is home at 31 and up again at 30 + 10 = 40.
    const Row rows[] = {{1, false, 120},  {9, false, 120},  {10, true, 105}, {11, true, 90},
                        {12, true, 90},   {29, true, 90},   {30, false, 105}, {31, false, 120},
                        {39, false, 120}, {40, true, 105},  {41, true, 90}};
    int done = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.update);
        // Steps are cumulative, so each row advances only the difference from the previous row.
        step(r.update - done);
        done = r.update;
        EXPECT_EQ(s->isUp, r.isUp);
        EXPECT_EQ(s->y, r.y);
        EXPECT_EQ(s->x, 120);
    }
}

TEST_F(HazardLevel, TrapSpikeKillsFromTheStepAfterItTurnsUp) {
    place(std::make_shared<TrapSpike>(4, 4, 1, 20, 10, 0, 6));
    // Standing in the tile above the spike.
    auto p = player(125, 92);
    // After update 10 the spike is up but not yet deadly, and the eleventh update kills.
    step(10);
    EXPECT_FALSE(killed(*p));
    step(1);
    EXPECT_TRUE(killed(*p));
}

TEST_F(HazardLevel, TrapSpikeWithAZeroTimeNeverExtends) {
    for (auto [on, off] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{0, 0}}) {
        SCOPED_TRACE(::testing::Message() << on << "/" << off);
        auto s = place(std::make_shared<TrapSpike>(4, 4, 1, on, off, 0, 6));
        auto p = player(125, 125);
        step(50);
        EXPECT_FALSE(s->isUp);
        EXPECT_EQ(s->y, 120);
        // With a zero time the counter still advances once per update, but isUp never turns on.
        EXPECT_EQ(s->frameCounter, 50);
        EXPECT_FALSE(killed(*p));
        world->remove(s);
        world->remove(p);
        settle();
    }
}

TEST_F(HazardLevel, TrapSpikeThatNeverFiresStopsCountingAtTheTop) {
    auto s = place(std::make_shared<TrapSpike>(4, 4, 1, 0, 10, 0, 6));
    // From one below the top, three updates leave the counter at INT_MAX instead of wrapping.
    s->frameCounter = std::numeric_limits<int>::max() - 1;
    step(3);
    EXPECT_EQ(s->frameCounter, std::numeric_limits<int>::max());
    EXPECT_FALSE(s->isUp);
}

TEST_F(HazardLevel, TrapSpikeTimerFollowsTheTimeRate) {
    // At half rate the counter reaches 10 only after 20 updates.
    TheWorld::timeRate = 0.5;
    auto s = place(std::make_shared<TrapSpike>(4, 4, 1, 20, 10, 0, 6));
    step(19);
    EXPECT_FALSE(s->isUp);
    step(1);
    EXPECT_TRUE(s->isUp);
    // The slide itself is not scaled.
    EXPECT_EQ(s->y, 105);
}

TEST_F(HazardLevel, SwitchedOffTrapSpikeKillsWhereItRestsWhenItsTimerSaysUp) {
    auto s = place(std::make_shared<TrapSpike>(4, 4, 1, 20, 10, 0, 6));
    // The player stands in the spike's own tile, since the spike stays at rest here.
    s->objState = false;  // as a pressure plate sets it
    auto p = player(125, 125);
    step(10);
    EXPECT_TRUE(s->isUp);
    EXPECT_EQ(s->y, 120);
    EXPECT_FALSE(killed(*p));
    step(1);
    EXPECT_TRUE(killed(*p));
    EXPECT_EQ(s->y, 120);
}

TEST_F(HazardLevel, PressurePlateOffLeavesAnExtendedSpikeOut) {
    auto s = place(std::make_shared<TrapSpike>(4, 4, 1, 20, 10, 0, 6));
    step(11);
    ASSERT_EQ(s->y, 90);
    // Switching the spike off while it is out leaves it at the extended tile until the timer turns
    // it down.
    s->setMember("objState", false);
    step(5);
    EXPECT_EQ(s->y, 90);
    // Down when the timer turns it down, whatever objState.
    step(15);
    EXPECT_FALSE(s->isUp);
    step(2);
    EXPECT_EQ(s->y, 120);
}

TEST_F(HazardLevel, ToggleWhileOutPullsBackAtOnceWithoutRestartingTheTimer) {
    auto s = place(std::make_shared<TrapSpike>(4, 4, 1, 20, 10, 0, 6));
    step(14);
    ASSERT_TRUE(s->isUp);
    // The counter restarts when the spike turns up at update 10, so it reads 4 after 14 updates.
    ASSERT_EQ(s->frameCounter, 4);
    s->callMember("toggleObj");
    EXPECT_FALSE(s->isUp);
    EXPECT_FALSE(s->objState);
    step(1);
    EXPECT_EQ(s->y, 105);
    EXPECT_EQ(s->frameCounter, 5);
    step(1);
    EXPECT_EQ(s->y, 120);
    // Switched on again: the retracted phase runs from the count it had.
    s->callMember("toggleObj");
    EXPECT_TRUE(s->objState);
    step(3);  // counter 9
    EXPECT_FALSE(s->isUp);
    step(1);  // counter 10: up
    EXPECT_TRUE(s->isUp);
    EXPECT_EQ(s->y, 105);
}

TEST_F(HazardLevel, TrapSpikeAnswersTheSwitchContractByName) {
    auto s = place(std::make_shared<TrapSpike>(4, 4, 1, 20, 10, 0, 6));
    // It answers toggleObj, objState, strobeMode and both home positions, but has neither
    // changeSprite nor projectileStrobeMode.
    for (const char* m : {"toggleObj", "objState", "strobeMode", "initPosX", "initPosY"})
        EXPECT_TRUE(s->hasMember(m)) << m;
    EXPECT_FALSE(s->hasMember("changeSprite"));
    EXPECT_FALSE(s->hasMember("projectileStrobeMode"));
    EXPECT_EQ(numberOf(*s, "initPosX"), 120);
    EXPECT_EQ(numberOf(*s, "initPosY"), 120);
    s->setMember("strobeMode", 1);
    EXPECT_EQ(s->strobeMode, 1);
    // A reset switch puts it at rest; isUp and the timer go on.
    step(11);
    ASSERT_EQ(s->y, 90);
    // Copying the home position in by name, as a reset does, moves the spike but leaves isUp and a
    // counter of 1 (11 updates, restarted at 10) unchanged.
    s->setMember("x", s->getMember("initPosX"));
    s->setMember("y", s->getMember("initPosY"));
    EXPECT_EQ(s->y, 120);
    EXPECT_TRUE(s->isUp);
    EXPECT_EQ(s->frameCounter, 1);
    EXPECT_EQ(assetOf(*s), "gfx/spike.png");
}

// Mode 1 hides the spike between pulses and kills only on a pulse; other modes
// kill whenever it is up, sparing a mode-1 body between pulses.
TEST_F(HazardLevel, TrapSpikeKillsByTheStrobeRule) {
    struct Case {
        int spikeMode, bodyMode;
        bool pulse, kills, visible;
    };
    // Each row is spike mode, body mode, pulse, kills and visible. Mode 1 is hidden and harmless
    // between pulses. Modes 0, 2 and 4 spare only a mode-1 body between pulses.
    const Case cases[] = {
        {0, 0, false, true, true},  {0, 1, false, false, true}, {0, 1, true, true, true},
        {1, 0, false, false, false}, {1, 0, true, true, true},  {1, 1, true, true, true},
        {2, 0, false, true, true},  {2, 2, false, true, true},  {2, 1, false, false, true},
        {4, 0, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "spike " << c.spikeMode << ", body " << c.bodyMode
                                          << (c.pulse ? ", pulse" : ", between pulses"));
        auto s = place(std::make_shared<TrapSpike>(4, 4, 1, 20, 10, c.spikeMode, 6));
        // Setting isUp and y directly lets a single update judge the kill without running the
        // timer.
        s->isUp = true;
        auto p = player(125, 92, c.bodyMode);
        auto m = monster(121, 95, c.bodyMode);
        // Set to 1 so a kill shows as the count dropping to 0.
        TheWorld::monsterCount = 1;
        s->y = 90;
        TheWorld::strobeState = c.pulse;
        s->update();
        EXPECT_EQ(s->visible, c.visible);
        EXPECT_EQ(killed(*p), c.kills);
        EXPECT_EQ(m->getWorld() == nullptr, c.kills);
        EXPECT_EQ(TheWorld::monsterCount, c.kills ? 0 : 1);
        world->remove(s);
        world->remove(p);
        world->remove(m);
        settle();
    }
}

TEST_F(HazardLevel, RetractingTrapSpikeIsHarmless) {
    auto s = place(std::make_shared<TrapSpike>(4, 4, 1, 20, 10, 0, 6));
    // isUp false with y 90 means the spike is on its way back. One update slides it to 105 and
    // kills nobody.
    s->y = 90;  // out, but isUp false: sliding back
    auto p = player(125, 92);
    s->update();
    EXPECT_FALSE(killed(*p));
    EXPECT_EQ(s->y, 105);
}

TEST_F(HazardLevel, MonsterUnderTwoTrapSpikesIsCountedOutOnce) {
    auto a = place(std::make_shared<TrapSpike>(4, 4, 1, 20, 10, 0, 6));
    auto b = place(std::make_shared<TrapSpike>(4, 4, 1, 20, 10, 0, 6));
    // Both spikes are up over the same monster, yet the count drops by one only, from 2 to 1.
    a->isUp = b->isUp = true;
    auto m = monster(121, 125);
    TheWorld::monsterCount = 2;
    step();
    EXPECT_EQ(TheWorld::monsterCount, 1);
    EXPECT_EQ(countOf("TheMonster"), 0);
}

}  // namespace
}  // namespace hazardstest
