#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tessel/Entity.h"
#include "tessel/Error.h"
#include "tessel/Mask.h"
#include "tessel/TSL.h"
#include "tessel/World.h"
#include "tessel/math/Projection.h"
#include "world_fixtures.h"

namespace tessel {

// Two mask classes standing in for the concrete masks: `Solid` knows how to
// test against `Ghost`; `Ghost` knows nothing of `Solid`; `Blank` is a plain
// subclass with no entries of its own.
class Solid : public Mask {
public:
    TESSEL_REFLECT()
    Solid() {
        _check["test.Ghost"] = [this](Mask& o) {
            calls.push_back("solid-vs-ghost " + o._class());
            return answer;
        };
    }
    std::vector<std::string> calls;
    bool answer = true;
};
TESSEL_DEFINE_CLASS(Solid, "test.Solid", Mask) {}

class Ghost : public Mask {
public:
    TESSEL_REFLECT()
};
TESSEL_DEFINE_CLASS(Ghost, "test.Ghost", Mask) {}

class Blank : public Mask {
public:
    TESSEL_REFLECT()
};
TESSEL_DEFINE_CLASS(Blank, "test.Blank", Mask) {}

// A mask that accepts points on the left half of its entity's box only.
class LeftHalf : public Mask {
public:
    TESSEL_REFLECT()
    LeftHalf() {
        _check["tessel.Mask"] = [this](Mask& o) {
            double mid = parent->x - parent->originX + parent->width / 2.0;
            seen.push_back({o.parent->x, o.parent->y, double(o.parent->width), double(o.parent->height)});
            return o.parent->x < mid;
        };
    }
    std::vector<std::vector<double>> seen;
};
TESSEL_DEFINE_CLASS(LeftHalf, "test.LeftHalf", Mask) {}

namespace {

EntityPtr holder(double x, double y, int w, int h, const MaskPtr& m = nullptr) {
    auto e = std::make_shared<Entity>(x, y, nullptr, m);
    e->width = w;
    e->height = h;
    return e;
}

TEST(Mask, HitboxesCollideAsStrictBoxes) {
    auto a = holder(0, 0, 10, 10), b = holder(10, 0, 10, 10);
    EXPECT_FALSE(a->HITBOX->collide(*b->HITBOX));
    b->x = 9.5;
    EXPECT_TRUE(a->HITBOX->collide(*b->HITBOX));
    b->y = 10;
    EXPECT_FALSE(a->HITBOX->collideMask(*b->HITBOX));
    EXPECT_EQ(a->HITBOX->_class(), "tessel.Mask");
}

TEST(Mask, DispatchUsesOwnTableThenTheOthersWithRolesSwapped) {
    auto solid = std::make_shared<Solid>();
    auto ghost = std::make_shared<Ghost>();
    auto a = holder(0, 0, 10, 10, solid), b = holder(100, 100, 10, 10, ghost);

    EXPECT_TRUE(solid->collide(*ghost));
    ASSERT_EQ(solid->calls.size(), 1u);
    EXPECT_EQ(solid->calls[0], "solid-vs-ghost test.Ghost");
    // Ghost's table has no entry for Solid: Solid's function runs, given the ghost.
    solid->answer = false;
    EXPECT_FALSE(ghost->collide(*solid));
    ASSERT_EQ(solid->calls.size(), 2u);
    EXPECT_EQ(solid->calls[1], "solid-vs-ghost test.Ghost");
}

TEST(Mask, ClassesThatKnowNeitherNeverCollideAndKeysAreExact) {
    auto blank = std::make_shared<Blank>();
    auto ghost = std::make_shared<Ghost>();
    auto solid = std::make_shared<Solid>();
    auto a = holder(0, 0, 10, 10, blank), b = holder(0, 0, 10, 10, ghost), c = holder(0, 0, 10, 10, solid);
    // Overlapping boxes, but neither table knows the other's class.
    EXPECT_FALSE(blank->collide(*ghost));
    EXPECT_FALSE(ghost->collide(*blank));
    // A subclass is not found under its base class's key: Solid has no entry
    // for "test.Blank", and Blank none for "test.Solid".
    EXPECT_FALSE(solid->collide(*blank));
    // Every mask answers a plain Mask (an entity's HITBOX) by box.
    EXPECT_TRUE(blank->collide(*c->HITBOX));
}

TEST(Mask, AMissingParentOnEitherSideIsAnError) {
    auto lone = std::make_shared<Mask>();
    auto a = holder(0, 0, 10, 10);
    for (auto test : {+[](Mask& x, Mask& y) { return x.collide(y); },
                      +[](Mask& x, Mask& y) { return y.collide(x); },
                      +[](Mask& x, Mask& y) { return y.collideMask(x); }}) {
        try {
            test(*lone, *a->HITBOX);
            FAIL() << "no error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Mask must be attached to a parent Entity");
        }
    }
}

TEST(Mask, AQueryThatMeetsAnUnattachedMaskThrowsAndLeavesTheProbePosition) {
    World w;
    auto wall = holder(0, 0, 10, 10);
    wall->setType("wall");
    auto orphan = std::make_shared<Mask>();
    wall->setMask(orphan);
    orphan->parent = nullptr;  // detached behind the entity's back
    auto mover = holder(50, 50, 10, 10);
    w.add(wall);
    w.add(mover);
    w.updateLists();
    EXPECT_THROW(mover->collide("wall", 0, 0), Error);
    EXPECT_DOUBLE_EQ(mover->x, 0);
    EXPECT_DOUBLE_EQ(mover->y, 0);
}

TEST(Mask, MaskedEntitiesDecideOverlapsThroughTheirMasks) {
    World w;
    auto half = std::make_shared<LeftHalf>();
    auto wall = holder(0, 0, 20, 10, half);
    wall->setType("wall");
    w.add(wall);
    auto mover = holder(0, 0, 4, 4);
    w.add(mover);
    w.updateLists();
    // The boxes overlap in both places; the wall's mask takes only its left half.
    EXPECT_EQ(mover->collide("wall", 2, 2), wall);
    EXPECT_EQ(mover->collide("wall", 14, 2), nullptr);
}

TEST(Mask, TheAskingEntitysMaskDecidesAndSeesTheProbePosition) {
    World w;
    auto half = std::make_shared<LeftHalf>();
    auto mover = holder(0, 0, 20, 10, half);
    auto wall = holder(15, 0, 4, 4);
    wall->setType("wall");
    w.add(mover);
    w.add(wall);
    w.updateLists();
    // At 0 the mover's left half ends at 10: the wall at 15 overlaps the box only.
    EXPECT_EQ(mover->collide("wall", 0, 0), nullptr);
    // Placed at 10 for the query, the left half reaches 20.
    EXPECT_EQ(mover->collide("wall", 10, 0), wall);
    EXPECT_DOUBLE_EQ(mover->x, 0);
}

TEST(Mask, PointAndRectangleTestsHandTheProbeEntityToTheMask) {
    auto half = std::make_shared<LeftHalf>();
    auto e = holder(0, 0, 20, 10, half);
    EXPECT_TRUE(e->collidePoint(0, 0, 3, 4));
    EXPECT_FALSE(e->collidePoint(0, 0, 15, 4));
    EXPECT_TRUE(e->collideRect(0, 0, 2.5, 1, 7.9, 3.2));
    ASSERT_EQ(half->seen.size(), 3u);
    EXPECT_EQ(half->seen[0], (std::vector<double>{3, 4, 1, 1}));
    EXPECT_EQ(half->seen[2], (std::vector<double>{2.5, 1, 7, 3}));  // sizes truncated
    // Outside the box the mask is not asked.
    EXPECT_FALSE(e->collidePoint(0, 0, 25, 4));
    EXPECT_EQ(half->seen.size(), 3u);
    ASSERT_NE(TSL::entity, nullptr);
}

TEST(Mask, ProjectionOfThePlainBox) {
    auto e = holder(50, 50, 10, 20);
    e->originX = 5;
    e->originY = 10;
    double mn = 0, mx = 0;
    e->HITBOX->projectBox(platform::Point(1, 0), mn, mx);
    EXPECT_DOUBLE_EQ(mn, -5);
    EXPECT_DOUBLE_EQ(mx, 5);
    e->HITBOX->projectBox(platform::Point(0, 1), mn, mx);
    EXPECT_DOUBLE_EQ(mn, -10);
    EXPECT_DOUBLE_EQ(mx, 10);
}

TEST(Mask, MasksOutlivingTheirEntityLoseTheirParent) {
    auto m = std::make_shared<Mask>();
    MaskPtr hitbox;
    {
        auto e = holder(0, 0, 1, 1, m);
        hitbox = e->HITBOX;
        EXPECT_EQ(m->parent, e.get());
    }
    EXPECT_EQ(m->parent, nullptr);
    EXPECT_EQ(hitbox->parent, nullptr);
    EXPECT_THROW(m->collide(*hitbox), Error);
}

TEST(Mask, BaseTableAndAssignment) {
    Mask m;
    EXPECT_EQ(m.className(), "tessel.Mask");
    EXPECT_EQ(m._check.size(), 2u);
    EXPECT_TRUE(m._check.count("tessel.Mask"));
    EXPECT_TRUE(m._check.count("tessel.masks.Masklist"));

    class Sizer : public Mask {
    public:
        void update() override { ++updates; }
        int updates = 0;
    };
    Sizer s;
    Entity e;
    s.assignTo(&e);
    EXPECT_EQ(s.updates, 1);
    s.assignTo(nullptr);
    EXPECT_EQ(s.updates, 1);
    EXPECT_EQ(s.parent, nullptr);
}

TEST(Mask, MasklistEntryHandsTheTestToTheList) {
    // A list reaches every mask through the "tessel.masks.Masklist" entry,
    // which calls the list's own collide with the asking mask.
    class FakeList : public Mask {
    public:
        bool collide(Mask& other) override {
            asked.push_back(&other);
            return true;
        }
        std::vector<Mask*> asked;
    };
    auto list = std::make_shared<FakeList>();
    auto a = holder(0, 0, 1, 1);
    EXPECT_TRUE(a->HITBOX->collideMasklist(*list));
    ASSERT_EQ(list->asked.size(), 1u);
    EXPECT_EQ(list->asked[0], a->HITBOX.get());
}

}  // namespace
}  // namespace tessel

TEST(MaskProjection, BoxOnTheAxesAndIntervalRules) {
    tessel::Entity e(0, 0);
    e.width = 10;
    e.height = 20;
    e.originX = 5;
    e.originY = 10;
    auto mask = std::make_shared<tessel::Mask>();
    e.setMask(mask);
    tessel::math::Projection p;
    mask->project(platform::Point(1, 0), p);
    EXPECT_DOUBLE_EQ(p.min, -5);
    EXPECT_DOUBLE_EQ(p.max, 5);
    mask->project(platform::Point(0, 1), p);
    EXPECT_DOUBLE_EQ(p.min, -10);
    EXPECT_DOUBLE_EQ(p.max, 10);

    tessel::math::Projection a, b, c;
    a.min = 0; a.max = 1;
    b.min = 2; b.max = 3;
    c.min = 1; c.max = 2;
    EXPECT_TRUE(a.overlaps(b));   // disjoint intervals answer true
    EXPECT_FALSE(a.overlaps(c));  // a shared point answers false
    EXPECT_EQ(a.toString(), "[ 0, 1 ]");
    EXPECT_DOUBLE_EQ(b.getOverlap(a), 3 - 0);
}
