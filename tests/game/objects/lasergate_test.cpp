/*
 * Tests the vertical and horizontal laser gates in a bare block level stepped by hand. It checks
 * the beam's size and reflected members, and whether each mode shows and kills on and between
 * strobe pulses. It also checks when a mode-1 player crosses a horizontal beam unharmed, and which
 * monsters, moving blocks, guns and shots the beam removes from the world. Victims the gate knows
 * only by class name are NamedVictim subclasses made by a macro. TheWorld's static strobe state,
 * interval and monster count are set by hand before the steps.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "blocks_fixture.h"
#include "game/objects/LaserGate.h"
#include "game/objects/LaserGateHori.h"
#include "game/objects/MovingWall.h"
#include "game/objects/TheSpike.h"
#include "game/objects/TheSwitch.h"

// Stand-ins for victims the gate knows only by collision type and class
// name: a strobe mode and nothing else.
class NamedVictim : public tessel::Entity {
public:
    TESSEL_REFLECT()
    int strobeMode = 0;
};
TESSEL_DEFINE_CLASS(NamedVictim, "NamedVictim", tessel::Entity) {
    tessel::reflect::plainField(info, "strobeMode", &NamedVictim::strobeMode);
}
// Each use makes an empty subclass whose reflected class name is the given string. A class-name
// test then sees, for example, MovingWallGun, while strobeMode comes from NamedVictim's table.
#define NAMED_VICTIM(cls, dotted)                             \
    class cls : public NamedVictim {                          \
    public:                                                   \
        TESSEL_REFLECT()                                      \
    };                                                        \
    TESSEL_DEFINE_CLASS(cls, dotted, NamedVictim) {}
NAMED_VICTIM(ShotStandIn, "Projectile")
NAMED_VICTIM(MonsterGunStandIn, "MovingMonsterGun")
NAMED_VICTIM(OneShotStandIn, "OneShotWall")
NAMED_VICTIM(WallGunStandIn, "MovingWallGun")
NAMED_VICTIM(ProjectileGunStandIn, "MovingProjectileGun")
#undef NAMED_VICTIM

namespace blockstest {
namespace {

using EntityPtr = std::shared_ptr<tessel::Entity>;

struct LaserLevel : BlockLevel {
    // A vertical beam at cell (4, 4): pixels [120, 124) × [120, 150).
    std::shared_ptr<LaserGate> gate(int mode = 0) {
        // Cell (4, 4) is pixel (120, 120). The beam is 4 pixels wide and one tile high, on layer
        // 7.
        return place(std::make_shared<LaserGate>(4, 4, mode, 7));
    }
    template <class T>
    std::shared_ptr<T> victim(const std::string& type, int mode = 0) {
        // A 20 by 20 box at (110, 125), that is [110, 130) × [125, 145), which crosses the beam's
        // x range [120, 124).
        auto v = std::make_shared<T>();
        v->x = 110;
        v->y = 125;
        v->width = 20;
        v->height = 20;
        v->strobeMode = mode;
        v->setType(type);
        return place(v);
    }
    static size_t ignoredLines() {
        size_t n = 0;
        // rfind from position 0 can match only at the start, so this counts the lines that begin
        // with the prefix.
        for (const auto& line : logLines()) n += line.rfind("Ignored Gate Collision!", 0) == 0;
        return n;
    }
};

TEST_F(LaserLevel, GatesAreThinBeamsAtTheEdgeOfTheirTileWithoutAType) {
    struct Case {
        std::function<EntityPtr()> make;
        std::string className, asset;
        int width, height;
    };
    const Case cases[] = {
        {[] { return std::make_shared<LaserGate>(3, 5, 1, 4); }, "LaserGate", "gfx/laserGate.png", 4, 30},
        {[] { return std::make_shared<LaserGateHori>(3, 5, 1, 4); }, "LaserGateHori",
         "gfx/laserGateHori.png", 30, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        EntityPtr e = c.make();
        EXPECT_EQ(e->toString(), c.className);
        EXPECT_EQ(assetOf(*e), c.asset);
        EXPECT_EQ(e->getType(), "");
        EXPECT_EQ(e->width, c.width);
        EXPECT_EQ(e->height, c.height);
        EXPECT_EQ(e->originX, 0);
        EXPECT_EQ(e->originY, 0);
        // Cell (3, 5) gives (90, 150). The type stays empty, unlike the doors and the key.
        EXPECT_DOUBLE_EQ(e->x, 90);
        EXPECT_DOUBLE_EQ(e->y, 150);
        EXPECT_EQ(e->getLayer(), 4);
        // The third constructor argument comes back as strobeMode and the fourth as the layer;
        // strobeMode is read here through the member table.
        EXPECT_EQ(tessel::toNumber(e->getMember("strobeMode")), 1);
        EXPECT_EQ(e->getMember("objState"), tessel::Value(true));
        for (const char* m : {"spriteChange", "toggleObj", "strobeCheck", "collisionCheck"})
            EXPECT_TRUE(e->hasMember(m)) << m;
    }
}

TEST_F(LaserLevel, GateInModeOneShowsAndActsOnlyOnThePulse) {
    struct Case {
        int mode;
        bool pulse, visible, kills;
    };
    // Modes 0, 2 and 3 show and kill whether or not the pulse is on, while mode 1 does so only on
    // the pulse. A kill shows as the player back at (0, 0).
    const Case cases[] = {
        {0, true, true, true}, {0, false, true, true},  {1, true, true, true},
        {1, false, false, false}, {2, false, true, true}, {3, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << (c.pulse ? ", pulse" : ""));
        TheWorld::strobeState = c.pulse;
        auto g = gate(c.mode);
        auto p = player(115, 124);
        step();
        EXPECT_EQ(g->visible, c.visible);
        EXPECT_EQ(p->x == 0 && p->y == 0, c.kills);
        // Emptying the world lets the next case start with a new gate and player.
        world->removeAll();
        settle();
    }
}

TEST_F(LaserLevel, StrobeModeOnePlayerFallingFastEnoughCrossesOnThePulse) {
    struct Case {
        const char* what;
        int playerMode;
        double ySpeed;
        int interval;
        bool cycleOn, pulse;
        bool killed, ignored;
    };
    // Crossing a horizontal beam takes (26 + 4) ÷ |ySpeed| steps.
    const Case cases[] = {
        {"3 steps to cross, pulses 5 apart", 1, 10, 5, true, true, false, true},
        {"3 steps to cross, pulses 3 apart", 1, 10, 3, true, true, true, false},
        {"rising as fast", 1, -10, 5, true, true, false, true},
        {"standing still", 1, 0, 5, true, true, true, false},
        {"cycle off", 1, 10, 5, false, true, true, false},
        {"white player", 0, 10, 5, true, true, true, false},
        {"orange player", 2, 10, 5, true, true, true, false},
        {"between pulses", 1, 0, 5, true, false, false, false},
    };
    // With ySpeed 10, crossing takes 30 ÷ 10 = 3 steps. Against pulses 5 apart the mode-1 player
    // is let through and one Ignored line is logged, but against pulses 3 apart it dies. Rising at
    // -10 counts the same. Standing still, cycle off, or a player of mode 0 or 2 dies. Between
    // pulses the mode-1 player is neither killed nor logged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place(std::make_shared<LaserGateHori>(4, 4, 0, 7));  // [120, 150) × [120, 124)
        auto p = player(125, 110, c.playerMode);
        // After the player, whose constructor sets the interval from its rates.
        TheWorld::strobeInterval = c.interval;
        TheWorld::strobeMode = c.cycleOn;
        TheWorld::strobeState = c.pulse;
        p->xSpeed = 1.5;
        p->ySpeed = c.ySpeed;
        // The count is taken before the step because log lines from earlier cases remain.
        const size_t before = ignoredLines();
        step();
        EXPECT_EQ(p->x == 0 && p->y == 0, c.killed);
        EXPECT_EQ(ignoredLines() - before, c.ignored ? 1u : 0u);
        if (c.ignored) {
            EXPECT_EQ(logLines().back(), "Ignored Gate Collision! 1.5 5");
        }
        world->removeAll();
        settle();
    }
    // The line holds the player's horizontal speed and the interval.
    EXPECT_EQ(countLog("Ignored Gate Collision! 1.5 5"), 2u);
}

TEST_F(LaserLevel, MonstersAreTakenOneAStepAndCountedOutOnce) {
    // The count starts at 3 so each removal shows as a decrement.
    TheWorld::monsterCount = 3;
    auto g = gate();
    auto a = monster(110, 125);
    auto b = monster(112, 125);
    step();
    // Both monsters stand in the beam, yet only one goes per step.
    EXPECT_EQ((a->getWorld() == nullptr) + (b->getWorld() == nullptr), 1);
    EXPECT_EQ(TheWorld::monsterCount, 2);
    step();
    EXPECT_EQ(a->getWorld(), nullptr);
    EXPECT_EQ(b->getWorld(), nullptr);
    EXPECT_EQ(TheWorld::monsterCount, 1);

    // A cyan monster is spared between pulses.
    TheWorld::strobeState = false;
    auto cyan = monster(110, 125, 1);
    step();
    EXPECT_NE(cyan->getWorld(), nullptr);
    EXPECT_EQ(TheWorld::monsterCount, 1);

    // Taken by a spike and by the beam in the same step: counted out once.
    TheWorld::strobeState = true;
    // The spike at cell (3, 4) also reaches the cyan monster. Taken twice in one step, the count
    // still drops only from 1 to 0.
    place(std::make_shared<TheSpike>(3, 4, 0, 1, 7));
    step();
    EXPECT_EQ(cyan->getWorld(), nullptr);
    EXPECT_EQ(TheWorld::monsterCount, 0);
    (void)g;
}

TEST_F(LaserLevel, MovingBlocksGunsAndShotsAreTakenByTypeAndClassName) {
    struct Case {
        std::function<EntityPtr(LaserLevel&, int mode)> make;
        const char* what;
        bool taken;
    };
    const Case cases[] = {
        {[](LaserLevel& l, int) -> EntityPtr {
             auto w = std::make_shared<MovingWall>(4, 4, 0, 0, 0, 0, 0, 0, 0, 8);
             return l.place(w);
         },
         "moving wall", true},
        {[](LaserLevel& l, int m) -> EntityPtr { return l.victim<OneShotStandIn>("MovingWall", m); },
         "one-shot wall", true},
        {[](LaserLevel& l, int m) -> EntityPtr { return l.victim<WallGunStandIn>("MovingWall", m); },
         "moving wall gun", true},
        {[](LaserLevel& l, int m) -> EntityPtr {
             // This victim has the same MovingWall type as the taken walls, but its class name is
             // not one the gate removes.
             return l.victim<ProjectileGunStandIn>("MovingWall", m);
         },
         "another class of the moving-wall type", false},
        {[](LaserLevel& l, int m) -> EntityPtr { return l.victim<MonsterGunStandIn>("monsterGun", m); },
         "moving monster gun", true},
        {[](LaserLevel& l, int m) -> EntityPtr { return l.victim<ShotStandIn>("Projectile", m); },
         "projectile", true},
    };
    for (const Case& c : cases) {
        for (int mode : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << c.what << ", mode " << mode);
            // Between pulses: mode 1 is spared.
            TheWorld::strobeState = false;
            auto g = gate();
            EntityPtr v = c.make(*this, mode);
            if (auto w = std::dynamic_pointer_cast<MovingWall>(v)) w->strobeMode = mode;
            step();
            // Between pulses, a mode-0 victim goes in the first step and a mode-1 victim survives.
            EXPECT_EQ(v->getWorld() == nullptr, c.taken && mode == 0);
            // On the next pulse it goes.
            TheWorld::strobeState = true;
            step();
            // After the pulse step every kind the gate takes is gone, whatever its mode.
            EXPECT_EQ(v->getWorld() == nullptr, c.taken);
            world->removeAll();
            settle();
        }
    }
}

TEST_F(LaserLevel, LeverStopsTheBeamButLeavesItsPictureAndSpriteChangeFollowsTheState) {
    auto g = gate();
    TheWorld::switchArray.set(0, g);
    TheSwitch lever(0, 0, 0, 0, 6, "False");
    // The lever turns the gate at id 0 off. The picture stays, so only the beam stops.
    lever.toggleState();
    EXPECT_FALSE(g->objState);
    EXPECT_EQ(g->getGraphic(), g->img);
    auto p = player(115, 124);
    step();
    // An off gate does not kill, so the player stays at x 115.
    EXPECT_DOUBLE_EQ(p->x, 115);

    // Called by name through the member table, spriteChange hides the picture while objState is
    // false.
    g->callMember("spriteChange");
    EXPECT_EQ(g->getGraphic(), nullptr);
    g->objState = true;
    g->spriteChange();
    EXPECT_EQ(g->getGraphic(), g->img);
    // With the gate back on, the next step kills the player.
    step();
    EXPECT_DOUBLE_EQ(p->x, 0);
}

}  // namespace
}  // namespace blockstest
