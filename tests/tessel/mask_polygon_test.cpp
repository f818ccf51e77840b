#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "mask_fixtures.h"
#include "tessel/Entity.h"
#include "tessel/Error.h"
#include "tessel/masks/Circle.h"
#include "tessel/masks/Grid.h"
#include "tessel/masks/Hitbox.h"
#include "tessel/masks/Polygon.h"
#include "tessel/math/Projection.h"
#include "tessel/math/Vector.h"

namespace tessel::masks {
namespace {

using tessel::testing::carrying;
using tessel::testing::plainBox;
using Points = Polygon::Points;

std::shared_ptr<Polygon> square(double size = 1) {
    return std::make_shared<Polygon>(Points{{0, 0}, {size, 0}, {size, size}, {0, size}});
}

TEST(Polygon, CreatePolygonMakesARegularPolygon) {
    auto p = Polygon::createPolygon();
    EXPECT_EQ(p->className(), "tessel.masks.Polygon");
    const Points& v = *p->getPoints();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_NEAR(v[0].x, 100, 1e-9);
    EXPECT_NEAR(v[0].y, 0, 1e-9);
    EXPECT_NEAR(v[1].x, -50, 1e-9);
    EXPECT_NEAR(v[1].y, 86.6025403784, 1e-9);
    EXPECT_NEAR(v[2].x, -50, 1e-9);
    EXPECT_NEAR(v[2].y, -86.6025403784, 1e-9);
    EXPECT_EQ(p->axes().size(), 3u);
    EXPECT_EQ(p->getAngle(), 0);

    // A square of radius 10 turned by 90 degrees: (10, 0) moves to (0, 10).
    auto q = Polygon::createPolygon(4, 10, 90);
    EXPECT_EQ(q->getAngle(), 90);
    EXPECT_NEAR((*q->getPoints())[0].x, 0, 1e-9);
    EXPECT_NEAR((*q->getPoints())[0].y, 10, 1e-9);

    for (int sides : {2, 0, -3}) {
        try {
            Polygon::createPolygon(sides);
            ADD_FAILURE() << sides;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "The polygon needs at least 3 sides");
        }
    }
}

TEST(Polygon, CreateFromArrayReadsPairsAsYThenX) {
    auto p = Polygon::createFromArray({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(*p->getPoints(), (Points{{2, 1}, {4, 3}, {6, 5}}));
    auto odd = Polygon::createFromArray({1, 2, 3});
    EXPECT_EQ(*odd->getPoints(), (Points{{2, 1}, {0, 3}}));
}

TEST(Polygon, FewerThanThreePointsMakeNoAxesAndCollideWithNothing) {
    auto two = Polygon::createFromArray({1, 2, 3, 4});
    EXPECT_EQ(*two->getPoints(), (Points{{2, 1}, {4, 3}}));
    EXPECT_TRUE(two->axes().empty());
    auto none = std::make_shared<Polygon>(Points{});
    EXPECT_TRUE(none->axes().empty());
    auto e = carrying(two, 0, 0);
    auto n = carrying(none, 0, 0);
    EXPECT_EQ(n->width, 0);
    auto box = std::make_shared<Hitbox>(10, 10);
    auto circle = std::make_shared<Circle>(10);
    auto grid = std::make_shared<Grid>(10, 10, 1, 1);
    grid->setRect(0, 0, 10, 10);
    auto other = square(10);
    auto eb = carrying(box), ec = carrying(circle), eg = carrying(grid), eo = carrying(other);
    for (auto* p : {two.get(), none.get()}) {
        EXPECT_FALSE(p->collide(*box));
        EXPECT_FALSE(box->collide(*p));
        EXPECT_FALSE(p->collide(*circle));
        EXPECT_FALSE(p->collide(*grid));
        EXPECT_FALSE(p->collide(*other));
        EXPECT_FALSE(other->collide(*p));
        EXPECT_FALSE(p->collide(*eb->HITBOX));
    }
}

TEST(Polygon, DuplicateAxesAreRemovedAsTheyAreMet) {
    EXPECT_EQ(square()->axes().size(), 2u);
    EXPECT_EQ(Polygon::createPolygon(5)->axes().size(), 5u);

    // After a removal the axis that moves into its place is not compared in
    // the same pass, and a later axis may remove an earlier one.
    Polygon p(Points{});
    const math::Vector a(0, 1), b(1, 0), minusA(0, -1);
    p._axes = {a, b, minusA, minusA};
    p.removeDuplicateAxes();
    ASSERT_EQ(p._axes.size(), 2u);
    EXPECT_EQ(p._axes[0], b);
    EXPECT_EQ(p._axes[1], minusA);
}

TEST(Polygon, TouchingPolygonsCollide) {
    struct Case {
        double dx, dy;
        bool hit;
    } cases[] = {{1, 0, true}, {1.0001, 0, false}, {0, 1, true}, {0, -1.0001, false}, {0.5, 0.5, true}};
    for (const Case& c : cases) {
        auto a = square(), b = square();
        auto ea = carrying(a, 0, 0), eb = carrying(b, c.dx, c.dy);
        EXPECT_EQ(a->collide(*b), c.hit) << c.dx << "," << c.dy;
        EXPECT_EQ(b->collide(*a), c.hit) << c.dx << "," << c.dy;
    }
    // Separated only along a slanted axis: two triangles facing each other
    // across the line x + y = 10.
    auto lower = std::make_shared<Polygon>(Points{{0, 0}, {9, 0}, {0, 9}});
    auto upper = std::make_shared<Polygon>(Points{{10, 1}, {10, 10}, {1, 10}});
    auto el = carrying(lower), eu = carrying(upper);
    EXPECT_FALSE(lower->collide(*upper));
    eu->x = -1.5;  // the nearest corners now lie on x + y = 9.5
    EXPECT_FALSE(lower->collide(*upper));
    EXPECT_FALSE(upper->collide(*lower));
    eu->x = -3;
    EXPECT_TRUE(lower->collide(*upper));
    EXPECT_TRUE(upper->collide(*lower));
}

TEST(Polygon, AgainstBoxesTouchingCollides) {
    // Triangle (0, 0), (10, 0), (0, 10); a 2 × 2 box from (x, y).
    struct Case {
        double x, y;
        bool hit;
    } cases[] = {
        {1, 1, true},    {4, 3.9, true},  // the box's corner just inside x + y = 10
        {5, 5.5, false},  // beyond the long side, inside the triangle's box
        {10, -2, true},  // touches the corner (10, 0)
        {10.1, -2, false}, {-2, -1, true}, {-2.1, 0, false}, {0, -2.1, false},
    };
    for (const Case& c : cases) {
        auto tri = std::make_shared<Polygon>(Points{{0, 0}, {10, 0}, {0, 10}});
        auto et = carrying(tri, 0, 0);
        auto hb = std::make_shared<Hitbox>(2, 2);
        auto eh = carrying(hb, c.x, c.y);
        auto plain = plainBox(c.x + 1, c.y + 1, 2, 2, 1, 1);  // the same box through its origin
        EXPECT_EQ(tri->collide(*hb), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(hb->collide(*tri), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(tri->collide(*plain->HITBOX), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(plain->HITBOX->collide(*tri), c.hit) << c.x << "," << c.y;
    }
}

TEST(Polygon, AgainstACircle) {
    // A 10 × 10 square at the origin; a radius-5 circle whose bounding
    // square's corner is at the circle entity's position.
    auto sq = square(10);
    auto es = carrying(sq, 0, 0);
    auto c = std::make_shared<Circle>(5);
    auto ec = carrying(c, 10, 0);  // centre (15, 5): touching the right edge
    EXPECT_TRUE(sq->collide(*c));
    EXPECT_TRUE(c->collide(*sq));
    ec->x = 10.5;
    EXPECT_FALSE(sq->collide(*c));
    EXPECT_FALSE(c->collide(*sq));
    ec->x = 3;
    ec->y = 3;
    EXPECT_TRUE(sq->collide(*c));
    ec->x = 0;
    ec->y = -10.5;
    EXPECT_FALSE(sq->collide(*c));
}

TEST(Polygon, AgainstAGridWalksTheEdgesOverCellsFromTheWorldOrigin) {
    // Cells of 10 pixels; the grid's own entity is far away and does not enter.
    auto grid = std::make_shared<Grid>(100, 100, 10, 10, 7, 7);
    auto eg = carrying(grid, 500, 500);
    auto tri = std::make_shared<Polygon>(Points{{15, 5}, {35, 5}, {25, 30}});
    auto et = carrying(tri, 0, 0);
    EXPECT_FALSE(tri->collide(*grid));
    grid->setTile(2, 0);  // under the top edge
    EXPECT_TRUE(tri->collide(*grid));
    EXPECT_TRUE(grid->collide(*tri));
    grid->clearTile(2, 0);
    grid->setTile(2, 1);  // inside the triangle, under no edge step
    EXPECT_FALSE(tri->collide(*grid));
    grid->setTile(2, 3);  // where the slanted edges step
    EXPECT_TRUE(tri->collide(*grid));
    // Moving the polygon's entity moves it over the cells.
    grid->clearTile(2, 3);
    grid->setTile(5, 0);
    EXPECT_FALSE(tri->collide(*grid));
    et->x = 30;
    EXPECT_TRUE(tri->collide(*grid));
    // A vertical edge is skipped.
    auto wall = std::make_shared<Polygon>(Points{{55, 0}, {55, 9}, {55, 5}});
    auto ew = carrying(wall, 0, 0);
    EXPECT_FALSE(wall->collide(*grid));
}

TEST(Polygon, GridWalksOfHugeEdgesEnd) {
    auto grid = std::make_shared<Grid>(100, 100, 10, 10);
    auto eg = carrying(grid);
    auto huge = std::make_shared<Polygon>(Points{{-1e300, 0}, {1e300, 0}, {0, 1e300}});
    auto eh = carrying(huge);
    EXPECT_FALSE(huge->collide(*grid));
    grid->setTile(9, 0);
    EXPECT_TRUE(huge->collide(*grid));
    auto endless = std::make_shared<Polygon>(
        Points{{-std::numeric_limits<double>::infinity(), 0}, {10, 0}, {0, 10}});
    auto ee = carrying(endless);
    EXPECT_FALSE(endless->collide(*grid));
}

TEST(Polygon, TheEntityBoxFollowsTheVertices) {
    auto p = std::make_shared<Polygon>(Points{{-10, -4}, {10, -4}, {0, 6}});
    auto e = carrying(p, 50, 50);
    EXPECT_EQ(e->width, 20);
    EXPECT_EQ(e->originX, 10);
    EXPECT_EQ(e->height, 10);
    EXPECT_EQ(e->originY, 4);
    EXPECT_EQ(p->width, 20);
    EXPECT_EQ(p->height, 10);
    auto q = std::make_shared<Polygon>(Points{{0, 0}, {20, 0}, {20, 0.5}});
    auto f = carrying(q);
    EXPECT_EQ(f->originX, 0);
    EXPECT_EQ(f->height, 1);  // rounded up
    // Non-finite vertices saturate instead of overflowing.
    auto inf = std::make_shared<Polygon>(
        Points{{0, 0}, {std::numeric_limits<double>::infinity(), 0}, {0, 1}});
    auto g = carrying(inf);
    EXPECT_EQ(g->width, std::numeric_limits<int>::max());
    EXPECT_EQ(g->originX, std::numeric_limits<int>::min());
}

TEST(Polygon, AngleTurnsTheSharedPointsAboutTheOrigin) {
    auto pts = std::make_shared<Points>(Points{{10, 0}, {20, 0}, {10, 10}});
    Polygon p(pts);
    EXPECT_EQ(p.setAngle(90), 90);
    EXPECT_EQ(p.getAngle(), 90);
    EXPECT_NEAR((*pts)[0].x, 0, 1e-9);  // the caller's list turned too
    EXPECT_NEAR((*pts)[0].y, 10, 1e-9);
    EXPECT_NEAR((*pts)[2].x, -10, 1e-9);
    EXPECT_NEAR((*pts)[2].y, 10, 1e-9);
    // The axes turn with the shape: the top edge's normal (0, 1) becomes (-1, 0).
    EXPECT_NEAR(p.axes()[0].x, -1, 1e-9);
    EXPECT_NEAR(p.axes()[0].y, 0, 1e-9);
    // The same angle again changes nothing.
    Points before = *pts;
    p.setAngle(90);
    EXPECT_EQ(*pts, before);

    // About another pivot; rotate keeps the angle in degrees.
    Polygon q(Points{{10, 0}, {0, 0}, {0, 10}}, platform::Point(5, 0));
    q.rotate(-180);
    EXPECT_DOUBLE_EQ(q.getAngle(), 180);
    EXPECT_NEAR((*q.getPoints())[0].x, 0, 1e-9);
    EXPECT_NEAR((*q.getPoints())[1].x, 10, 1e-9);
    q.setAngle(0);
    EXPECT_NEAR((*q.getPoints())[0].x, 10, 1e-9);
    EXPECT_NEAR((*q.getPoints())[2].y, 10, 1e-9);
}

TEST(Polygon, AttachedTurnsAndNewPointsRewriteTheEntityBox) {
    auto p = std::make_shared<Polygon>(Points{{0, 0}, {20, 0}, {20, 10}, {0, 10}});
    auto e = carrying(p, 0, 0);
    p->setAngle(90);
    // The turned corners carry rounding error, which the extent rounds up.
    EXPECT_NEAR(e->width, 10, 1);
    EXPECT_NEAR(e->height, 20, 1);
    auto tri = std::make_shared<Points>(Points{{0, 0}, {4, 0}, {0, 4}});
    p->setPoints(tri);
    EXPECT_EQ(p->getPoints(), tri);
    EXPECT_EQ(e->width, 4);
    EXPECT_EQ(p->axes().size(), 3u);

    // Unattached, the axes wait for updateAxes.
    Polygon lone(Points{{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    lone.setPoints(tri);
    EXPECT_EQ(lone.axes().size(), 2u);
    lone.updateAxes();
    EXPECT_EQ(lone.axes().size(), 3u);
}

TEST(Polygon, ProjectsItsVerticesAndVectorsDot) {
    Polygon p(Points{{1, 2}, {-3, 4}, {5, -6}});
    math::Projection proj;
    p.project(math::Vector(1, 0), proj);
    EXPECT_DOUBLE_EQ(proj.min, -3);
    EXPECT_DOUBLE_EQ(proj.max, 5);
    p.project(math::Vector(0, 1), proj);
    EXPECT_DOUBLE_EQ(proj.min, -6);
    EXPECT_DOUBLE_EQ(proj.max, 4);
    EXPECT_DOUBLE_EQ(math::Vector(2, 3).dot(platform::Point(4, -1)), 5);
}

}  // namespace
}  // namespace tessel::masks
