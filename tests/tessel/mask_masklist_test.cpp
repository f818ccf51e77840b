/*
 * Exercises Masklist: the box it keeps from its children, how children are added, removed and
 * indexed, and how lists collide. The box spans the list's origin and every hitbox child,
 * including those of nested lists. It is recomputed and written to the carrying entity on each
 * change, while other shapes are kept out of it. Each child points back to its list and to the
 * entity; removal clears the list pointer, and both pointers are cleared when the list or the
 * entity goes away. Collisions test children pair by pair, with each child's own box checked
 * before its shape decides.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "mask_fixtures.h"
#include "tessel/Entity.h"
#include "tessel/Error.h"
#include "tessel/World.h"
#include "tessel/masks/Circle.h"
#include "tessel/masks/Hitbox.h"
#include "tessel/masks/Masklist.h"
#include "tessel/masks/Polygon.h"

namespace tessel::masks {
namespace {

using tessel::testing::carrying;
using tessel::testing::plainBox;

// A Hitbox of width w and height h at offset (x, y).
std::shared_ptr<Hitbox> hb(int w, int h, int x, int y) { return std::make_shared<Hitbox>(w, h, x, y); }

// The list's box as (x, y, width, height).
std::vector<int> box(const Masklist& l) { return {l._x, l._y, l._width, l._height}; }

// Worked on the last case: the children end at -6 and -3 across and at -16 and -3 down. The box
// from (-10, -20) therefore reaches the origin 0, which makes it 10 × 20.
TEST(Masklist, TheBoxBoundsTheChildrenAndTheListsOrigin) {
    struct Case {
        std::vector<std::shared_ptr<Hitbox>> children;
        std::vector<int> want;
    } cases[] = {
        {{}, {0, 0, 0, 0}},
        {{hb(10, 10, 20, 20)}, {0, 0, 30, 30}},
        {{hb(5, 5, -5, 0), hb(5, 5, 10, 0)}, {-5, 0, 20, 5}},
        {{hb(4, 4, -10, -20), hb(2, 2, -5, -5)}, {-10, -20, 10, 20}},
    };
    for (const Case& c : cases) {
        std::vector<MaskPtr> masks(c.children.begin(), c.children.end());
        auto list = std::make_shared<Masklist>(masks);
        EXPECT_EQ(list->getCount(), static_cast<int>(c.children.size()));
        auto e = carrying(list, 100, 100);
        EXPECT_EQ(box(*list), c.want);
        // The entity's origin is the negated box corner, as for a single hitbox.
        EXPECT_EQ(e->originX, -c.want[0]);
        EXPECT_EQ(e->originY, -c.want[1]);
        EXPECT_EQ(e->width, c.want[2]);
        EXPECT_EQ(e->height, c.want[3]);
        for (const auto& child : c.children) {
            // Each child points back both to the list and to the entity carrying it.
            EXPECT_EQ(child->list, list.get());
            EXPECT_EQ(child->parent, e.get());
        }
    }
}

// a spans 0..40 and b spans 20..30, so removing a shrinks the box to 30.
TEST(Masklist, AddingAndRemovingRecomputeTheBox) {
    auto a = hb(40, 10, 0, 0), b = hb(10, 10, 20, 0);
    auto list = std::make_shared<Masklist>(std::vector<MaskPtr>{a, b});
    auto e = carrying(list);
    EXPECT_EQ(box(*list), (std::vector<int>{0, 0, 40, 10}));
    EXPECT_EQ(list->remove(a), a);
    EXPECT_EQ(box(*list), (std::vector<int>{0, 0, 30, 10}));
    EXPECT_EQ(e->width, 30);
    // Removal clears both back pointers.
    EXPECT_EQ(a->list, nullptr);
    EXPECT_EQ(a->parent, nullptr);
    // Removing what is not a child returns it and changes nothing.
    EXPECT_EQ(list->remove(a), a);
    EXPECT_EQ(list->getCount(), 1);
    // c at (-10, 30) widens the box to -10..30 and deepens it to 35.
    auto c = hb(5, 5, -10, 30);
    EXPECT_EQ(list->add(c), c);
    EXPECT_EQ(c->parent, e.get());
    EXPECT_EQ(box(*list), (std::vector<int>{-10, 0, 40, 35}));
    list->removeAll();
    EXPECT_EQ(list->getCount(), 0);
    EXPECT_EQ(box(*list), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(e->width, 0);
    EXPECT_EQ(b->list, nullptr);
    EXPECT_EQ(b->parent, e.get());  // removeAll leaves the parent
}

// The index is taken with C++'s %, so a negative remainder removes or returns nothing. For
// example, -1 keeps all three, while -3 gives 0 and 4 gives 1.
TEST(Masklist, RemoveAtAndGetMaskTakeTheIndexModuloTheCount) {
    struct Case {
        int index;
        const char* left;
    } cases[] = {{0, "BC"}, {1, "AC"}, {2, "AB"}, {4, "AC"}, {-1, "ABC"}, {-3, "BC"}};  // -3 mod 3 is 0
    for (const Case& c : cases) {
        auto a = hb(1, 1, 0, 0), b = hb(1, 1, 0, 0), d = hb(1, 1, 0, 0);
        Masklist list({a, b, d});
        list.removeAt(c.index);
        std::string left;
        for (int i = 0; i < list.getCount(); ++i) {
            MaskPtr m = list.getMask(i);
            left += m == a ? 'A' : m == b ? 'B' : 'C';
        }
        EXPECT_EQ(left, c.left) << c.index;
        // The stored vector and the count stay equal after each removal.
        EXPECT_EQ(list._masks.size(), static_cast<size_t>(list.getCount()));
    }
    auto e = plainBox(0, 0, 1, 1);
    auto a = hb(1, 1, 0, 0), b = hb(1, 1, 0, 0), d = hb(1, 1, 0, 0);
    Masklist list({a, b, d});
    // Given a parent by hand, so that the check below shows removeAt leaving it.
    a->parent = e.get();
    list.removeAt(0);
    EXPECT_EQ(a->list, nullptr);
    EXPECT_EQ(a->parent, e.get());  // removeAt leaves the parent
    list.add(a);
    EXPECT_EQ(list.getMask(5), a);  // 5 mod 3 = 2
    EXPECT_EQ(list.getMask(0), b);
    // -1 mod 3 is negative again, so null comes back.
    EXPECT_EQ(list.getMask(-1), nullptr);
}

// With no children, every index returns null and every removal does nothing.
TEST(Masklist, AnEmptyListReturnsAndRemovesNothing) {
    Masklist list;
    EXPECT_EQ(list.getMask(0), nullptr);
    EXPECT_EQ(list.getMask(3), nullptr);
    list.removeAt(0);
    list.removeAt(-2);
    EXPECT_EQ(list.getCount(), 0);
    list.removeAll();
    EXPECT_EQ(list.getCount(), 0);
}

// The children cover 100..110 and 140..150 across; each probe, whether maskless or a hitbox, is a
// 5 × 5 box.
TEST(Masklist, AnEntityCollidesWhereAnyChildDoes) {
    World w;
    auto list = std::make_shared<Masklist>(std::vector<MaskPtr>{hb(10, 10, 0, 0), hb(10, 10, 40, 0)});
    auto pair = carrying(list, 100, 100);
    pair->setType("pair");
    w.add(pair);
    auto mover = plainBox(0, 0, 5, 5);
    auto boxed = carrying(hb(5, 5, 0, 0));
    w.add(mover);
    w.add(boxed);
    w.updateLists();
    for (const EntityPtr& probe : {mover, boxed}) {
        EXPECT_EQ(probe->collide("pair", 106, 106), pair);
        EXPECT_EQ(probe->collide("pair", 146, 106), pair);
        EXPECT_EQ(probe->collide("pair", 120, 106), nullptr);  // inside the list's box only
        EXPECT_EQ(probe->collide("pair", 95, 100), nullptr);   // touching the first child
    }
    // The list as the asking side.
    auto wall = plainBox(145, 105, 2, 2);
    wall->setType("wall");
    w.add(wall);
    w.updateLists();
    EXPECT_EQ(pair->collide("wall", 100, 100), wall);
    EXPECT_EQ(pair->collide("wall", 80, 100), nullptr);
}

// Every child of one list is tested against every child of the other, from either side and through
// collideMasklist directly.
TEST(Masklist, ListsAgainstListsTestEveryPairOfChildren) {
    auto a = std::make_shared<Masklist>(std::vector<MaskPtr>{hb(10, 10, 0, 0), hb(10, 10, 30, 0)});
    auto b = std::make_shared<Masklist>(std::vector<MaskPtr>{hb(10, 10, 0, 20), hb(10, 10, 15, 0)});
    auto ea = carrying(a, 0, 0), eb = carrying(b, 0, 0);
    // b's children cover (0..10, 20..30) and (15..25, 0..10): between a's.
    EXPECT_FALSE(a->collide(*b));
    EXPECT_FALSE(b->collide(*a));
    EXPECT_FALSE(a->collideMasklist(*b));
    eb->x = 10;  // b's second child now covers 25..35, over a's second
    EXPECT_TRUE(a->collide(*b));
    EXPECT_TRUE(b->collide(*a));
    EXPECT_TRUE(a->collideMasklist(*b));
    EXPECT_TRUE(b->collideMasklist(*a));
}

// A circle child collides but adds nothing to the box, which stays the box of the one hitbox.
TEST(Masklist, OtherShapesCollideButAddNothingToTheBox) {
    auto circle = std::make_shared<Circle>(5, 50, 50);
    auto list = std::make_shared<Masklist>(std::vector<MaskPtr>{hb(10, 10, 0, 0), circle});
    auto e = carrying(list, 0, 0);
    EXPECT_EQ(box(*list), (std::vector<int>{0, 0, 10, 10}));
    auto other = std::make_shared<Circle>(5);
    auto eo = carrying(other, 52, 52);  // centres 2.8 apart; far from the hitbox
    // The hit comes through the circle alone, since the other circle's box at 52..62 misses the
    // hitbox child.
    EXPECT_TRUE(list->collide(*other));
    EXPECT_TRUE(other->collide(*list));
    eo->x = 200;
    EXPECT_FALSE(list->collide(*other));
    circle->setRadius(1);  // the list recomputes; the circle stays out of the box
    EXPECT_EQ(e->width, 10);
}

TEST(Masklist, ChildrenGetTheBoxPreTestBeforeTheirShapesDecide) {
    // A circle's box runs from its offset to twice its radius on; the
    // list's box spans 0..200 (the circle adds nothing to it), so the
    // entities' boxes meet everything below; only the children's own boxes
    // keep the shape rules to the pairs they are sound for.
    struct Case {
        const char* what;
        MaskPtr child;
        MaskPtr other;
        double otherX, otherY;
        bool hit;
    };
    auto circle = [](int r, int x = 0, int y = 0) { return std::make_shared<Circle>(r, x, y); };
    auto triangle = [] {
        return std::make_shared<Polygon>(Polygon::Points{{0, 0}, {10, 0}, {0, 10}});
    };
    // E.g. circle(5, 100, 5) has its box at 100..110 by 5..15, and the box at (98, 3) covers the
    // circle's centre (105, 10). The same circle lies far from a box at (20, 0).
    const Case cases[] = {
        {"circle, a box 90 to the right", circle(5), nullptr, 90, 0, false},
        {"circle, a box 90 below and right", circle(5), nullptr, 90, -3, false},
        {"circle, a box it covers", circle(5), nullptr, 2, -2, true},
        {"circle, a box beside it", circle(5), nullptr, 10, -5, false},
        {"offset circle, a box at its centre", circle(5, 100, 5), nullptr, 98, 3, true},
        {"offset circle, a box near the origin", circle(5, 100, 5), nullptr, 20, 0, false},
        {"circle, a hitbox 90 away", circle(5), hb(10, 10, 0, 0), 90, 0, false},
        {"circle, a hitbox over it", circle(5), hb(10, 10, 0, 0), -3, -3, true},
        {"circle, a circle 90 away", circle(5), circle(5), 90, 0, false},
        {"polygon, a circle 90 away", triangle(), circle(5), 95, 5, false},
        {"polygon, a circle over its corner", triangle(), circle(5), 3, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second child at 190 stretches the list's box to 200 wide, so the entity boxes
        // overlap in every case and only the child-level test can say no.
        auto list = std::make_shared<Masklist>(std::vector<MaskPtr>{c.child, hb(10, 10, 190, 0)});
        auto e = carrying(list, 0, 0);
        ASSERT_EQ(e->width, 200);
        // The other side is either a masked entity or a maskless 10 × 10 box at (otherX, otherY).
        EntityPtr other = c.other ? carrying(c.other, c.otherX, c.otherY)
                                  : plainBox(c.otherX, c.otherY, 10, 10);
        // Without its own mask, the plain entity is tested through its HITBOX.
        Mask& theirs = c.other ? *c.other : *other->HITBOX;
        // Both mask orders and both entity-level calls, each made at the entity's own position,
        // must agree.
        EXPECT_EQ(list->collide(theirs), c.hit);
        EXPECT_EQ(theirs.collide(*list), c.hit);
        EXPECT_EQ(e->collideWith(other, 0, 0) != nullptr, c.hit);
        EXPECT_EQ(other->collideWith(e, c.otherX, c.otherY) != nullptr, c.hit);
    }
}

// a's children span 0..10 and 190..200, and b's span 90..100 and 300..310, so no pair meets even
// though the lists' boxes overlap.
TEST(Masklist, ChildrenOfTwoListsArePreTestedPairByPair) {
    // a's circle and b's hitbox lie far apart, each list's box spanning both.
    auto a = std::make_shared<Masklist>(
        std::vector<MaskPtr>{std::make_shared<Circle>(5, 0, 0), hb(10, 10, 190, 0)});
    auto b = std::make_shared<Masklist>(std::vector<MaskPtr>{hb(10, 10, 90, 0), hb(10, 10, 300, 0)});
    auto ea = carrying(a, 0, 0), eb = carrying(b, 0, 0);
    EXPECT_FALSE(a->collide(*b));
    EXPECT_FALSE(b->collide(*a));
    EXPECT_FALSE(a->collideMasklist(*b));
    EXPECT_FALSE(b->collideMasklist(*a));
    eb->x = -88;  // b's first child now lies over a's circle
    EXPECT_TRUE(a->collide(*b));
    EXPECT_TRUE(b->collide(*a));
    EXPECT_TRUE(a->collideMasklist(*b));
}

// The inner list's child at (20, 20) widens the outer box to 25, and that child's parent is the
// same entity.
TEST(Masklist, NestedListsShareTheEntity) {
    auto inner = std::make_shared<Masklist>(std::vector<MaskPtr>{hb(5, 5, 20, 20)});
    auto outer = std::make_shared<Masklist>(std::vector<MaskPtr>{hb(5, 5, 0, 0), inner});
    auto e = carrying(outer, 0, 0);
    EXPECT_EQ(e->width, 25);
    EXPECT_EQ(inner->getMask(0)->parent, e.get());
    auto probe = plainBox(22, 22, 2, 2);
    EXPECT_TRUE(outer->collide(*probe->HITBOX));
    EXPECT_TRUE(probe->HITBOX->collide(*outer));
    // A change deep inside reaches the entity's box.
    std::static_pointer_cast<Hitbox>(inner->getMask(0))->setWidth(15);
    // A width of 15 makes the nested child end at 35, and the change is passed up through both
    // lists.
    EXPECT_EQ(e->width, 35);
}

TEST(Masklist, ChildrenWithoutAParentCannotBeTested) {
    auto list = std::make_shared<Masklist>(std::vector<MaskPtr>{hb(10, 10, 0, 0)});
    auto probe = plainBox(0, 0, 5, 5);
    // An uncarried list's children have no entity, so testing them throws; an empty list has no
    // child to test and returns false.
    EXPECT_THROW(list->collide(*probe->HITBOX), Error);
    Masklist empty;
    EXPECT_FALSE(empty.collide(*probe->HITBOX));
}

// Destroying the entity clears every child's parent, nested ones included, and destroying the
// lists clears their list pointers.
TEST(Masklist, BackPointersDoNotOutliveTheListOrTheEntity) {
    auto child = hb(10, 10, 0, 0);
    auto nested = hb(3, 3, 0, 0);
    {
        auto inner = std::make_shared<Masklist>(std::vector<MaskPtr>{nested});
        auto list = std::make_shared<Masklist>(std::vector<MaskPtr>{child, inner});
        {
            auto e = carrying(list);
            EXPECT_EQ(child->parent, e.get());
            EXPECT_EQ(nested->parent, e.get());
        }
        EXPECT_EQ(child->parent, nullptr);
        EXPECT_EQ(nested->parent, nullptr);
        EXPECT_EQ(child->list, list.get());
    }
    EXPECT_EQ(child->list, nullptr);
    EXPECT_EQ(nested->list, nullptr);
    child->setX(5);  // no list to tell
    EXPECT_EQ(child->getX(), 5);
}

}  // namespace
}  // namespace tessel::masks
