#include <gtest/gtest.h>

#include <memory>

#include "mask_fixtures.h"
#include "platform/BitmapData.h"
#include "platform/Display.h"
#include "platform/Graphics.h"
#include "tessel/Entity.h"
#include "tessel/TSL.h"
#include "tessel/masks/Circle.h"
#include "tessel/masks/Grid.h"
#include "tessel/masks/Hitbox.h"
#include "tessel/math/Projection.h"

namespace tessel::masks {
namespace {

using tessel::testing::carrying;
using tessel::testing::plainBox;

TEST(Circle, KeepsTheEntityBoxAsItsBoundingSquare) {
    auto c = std::make_shared<Circle>(10);
    auto e = carrying(c, 100, 100);
    EXPECT_EQ(c->className(), "tessel.masks.Circle");
    EXPECT_EQ(c->getX(), 10);
    EXPECT_EQ(c->getY(), 10);
    EXPECT_EQ(c->getRadius(), 10);
    EXPECT_EQ(c->_squaredRadius, 100);
    EXPECT_EQ(e->originX, 0);
    EXPECT_EQ(e->originY, 0);
    EXPECT_EQ(e->width, 20);
    EXPECT_EQ(e->height, 20);

    // Square corner at (-4, 6) relative to the entity: centre offset (1, 11).
    auto d = std::make_shared<Circle>(5, -4, 6);
    auto f = carrying(d, 0, 0);
    EXPECT_EQ(d->getX(), 1);
    EXPECT_EQ(d->getY(), 11);
    EXPECT_EQ(f->originX, 4);
    EXPECT_EQ(f->originY, -6);
    EXPECT_EQ(f->width, 10);
}

TEST(Circle, SettersWriteTheEntityOnlyOnAChange) {
    auto c = std::make_shared<Circle>(10);
    auto e = carrying(c, 0, 0);
    e->width = 99;
    c->setRadius(10);
    c->setX(10);
    c->setY(10);
    EXPECT_EQ(e->width, 99);
    EXPECT_EQ(c->setRadius(4), 4);
    EXPECT_EQ(c->_squaredRadius, 16);
    EXPECT_EQ(e->width, 8);
    EXPECT_EQ(e->height, 8);
    EXPECT_EQ(e->originX, -6);  // r - x = 4 - 10
    c->setX(0);
    EXPECT_EQ(e->originX, 4);
    c->setY(-2);
    EXPECT_EQ(e->originY, 6);
}

TEST(Circle, CirclesCollideOnlyWhenTheyOverlap) {
    struct Case {
        double dx, dy;
        bool hit;
    } cases[] = {{10, 0, false}, {9.9, 0, true}, {0, -10, false}, {6, 8, false}, {6, 7.9, true}, {0, 0, true}};
    for (const Case& k : cases) {
        auto a = std::make_shared<Circle>(5), b = std::make_shared<Circle>(5);
        auto ea = carrying(a, 50, 50), eb = carrying(b, 50 + k.dx, 50 + k.dy);
        EXPECT_EQ(a->collide(*b), k.hit) << k.dx << "," << k.dy;
        EXPECT_EQ(b->collide(*a), k.hit) << k.dx << "," << k.dy;
    }
}

TEST(Circle, AgainstAnEntityBoxTouchingCounts) {
    // Radius 10 centred at (0, 0); a 20 × 20 box from (x, y).
    struct Case {
        double x, y;
        bool hit;
    } cases[] = {
        {5, 5, true},     // corner distance² 50
        {8, 8, false},    // corner distance² 128
        {10, 0, true},    // touching the left edge
        {10.5, 0, false},
        {-30, -5, true},  // touching the right edge
        {-5, -30, true},  // touching the bottom edge
        {-5, -31, false},
    };
    for (const Case& k : cases) {
        auto c = std::make_shared<Circle>(10, -10, -10);
        auto e = carrying(c, 0, 0);
        auto box = plainBox(k.x, k.y, 20, 20);
        EXPECT_EQ(c->collide(*box->HITBOX), k.hit) << k.x << "," << k.y;
        EXPECT_EQ(box->HITBOX->collide(*c), k.hit) << k.x << "," << k.y;
    }
    // The box is taken from the entity's position: its origin does not enter.
    auto c = std::make_shared<Circle>(10, -10, -10);
    auto e = carrying(c, 0, 0);
    auto shifted = plainBox(5, 5, 20, 20, 100, 100);
    EXPECT_TRUE(c->collide(*shifted->HITBOX));
}

TEST(Circle, AgainstAHitboxMeasuresToTheBoxCornerWithItsOffsetAdded) {
    // Radius 10 centred at (0, 0).
    struct Case {
        double x, y;  // the hitbox's entity position
        int ox, oy;   // its offset
        bool hit;
    } cases[] = {
        {4, 50, 0, 0, true},    // dx 4 within the width 5: whatever dy is
        {50, -3, 0, 0, true},   // dy 3 within the height 5
        {8, 8, 0, 0, false},    // 8² + 8² = 128 > 100
        {12, 6, 0, 0, false},   // 144 + 36 > 100
        {6, 7, 0, 0, true},     // 36 + 49 <= 100
        {20, 6, 0, 0, false},   // beyond width + r
        {6, 20, 0, 0, false},   // beyond height + r
        {14, 50, 10, 0, true},  // the offset is added: dx = |0 - 14 + 10| = 4 (the box lies at 24..29)
    };
    for (const Case& k : cases) {
        auto c = std::make_shared<Circle>(10, -10, -10);
        auto e = carrying(c, 0, 0);
        auto h = std::make_shared<Hitbox>(5, 5, k.ox, k.oy);
        auto he = carrying(h, k.x, k.y);
        bool hit = c->collide(*h);
        EXPECT_EQ(hit, c->collideHitbox(*h));
        EXPECT_EQ(h->collide(*c), hit);
        EXPECT_EQ(hit, k.hit) << k.x << "," << k.y;
    }
}

TEST(Circle, AgainstAGridEverySolidCellInTheBoundingSquareCounts) {
    auto grid = std::make_shared<Grid>(100, 100, 10, 10, 5, 5);
    auto ge = carrying(grid, 100, 100);  // cells from (105, 105)
    auto c = std::make_shared<Circle>(5);
    auto ce = carrying(c, 0, 0);
    grid->setTile(3, 3);  // (135..145) × (135..145)
    // Centre at (129, 129): the square reaches (134, 134), short of the cell.
    ce->x = 124;
    ce->y = 124;
    EXPECT_FALSE(c->collide(*grid));
    // Centre at (131, 131): the square's corner grazes the cell's corner,
    // which lies outside the circle itself.
    ce->x = 126;
    ce->y = 126;
    EXPECT_TRUE(c->collide(*grid));
    EXPECT_TRUE(grid->collide(*c));
    // Outside the grid on the left and above: the range is clamped.
    grid->clearTile(3, 3);
    grid->setTile(0, 0);
    ce->x = 96;
    ce->y = 96;
    EXPECT_TRUE(c->collide(*grid));
    ce->x = 90;
    EXPECT_FALSE(c->collide(*grid));
    // Past the last column and row.
    grid->setTile(9, 9);
    ce->x = 200;
    ce->y = 200;
    EXPECT_TRUE(c->collide(*grid));
    ce->x = 205;
    EXPECT_FALSE(c->collide(*grid));
}

TEST(Circle, ProjectsToItsRadiusOnAnyAxis) {
    Circle c(7, 30, 40);
    math::Projection p;
    for (auto axis : {platform::Point(1, 0), platform::Point(0.6, 0.8), platform::Point(0, 5)}) {
        c.project(axis, p);
        EXPECT_DOUBLE_EQ(p.min, -7);
        EXPECT_DOUBLE_EQ(p.max, 7);
    }
}

TEST(Circle, HugeRadiiSaturateInsteadOfOverflowing) {
    const int big = std::numeric_limits<int>::max();
    auto c = std::make_shared<Circle>(big);
    auto e = carrying(c, 0, 0);
    EXPECT_EQ(c->_squaredRadius, int64_t{big} * big);
    EXPECT_EQ(c->getX(), big);  // big + big saturates
    EXPECT_EQ(e->width, big);
    auto other = std::make_shared<Circle>(big);
    auto o = carrying(other, 1e9, 0);
    EXPECT_TRUE(c->collide(*other));
}

TEST(Circle, DebugDrawDrawsAtTheCentreMinusTheCamera) {
    auto saved = *TSL::camera;
    TSL::camera->x = 100;
    TSL::camera->y = 50;
    auto c = std::make_shared<Circle>(3);
    auto e = carrying(c, 100, 50);  // centre (103, 53): (3, 3) on screen
    platform::Sprite s;
    s.graphics().beginFill(0x0000FF);
    c->debugDraw(s.graphics(), 2, 2);  // scaled: centre (6, 6), radius 6
    s.graphics().endFill();
    platform::BitmapData b(20, 20, true, 0);
    b.draw(s);
    EXPECT_EQ(b.getPixel32(6, 6), 0xFF0000FFu);
    EXPECT_EQ(b.getPixel32(10, 6), 0xFF0000FFu);
    EXPECT_EQ(b.getPixel32(14, 6) >> 24, 0u);
    *TSL::camera = saved;
}

}  // namespace
}  // namespace tessel::masks
