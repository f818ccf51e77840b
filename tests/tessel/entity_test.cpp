/*
 * Checks Entity's box collision queries, its pixel-stepped movement with sub-pixel remainders, its
 * hitbox and clamping helpers, distances, setters and access to members by name. EntityTest gives
 * each test a fresh World. linked adds an entity built by box and runs updateLists, so the world's
 * type and layer lists already hold it. Several tests show that an entity only queued in a world
 * is not yet seen by queries. They also show that queries leave the entity's real position as it
 * was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "tessel/Entity.h"
#include "tessel/TSL.h"
#include "tessel/World.h"
#include "world_fixtures.h"

namespace tessel {

// A game-style subclass: it reports its own class name.
class Crate : public Entity {
public:
    TESSEL_REFLECT()
    using Entity::Entity;
};
// Registers Crate under the class name "Crate" with Entity as its parent.
// ConstructionDefaultsAndClassNames expects _class(), toString() and the world's class count to
// use this name.
TESSEL_DEFINE_CLASS(Crate, "Crate", Entity) {}

namespace {

using testing::box;

class EntityTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so each test starts with an empty world.
    WorldPtr world = std::make_shared<World>();

    // updateLists is needed because collide only finds entities once the world has linked them.
    EntityPtr linked(const std::string& type, double x, double y, int w, int h) {
        EntityPtr e = box(type, x, y, w, h);
        world->add(e);
        world->updateLists();
        return e;
    }
};

TEST_F(EntityTest, BoxesCollideOnlyWhenTheyOverlapStrictly) {
    EntityPtr mover = linked("", 0, 0, 30, 30);
    struct Case {
        double x, y;
        bool hit;
    };
    // The wall is 30 x 30 at (30, 0).
    EntityPtr wall = linked("wall", 30, 0, 30, 30);
    // The mover spans [x, x + 30) against the wall's [30, 60). At x 0 or 60 the edges only touch;
    // at 0.1 or 59.9 they overlap. The y cases do the same vertically.
    for (const Case& c : {Case{0, 0, false}, Case{0.1, 0, true}, Case{59.9, 0, true}, Case{60, 0, false},
                          Case{30, 30, false}, Case{30, 29.9, true}, Case{30, -30, false},
                          Case{30, -29.9, true}}) {
        // The type search and the direct test against one entity must agree on each case.
        EXPECT_EQ(mover->collide("wall", c.x, c.y) != nullptr, c.hit) << c.x << "," << c.y;
        EXPECT_EQ(mover->collideWith(wall, c.x, c.y) != nullptr, c.hit) << c.x << "," << c.y;
    }
    // The query restores the real position.
    EXPECT_DOUBLE_EQ(mover->x, 0);
    EXPECT_DOUBLE_EQ(mover->y, 0);
}

TEST_F(EntityTest, OriginShiftsTheBox) {
    EntityPtr mover = linked("", 0, 0, 10, 10);
    mover->originX = 5;
    mover->originY = 5;
    linked("wall", 10, 0, 10, 10);
    // At x = 25 the box [20, 30) only touches the wall's [10, 20).
    EXPECT_EQ(mover->collide("wall", 25, 0), nullptr);
    EXPECT_NE(mover->collide("wall", 24.9, 0), nullptr);
    // With origin 5 the box spans [x - 5, x + 5). At x 5 it is [0, 10) and only touches the wall
    // at 10; at 5.1 it reaches 10.1 and overlaps.
    EXPECT_EQ(mover->collide("wall", 5, 0), nullptr);
    EXPECT_NE(mover->collide("wall", 5.1, 0), nullptr);
    // At x 0 the box runs from -5 to 5, so its centre is 0 and its half height is 5.
    EXPECT_DOUBLE_EQ(mover->getLeft(), -5);
    EXPECT_DOUBLE_EQ(mover->getRight(), 5);
    EXPECT_DOUBLE_EQ(mover->getCenterX(), 0);
    EXPECT_DOUBLE_EQ(mover->getHalfHeight(), 5);
}

TEST_F(EntityTest, RectanglesAndPointsCountTheirEdgesDifferently) {
    Entity e(10, 20);
    e.width = 30;
    e.height = 40;  // box [10, 40) x [20, 60)
    struct RectCase {
        double x, y, w, h;
        bool hit;
    };
    // collideRect counts touching edges as a hit. The rect [0, 10] x [0, 20] meets the box only at
    // its corner (10, 20) and still hits, while one ending at 9.9 misses.
    for (const RectCase& c : {RectCase{0, 0, 10, 20, true},   // touches the top-left corner
                              RectCase{40, 60, 5, 5, true},   // touches the bottom-right corner
                              RectCase{40.1, 30, 5, 5, false}, RectCase{0, 30, 9.9, 5, false},
                              RectCase{15, 25, 1, 1, true}}) {
        EXPECT_EQ(e.collideRect(e.x, e.y, c.x, c.y, c.w, c.h), c.hit) << c.x << "," << c.y;
    }
    struct PointCase {
        double x, y;
        bool inside;
    };
    // collidePoint is half-open: (10, 20) is inside, but points on the right edge x 40 or the
    // bottom edge y 60 are not.
    for (const PointCase& c : {PointCase{10, 20, true}, PointCase{39.9, 59.9, true}, PointCase{40, 30, false},
                               PointCase{20, 60, false}, PointCase{9.9, 30, false}}) {
        EXPECT_EQ(e.collidePoint(e.x, e.y, c.x, c.y), c.inside) << c.x << "," << c.y;
    }
}

TEST_F(EntityTest, OnCameraCountsTouchingTheView) {
    // TSL::camera, width and height are global, so the test saves them and puts them back.
    auto saved = TSL::camera;
    int savedW = TSL::width, savedH = TSL::height;
    TSL::camera = std::make_shared<platform::Point>(100, 0);
    TSL::width = 640;
    TSL::height = 480;
    // The view runs from x 100 to 740.
    Entity e(90, 0);
    e.width = 10;
    e.height = 10;
    EXPECT_TRUE(e.getOnCamera());  // right edge at the view's left edge
    e.x = 89.5;
    // The right edge is at 99.5, half a pixel short of the view.
    EXPECT_FALSE(e.getOnCamera());
    e.x = 740;
    // The left edge lies on the view's right edge, 100 + 640, and still counts.
    EXPECT_TRUE(e.getOnCamera());
    TSL::camera = saved;
    TSL::width = savedW;
    TSL::height = savedH;
}

TEST_F(EntityTest, CollideSkipsItselfAndEntitiesThatAreNotCollidable) {
    EntityPtr a = linked("crate", 0, 0, 10, 10);
    EntityPtr b = linked("crate", 5, 0, 10, 10);
    EXPECT_EQ(a->collide("crate", 0, 0), b);
    b->collidable = false;
    // A target that is not collidable is skipped.
    EXPECT_EQ(a->collide("crate", 0, 0), nullptr);
    b->collidable = true;
    a->collidable = false;
    // A caller that is not collidable finds nothing either, in either direction.
    EXPECT_EQ(a->collide("crate", 0, 0), nullptr);
    EXPECT_EQ(b->collide("crate", 5, 0), nullptr);
    EXPECT_EQ(a->collideWith(b, 0, 0), nullptr);
    // collideWith needs no world and may test an entity against itself.
    a->collidable = true;
    auto loose = std::make_shared<Entity>(0, 0);
    loose->width = loose->height = 4;
    EXPECT_EQ(loose->collideWith(loose, 0, 0), loose);
    EXPECT_EQ(loose->collide("crate", 0, 0), nullptr);
}

TEST_F(EntityTest, CollideReturnsTheMostRecentJoinerOfTheType) {
    EntityPtr mover = linked("", 0, 0, 10, 10);
    EntityPtr older = linked("wall", 0, 0, 10, 10);
    EntityPtr newer = linked("wall", 5, 0, 10, 10);
    // The newest joiner of a type is searched first.
    EXPECT_EQ(mover->collide("wall", 0, 0), newer);
    // setType joins at the front as well.
    older->setType("");
    older->setType("wall");
    EXPECT_EQ(mover->collide("wall", 0, 0), older);

    std::vector<EntityPtr> hits{mover};
    // collideInto appends every hit in that same order and keeps what hits already held.
    mover->collideInto("wall", 0, 0, hits);
    EXPECT_EQ(hits, (std::vector<EntityPtr>{mover, older, newer}));
}

TEST_F(EntityTest, CollideFollowsTheWorldsQueues) {
    EntityPtr mover = linked("", 0, 0, 10, 10);
    EntityPtr queued = box("wall", 0, 0, 10, 10);
    world->add(queued);
    EXPECT_EQ(mover->collide("wall", 0, 0), nullptr);  // not linked before the list update
    world->updateLists();
    EXPECT_EQ(mover->collide("wall", 0, 0), queued);
    world->remove(mover);
    EXPECT_EQ(mover->collide("wall", 0, 0), nullptr);  // no world while the removal is pending
}

TEST_F(EntityTest, CollideTypesTriesEachTypeInOrder) {
    EntityPtr mover = linked("", 0, 0, 10, 10);
    EntityPtr wall = linked("wall", 0, 0, 10, 10);
    EntityPtr spike = linked("spike", 0, 0, 10, 10);
    // Types are tried in list order, and the first type with a hit wins, even though both boxes
    // overlap.
    EXPECT_EQ(mover->collideTypes({"spike", "wall"}, 0, 0), spike);
    EXPECT_EQ(mover->collideTypes({"wall", "spike"}, 0, 0), wall);
    EXPECT_EQ(mover->collideTypes("wall", 0, 0), wall);
    EXPECT_EQ(mover->collideTypes(std::vector<std::string>{"none", "spike"}, 0, 0), spike);
    // An empty list finds nothing.
    EXPECT_EQ(mover->collideTypes({}, 0, 0), nullptr);
    std::vector<EntityPtr> hits;
    // collideTypesInto appends hits type by type, in list order.
    mover->collideTypesInto({"wall", "spike"}, 0, 0, hits);
    EXPECT_EQ(hits, (std::vector<EntityPtr>{wall, spike}));
}

TEST_F(EntityTest, ATypeListAskedAgainSeesTypesThatJoinedSinceAndEachWorldsOwn) {
    // Kept, as the game keeps its solid types, and asked before and after
    // the lists change. The seventh name lies past the names looked up
    // once.
    const Types solids{"wall", "door", "a", "b", "c", "d", "gate"};
    EntityPtr mover = linked("", 0, 0, 10, 10);
    EXPECT_EQ(mover->collideTypes(solids, 0, 0), nullptr);
    EXPECT_EQ(mover->collide("door", 0, 0), nullptr);
    EntityPtr gate = linked("gate", 0, 0, 10, 10);
    EXPECT_EQ(mover->collideTypes(solids, 0, 0), gate);
    EntityPtr door = linked("door", 0, 0, 10, 10);
    EXPECT_EQ(mover->collideTypes(solids, 0, 0), door);
    EXPECT_EQ(mover->collide("door", 0, 0), door);
    // A range of zero width at the current position counts as a hit when the mover already
    // overlaps.
    EXPECT_TRUE(mover->mayCollideTypesWithin(solids, 0, 0, 0, 0));
    world->remove(door);
    world->updateLists();
    // After the door is removed and the lists are updated, the gate is found again.
    EXPECT_EQ(mover->collideTypes(solids, 0, 0), gate);

    // Another world answers with its own lists, and the first one with its
    // own again.
    WorldPtr other = std::make_shared<World>();
    EntityPtr visitor = box("", 0, 0, 10, 10);
    EntityPtr wall = box("wall", 5, 5, 10, 10);
    other->add(visitor);
    other->add(wall);
    other->updateLists();
    // The wall at (5, 5) overlaps the visitor's [0, 10) box in the other world.
    EXPECT_EQ(visitor->collideTypes(solids, 0, 0), wall);
    // Alternating between the worlds checks that each answer comes from the asking entity's own
    // world.
    EXPECT_EQ(mover->collideTypes(solids, 0, 0), gate);
    EXPECT_EQ(visitor->collideTypes(solids, 0, 0), wall);
}

TEST_F(EntityTest, MayCollideWithinIsTrueWheneverAProbeOfTheRangeWouldHit) {
    // A 10 x 10 mover with its origin inside, walked from y 0 to y 20 at
    // x 0, against one box.
    struct Case {
        const char* what;
        double x, y;
        int w, h;
        bool collidable;
        bool expected;
    };
    // The range covers y [-6, 24). A wall at y 24 only touches its end and 25 is clear, while 23.5
    // overlaps by half a pixel. A wall at x 8 only touches the mover's right edge at 8.
    const Case cases[] = {
        {"in the way", 0, 12, 10, 10, true, true},
        {"at the start", 3, -4, 10, 10, true, true},
        {"a pixel past the last probe", 0, 25, 10, 10, true, false},
        {"on the last probe's edge", 0, 24, 10, 10, true, false},
        {"a pixel into the last probe", 0, 23.5, 10, 10, true, true},
        {"beside the way, edges touching", 8, 0, 10, 30, true, false},
        {"not collidable", 0, 12, 10, 10, false, false},
    };
    EntityPtr mover = linked("", 0, 0, 10, 10);
    // With origin (2, 6) the mover's box spans x [-2, 8) and y [y - 6, y + 4), so walking y from 0
    // to 20 covers y [-6, 24).
    mover->originX = 2;
    mover->originY = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EntityPtr wall = linked("wall", c.x, c.y, c.w, c.h);
        wall->collidable = c.collidable;
        EXPECT_EQ(mover->mayCollideTypesWithin({"spike", "wall"}, 0, 0, 0, 20), c.expected);
        bool hit = false;
        // Cross-checks the range query with single probes every half pixel from 0 to 20.
        for (double py = 0; py <= 20; py += 0.5) hit = hit || mover->collideTypes({"spike", "wall"}, 0, py);
        EXPECT_EQ(hit, c.expected);
        // Neither query leaves the mover moved.
        EXPECT_EQ(mover->x, 0);
        EXPECT_EQ(mover->y, 0);
        // Each wall is removed and the lists updated, so the next case sees only its own wall.
        world->remove(wall);
        world->updateLists();
    }
    // Itself, or without a world or while not collidable, it meets nothing.
    EntityPtr self = linked("wall", 0, 0, 10, 10);
    // self is the only wall, and the query skips itself.
    EXPECT_FALSE(self->mayCollideTypesWithin("wall", -5, -5, 5, 5));
    EXPECT_TRUE(mover->mayCollideTypesWithin("wall", -5, -5, 5, 5));
    mover->collidable = false;
    EXPECT_FALSE(mover->mayCollideTypesWithin("wall", -5, -5, 5, 5));
    // An entity in no world finds nothing.
    EXPECT_FALSE(box("", 0, 0, 10, 10)->mayCollideTypesWithin("wall", -5, -5, 5, 5));
}

// Records each entity passed to moveCollideX and moveCollideY, so tests can count and compare
// contacts.
class Mover : public Entity {
public:
    using Entity::Entity;
    void moveCollideX(const EntityPtr& e) override { hitsX.push_back(e); }
    void moveCollideY(const EntityPtr& e) override { hitsY.push_back(e); }
    std::vector<EntityPtr> hitsX, hitsY;
};

TEST_F(EntityTest, MoveByCarriesSubPixelRemainders) {
    struct Case {
        std::vector<double> moves;
        std::vector<double> xs;
        double remainder;
    };
    // Each move adds to the carried remainder, moves x by that sum rounded with halves going up,
    // and keeps the rest. For example, 0.4, 0.4, 0.4 gives sums 0.4, 0.8, 0.2, moves of 0, 1, 0,
    // and remainders 0.4, -0.2, 0.2. Likewise 2.6 moves 3 and leaves -0.4, then -0.2 makes -0.6,
    // moves -1 and leaves 0.4.
    for (const Case& c : {Case{{0.4, 0.4, 0.4}, {0, 1, 1}, 0.2}, Case{{0.5}, {1}, -0.5},
                          Case{{-0.5}, {0}, -0.5}, Case{{-1.5}, {-1}, -0.5}, Case{{2.6, -0.2}, {3, 2}, 0.4}}) {
        Entity e;
        for (std::size_t i = 0; i < c.moves.size(); ++i) {
            e.moveBy(c.moves[i], 0);
            EXPECT_DOUBLE_EQ(e.x, c.xs[i]) << "move " << i;
        }
        EXPECT_NEAR(e._moveX, c.remainder, 1e-12);
    }
    Entity e;
    e.moveBy(0.4, 0);
    // The sub-pixel part stays in the remainder until it rounds to a full pixel.
    EXPECT_NEAR(e._moveX, 0.4, 1e-12);
    e.moveBy(0.4, 0);
    EXPECT_NEAR(e._moveX, -0.2, 1e-12);
}

TEST_F(EntityTest, MoveByStopsAtTheFirstContactAndReportsIt) {
    auto m = std::make_shared<Mover>(0, 0);
    m->width = m->height = 10;
    world->add(m);
    EntityPtr wall = linked("wall", 14, 0, 10, 10);  // 4 pixels away
    m->moveBy(10, 0, "wall");
    // It moves pixel by pixel and stops at 4, where its right edge meets the wall at 14, reporting
    // the wall once.
    EXPECT_DOUBLE_EQ(m->x, 4);
    EXPECT_EQ(m->hitsX, (std::vector<EntityPtr>{wall}));
    EXPECT_TRUE(m->hitsY.empty());

    // The horizontal contact does not stop the vertical part.
    m->moveBy(3, 7, "wall");
    // x is blocked again at once, adding a second contact, while y moves the full 7.
    EXPECT_DOUBLE_EQ(m->x, 4);
    EXPECT_DOUBLE_EQ(m->y, 7);
    EXPECT_EQ(m->hitsX.size(), 2u);
}

TEST_F(EntityTest, MoveByJumpsThinSolidsUnlessSweeping) {
    for (bool sweep : {false, true}) {
        auto m = std::make_shared<Mover>(0, 0);
        m->width = m->height = 10;
        WorldPtr w = std::make_shared<World>();
        w->add(m);
        EntityPtr wall = box("wall", 15, 0, 2, 10);  // 2 thick, 5 away; free at x = 20
        w->add(wall);
        w->updateLists();
        m->moveBy(20, 0, "wall", sweep);
        // Without sweep the free destination x 20 is taken directly, jumping the wall. With sweep
        // it stops at 5, touching the wall at 15.
        EXPECT_DOUBLE_EQ(m->x, sweep ? 5 : 20) << sweep;
        EXPECT_EQ(m->hitsX.size(), sweep ? 1u : 0u);
    }
}

TEST_F(EntityTest, MoveByStepsWhenTheDestinationIsBlockedAndPassesWhenNotCollidable) {
    auto m = std::make_shared<Mover>(0, 0);
    m->width = m->height = 10;
    world->add(m);
    linked("wall", 0, 25, 10, 10);
    // The destination y 20 overlaps the wall at [25, 35), so it steps down and stops at 15,
    // reporting one contact.
    m->moveBy(0, 20, Types{"wall"});
    EXPECT_DOUBLE_EQ(m->y, 15);
    EXPECT_EQ(m->hitsY.size(), 1u);
    m->collidable = false;
    // A mover that is not collidable goes straight to 35 with no contact.
    m->moveBy(0, 20, "wall");
    EXPECT_DOUBLE_EQ(m->y, 35);
    EXPECT_EQ(m->hitsY.size(), 1u);
}

TEST_F(EntityTest, MoveByWithAValueThatNamesNoPixelMovesNothing) {
    // NaN, infinity and 1e300 each leave x and the remainder at 0.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), 1e300}) {
        auto m = std::make_shared<Mover>(0, 0);
        m->width = m->height = 10;
        world->add(m);
        world->updateLists();
        m->moveBy(bad, 0, "wall", true);
        EXPECT_DOUBLE_EQ(m->x, 0);
        EXPECT_DOUBLE_EQ(m->_moveX, 0);
        m->moveBy(2, 0, "wall", true);  // later moves are not blocked
        EXPECT_DOUBLE_EQ(m->x, 2);
    }
}

TEST_F(EntityTest, MoveToAndMoveTowards) {
    Entity e(10, 10);
    e.moveTo(13, 5);
    EXPECT_DOUBLE_EQ(e.x, 13);
    EXPECT_DOUBLE_EQ(e.y, 5);

    Entity t(0, 0);
    t.moveTowards(1, 0, 3);  // the full amount, past the target
    EXPECT_DOUBLE_EQ(t.x, 3);
    EXPECT_DOUBLE_EQ(t.y, 0);
    t.moveTowards(3, 0, 5);  // already there: a zero vector moves nothing
    EXPECT_DOUBLE_EQ(t.x, 3);
    Entity d(0, 0);
    // The distance to (30, 40) is 50, so moving 10 along it gives (6, 8).
    d.moveTowards(30, 40, 10);
    EXPECT_DOUBLE_EQ(d.x, 6);
    EXPECT_DOUBLE_EQ(d.y, 8);
}

TEST_F(EntityTest, HitboxHelpers) {
    Entity e(100, 100);
    e.setHitbox(13, 26, 1, 2);
    EXPECT_EQ(e.originX, 1);
    // centerOrigin halves width 13 and height 26, giving 6 and 13.
    e.centerOrigin();
    EXPECT_EQ(e.originX, 6);
    EXPECT_EQ(e.originY, 13);
    e.setOrigin();
    EXPECT_EQ(e.originX, 0);

    struct Case {
        double x, left, right, padding, want;
    };
    // With width 13, x -5 moves up to 0, and x 95 comes back to 100 - 13 = 87. Padding 2 keeps x
    // at 2. In [0, 10) the box does not fit, so x ends at 10 - 13 = -3.
    for (const Case& c : {Case{-5, 0, 100, 0, 0}, Case{95, 0, 100, 0, 87}, Case{-5, 0, 100, 2, 2},
                          Case{0, 0, 10, 0, -3}}) {  // the right bound wins when the box does not fit
        e.x = c.x;
        e.originX = 0;
        e.clampHorizontal(c.left, c.right, c.padding);
        EXPECT_DOUBLE_EQ(e.x, c.want) << c.x;
    }
    e.y = 95;
    e.originY = 3;
    e.clampVertical(0, 100);
    // With origin 3 and height 26, the bottom y - 3 + 26 may reach at most 100, so y becomes 77.
    EXPECT_DOUBLE_EQ(e.y, 77);
}

TEST_F(EntityTest, Distances) {
    auto a = box("", 0, 0, 10, 10);
    auto b = box("", 20, 0, 10, 10);
    // Without the flag the two are 20 apart; with true it is the gap between the boxes, from 10 to
    // 20.
    EXPECT_DOUBLE_EQ(a->distanceFrom(b), 20);
    EXPECT_DOUBLE_EQ(a->distanceFrom(b, true), 10);
    // (3, 4) is 5 from the position (0, 0); with true, (15, 5) is 5 from the box's right edge at
    // 10.
    EXPECT_DOUBLE_EQ(a->distanceToPoint(3, 4), 5);
    EXPECT_DOUBLE_EQ(a->distanceToPoint(15, 5, true), 5);
    // The rect's corner (13, 14) lies 3 and 4 from the box's corner (10, 10), so the distance is
    // 5.
    EXPECT_DOUBLE_EQ(a->distanceToRect(13, 14, 5, 5), 5);
}

TEST_F(EntityTest, SettersCompareFirst) {
    int assigned = 0;
    auto g = std::make_shared<Graphic>();
    g->assign = [&] { ++assigned; };
    Entity e;
    EXPECT_EQ(e.setGraphic(g), g);
    // Setting the same graphic again does not call assign; after nullptr, the graphic counts as
    // new.
    e.setGraphic(g);
    EXPECT_EQ(assigned, 1);
    e.setGraphic(nullptr);
    e.setGraphic(g);
    EXPECT_EQ(assigned, 2);

    auto m1 = std::make_shared<Mask>(), m2 = std::make_shared<Mask>();
    e.setMask(m1);
    EXPECT_EQ(m1->parent, &e);
    e.setMask(m2);
    // A replaced mask loses its parent.
    EXPECT_EQ(m1->parent, nullptr);
    EXPECT_EQ(m2->parent, &e);
    e.setMask(nullptr);
    EXPECT_EQ(m2->parent, nullptr);
    // Clearing the mask leaves HITBOX parented to the entity.
    EXPECT_EQ(e.HITBOX->parent, &e);
}

TEST_F(EntityTest, LayerOfAQueuedEntityIsStoredAndUsedWhenLinked) {
    EntityPtr e = box("", 0, 0, 1, 1);
    world->add(e);
    // The layer is stored while the entity is only queued and used when updateLists links it.
    e->setLayer(5);
    EXPECT_EQ(world->layerCount(5), 0);
    world->updateLists();
    EXPECT_EQ(world->layerCount(5), 1);
    EXPECT_EQ(world->layerCount(10), 0);
}

TEST_F(EntityTest, ConstructionDefaultsAndClassNames) {
    auto g = std::make_shared<Graphic>();
    auto m = std::make_shared<Mask>();
    Entity e(3, 4, g, m);
    EXPECT_DOUBLE_EQ(e.x, 3);
    EXPECT_DOUBLE_EQ(e.y, 4);
    EXPECT_EQ(e.getGraphic(), g);
    EXPECT_EQ(m->parent, &e);
    EXPECT_EQ(e.getLayer(), TSL::BASELAYER);
    EXPECT_TRUE(e.visible && e.collidable && e.active);
    EXPECT_EQ(e.getType(), "");
    EXPECT_EQ(e.getName(), "");
    EXPECT_EQ(e.getWorld(), nullptr);
    EXPECT_EQ(e._point, TSL::point);
    EXPECT_EQ(e._camera, TSL::point2);
    // Base entities report "tessel.Entity"; Crate reports its registered name, also through Value
    // and toText.
    EXPECT_EQ(e._class(), "tessel.Entity");
    EXPECT_EQ(e.toString(), "tessel.Entity");

    auto c = std::make_shared<Crate>(1, 2);
    EXPECT_EQ(c->_class(), "Crate");
    EXPECT_EQ(c->toString(), "Crate");
    EXPECT_EQ(toText(Value(ObjectPtr(c))), "Crate");
    world->add(c);
    world->updateLists();
    // The world counts entities by their registered class name, so a Crate is not counted under
    // tessel.Entity.
    EXPECT_EQ(world->classCount("Crate"), 1);
    EXPECT_EQ(world->classCount("tessel.Entity"), 0);
}

TEST_F(EntityTest, MembersReachedByName) {
    auto e = std::make_shared<Crate>(0, 0);
    world->add(e);
    world->updateLists();
    EXPECT_TRUE(e->setMember("x", Value(12.5)));
    EXPECT_DOUBLE_EQ(e->x, 12.5);
    EXPECT_EQ(toNumber(e->getMember("y")), 0);
    e->setMember("width", Value(7.9));
    // width is an integer, so 7.9 is truncated to 7.
    EXPECT_EQ(e->width, 7);
    EXPECT_TRUE(e->setMember("visible", Value(false)));
    EXPECT_FALSE(e->visible);
    EXPECT_TRUE(e->setMember("active", Value(false)));
    EXPECT_FALSE(e->active);
    // Writing a list key by name re-links the entity.
    e->setMember("layer", Value(3));
    EXPECT_EQ(world->layerCount(3), 1);
    EXPECT_EQ(world->layerCount(10), 0);
    // Setting type by name puts the entity into that type's list.
    e->setMember("type", Value(std::string("crate")));
    EXPECT_EQ(world->typeFirst("crate"), e);
    EXPECT_EQ(toText(e->getMember("_class")), "Crate");
    // Named access also reads _class and calls toString.
    EXPECT_EQ(toText(e->callMember("toString")), "Crate");
}

TEST_F(EntityTest, SetHitboxToOnlyLogs) {
    Entity e;
    e.setHitbox(4, 4);
    e.setHitboxTo(nullptr);
    // setHitboxTo(nullptr) leaves the hitbox as it was set before.
    EXPECT_EQ(e.width, 4);
}

}  // namespace
}  // namespace tessel
