// Guns send out shots and one-shot walls over and over: a spent one (out of
// its world, held by nothing else) is set up again instead of a new one, and
// must then be exactly what a new one would be.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/TheWorld.h"
#include "game/objects/OneShotWall.h"
#include "game/objects/Projectile.h"
#include "game/objects/ProjectileGun.h"
#include "game/objects/TheMonster.h"
#include "support/GameLevel.h"
#include "support/Pixels.h"

namespace {

using testsupport::pixels;

void expectSameEntity(const tessel::Entity& a, const tessel::Entity& b) {
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.originX, b.originX);
    EXPECT_EQ(a.originY, b.originY);
    EXPECT_EQ(a.getLayer(), b.getLayer());
    EXPECT_EQ(a.getType(), b.getType());
    EXPECT_EQ(a.visible, b.visible);
    EXPECT_EQ(a.collidable, b.collidable);
    EXPECT_EQ(a.active, b.active);
    EXPECT_EQ(a._moveX, b._moveX);
    EXPECT_EQ(a._moveY, b._moveY);
}

void expectSamePicture(const std::shared_ptr<tessel::graphics::Image>& a,
                       const std::shared_ptr<tessel::graphics::Image>& b) {
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (!a) return;
    EXPECT_EQ(a->_class, b->_class);
    EXPECT_EQ(a->getAlpha(), b->getAlpha());
    EXPECT_EQ(pixels(*a->_buffer), pixels(*b->_buffer));
}

// Every field the class table names (the ones switches and the console reach),
// read raw, as text: the picture by its asset and alpha apart.
void expectSameFields(tessel::Entity& a, tessel::Entity& b) {
    for (const std::string& name : a.classInfo().fieldNames()) {
        if (name == "img" || name == "graphic") continue;
        EXPECT_EQ(tessel::toText(a.getMemberRaw(name)), tessel::toText(b.getMemberRaw(name))) << name;
    }
}

struct SparesTest : testsupport::GameLevel {
    void SetUp() override {
        Projectile::spares().clear();
        OneShotWall::spares().clear();
        TheMonster::spares().clear();
    }
    void TearDown() override {
        Projectile::spares().clear();
        OneShotWall::spares().clear();
        TheMonster::spares().clear();
    }
};

}  // namespace

TEST_F(SparesTest, ASpentShotIsFiredAgainAsANewOne) {
    auto shot = Projectile::fire(60, 90, 10, 3, 2.5, 1, 5);
    world->add(shot);
    TheWorld::strobeState = false;  // a mode-1 shot fades between pulses
    step(3);
    ASSERT_NE(shot->img->getAlpha(), 1);
    // Still in its world: a second shot is a new one.
    auto second = Projectile::fire(0, 0, 1, 1, 1, 0, 5);
    EXPECT_NE(second, shot);

    shot->killCheck();
    step();
    Projectile* spent = shot.get();
    shot.reset();
    auto again = Projectile::fire(30, 60, 2, 9, 1.5, 0, 4);
    EXPECT_EQ(again.get(), spent);
    Projectile fresh(30, 60, 2, 9, 1.5, 0, 4);
    expectSameEntity(*again, fresh);
    expectSameFields(*again, fresh);  // starts, ends, speed, mode, reach flags, removal
    EXPECT_FALSE(again->isRemoved);
    expectSamePicture(again->img, fresh.img);
    EXPECT_EQ(again->getGraphic(), again->img);

    // It flies as a new shot would.
    world->add(again);
    auto twin = std::make_shared<Projectile>(30, 60, 2, 9, 1.5, 0, 4);
    world->add(twin);
    step(4);
    EXPECT_EQ(again->x, twin->x);
    EXPECT_EQ(again->y, twin->y);
}

TEST_F(SparesTest, ASpentWallIsSentAgainAsANewOne) {
    auto wall = OneShotWall::send(2, 3, 2, 1.5, 0, 0, 1, 0, 1, 6);
    world->add(wall);
    TheWorld::strobeState = true;
    step(5);
    world->remove(wall);
    step();
    OneShotWall* spent = wall.get();
    wall.reset();
    auto again = OneShotWall::send(4.5, 1, 3, 2, 1, 1, 0, 1, 0, 7);
    EXPECT_EQ(again.get(), spent);
    OneShotWall fresh(4.5, 1, 3, 2, 1, 1, 0, 1, 0, 7);
    expectSameEntity(*again, fresh);
    expectSameFields(*again, fresh);  // positions, ranges, speeds, held speeds, moves, end hits, mode
    EXPECT_EQ(again->speedHoldX, 0);
    EXPECT_EQ(again->moveX, 0);
    expectSamePicture(again->img, fresh.img);
}

TEST_F(SparesTest, AShotWhosePictureWasChangedGetsItsOwnPictureBack) {
    auto shot = Projectile::fire(60, 90, 10, 3, 2.5, 0, 5);
    shot->img->angle = 90;
    shot.reset();
    auto again = Projectile::fire(60, 90, 10, 3, 2.5, 0, 5);
    EXPECT_EQ(again->img->angle, 0);
    // A shot someone else still holds is left alone.
    auto held = again;
    auto other = Projectile::fire(60, 90, 10, 3, 2.5, 0, 5);
    EXPECT_NE(other, held);
}

TEST_F(SparesTest, ADeadMonsterIsReleasedAgainAsANewOne) {
    auto m = TheMonster::release(3, 4, 1, 6, 1, 2.5);
    world->add(m);
    step(2);
    // A life changes it: a key, a platform, a filter gate's mode and picture,
    // faded between pulses, a fractional move.
    m->hasKey = true;
    m->onPlatform = true;
    m->ySpeed = 4;
    m->currSpeed = -7;
    m->gravity = 1;
    m->_moveX = 0.25;
    m->x += 33;
    m->img->setAlpha(0.1);
    m->visible = false;
    m->collidable = false;
    // Still in its world: the next release is a new monster.
    auto second = TheMonster::release(1, 1, 0, 6, 0, 1);
    EXPECT_NE(second, m);

    m->killMonster();
    step();
    TheMonster* dead = m.get();
    m.reset();
    auto again = TheMonster::release(5.5, 2, 1, 4, 0, 1.5);
    EXPECT_EQ(again.get(), dead);
    auto fresh = std::make_shared<TheMonster>(5.5, 2, 1, 4, 0, 1.5);
    expectSameEntity(*again, *fresh);
    expectSameFields(*again, *fresh);
    expectSamePicture(again->img, fresh->img);
    EXPECT_EQ(again->getGraphic(), again->img);

    // A filter gate gave it another mode's picture: a monster of the old
    // mode gets its own picture back.
    again->img = std::make_shared<tessel::graphics::Image>(TheMonster::spriteFor(2));
    TheMonster* kept = again.get();
    again.reset();
    auto third = TheMonster::release(5.5, 2, 1, 4, 0, 1.5);
    EXPECT_EQ(third.get(), kept);
    expectSamePicture(third->img, fresh->img);

    // It walks as a new monster would.
    world->add(third);
    world->add(fresh);
    TheWorld::strobeState = true;
    step(6);
    EXPECT_EQ(third->x, fresh->x);
    EXPECT_EQ(third->y, fresh->y);
}

// Bodies crossing filter gates go back and forth between pictures: a picture
// given up, still as loaded, is given again; one still held or changed is not.
TEST_F(SparesTest, APictureGivenUpAsLoadedIsGivenAgain) {
    const char* cyan = "gfx/player_1.png";
    auto first = util::reusablePicture(cyan);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->_class, cyan);
    auto held = util::reusablePicture(cyan);
    EXPECT_NE(held, first);  // the first is still held

    first->setAlpha(0.1);
    tessel::graphics::Image* given = first.get();
    first.reset();
    auto again = util::reusablePicture(cyan);
    EXPECT_EQ(again.get(), given);
    const auto fresh = util::loadPicture(cyan);
    expectSamePicture(again, fresh);

    // Turned, then given up: not as loaded any more, so not given again.
    again->angle = 90;
    again.reset();
    held.reset();
    auto other = util::reusablePicture(cyan);
    EXPECT_NE(other.get(), given);
    EXPECT_EQ(other->angle, 0);
    // Another asset is never given for this one.
    auto white = util::reusablePicture("gfx/player.png");
    EXPECT_EQ(white->_class, "gfx/player.png");
    expectSamePicture(white, util::loadPicture("gfx/player.png"));
    EXPECT_EQ(util::reusablePicture("gfx/no_such_picture.png"), nullptr);
}

// A player starts smoothed and respawns unsmoothed: each request gets a
// picture smoothed as asked, never one kept the other way.
TEST_F(SparesTest, ASmoothedPictureIsGivenOnlyWhenOneIsAskedFor) {
    const char* white = "gfx/player.png";
    auto smooth = util::reusablePicture(white, true);
    ASSERT_NE(smooth, nullptr);
    EXPECT_TRUE(smooth->smooth);
    tessel::graphics::Image* given = smooth.get();
    smooth.reset();
    auto plain = util::reusablePicture(white);
    EXPECT_NE(plain.get(), given);
    EXPECT_FALSE(plain->smooth);
    auto again = util::reusablePicture(white, true);
    EXPECT_EQ(again.get(), given);
    EXPECT_TRUE(again->smooth);
}

TEST(SentAtOnce, OneMoreThanFitInAFlightAtMostEight) {
    const struct {
        double steps, interval;
        size_t want;
    } cases[] = {{60, 20, 4},  {59, 20, 4}, {61, 20, 5}, {0, 20, 1},  {1000, 1, 8}, {-1, 20, 0},
                 {std::nan(""), 20, 0}, {10, 0, 0}, {10, std::nan(""), 0}, {1e300, 1, 8}};
    for (const auto& c : cases) EXPECT_EQ(sentAtOnce(c.steps, c.interval), c.want) << c.steps << " / " << c.interval;
}

// A gun makes the shots it has out at once with the level: firing takes
// them, and makes none in play.
TEST_F(SparesTest, AGunMakesTheShotsItHasOutAtOnceWithTheLevel) {
    // From cell (1, 1) to six cells right at 3 px a step: 60 steps a flight,
    // a shot every 20 steps, so 4 out at once.
    auto gun = std::make_shared<ProjectileGun>(1, 1, 20, 6, 0, 3.0, 0, 0, 5, 0, "False");
    EXPECT_EQ(Projectile::spares().size(), 4u);
    // A second gun alike finds its shots made already.
    auto twin = std::make_shared<ProjectileGun>(1, 1, 20, 6, 0, 3.0, 0, 0, 5, 0, "False");
    EXPECT_EQ(Projectile::spares().size(), 4u);
    twin.reset();
    world->add(gun);
    int mostOut = 0;
    for (int i = 0; i < 300; ++i) {
        step();
        mostOut = std::max(mostOut, world->typeCount("Projectile"));
    }
    EXPECT_GE(mostOut, 3);
    EXPECT_EQ(Projectile::spares().size(), 4u);  // every shot fired was one made ahead
}
