#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "game/objects/MovingSpike.h"
#include "game/objects/TheWall.h"
#include "hazards_fixture.h"

namespace hazardstest {
namespace {

using testsupport::insideAWallTile;

struct SpikeLevel : HazardLevel {
    // A spike at cell (4, 4), pixel (120, 120).
    std::shared_ptr<MovingSpike> spike(int spikeDir, int rangeX = 0, double speedX = 0, int rangeY = 0,
                                       double speedY = 0, int mode = 0, int dirX = 0, int dirY = 0) {
        return place(std::make_shared<MovingSpike>(4, 4, rangeX, speedX, rangeY, speedY, dirX, dirY, mode,
                                                   spikeDir, 6));
    }
};

TEST_F(SpikeLevel, MovingSpikeBuildsLikeAMovingWallTurnedBySpikeDir) {
    struct Case {
        int spikeDir;
        double angle;
    };
    for (const Case& c : {Case{0, 90}, Case{1, 0}, Case{2, 270}, Case{3, 180}, Case{5, 0}}) {
        SCOPED_TRACE(c.spikeDir);
        MovingSpike s(4, 4, 2, 1.5, 3, 1, 1, 1, 0, c.spikeDir, 6);
        ASSERT_NE(s.img, nullptr);
        EXPECT_DOUBLE_EQ(s.img->angle, c.angle);
        EXPECT_EQ(s.img->originX, 15);
        EXPECT_EQ(s.img->originY, 15);
        EXPECT_EQ(s.getGraphic(), s.img);
        // Started at the far ends.
        EXPECT_EQ(s.x, 180);
        EXPECT_EQ(s.y, 210);
        EXPECT_EQ(s.initPosX, 120);
        EXPECT_EQ(s.initPosY, 120);
        EXPECT_EQ(s.getType(), "MovingWall");
        EXPECT_EQ(s.width, 30);
        EXPECT_EQ(s.getLayer(), 6);
        EXPECT_TRUE(s.objState);
    }
    const char* assets[] = {"gfx/spike.png", "gfx/spike_1.png", "gfx/spike_2.png"};
    for (int mode = 0; mode < 3; ++mode) {
        MovingSpike s(4, 4, 0, 0, 0, 0, 0, 0, mode, 1, 6);
        EXPECT_EQ(assetOf(s), assets[mode]);
    }
}

TEST_F(SpikeLevel, MovingSpikeTravelsItsRangeAndTurnsPastTheEnds) {
    auto s = spike(1, 1, 4);
    // 120 → 124 … 152 (past the far end 150 by less than a step) → back.
    const double xs[] = {124, 128, 132, 136, 140, 144, 148, 152, 148, 144};
    for (double x : xs) {
        step();
        EXPECT_EQ(s->x, x);
    }
    s->callMember("toggleObj");
    step(3);
    EXPECT_EQ(s->x, 144);
}

TEST_F(SpikeLevel, ModeTwoSpikeMovesOnPulsesOnlyAndModeOneHidesBetweenThem) {
    auto frozen = spike(1, 3, 2, 0, 0, 2);
    auto hidden = spike(1, 3, 2, 0, 0, 1);
    TheWorld::strobeState = false;
    step(3);
    EXPECT_EQ(frozen->x, 120);
    EXPECT_TRUE(frozen->visible);
    EXPECT_EQ(hidden->x, 126);
    EXPECT_FALSE(hidden->visible);
    TheWorld::strobeState = true;
    step();
    EXPECT_EQ(frozen->x, 122);
    EXPECT_TRUE(hidden->visible);
}

// A still spike against a player touching one of its sides: the blunt side
// (right, bottom, left, top for spikeDir 0 to 3) is safe, the others kill.
TEST_F(SpikeLevel, StillSpikeKillsOnEverySideButItsBluntOne) {
    struct Side {
        const char* name;
        double px, py;
    };
    const Side sides[] = {{"top", 125, 94}, {"right", 150, 122}, {"bottom", 125, 150}, {"left", 107, 122}};
    const char* blunt[] = {"right", "bottom", "left", "top"};
    for (int dir = 0; dir < 4; ++dir) {
        for (const Side& side : sides) {
            SCOPED_TRACE(::testing::Message() << "spikeDir " << dir << ", " << side.name);
            auto s = spike(dir);
            auto p = player(side.px, side.py);
            step();
            EXPECT_EQ(killed(*p), std::string(side.name) != blunt[dir]);
            world->removeAll();
            settle();
        }
    }
}

TEST_F(SpikeLevel, SideTestOnlyForASpikeThatDoesNotTravelAlongX) {
    struct Case {
        double speedX;
        bool on, kills;
    };
    for (const Case& c : {Case{0, true, true}, Case{2, true, false}, Case{2, false, true}}) {
        SCOPED_TRACE(::testing::Message() << "speed " << c.speedX << (c.on ? ", on" : ", off"));
        auto s = spike(1, 3, c.speedX);
        s->objState = c.on;
        auto p = player(107, 122);
        s->collisionCheck();
        EXPECT_EQ(killed(*p), c.kills);
        world->removeAll();
        settle();
    }
}

TEST_F(SpikeLevel, SpikeMovingIntoAPlayerPushesItOutByItsSpeedAndAPixelThenJudges) {
    // Moving right into a player touching its right side.
    for (auto [dir, kills] : {std::pair{1, true}, std::pair{0, false}}) {
        SCOPED_TRACE(dir);
        auto s = spike(dir, 3, 2);
        auto p = player(150, 122);
        step();
        EXPECT_EQ(s->x, 122);
        EXPECT_EQ(killed(*p), kills);
        if (!kills) {
            EXPECT_EQ(p->x, 153);
        }
        world->removeAll();
        settle();
    }
}

TEST_F(SpikeLevel, SpikeComingDownOntoAPlayer) {
    // Pointing down: kills without pushing. Pointing up: pushes, spares.
    auto down = spike(3, 0, 0, 1, 2);
    auto p = player(125, 151);
    step();
    EXPECT_TRUE(killed(*p));
    world->removeAll();
    settle();

    auto up = spike(1, 0, 0, 1, 2);
    p = player(125, 151);
    step();
    EXPECT_FALSE(killed(*p));
    EXPECT_EQ(p->y, 153);
}

// A spike's blunt side pressing a body into the floor is a block pressing
// it: the body is never left inside the floor; pinned there, it is crushed.
TEST_F(SpikeLevel, ABluntSpikePressingAPlayerIntoTheFloorCrushesIt) {
    for (double speed : {2.0, 13.0}) {
        SCOPED_TRACE(speed);
        world->removeAll();
        settle();
        for (int cx = 2; cx <= 6; ++cx) place(std::make_shared<TheWall>(cx, 7, 8));
        // Pointing up, coming down from y 120 through the floor at y 210.
        auto s = spike(1, 0, 0, 4, speed);
        auto p = player(125, 210 - 26);
        bool died = false;
        for (int i = 0; i < 30 && !died; ++i) {
            step();
            died = p->deaths > 0;
            ASSERT_FALSE(p->collide("wall", p->x, p->y)) << "step " << i + 1 << " at " << p->y;
        }
        EXPECT_TRUE(died);
        EXPECT_TRUE(killed(*p));
    }
}

TEST_F(SpikeLevel, BluntTopCarriesAndSinksAPlayerStandingOnIt) {
    auto s = spike(3, 3, 2);
    auto p = player(125, 94);
    step();
    EXPECT_FALSE(killed(*p));
    EXPECT_EQ(p->x, 127);
    p->pressed = true;
    step();
    EXPECT_EQ(p->x, 127);
    world->removeAll();
    settle();

    s = spike(3, 0, 0, 1, 2);
    p = player(125, 94);
    p->ySpeed = 0;
    step();
    EXPECT_FALSE(killed(*p));
    EXPECT_EQ(p->ySpeed, 2);
}

TEST_F(SpikeLevel, SpikeAndPlayersByTheStrobeRule) {
    struct Case {
        int spikeMode, playerMode;
        bool pulse, kills;
    };
    const Case cases[] = {
        {0, 0, false, true}, {0, 1, false, false}, {0, 1, true, true},  {1, 0, false, false},
        {1, 0, true, true},  {2, 0, false, false}, {2, 0, true, true},  {3, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "spike " << c.spikeMode << ", player " << c.playerMode
                                          << (c.pulse ? ", pulse" : ", between pulses"));
        TheWorld::strobeState = c.pulse;
        auto s = spike(1, 0, 0, 0, 0, c.spikeMode);
        auto p = player(125, 94, c.playerMode);
        step();
        EXPECT_EQ(killed(*p), c.kills);
        world->removeAll();
        settle();
    }
}

TEST_F(SpikeLevel, PlayerKilledOnATravellingSpikeRespawnsWhereItShould) {
    // Pointing up and travelling along x: the spike kills the player standing
    // on it and must not carry the respawned player on by its step.
    for (int dirX : {0, 1}) {
        SCOPED_TRACE(dirX);
        auto s = spike(1, 3, 2, 0, 0, 0, dirX);
        auto p = player(s->x + 5, 94);
        step();
        EXPECT_EQ(p->x, 0);
        EXPECT_EQ(p->y, 0);
        world->removeAll();
        settle();
    }
}

// A spike whose way crosses the spawn point kills the player there; the
// player is back on its spawn point at once, and the spike's later pushes in
// that step, aimed at where it died, must not carry it on into the wall
// column beside the spawn. Whatever the speed and direction, the player is
// never inside a wall tile, however often it dies.
TEST_F(SpikeLevel, APlayerKilledOnItsSpawnPointIsNotPushedOnByTheSameStep) {
    struct Case {
        double speed;
        int dirX;  // 0: the spike starts at its near end, running right
    };
    for (const Case& c : {Case{10, 0}, Case{10, 1}, Case{30, 0}, Case{30, 1}, Case{3, 0}}) {
        SCOPED_TRACE(::testing::Message() << "speed " << c.speed << ", dirX " << c.dirX);
        world->removeAll();
        settle();
        // Pointing up, running along x from 120 to 210 and back.
        auto s = spike(1, 3, c.speed, 0, 0, 0, c.dirX);
        // The spawn point inside the spike's way, a wall column just right of it.
        auto p = player(155, 122);
        p->startX = 155;
        p->startY = 122;
        for (int row = 3; row <= 5; ++row) {
            auto tile = place(std::make_shared<TheWall>(0, row, 8));
            tile->x = 170;
        }
        for (int i = 0; i < 120; ++i) {
            step();
            ASSERT_FALSE(insideAWallTile(*p)) << "step " << i + 1 << " at (" << p->x << ", " << p->y << "), "
                                              << p->deaths << " deaths";
        }
        EXPECT_GT(p->deaths, 0) << "the spike crossed the spawn point";
    }
}

TEST_F(SpikeLevel, SparedPlayerIsStillCarried) {
    TheWorld::strobeState = false;
    auto s = spike(1, 3, 2);
    auto p = player(125, 94, 1);
    step();
    EXPECT_FALSE(killed(*p));
    EXPECT_EQ(p->x, 127);
}

TEST_F(SpikeLevel, MonstersDieOnlyFromAboveOrUnderASpikeComingDown) {
    struct Case {
        const char* what;
        int spikeDir;
        double rangeY, speedY;
        double mx, my;
        bool dies;
    };
    const Case cases[] = {
        {"on a spike pointing up", 1, 0, 0, 121, 99, true},
        {"on a spike pointing down", 3, 0, 0, 121, 99, false},
        {"beside it", 0, 0, 0, 150, 125, false},
        {"below it", 3, 0, 0, 121, 150, false},
        {"under it as it comes down, pointing down", 3, 1, 2, 121, 151, true},
        {"under it as it comes down, pointing up", 1, 1, 2, 121, 151, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = spike(c.spikeDir, 0, 0, static_cast<int>(c.rangeY), c.speedY);
        auto m = monster(c.mx, c.my);
        TheWorld::monsterCount = 1;
        step();
        EXPECT_EQ(m->getWorld() == nullptr, c.dies);
        EXPECT_EQ(TheWorld::monsterCount, c.dies ? 0 : 1);
        world->removeAll();
        settle();
    }
}

TEST_F(SpikeLevel, StrobeSwitchKeepsTheSpikesDirection) {
    auto s = spike(3);
    for (const char* m : {"toggleObj", "objState", "strobeMode", "changeSprite", "initPosX", "initPosY"})
        EXPECT_TRUE(s->hasMember(m)) << m;
    EXPECT_FALSE(s->hasMember("projectileStrobeMode"));
    s->setMember("strobeMode", 2);
    s->callMember("changeSprite");
    EXPECT_EQ(assetOf(*s), "gfx/spike_2.png");
    EXPECT_DOUBLE_EQ(s->img->angle, 180);
    EXPECT_EQ(s->img->originX, 15);
    s->setMember("strobeMode", 4);
    s->callMember("changeSprite");
    EXPECT_EQ(assetOf(*s), "gfx/spike_2.png");
}

// A lever throws a spike back and forth: a picture given up before comes
// back, set as a new one would be; one still held elsewhere is not taken.
TEST_F(SpikeLevel, AThrowBackGivesAPictureGivenUpBefore) {
    auto s = spike(3);
    const double angle = s->img->angle;
    s->strobeMode = 2;
    s->changeSprite();
    auto* cyan = s->img.get();
    s->img->setAlpha(0.1);  // faded between pulses
    s->strobeMode = 0;
    s->changeSprite();
    auto* white = s->img.get();
    s->strobeMode = 2;
    s->changeSprite();
    EXPECT_EQ(s->img.get(), cyan);
    EXPECT_EQ(assetOf(*s), "gfx/spike_2.png");
    EXPECT_DOUBLE_EQ(s->img->getAlpha(), 1);
    EXPECT_DOUBLE_EQ(s->img->angle, angle);
    EXPECT_EQ(s->img->originX, 15);
    // The white one is held elsewhere: a new one, turned alike.
    auto held = s->img;
    s->strobeMode = 0;
    s->changeSprite();
    EXPECT_EQ(s->img.get(), white);
    auto held2 = s->img;
    s->strobeMode = 2;
    s->changeSprite();
    EXPECT_NE(s->img.get(), cyan);
    EXPECT_EQ(assetOf(*s), "gfx/spike_2.png");
    EXPECT_DOUBLE_EQ(s->img->angle, angle);
}

TEST_F(SpikeLevel, SpikeWithoutAPictureReadsAsPointingUp) {
    auto s = spike(3, 3, 2, 0, 0, 4);
    EXPECT_EQ(s->img, nullptr);
    EXPECT_EQ(s->getGraphic(), nullptr);
    EXPECT_EQ(s->spikeAngle(), 0);
    auto p = player(125, 94);
    step();  // mode 4 moves but never acts
    EXPECT_EQ(s->x, 122);
    EXPECT_FALSE(killed(*p));
    s->collisionCheck();
    // Killed on top: back at its start, not carried on by the step.
    EXPECT_EQ(p->y, 0);
    EXPECT_EQ(p->x, 0);
    // Given a mode with a picture, it gets one, centred and unturned.
    s->strobeMode = 0;
    s->changeSprite();
    ASSERT_NE(s->img, nullptr);
    EXPECT_EQ(s->img->originX, 15);
    EXPECT_DOUBLE_EQ(s->img->angle, 0);
}

TEST_F(SpikeLevel, SpeedLeftOutOfTheLevelFileKeepsTheSpikeStill) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto s = place(std::make_shared<MovingSpike>(4, 4, 3, nan, 2, nan, 0, 0, 0, 3, 6));
    auto p = player(125, 94);
    step(3);
    EXPECT_EQ(s->x, 120);
    EXPECT_EQ(s->y, 120);
    EXPECT_EQ(p->x, 125);
    EXPECT_EQ(p->y, 94);
}

}  // namespace
}  // namespace hazardstest
