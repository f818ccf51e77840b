#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tessel/Entity.h"
#include "tessel/World.h"
#include "world_fixtures.h"

namespace tessel {

class Barrel : public Entity {
public:
    TESSEL_REFLECT()
    using Entity::Entity;
};
TESSEL_DEFINE_CLASS(Barrel, "Barrel", Entity) {}

class IronBarrel : public Barrel {
public:
    TESSEL_REFLECT()
    using Barrel::Barrel;
};
TESSEL_DEFINE_CLASS(IronBarrel, "IronBarrel", Barrel) {}

namespace {

using testing::box;
using testing::Log;
using testing::recorder;
using testing::tags;

class WorldQueryTest : public ::testing::Test {
protected:
    WorldPtr world = std::make_shared<World>();

    EntityPtr put(EntityPtr e) {
        world->add(e);
        world->updateLists();
        return e;
    }
    EntityPtr put(const std::string& type, double x, double y, int w, int h) { return put(box(type, x, y, w, h)); }
};

TEST_F(WorldQueryTest, PointAndRectangleQueriesWalkTheTypeNewestFirst) {
    EntityPtr older = put("wall", 0, 0, 10, 10);
    EntityPtr newer = put("wall", 5, 5, 10, 10);
    EXPECT_EQ(world->collidePoint("wall", 6, 6), newer);
    EXPECT_EQ(world->collidePoint("wall", 1, 1), older);
    EXPECT_EQ(world->collidePoint("wall", 15, 15), nullptr);  // right and bottom edges are outside
    EXPECT_EQ(world->collidePoint("none", 1, 1), nullptr);
    EXPECT_EQ(world->collideRect("wall", 15, 15, 3, 3), newer);  // touching counts
    EXPECT_EQ(world->collideRect("wall", -3, -3, 3, 3), older);

    std::vector<EntityPtr> into{older};
    world->collidePointInto("wall", 7, 7, into);
    EXPECT_EQ(into, (std::vector<EntityPtr>{older, newer, older}));
    into.clear();
    world->collideRectInto("wall", 10, 10, 0, 0, into);
    EXPECT_EQ(into, (std::vector<EntityPtr>{newer, older}));
}

// An entity's own probes walk the type newest first too, and follow the type
// list as entities leave, come back and change type.
TEST_F(WorldQueryTest, EntityProbesFollowTheTypeListAsItChanges) {
    EntityPtr oldest = put("crate", 0, 0, 10, 10);
    EntityPtr middle = put("crate", 2, 2, 10, 10);
    EntityPtr newest = put("crate", 4, 4, 10, 10);
    EntityPtr probe = put("probe", 5, 5, 2, 2);
    auto all = [&](const std::string& type) {
        std::vector<EntityPtr> into;
        probe->collideInto(type, probe->x, probe->y, into);
        return into;
    };
    EXPECT_EQ(probe->collide("crate", 5, 5), newest);
    EXPECT_EQ(all("crate"), (std::vector<EntityPtr>{newest, middle, oldest}));

    world->remove(newest);
    world->updateLists();
    EXPECT_EQ(probe->collide("crate", 5, 5), middle);

    middle->setType("barrel");
    EXPECT_EQ(all("crate"), (std::vector<EntityPtr>{oldest}));
    EXPECT_EQ(all("barrel"), (std::vector<EntityPtr>{middle}));

    put(newest);  // back, as the newest again
    oldest->setType("barrel");
    oldest->setType("crate");  // leaves and rejoins: now newer than `newest`
    EXPECT_EQ(all("crate"), (std::vector<EntityPtr>{oldest, newest}));
    EXPECT_EQ(world->collidePoint("crate", 6, 6), oldest);
    EXPECT_EQ(probe->collide("barrel", 5, 5), middle);
}

TEST_F(WorldQueryTest, CircleQueryUsesPositionsAndAStrictRadius) {
    EntityPtr inside = put("coin", 3, 3.9, 1, 1);
    put("coin", 5, 0, 1, 1);               // exactly at the radius
    put(box("coin", 8, 0, 100, 100));      // hitbox overlaps, position outside
    std::vector<EntityPtr> into;
    world->collideCircleInto("coin", 0, 0, 5, into);
    EXPECT_EQ(into, (std::vector<EntityPtr>{inside}));
}

TEST_F(WorldQueryTest, CollideLineWithUnitStepsStopsBeforeTheHit) {
    platform::Point p;
    EXPECT_EQ(world->collideLine("wall", 0, 0, 10, 0, 1, &p), nullptr);
    EXPECT_EQ(p, platform::Point(10, 0));

    EntityPtr wall = put("wall", 5, -2, 20, 4);  // covers x >= 5 on the line
    EXPECT_EQ(world->collideLine("wall", 0, 0, 10, 0, 1, &p), wall);
    EXPECT_EQ(p, platform::Point(4, 0));
    EXPECT_EQ(world->collideLine("wall", 0, 0, 10, 0), wall);
    // Walking the other way, the last free sample is on the other side.
    EXPECT_EQ(world->collideLine("wall", 30, 0, 0, 0, 1, &p), wall);
    EXPECT_EQ(p, platform::Point(25, 0));
}

TEST_F(WorldQueryTest, CollideLineWithUnitStepsNeverSamplesTheEndPoint) {
    put("wall", 10, 0, 1, 1);
    platform::Point p;
    EXPECT_EQ(world->collideLine("wall", 0, 0, 10, 0, 1, &p), nullptr);
    EXPECT_EQ(p, platform::Point(10, 0));
    // A coarse walk tests the end point after the walk.
    EXPECT_NE(world->collideLine("wall", 0, 0, 10, 0, 4), nullptr);
}

TEST_F(WorldQueryTest, CollideLineCoarseStepsRefineFromTheLastFreeSample) {
    platform::Point p;
    EntityPtr near = put("wall", 8, 0, 20, 1);  // met by the sample at 8
    EXPECT_EQ(world->collideLine("wall", 0, 0, 10, 0, 4, &p), near);
    EXPECT_EQ(p, platform::Point(7, 0));

    WorldPtr other = std::make_shared<World>();
    EntityPtr far = box("wall", 9, 0, 20, 1);  // missed by 0, 4, 8; found at the end point
    other->add(far);
    other->updateLists();
    EXPECT_EQ(other->collideLine("wall", 0, 0, 10, 0, 4, &p), far);
    EXPECT_EQ(p, platform::Point(8, 0));
}

TEST_F(WorldQueryTest, CollideLineDiagonalAndYMajorSteps) {
    platform::Point p;
    EntityPtr wall = put("wall", 0, 6, 30, 30);  // everything at y >= 6
    EXPECT_EQ(world->collideLine("wall", 0, 0, 4, 10, 1, &p), wall);
    // y-major: x advances 0.4 per step; the hit is at y = 6, the last free sample at y = 5.
    EXPECT_DOUBLE_EQ(p.y, 5);
    EXPECT_DOUBLE_EQ(p.x, 2);
}

TEST_F(WorldQueryTest, CollideLineShortLines) {
    platform::Point p(99, 99);
    EntityPtr origin = put("dot", 0, 0, 1, 1);
    EXPECT_EQ(world->collideLine("dot", 0, 0, 0, 0, 1, &p), origin);
    EXPECT_EQ(p, platform::Point(0, 0));
    EXPECT_EQ(world->collideLine("dot", 3, 3, 3, 3, 1, &p), nullptr);
    EXPECT_EQ(p, platform::Point(3, 3));

    // Shorter than the step without an output point: the start's x with the end's y.
    WorldPtr w = std::make_shared<World>();
    EntityPtr corner = box("dot", 0, 2, 1, 1);
    w->add(corner);
    w->updateLists();
    EXPECT_EQ(w->collideLine("dot", 0, 0, 2, 2, 4), corner);
    EXPECT_EQ(w->collideLine("dot", 2, 2, 0, 0, 4), nullptr);
    // With an output point a short line is walked in unit steps.
    EXPECT_EQ(w->collideLine("dot", 0, 0, 2, 2, 4, &p), nullptr);
    EXPECT_EQ(p, platform::Point(2, 2));
}

TEST_F(WorldQueryTest, CollideLineLengthDoesNotWrapOnLongLines) {
    // 65536^2 is 2^32: summed in 32 bits the length would read as 0 and the
    // line would be taken for a point at its start.
    EntityPtr wall = put("wall", 100, -1, 100, 3);
    EXPECT_EQ(world->collideLine("wall", 0, 0, 65536, 0, 64), wall);
    platform::Point p;
    EXPECT_EQ(world->collideLine("wall", 0, 0, 65536, 0, 64, &p), wall);
    EXPECT_EQ(p, platform::Point(99, 0));
}

TEST_F(WorldQueryTest, NearestSearches) {
    EntityPtr a = put("t", 10, 0, 4, 4);
    EntityPtr b = put("t", -10, 0, 4, 4);  // same distance from the origin, linked later
    EntityPtr c = put("t", 0, 30, 4, 4);
    EXPECT_EQ(world->nearestToPoint("t", 0, 0), b);
    EXPECT_EQ(world->nearestToPoint("t", 1, 0), a);
    // By hitbox, b's right edge is 6 away, a's left edge 9.
    EXPECT_EQ(world->nearestToPoint("t", 0, 0, true), b);
    EXPECT_EQ(world->nearestToPoint("t", 0, 28, true), c);
    EXPECT_EQ(world->nearestToPoint("none", 0, 0), nullptr);
    EXPECT_EQ(world->nearestToRect("t", 5, 0, 4, 4), a);
    // The entity asked about is itself a candidate.
    EXPECT_EQ(world->nearestToEntity("t", c), c);
    EXPECT_EQ(world->nearestToEntity("t", c, true), c);
}

TEST_F(WorldQueryTest, NearestToEntityMeasuresFromItsBoxCorner) {
    EntityPtr probe = box("", 20, 0, 10, 10);
    probe->originX = 10;  // corner at (10, 0)
    EntityPtr a = put("t", 12, 0, 1, 1);
    put("t", 19, 0, 1, 1);
    EXPECT_EQ(world->nearestToEntity("t", probe), a);
}

TEST_F(WorldQueryTest, NearestToClassCountsInstancesOfTheClassOnly) {
    EntityPtr probe = box("", 0, 0, 1, 1);
    EntityPtr plain = put("t", 1, 0, 1, 1);
    auto iron = std::make_shared<IronBarrel>(5, 0);
    put(iron)->setType("t");
    auto barrel = std::make_shared<Barrel>(9, 0);
    put(barrel)->setType("t");
    EXPECT_EQ(world->nearestToClass("t", probe, Barrel::staticClassInfo()), iron);
    EXPECT_EQ(world->nearestToClass("t", probe, Barrel::staticClassInfo(), true), plain);
}

TEST_F(WorldQueryTest, SquaredDistanceFunctions) {
    struct RectCase {
        double r[8];
        double want;
    };
    for (const RectCase& c : {RectCase{{0, 0, 10, 10, 10, 0, 10, 10}, 0},   // sharing an edge
                              RectCase{{0, 0, 10, 10, 10, 10, 10, 10}, 0},  // sharing a corner
                              RectCase{{0, 0, 10, 10, 20, 0, 10, 10}, 100},
                              RectCase{{20, 0, 10, 10, 0, 0, 10, 10}, 100},
                              RectCase{{0, 0, 10, 10, 13, 14, 5, 5}, 25},
                              RectCase{{0, 30, 10, 10, 0, 0, 10, 10}, 400}}) {
        const double* r = c.r;
        EXPECT_DOUBLE_EQ(World::squareRects(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]), c.want);
    }
    struct PointCase {
        double px, py, want;
    };
    for (const PointCase& c : {PointCase{10, 5, 0}, PointCase{0, 10, 0}, PointCase{15, 5, 25},
                               PointCase{-3, 5, 9}, PointCase{5, 14, 16}, PointCase{13, 14, 25},
                               PointCase{-3, -4, 25}}) {
        EXPECT_DOUBLE_EQ(World::squarePointRect(c.px, c.py, 0, 0, 10, 10), c.want) << c.px << "," << c.py;
    }
    EXPECT_DOUBLE_EQ(World::squarePoints(1, 1, 4, 5), 25);
}

TEST_F(WorldQueryTest, LookupsAndCounts) {
    Log log;
    auto a = recorder("a", log), b = recorder("b", log);
    a->setType("crate");
    a->setName("boss");
    b->setLayer(3);
    auto barrel = std::make_shared<Barrel>();
    auto iron = std::make_shared<IronBarrel>();
    for (EntityPtr e : std::vector<EntityPtr>{a, barrel, iron, b}) world->add(e);
    world->updateLists();

    EXPECT_EQ(world->getInstance("boss"), a);
    EXPECT_EQ(world->getInstance("nobody"), nullptr);
    std::vector<EntityPtr> all;
    world->getAll(all);
    EXPECT_EQ(all, (std::vector<EntityPtr>{b, iron, barrel, a}));
    std::vector<EntityPtr> barrels;
    world->getClass(Barrel::staticClassInfo(), barrels);
    EXPECT_EQ(barrels, (std::vector<EntityPtr>{iron, barrel}));
    EXPECT_EQ(world->classFirst(Barrel::staticClassInfo()), iron);
    EXPECT_EQ(world->classCount("Barrel"), 1);
    EXPECT_EQ(world->classCount("IronBarrel"), 1);
    EXPECT_EQ(world->typeFirst("crate"), a);
    EXPECT_EQ(world->typeFirst("none"), nullptr);
    EXPECT_EQ(world->typeCount("crate"), 1);
    std::vector<EntityPtr> layer10;
    world->getLayer(10, layer10);
    EXPECT_EQ(layer10, (std::vector<EntityPtr>{a, barrel, iron}));
    std::vector<EntityPtr> none;
    world->getLayer(4, none);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(world->layerFirst(10), iron);
    EXPECT_EQ(world->layerLast(10), a);
    EXPECT_EQ(world->getFirst(), b);
    EXPECT_EQ(world->getNearest(), b);
    EXPECT_EQ(world->getFarthest(), a);
    EXPECT_EQ(world->getCount(), 4);

    // A type keeps its entry after its last entity leaves.
    EXPECT_EQ(world->getUniqueTypes(), 1);
    world->remove(a);
    world->updateLists();
    EXPECT_EQ(world->getUniqueTypes(), 1);
    EXPECT_EQ(world->typeCount("crate"), 0);
    EXPECT_EQ(world->typeFirst("crate"), nullptr);
    EXPECT_EQ(world->getInstance("boss"), nullptr);
}

TEST_F(WorldQueryTest, ALaterNameReplacesAnEarlierOneAndLeavingDropsTheKey) {
    EntityPtr a = box("", 0, 0, 1, 1), b = box("", 0, 0, 1, 1);
    a->setName("n");
    b->setName("n");
    world->add(a);
    world->add(b);
    world->updateLists();
    EXPECT_EQ(world->getInstance("n"), b);
    world->remove(a);
    world->updateLists();
    EXPECT_EQ(world->getInstance("n"), nullptr);  // whichever entity the key mapped to
    b->setName("m");
    EXPECT_EQ(world->getInstance("m"), b);
}

class LayerOrderTest : public WorldQueryTest {
protected:
    void SetUp() override {
        for (const char* t : {"a", "b", "c", "d"}) {
            auto r = recorder(t, log);
            world->add(r);
            rs.push_back(r);
        }
        world->updateLists();  // bottom to top: a b c d
    }
    std::vector<std::string> order() {
        std::vector<EntityPtr> out;
        world->getLayer(10, out);
        return tags(out);
    }
    Log log;
    std::vector<EntityPtr> rs;
};

TEST_F(LayerOrderTest, ReorderingMovesWithinTheLayer) {
    using V = std::vector<std::string>;
    EXPECT_FALSE(world->bringToFront(rs[3]));
    EXPECT_FALSE(world->bringForward(rs[3]));
    EXPECT_FALSE(world->sendToBack(rs[0]));
    EXPECT_FALSE(world->sendBackward(rs[0]));
    EXPECT_EQ(order(), (V{"a", "b", "c", "d"}));

    EXPECT_TRUE(world->bringToFront(rs[1]));
    EXPECT_EQ(order(), (V{"a", "c", "d", "b"}));
    EXPECT_TRUE(world->sendToBack(rs[3]));
    EXPECT_EQ(order(), (V{"d", "a", "c", "b"}));
    EXPECT_TRUE(world->bringForward(rs[0]));
    EXPECT_EQ(order(), (V{"d", "c", "a", "b"}));
    EXPECT_TRUE(world->bringForward(rs[0]));
    EXPECT_EQ(order(), (V{"d", "c", "b", "a"}));
    EXPECT_TRUE(world->sendBackward(rs[2]));
    EXPECT_EQ(order(), (V{"c", "d", "b", "a"}));
    EXPECT_TRUE(world->isAtBack(rs[2]));
    EXPECT_TRUE(world->isAtFront(rs[0]));
    EXPECT_FALSE(world->isAtFront(rs[1]));
    EXPECT_EQ(world->layerFirst(10), rs[0]);
    EXPECT_EQ(world->layerLast(10), rs[2]);

    // The draw order follows; the update order does not change.
    log.clear();
    world->render();
    EXPECT_EQ(log, (Log{"render c", "render d", "render b", "render a"}));
    std::vector<EntityPtr> all;
    world->getAll(all);
    EXPECT_EQ(tags(all), (V{"d", "c", "b", "a"}));
}

TEST_F(LayerOrderTest, ReorderingRefusesEntitiesOfOtherWorlds) {
    WorldPtr other = std::make_shared<World>();
    world->remove(rs[1]);
    EXPECT_FALSE(world->bringToFront(rs[1]));  // removal pending: no longer this world's
    other->add(rs[1]);
    EXPECT_FALSE(other->bringToFront(rs[1]));  // still linked here, not there
    EXPECT_FALSE(other->sendToBack(rs[0]));
    EXPECT_EQ(order(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(WorldQueryTest, RecyclingReusesEntitiesPerClass) {
    auto b = world->create<Barrel>();
    EXPECT_EQ(b->getWorld(), world.get());
    world->updateLists();
    EXPECT_EQ(world->recycle(b), b);
    EXPECT_EQ(b->getWorld(), nullptr);
    world->updateLists();
    EXPECT_EQ(world->getCount(), 0);

    auto again = world->create<Barrel>();
    EXPECT_EQ(again, b);
    EXPECT_EQ(again->getWorld(), world.get());
    auto fresh = world->create<Barrel>();
    EXPECT_NE(fresh, b);

    auto loose = world->create<IronBarrel>(false);
    EXPECT_EQ(loose->getWorld(), nullptr);

    // A class's stack is keyed by its own dotted name.
    int made = 0;
    EntityPtr viaFactory = world->create(Barrel::staticClassInfo(), [&] {
        ++made;
        return std::make_shared<Barrel>();
    });
    EXPECT_EQ(made, 1);
    EXPECT_EQ(viaFactory->_class(), "Barrel");

    // Entities of another world are left alone.
    WorldPtr other = std::make_shared<World>();
    auto foreign = std::make_shared<Barrel>();
    other->add(foreign);
    EXPECT_EQ(world->recycle(foreign), foreign);
    EXPECT_EQ(foreign->getWorld(), other.get());
}

TEST_F(WorldQueryTest, ClearingRecycledStacks) {
    auto a = world->create<Barrel>(), b = world->create<Barrel>();
    auto c = world->create<IronBarrel>();
    world->updateLists();
    world->recycle(a);
    world->recycle(b);
    world->recycle(c);
    world->updateLists();
    world->clearRecycled("Barrel");
    EXPECT_NE(world->create<Barrel>(false), a);
    EXPECT_NE(world->create<Barrel>(false), b);
    world->clearRecycledAll();
    EXPECT_NE(world->create<IronBarrel>(false), c);
    world->clearRecycledAll();  // every stack empty: nothing to do
}

TEST_F(WorldQueryTest, RecyclingAnEntityStillOnItsStackDoesNotLoopTheStack) {
    auto a = world->create<Barrel>();
    world->updateLists();
    world->recycle(a);
    world->updateLists();
    world->add(a);  // back in without going through create
    world->updateLists();
    world->recycle(a);
    world->updateLists();
    EXPECT_EQ(world->create<Barrel>(false), a);
    EXPECT_NE(world->create<Barrel>(false), a);
    world->clearRecycledAll();
}

// A world remembers the type lists asked for last; more types asked for in
// turn than it remembers, lists that grow, empty and start after a miss must
// all read as the entities are now.
TEST_F(WorldQueryTest, TypeQueriesFollowTheListsAsTheyChange) {
    const std::vector<std::string> types = {"a", "b", "c", "d", "e", "f", "a long type name of many letters"};
    std::vector<std::vector<EntityPtr>> live(types.size());
    for (int round = 0; round < 40; ++round) {
        const size_t t = (round * 3) % types.size();
        // Asked before it has any entity, then given one.
        EXPECT_EQ(world->typeFirst(types[t]), live[t].empty() ? nullptr : live[t].back());
        if (round % 5 == 4 && !live[t].empty()) {
            world->remove(live[t].back());
            live[t].pop_back();
        } else {
            live[t].push_back(put(box(types[t], round, 0, 2, 2)));
        }
        world->updateLists();
        for (size_t k = 0; k < types.size(); ++k) {
            EXPECT_EQ(world->typeFirst(types[k]), live[k].empty() ? nullptr : live[k].back())
                << types[k] << " in round " << round;
            EXPECT_EQ(world->typeCount(types[k]), static_cast<int>(live[k].size())) << types[k];
            // What a collision walks: the same list.
            EXPECT_EQ(world->collideRect(types[k], -100, -100, 1000, 1000),
                      live[k].empty() ? nullptr : live[k].back())
                << types[k];
        }
    }
}

// A new world knows the names earlier worlds met ahead of time; what it
// tells of its types and classes is still only what its own entities did.
TEST_F(WorldQueryTest, ANewWorldCountsOnlyTheTypesItsOwnEntitiesHad) {
    put(box("crate", 0, 0, 4, 4));
    put(std::make_shared<Barrel>(0, 0));
    auto later = std::make_shared<World>();
    EXPECT_EQ(later->getUniqueTypes(), 0);
    EXPECT_EQ(later->typeCount("crate"), 0);
    EXPECT_EQ(later->typeFirst("crate"), nullptr);
    EXPECT_EQ(later->classCount("Barrel"), 0);

    auto crate = box("crate", 1, 1, 4, 4);
    later->add(crate);
    later->add(std::make_shared<Barrel>(0, 0));
    later->updateLists();
    EXPECT_EQ(later->getUniqueTypes(), 1);
    EXPECT_EQ(later->typeCount("crate"), 1);
    EXPECT_EQ(later->typeFirst("crate"), crate);
    EXPECT_EQ(later->classCount("Barrel"), 1);
    later->remove(crate);
    later->updateLists();
    EXPECT_EQ(later->getUniqueTypes(), 1);  // had one: still counted
    EXPECT_EQ(later->typeCount("crate"), 0);
    EXPECT_EQ(later->collideRect("crate", -10, -10, 50, 50), nullptr);
}

}  // namespace
}  // namespace tessel
