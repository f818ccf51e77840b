/*
 * Tests how World queues additions and removals and applies them only in updateLists, after which
 * entities are updated newest first and drawn from the highest layer number down. The fixture
 * gives each test a fresh World and a shared Log that recorder entities append "added", "removed",
 * "update" and "render" lines to. Its helpers read the world back as tag lists: update order from
 * getAll, draw order from a render, and the members of one layer. Later tests cover hooks that
 * queue more work, entities moving between worlds, key changes while a removal is pending, and
 * what rendering and the mouse position are given.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tessel/Screen.h"
#include "tessel/TSL.h"
#include "tessel/Tween.h"
#include "tessel/World.h"
#include "world_fixtures.h"

namespace tessel {
namespace {

using testing::Log;
using testing::recorder;
using testing::step;
using testing::tags;

class WorldTest : public ::testing::Test {
protected:
    // Saves the global TSL::fixed and forces it true so every test runs under the same setting;
    // TearDown puts the saved value back so tests outside this fixture see it unchanged.
    void SetUp() override {
        savedFixed = TSL::fixed;
        TSL::fixed = true;
    }
    void TearDown() override { TSL::fixed = savedFixed; }
    bool savedFixed = false;
    // A new World per test, so no queued or linked entity carries over between tests.
    WorldPtr world = std::make_shared<World>();
    Log log;

    // Tests read the getAll order as the update order: newest first, as in
    // RemoveAllThenAddInTheSameStep, where d comes before c.
    std::vector<std::string> updateOrder() {
        std::vector<EntityPtr> all;
        world->getAll(all);
        return tags(all);
    }
    // Clears the shared log first, so the result holds only render lines and anything logged
    // before is lost.
    std::vector<std::string> drawOrder() {
        log.clear();
        world->render();
        return log;
    }
    std::vector<std::string> layer(int l) {
        std::vector<EntityPtr> out;
        world->getLayer(l, out);
        return tags(out);
    }
};

TEST_F(WorldTest, AdditionWaitsForTheEndOfTheStep) {
    auto a = recorder("a", log);
    auto late = recorder("late", log);
    a->onUpdate = [&] { world->add(late); };
    world->add(a);
    // Links a now and drops its "added a" line, so the log below holds only what the step
    // produced.
    world->updateLists();
    log.clear();

    // Per the log, step both runs the update walk and applies the addition that a's update queued.
    step(*world);
    // Linked after every update of the step, and not updated in it.
    EXPECT_EQ(log, (Log{"update a", "added late"}));
    EXPECT_EQ(late->getWorld(), world.get());
    EXPECT_TRUE(late->isAdded());
    // late shares a's layer and was linked later, so it is drawn after a.
    EXPECT_EQ(drawOrder(), (Log{"render a", "render late"}));

    log.clear();
    step(*world);
    // On the next step late, being the newest, is updated before a.
    EXPECT_EQ(log, (Log{"update late", "update a"}));
}

TEST_F(WorldTest, EntitiesAreLinkedInCallOrderAndUpdatedNewestFirst) {
    for (const char* t : {"a", "b", "c"}) world->add(recorder(t, log));
    // add only queues; the count stays 0 until updateLists links the three.
    EXPECT_EQ(world->getCount(), 0);
    world->updateLists();
    EXPECT_EQ(log, (Log{"added a", "added b", "added c"}));
    EXPECT_EQ(world->getCount(), 3);
    log.clear();
    world->update();
    EXPECT_EQ(log, (Log{"update c", "update b", "update a"}));
    // Within a layer the newest is drawn last, on top.
    EXPECT_EQ(drawOrder(), (Log{"render a", "render b", "render c"}));
}

TEST_F(WorldTest, LayersDrawFromTheHighestNumberToTheLowest) {
    // Five entities on four distinct layers; the two on layer 8 show the order within a layer.
    const int layers[] = {8, 0, 11, 10, 8};
    const char* names[] = {"8a", "0", "11", "10", "8b"};
    for (int i = 0; i < 5; ++i) {
        auto r = recorder(names[i], log);
        r->setLayer(layers[i]);
        world->add(r);
    }
    world->updateLists();
    // Distinct layers are {0, 8, 10, 11}, so 4; nearest is the lowest number, 0, and farthest the
    // highest, 11.
    EXPECT_EQ(world->getLayers(), 4);
    EXPECT_EQ(world->getLayerNearest(), 0);
    EXPECT_EQ(world->getLayerFarthest(), 11);
    EXPECT_EQ(drawOrder(), (Log{"render 11", "render 10", "render 8a", "render 8b", "render 0"}));
}

// Each entity has a layer of its own, so removing the one on layer 3 must drop that layer
// entirely.
TEST_F(WorldTest, LastEntityLeavingALayerTakesTheLayerOut) {
    std::vector<std::shared_ptr<testing::Recorder>> rs;
    for (int l : {3, 5, 7, 9}) {
        auto r = recorder(std::to_string(l), log);
        r->setLayer(l);
        world->add(r);
        rs.push_back(r);
    }
    world->updateLists();
    world->remove(rs[0]);  // layer 3: the last entry takes its place, then a re-sort
    world->updateLists();
    EXPECT_EQ(world->getLayers(), 3);
    EXPECT_EQ(world->getLayerNearest(), 5);
    EXPECT_EQ(world->getLayerFarthest(), 9);
    EXPECT_EQ(drawOrder(), (Log{"render 9", "render 7", "render 5"}));
    // Asking about a layer that no longer exists gives a count of 0.
    EXPECT_EQ(world->layerCount(3), 0);
}

// b was linked later, so it updates first; its hook queues a's removal, yet a is still updated in
// the same walk and only unlinked afterwards.
TEST_F(WorldTest, EntityRemovedDuringTheStepIsStillUpdatedLaterInTheWalk) {
    auto a = recorder("a", log), b = recorder("b", log);
    world->add(a);
    world->add(b);
    world->updateLists();
    b->onUpdate = [&] { world->remove(a); };
    log.clear();
    step(*world);
    EXPECT_EQ(log, (Log{"update b", "update a", "removed a"}));
    EXPECT_EQ(world->getCount(), 1);
    // Once the removal is applied, a has no world and reports that it is not added.
    EXPECT_EQ(a->getWorld(), nullptr);
    EXPECT_FALSE(a->isAdded());
}

// Neither hook runs for an entity that never got linked, and no layer is created for it.
TEST_F(WorldTest, RemovingAQueuedAdditionCancelsItSilently) {
    auto a = recorder("a", log);
    world->add(a);
    world->remove(a);
    world->updateLists();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(world->getCount(), 0);
    EXPECT_EQ(a->getWorld(), nullptr);
    EXPECT_EQ(world->getLayers(), 0);
}

// Both requests are applied in one updateLists, in call order, and a comes back as the newest:
// first to update and drawn last, on top.
TEST_F(WorldTest, RemoveAndAddBackInOneStepMovesToTheHeadAndTop) {
    auto a = recorder("a", log), b = recorder("b", log);
    world->add(a);
    world->add(b);
    world->updateLists();
    log.clear();
    world->remove(a);
    world->add(a);
    world->updateLists();
    EXPECT_EQ(log, (Log{"removed a", "added a"}));
    EXPECT_EQ(updateOrder(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(drawOrder(), (Log{"render b", "render a"}));
    EXPECT_EQ(world->getCount(), 2);
}

TEST_F(WorldTest, AddIsRefusedWhileTheEntityHasAWorld) {
    auto other = std::make_shared<World>();
    auto a = recorder("a", log);
    // add returns the entity it was given.
    EXPECT_EQ(world->add(a), a);
    // The world is recorded on the entity as soon as it is queued, so getWorld already returns
    // `world`.
    other->add(a);  // queued for `world`: refused
    EXPECT_EQ(a->getWorld(), world.get());
    world->updateLists();
    other->add(a);  // linked in `world`: refused
    other->updateLists();
    EXPECT_EQ(other->getCount(), 0);

    // Once removal has cleared the world, any world accepts it at once.
    world->remove(a);
    // remove clears the entity's world at once, before any list update.
    EXPECT_EQ(a->getWorld(), nullptr);
    world->remove(a);  // a second remove is ignored
    other->add(a);
    EXPECT_EQ(a->getWorld(), other.get());
}

// removeAll takes only linked entities, newest first (b, then a); c, queued before the call, and
// d, queued after it, are both still linked.
TEST_F(WorldTest, RemoveAllThenAddInTheSameStep) {
    auto a = recorder("a", log), b = recorder("b", log), c = recorder("c", log), d = recorder("d", log);
    world->add(a);
    world->add(b);
    world->updateLists();
    log.clear();
    world->add(c);  // queued before the removeAll: unaffected
    world->removeAll();
    world->add(d);
    world->updateLists();
    // All removals are logged before any addition in the same pass.
    EXPECT_EQ(log, (Log{"removed b", "removed a", "added c", "added d"}));
    EXPECT_EQ(updateOrder(), (std::vector<std::string>{"d", "c"}));
}

TEST_F(WorldTest, HooksThatQueueMoreAreHandledAsTheirPassAllows) {
    auto a = recorder("a", log), b = recorder("b", log), c = recorder("c", log), d = recorder("d", log);
    // added hook adding: same pass.
    a->onAdded = [&] { world->add(b); };
    world->add(a);
    world->updateLists();
    EXPECT_EQ(log, (Log{"added a", "added b"}));

    // added hook removing: waits for the next list update.
    log.clear();
    c->onAdded = [&] { world->remove(a); };
    world->add(c);
    world->updateLists();
    EXPECT_EQ(log, (Log{"added c"}));
    // a's removal, queued from c's added hook, has not been applied, so the count is still 3.
    EXPECT_EQ(world->getCount(), 3);
    log.clear();
    world->updateLists();
    EXPECT_EQ(log, (Log{"removed a"}));

    // removed hook removing and adding: same pass.
    log.clear();
    b->onRemoved = [&] {
        world->remove(c);
        world->add(d);
    };
    world->remove(b);
    world->updateLists();
    // b's removed hook queues a removal of c and an addition of d, and both are applied in the
    // same pass, leaving only d.
    EXPECT_EQ(log, (Log{"removed b", "removed c", "added d"}));
    EXPECT_EQ(updateOrder(), (std::vector<std::string>{"d"}));
}

// Counts update calls so the test can see whether the world updates a graphic.
class CountingGraphic : public Graphic {
public:
    void update() override { ++updates; }
    int updates = 0;
};

// a is inactive but visible; hidden is active but invisible.
TEST_F(WorldTest, InactiveEntitiesSkipUpdateAndTweensButNotTheirGraphic) {
    auto a = recorder("a", log), hidden = recorder("hidden", log);
    auto g = std::make_shared<CountingGraphic>();
    a->setGraphic(g);
    a->active = false;
    hidden->visible = false;
    auto t = a->addTween(std::make_shared<Tween>(10), true);
    world->add(a);
    world->add(hidden);
    world->updateLists();
    log.clear();

    step(*world);
    // Only hidden is updated: visibility does not stop updates, but an inactive entity is skipped.
    EXPECT_EQ(log, (Log{"update hidden"}));
    // The tween on inactive a does not advance.
    EXPECT_DOUBLE_EQ(t->_time, 0);
    EXPECT_EQ(g->updates, 0);  // graphics start inactive
    g->active = true;
    step(*world);
    // Once the graphic itself is active it is updated, even though its entity is not.
    EXPECT_EQ(g->updates, 1);
    // a is drawn although inactive, while invisible hidden is not.
    EXPECT_EQ(drawOrder(), (Log{"render a"}));

    a->active = true;
    step(*world);
    // With TSL::fixed set by the fixture, one step advances the tween's _time by exactly 1.
    EXPECT_DOUBLE_EQ(t->_time, 1);
}

// a starts on layer 5; b and c keep the default layer 10.
TEST_F(WorldTest, LayerChangeOfALinkedEntityTakesEffectAtOnce) {
    auto a = recorder("a", log), b = recorder("b", log), c = recorder("c", log);
    a->setLayer(5);
    for (auto& r : {a, b, c}) world->add(r);
    world->updateLists();
    EXPECT_EQ(layer(10), (std::vector<std::string>{"b", "c"}));

    b->setLayer(5);
    // The move is immediate, and b is placed after a in layer 5.
    EXPECT_EQ(layer(5), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(layer(10), (std::vector<std::string>{"c"}));
    c->setLayer(20);  // a new layer joins the order at the next list update
    EXPECT_EQ(layer(10), std::vector<std::string>{});
    world->updateLists();
    EXPECT_EQ(world->getLayerFarthest(), 20);
    // Layer 20 is drawn first, then layer 5 with a before b.
    EXPECT_EQ(drawOrder(), (Log{"render c", "render a", "render b"}));
}

// Class counts follow the linked set, not the queue; the recorders count under "tessel.Entity".
TEST_F(WorldTest, ClassCountsFollowLinking) {
    auto a = recorder("a", log), b = recorder("b", log);
    world->add(a);
    world->add(b);
    EXPECT_EQ(world->classCount("tessel.Entity"), 0);
    world->updateLists();
    EXPECT_EQ(world->classCount("tessel.Entity"), 2);
    world->remove(a);
    world->updateLists();
    EXPECT_EQ(world->classCount("tessel.Entity"), 1);
    EXPECT_EQ(world->getCount(), 1);
}

// Only a sets autoClear, so only a loses its tween on removal, and that tween's _parent is
// cleared; b keeps its own.
TEST_F(WorldTest, AutoClearDropsTweensOnRemoval) {
    auto a = recorder("a", log), b = recorder("b", log);
    a->autoClear = true;
    auto ta = a->addTween(std::make_shared<Tween>(3), true);
    auto tb = b->addTween(std::make_shared<Tween>(3), true);
    world->add(a);
    world->add(b);
    world->updateLists();
    world->removeAll();
    world->updateLists();
    EXPECT_FALSE(a->getTween());
    EXPECT_EQ(ta->_parent, nullptr);
    EXPECT_TRUE(b->getTween());
}

// addGraphic queues an inactive, visible helper entity at the given layer and position, and its
// world is set at once.
TEST_F(WorldTest, AddGraphicAndAddMaskMakeQueuedHelperEntities) {
    auto g = std::make_shared<Graphic>();
    EntityPtr e = world->addGraphic(g, 3, 4.5, 6);
    EXPECT_EQ(e->getGraphic(), g);
    EXPECT_EQ(e->getLayer(), 3);
    EXPECT_DOUBLE_EQ(e->x, 4.5);
    EXPECT_DOUBLE_EQ(e->y, 6);
    EXPECT_FALSE(e->active);
    EXPECT_TRUE(e->visible);
    EXPECT_EQ(e->getWorld(), world.get());
    // Without a layer argument the helper goes on layer 10.
    EXPECT_EQ(world->addGraphic(g)->getLayer(), 10);

    auto m = std::make_shared<Mask>();
    // addMask queues an invisible, inactive helper that owns the mask, becomes the mask's parent
    // and has the given type.
    EntityPtr f = world->addMask(m, "solid", 7, 8);
    EXPECT_EQ(f->getMask(), m);
    EXPECT_EQ(m->parent, f.get());
    EXPECT_EQ(f->getType(), "solid");
    EXPECT_FALSE(f->visible);
    EXPECT_FALSE(f->active);
    world->updateLists();
    EXPECT_EQ(world->typeCount("solid"), 1);
    // Two graphic helpers plus the mask helper make 3.
    EXPECT_EQ(world->getCount(), 3);
}

// ---- faults -----------------------------------------------------------------

TEST_F(WorldTest, RemoveAllAfterRemoveUnlinksOnlyOnce) {
    // b is named in both the remove and the removeAll, yet it is unlinked and logged only once; c
    // is re-added after its removal was queued.
    auto a = recorder("a", log), b = recorder("b", log), c = recorder("c", log);
    for (auto& r : {a, b, c}) world->add(r);
    world->updateLists();
    log.clear();
    world->remove(b);
    world->removeAll();
    world->add(c);  // c was queued for removal by removeAll; it may come back
    world->updateLists();
    EXPECT_EQ(log, (Log{"removed b", "removed c", "removed a", "added c"}));
    EXPECT_EQ(world->getCount(), 1);
    EXPECT_EQ(world->classCount("tessel.Entity"), 1);
    // Only c is left on layer 10, with no stale entries for a or b.
    EXPECT_EQ(world->layerCount(10), 1);
    EXPECT_EQ(drawOrder(), (Log{"render c"}));
}

// The add between the two removes leaves no "added b" line, and b is unlinked only once.
TEST_F(WorldTest, DuplicateRemovalEntriesNeverUnlinkTwice) {
    auto a = recorder("a", log), b = recorder("b", log), c = recorder("c", log);
    for (auto& r : {a, b, c}) world->add(r);
    world->updateLists();
    log.clear();
    // remove, add back, remove again: two removal entries for one linked entity.
    world->remove(b);
    world->add(b);
    world->remove(b);
    world->updateLists();
    EXPECT_EQ(log, (Log{"removed b"}));
    EXPECT_EQ(world->getCount(), 2);
    EXPECT_EQ(world->layerCount(10), 2);
    EXPECT_EQ(drawOrder(), (Log{"render a", "render c"}));
}

// world applies its pending removal of a (logged) but must not clear a's world, because a already
// belongs to other.
TEST_F(WorldTest, RemovalKeepsTheWorldTheEntityMovedOnTo) {
    auto other = std::make_shared<World>();
    auto a = recorder("a", log);
    world->add(a);
    world->updateLists();
    world->remove(a);
    other->add(a);
    world->updateLists();
    EXPECT_EQ(log, (Log{"added a", "removed a"}));
    EXPECT_EQ(a->getWorld(), other.get());
    other->updateLists();
    EXPECT_EQ(other->getCount(), 1);
    EXPECT_EQ(world->getCount(), 0);
}

// The log shows the removal pending in world being applied by other before a is linked there.
TEST_F(WorldTest, LinkingInANewWorldFirstAppliesARemovalPendingElsewhere) {
    // The entity moves to a world whose lists are updated before those of the
    // world it leaves: it must not be linked in both at once.
    auto other = std::make_shared<World>();
    auto a = recorder("a", log), b = recorder("b", log);
    world->add(a);
    world->add(b);
    world->updateLists();
    log.clear();
    world->remove(a);
    other->add(a);
    other->updateLists();
    EXPECT_EQ(log, (Log{"removed a", "added a"}));
    EXPECT_EQ(world->getCount(), 1);
    log.clear();
    // The removal was already carried out, so world has nothing left to log for a.
    world->updateLists();  // nothing left to do for `a`
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(drawOrder(), (Log{"render b"}));
    EXPECT_EQ(a->getWorld(), other.get());
    EXPECT_EQ(other->getCount(), 1);
}

// b's added hook runs during the pass that links a and b; `once` limits the remove-and-re-add to
// the first call.
TEST_F(WorldTest, ReAddingInAnAddedHookAnEntityLinkedInTheSamePass) {
    auto a = recorder("a", log), b = recorder("b", log);
    world->add(a);
    world->add(b);
    bool once = true;
    b->onAdded = [&] {
        if (!once) return;
        once = false;
        world->remove(a);
        world->add(a);
    };
    world->updateLists();
    // The remove and re-add queued in the hook are applied in the same pass, so a ends up newest
    // and updates before b.
    EXPECT_EQ(log, (Log{"added a", "added b", "removed a", "added a"}));
    EXPECT_EQ(world->getCount(), 2);
    EXPECT_EQ(updateOrder(), (std::vector<std::string>{"a", "b"}));
    log.clear();
    world->updateLists();  // the removal it queued was applied already
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(world->getCount(), 2);
}

// All three share type "crate" and a gets a name, so removal must clear a from the layer, type and
// name indexes.
TEST_F(WorldTest, KeyChangesWhileRemovalIsPendingLeaveNoStaleLinks) {
    auto a = recorder("a", log), b = recorder("b", log), c = recorder("c", log);
    for (auto& r : {a, b, c}) {
        r->setType("crate");
        world->add(r);
    }
    a->setName("first");
    world->updateLists();
    world->remove(a);
    // Layer, type and name all change while the removal is still pending.
    a->setLayer(4);
    a->setType("ghost");
    a->setName("renamed");
    world->updateLists();

    EXPECT_EQ(drawOrder(), (Log{"render b", "render c"}));
    EXPECT_EQ(world->layerCount(4), 0);
    EXPECT_EQ(world->getLayers(), 1);
    EXPECT_EQ(world->typeCount("crate"), 2);
    EXPECT_EQ(world->typeCount("ghost"), 0);
    std::vector<EntityPtr> crates;
    world->getType("crate", crates);
    // The remaining crates are listed newest first.
    EXPECT_EQ(tags(crates), (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(world->getInstance("renamed"), nullptr);
    EXPECT_EQ(world->getInstance("first"), nullptr);
    // The entity keeps its new keys even though none of them is indexed in the world.
    EXPECT_EQ(a->getLayer(), 4);
    EXPECT_EQ(a->getType(), "ghost");

    // Back in a world it joins under its new keys.
    world->add(a);
    world->updateLists();
    EXPECT_EQ(world->layerCount(4), 1);
    EXPECT_EQ(world->getInstance("renamed"), a);
}

// The hook changes layer and type after a is unlinked; neither layer 2 nor "ghost" may gain an
// entry, and "crate" is left empty.
TEST_F(WorldTest, KeyChangesInsideTheRemovedHookLeaveNoStaleLinks) {
    auto a = recorder("a", log), b = recorder("b", log);
    a->setType("crate");
    world->add(a);
    world->add(b);
    world->updateLists();
    a->onRemoved = [&] {
        a->setLayer(2);
        a->setType("ghost");
    };
    world->remove(a);
    world->updateLists();
    EXPECT_EQ(world->layerCount(2), 0);
    EXPECT_EQ(world->layerCount(10), 1);
    EXPECT_EQ(world->typeCount("ghost"), 0);
    EXPECT_EQ(world->typeCount("crate"), 0);
    EXPECT_EQ(world->getLayers(), 1);
    EXPECT_EQ(drawOrder(), (Log{"render b"}));
}

// b stays on layer 10, so a on -3 is drawn after it and -3 becomes the nearest layer.
TEST_F(WorldTest, NegativeLayersAreOrdinaryLayersInFront) {
    auto a = recorder("a", log), b = recorder("b", log);
    a->setLayer(-3);
    world->add(a);
    world->add(b);
    world->updateLists();
    EXPECT_EQ(drawOrder(), (Log{"render b", "render a"}));
    EXPECT_EQ(world->layerCount(-3), 1);
    EXPECT_EQ(world->getLayerNearest(), -3);
    EXPECT_EQ(world->layerFirst(-3), a);
    // An absent layer gives a count of 0 and a first entity of nullptr.
    EXPECT_EQ(world->layerCount(-99), 0);
    EXPECT_EQ(world->layerFirst(-99), nullptr);
    world->remove(a);
    world->updateLists();
    EXPECT_EQ(world->getLayers(), 1);
}

// a is linked, b is linked with a removal pending, and queued was only queued when the world is
// destroyed.
TEST_F(WorldTest, EntitiesOutlivingTheirWorldAreFreeAndUsable) {
    auto a = recorder("a", log), queued = recorder("queued", log), b = recorder("b", log);
    a->setType("crate");
    {
        auto doomed = std::make_shared<World>();
        doomed->add(a);
        doomed->add(b);
        doomed->updateLists();
        doomed->remove(b);  // removal pending when the world goes
        doomed->add(queued);
    }
    // Each of the three ends up with no world and reports that it is not added.
    for (auto& r : {a, b, queued}) {
        EXPECT_EQ(r->getWorld(), nullptr);
        EXPECT_FALSE(r->isAdded());
    }
    // collide on an entity with no world finds nothing and returns nullptr.
    EXPECT_EQ(a->collide("crate", 0, 0), nullptr);
    world->add(a);
    world->add(b);
    world->updateLists();
    EXPECT_EQ(world->getCount(), 2);
    // a keeps its type, so the new world indexes it under "crate".
    EXPECT_EQ(world->typeCount("crate"), 1);
}

// Spy records the target, point and camera that each render call passes in.
TEST_F(WorldTest, RenderPassesPositionCameraAndTargetToTheGraphic) {
    struct Seen {
        platform::BitmapData* target;
        platform::Point point, camera;
    };
    class Spy : public Graphic {
    public:
        void render(const platform::BitmapDataPtr& t, const platform::Point& p,
                    const platform::Point& c) override {
            seen.push_back({t.get(), p, c});
        }
        std::vector<Seen> seen;
    };
    // TSL::camera is pointed at the world's camera for the test and put back before the
    // assertions, so a failing assertion cannot leave it swapped.
    auto savedCamera = TSL::camera;
    TSL::camera = world->camera;
    world->camera->x = 15;
    world->camera->y = -4;

    auto g = std::make_shared<Spy>();
    auto e = std::make_shared<Entity>(100, 50, g);
    world->add(e);
    world->updateLists();
    // Four renders: default, relative off, own render target, then graphic hidden.
    world->render();
    g->relative = false;
    world->render();
    e->renderTarget = platform::BitmapData::create(2, 2);
    world->render();
    g->visible = false;
    world->render();
    TSL::camera = savedCamera;

    // The fourth render, with the graphic invisible, records nothing.
    ASSERT_EQ(g->seen.size(), 3u);
    EXPECT_EQ(g->seen[2].target, e->renderTarget.get());
    // Without a renderTarget, drawing goes to TSL::buffer, at the entity's position with the world
    // camera's offset.
    EXPECT_EQ(g->seen[0].target, TSL::buffer.get());
    EXPECT_EQ(g->seen[0].point, platform::Point(100, 50));
    EXPECT_EQ(g->seen[0].camera, platform::Point(15, -4));
    // With relative turned off, the point passed is (0, 0) rather than the entity's position.
    EXPECT_EQ(g->seen[1].point, platform::Point(0, 0));
}

TEST(WorldClass, DottedNameAndDefaults) {
    World w;
    EXPECT_EQ(w.className(), "tessel.World");
    EXPECT_TRUE(w.visible);
    EXPECT_TRUE(w.active);
    EXPECT_FALSE(w.autoClear);
    ASSERT_NE(w.camera, nullptr);
    EXPECT_EQ(*w.camera, platform::Point(0, 0));
    EXPECT_EQ(w.getFirst(), nullptr);
    EXPECT_EQ(w.getNearest(), nullptr);
    EXPECT_EQ(w.getFarthest(), nullptr);
    EXPECT_EQ(w.getLayerNearest(), 0);
    EXPECT_TRUE(w.isInstanceOf(Tweener::staticClassInfo()));
}

}  // namespace
}  // namespace tessel

namespace tessel {
namespace {

// getMouseX and getMouseY add the camera to the screen pointer and truncate toward zero, not down.
TEST(WorldPointer, ScreenPointerPlusCameraTruncatedTowardZero) {
    class FixedPointer : public Screen {
    public:
        int getMouseX() const override { return px; }
        int getMouseY() const override { return py; }
        int px = 0, py = 0;
    };
    auto savedScreen = TSL::screen;
    auto savedCamera = TSL::camera;
    auto screen = std::make_shared<FixedPointer>();
    TSL::screen = screen;
    World w;
    TSL::camera = w.camera;
    struct Case {
        int px, py;
        double cx, cy;
        int wantX, wantY;
    };
    // E.g. 0 + -0.5 gives 0, not -1; 10 + 5.9 gives 15; 20 - 0.9 = 19.1 gives 19; 0 - 1.5 gives
    // -1.
    for (const Case& c : {Case{0, 0, -0.5, 0, 0, 0}, Case{10, 20, 5.9, -0.9, 15, 19}, Case{0, 0, -1.5, 2.7, -1, 2},
                          Case{3, -7, 0, 0, 3, -7}}) {
        screen->px = c.px;
        screen->py = c.py;
        w.camera->x = c.cx;
        w.camera->y = c.cy;
        EXPECT_EQ(w.getMouseX(), c.wantX) << c.cx;
        EXPECT_EQ(w.getMouseY(), c.wantY) << c.cy;
    }
    // Restores the global screen and camera so that later tests see them unchanged.
    TSL::screen = savedScreen;
    TSL::camera = savedCamera;
}

}  // namespace
}  // namespace tessel
