/*
 * Exercises the Hitbox mask: its box written into the carrying entity, its collisions with other
 * boxes, and its setters. When the mask is assigned, the entity's width and height become the
 * box's and its origin becomes the negated offset. Setters repeat that write only when a value
 * changes, and a child of a Masklist updates the list's box instead. Boxes collide only when they
 * overlap strictly, with both offsets counted, and a maskless entity's box is placed by its
 * origin. A collision in which either hitbox has no parent entity throws.
 */
#include <gtest/gtest.h>

#include <memory>

#include "mask_fixtures.h"
#include "tessel/Entity.h"
#include "tessel/Error.h"
#include "tessel/masks/Hitbox.h"
#include "tessel/masks/Masklist.h"

namespace tessel::masks {
namespace {

using tessel::testing::carrying;
using tessel::testing::plainBox;

TEST(Hitbox, DefaultsToAOneByOneBoxAtTheEntity) {
    auto h = std::make_shared<Hitbox>();
    auto e = carrying(h, 7, 8);
    EXPECT_EQ(h->className(), "tessel.masks.Hitbox");
    EXPECT_EQ(e->width, 1);
    EXPECT_EQ(e->height, 1);
    EXPECT_EQ(e->originX, 0);
    EXPECT_EQ(e->originY, 0);
}

TEST(Hitbox, AssignmentWritesTheBoxIntoTheEntity) {
    auto h = std::make_shared<Hitbox>(20, 10, -5, 3);
    // Nothing is written before the mask is assigned.
    auto e = plainBox(100, 50, 2, 2);
    EXPECT_EQ(e->width, 2);
    e->setMask(h);
    // The origin is the negated offset, (5, -3), so the left edge is 100 - 5 = 95 and the top is
    // 50 + 3 = 53.
    EXPECT_EQ(e->originX, 5);
    EXPECT_EQ(e->originY, -3);
    EXPECT_EQ(e->width, 20);
    EXPECT_EQ(e->height, 10);
    EXPECT_DOUBLE_EQ(e->getLeft(), 95);
    EXPECT_DOUBLE_EQ(e->getTop(), 53);
    EXPECT_DOUBLE_EQ(e->getRight(), 115);
    EXPECT_DOUBLE_EQ(e->getBottom(), 63);
}

// Two 10 × 10 boxes, one from (0, 0) and one from (bx, by): sharing an edge or a corner is no hit,
// but half a pixel of overlap is.
TEST(Hitbox, BoxesCollideOnlyWhenTheyOverlapStrictly) {
    struct Case {
        double bx, by;
        bool hit;
    } cases[] = {
        {10, 0, false},   // edges touch
        {9.5, 0, true},   // overlap by half a pixel
        {0, 10, false},   // touching below
        {10, 10, false},  // corners touch
        {-10, 0, false},  // touching on the left
        {-9.9, -9.9, true},
    };
    for (const Case& c : cases) {
        auto a = std::make_shared<Hitbox>(10, 10), b = std::make_shared<Hitbox>(10, 10);
        auto ea = carrying(a, 0, 0), eb = carrying(b, c.bx, c.by);
        EXPECT_EQ(a->collide(*b), c.hit) << c.bx << "," << c.by;
        EXPECT_EQ(b->collide(*a), c.hit) << c.bx << "," << c.by;
    }
}

TEST(Hitbox, OffsetsOfBothBoxesCount) {
    auto a = std::make_shared<Hitbox>(10, 10, 5, 0), b = std::make_shared<Hitbox>(10, 10, -5, 0);
    auto ea = carrying(a, 0, 0), eb = carrying(b, 20, 0);
    // a covers 5..15, b covers 15..25.
    EXPECT_FALSE(a->collide(*b));
    // b now covers 14..24, which overlaps a, whose box reaches 15.
    eb->x = 19;
    EXPECT_TRUE(a->collide(*b));
}

TEST(Hitbox, AgainstAnEntityWithoutAMaskUsesThatEntitysBoxWithItsOrigin) {
    auto h = std::make_shared<Hitbox>(10, 10);
    auto e = carrying(h, 0, 0);
    // Box 10 × 10 with origin (5, 5) at (15, 5): it covers 10..20, touching.
    auto other = plainBox(15, 5, 10, 10, 5, 5);
    // h covers 0..10 and the other box 10..20, so they only touch.
    EXPECT_FALSE(h->collide(*other->HITBOX));
    other->x = 14;
    EXPECT_TRUE(h->collide(*other->HITBOX));
    // The other way round, the plain mask falls back on the hitbox's table.
    EXPECT_TRUE(other->HITBOX->collide(*h));
    other->originY = 16;  // now covers -11..-1 vertically
    EXPECT_FALSE(h->collide(*other->HITBOX));
}

TEST(Hitbox, SettersWriteTheEntityOnlyOnAChange) {
    auto h = std::make_shared<Hitbox>(20, 10, -5, 3);
    auto e = carrying(h, 0, 0);
    e->originX = 99;  // moved behind the mask's back
    EXPECT_EQ(h->setX(-5), -5);
    EXPECT_EQ(h->setY(3), 3);
    EXPECT_EQ(h->setWidth(20), 20);
    EXPECT_EQ(h->setHeight(10), 10);
    // Setting each value it already held wrote nothing, so the stray origin survives.
    EXPECT_EQ(e->originX, 99);

    EXPECT_EQ(h->setX(-7), -7);
    // A real change writes the negated offset into the entity.
    EXPECT_EQ(e->originX, 7);
    h->setY(-2);
    EXPECT_EQ(e->originY, 2);
    h->setWidth(3);
    EXPECT_EQ(e->width, 3);
    h->setHeight(4);
    EXPECT_EQ(e->height, 4);
    EXPECT_EQ(h->getX(), -7);
    EXPECT_EQ(h->getY(), -2);
    EXPECT_EQ(h->getWidth(), 3);
    EXPECT_EQ(h->getHeight(), 4);
}

TEST(Hitbox, AnUnattachedHitboxOnlyStoresAndTheMostNegativeOffsetSaturates) {
    Hitbox h;
    h.setX(4);
    EXPECT_EQ(h.getX(), 4);
    // Negating the smallest int would overflow, so the origin is held at the largest int instead.
    auto big = std::make_shared<Hitbox>(1, 1, std::numeric_limits<int>::min(), 0);
    auto e = carrying(big);
    EXPECT_EQ(e->originX, std::numeric_limits<int>::max());
}

TEST(Hitbox, AChildOfAListUpdatesTheListInstead) {
    auto child = std::make_shared<Hitbox>(10, 10);
    auto list = std::make_shared<Masklist>(std::vector<MaskPtr>{child});
    auto e = carrying(list, 0, 0);
    EXPECT_EQ(e->width, 10);
    // The child at x 30 with width 10 ends at 40, while the list's box still starts at the list's
    // origin 0.
    child->setX(30);
    // The list's box now runs from its origin to the child's right edge.
    EXPECT_EQ(e->originX, 0);
    EXPECT_EQ(e->width, 40);
    EXPECT_EQ(list->_width, 40);
}

TEST(Hitbox, ATestWithoutParentsIsAnError) {
    auto a = std::make_shared<Hitbox>(), b = std::make_shared<Hitbox>();
    auto ea = carrying(a);
    // Either order throws while one side lacks an entity, and so does calling collideHitbox
    // directly.
    EXPECT_THROW(b->collide(*a), Error);
    EXPECT_THROW(a->collide(*b), Error);
    EXPECT_THROW(a->collideHitbox(*b), Error);
}

}  // namespace
}  // namespace tessel::masks
