// Which function answers a.collide(b) for every pair of mask kinds, and
// collisions through masks in a world.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mask_fixtures.h"
#include "platform/BitmapData.h"
#include "tessel/Entity.h"
#include "tessel/World.h"
#include "tessel/masks/Circle.h"
#include "tessel/masks/Grid.h"
#include "tessel/masks/Hitbox.h"
#include "tessel/masks/Masklist.h"
#include "tessel/masks/Pixelmask.h"
#include "tessel/masks/Polygon.h"

namespace tessel::masks {
namespace {

using tessel::testing::carrying;

// Subclasses that keep their base's class name (they declare no class table
// of their own) and record every collide function that runs, as
// "<mask>.<function>(<argument>)".
struct Calls {
    // Each recorded call, in the order the calls ran; the pair loop expects at most one entry per
    // collision.
    std::vector<std::string> log;
    // Labels keyed by mask address; operator[] makes an unlabelled mask record as an empty name
    // rather than failing.
    std::map<const Mask*, std::string> names;
    // Appends the entry built from both labels and returns it, e.g. "b.collideHitbox(a)" when b's
    // collideHitbox runs with a as its argument.
    std::string record(const Mask* self, const char* fn, const Mask& other) {
        log.push_back(names[self] + "." + fn + "(" + names[&other] + ")");
        return log.back();
    }
};
// The log that the RECORD overrides write to. The pair loop points it at a fresh Calls before each
// collision and resets it afterwards, so it must point at a live Calls whenever a recording mask
// collides.
Calls* calls = nullptr;

// Overrides one collide function so that it records itself, the stringized function name and the
// argument, then reports a hit. Returning true lets the test tell a function that was reached
// (true) from a pair with no function (false).
#define RECORD(fn, Param)                     \
    bool fn(Param& o) override {              \
        calls->record(this, #fn, o);          \
        return true;                          \
    }

// A plain Mask that records only collideMask and collideMasklist.
struct RecMask : Mask {
    RECORD(collideMask, Mask)
    RECORD(collideMasklist, Mask)
};
// Overrides the same three functions whose class names
// TablesHoldTheirEntriesUnderTheExactClassNames expects in Hitbox's table; each struct below
// likewise matches its base's expected keys.
struct RecHitbox : Hitbox {
    RECORD(collideMask, Mask)
    RECORD(collideMasklist, Mask)
    RECORD(collideHitbox, Hitbox)
};
struct RecGrid : Grid {
    // 30 × 30 pixels in 10-pixel cells makes a legal 3 × 3 grid; the overrides never look at the
    // cells.
    RecGrid() : Grid(30, 30, 10, 10) {}
    RECORD(collideMask, Mask)
    RECORD(collideMasklist, Mask)
    RECORD(collideHitbox, Hitbox)
    RECORD(collidePixelmask, Pixelmask)
};
struct RecCircle : Circle {
    RECORD(collideMask, Mask)
    RECORD(collideMasklist, Mask)
    RECORD(collideHitbox, Hitbox)
    RECORD(collideGrid, Grid)
    RECORD(collideCircle, Circle)
};
struct RecPolygon : Polygon {
    // A 10 × 10 square; the overrides never look at the shape.
    RecPolygon() : Polygon(Points{{0, 0}, {10, 0}, {10, 10}, {0, 10}}) {}
    RECORD(collideMask, Mask)
    RECORD(collideMasklist, Mask)
    RECORD(collideHitbox, Hitbox)
    RECORD(collideGrid, Grid)
    RECORD(collideCircle, Circle)
    RECORD(collidePolygon, Polygon)
};
struct RecPixelmask : Pixelmask {
    // A 4 × 4 bitmap; its pixels play no part in a recorded call.
    RecPixelmask() : Pixelmask(platform::BitmapData::create(4, 4)) {}
    RECORD(collideMask, Mask)
    RECORD(collideMasklist, Mask)
    RECORD(collideHitbox, Hitbox)
    RECORD(collidePixelmask, Pixelmask)
};
#undef RECORD

// The enumerator order matches the table's rows and columns and the kinds array, so Kind(row) and
// Kind(col) index all three alike.
enum Kind { kMask, kHitbox, kGrid, kCircle, kPolygon, kPixelmask, kMasklist };

// Each kind except Masklist yields its recording subclass. The list is a plain, empty Masklist, so
// only the other mask's functions show up in the log.
MaskPtr make(Kind k) {
    switch (k) {
        case kMask: return std::make_shared<RecMask>();
        case kHitbox: return std::make_shared<RecHitbox>();
        case kGrid: return std::make_shared<RecGrid>();
        case kCircle: return std::make_shared<RecCircle>();
        case kPolygon: return std::make_shared<RecPolygon>();
        case kPixelmask: return std::make_shared<RecPixelmask>();
        case kMasklist: return std::make_shared<Masklist>();
    }
    // Reached only for a value outside the enumerators.
    return nullptr;
}

// Reading a row: if a has its own function for b's class, that function runs; otherwise b's
// function for a's class runs with a; otherwise nothing runs. E.g. Mask x Hitbox gives
// b.collideMask(a) because a plain Mask has no collideHitbox. Grid x Grid gives nothing because
// Grid has no collideGrid. The list column is tested from every side, but no list row is tested.
TEST(MaskDispatch, EveryPairReachesTheFunctionOfTheRightMaskWithTheRightArgument) {
    // An empty entry marks a pair where neither mask has a function for the other's class.
    const char* none = "";
    // Row: the mask collide is called on (a); column: the other (b).
    const char* table[6][7] = {
        // Mask, Hitbox, Grid, Circle, Polygon, Pixelmask, Masklist
        {"a.collideMask(b)", "b.collideMask(a)", "b.collideMask(a)", "b.collideMask(a)",
         "b.collideMask(a)", "b.collideMask(a)", "a.collideMasklist(b)"},
        {"a.collideMask(b)", "a.collideHitbox(b)", "b.collideHitbox(a)", "b.collideHitbox(a)",
         "b.collideHitbox(a)", "b.collideHitbox(a)", "a.collideMasklist(b)"},
        {"a.collideMask(b)", "a.collideHitbox(b)", none, "b.collideGrid(a)", "b.collideGrid(a)",
         "a.collidePixelmask(b)", "a.collideMasklist(b)"},
        {"a.collideMask(b)", "a.collideHitbox(b)", "a.collideGrid(b)", "a.collideCircle(b)",
         "b.collideCircle(a)", none, "a.collideMasklist(b)"},
        {"a.collideMask(b)", "a.collideHitbox(b)", "a.collideGrid(b)", "a.collideCircle(b)",
         "a.collidePolygon(b)", none, "a.collideMasklist(b)"},
        {"a.collideMask(b)", "a.collideHitbox(b)", "b.collidePixelmask(a)", none, none,
         "a.collidePixelmask(b)", "a.collideMasklist(b)"},
    };
    // Names for the failure messages, in Kind order.
    const char* kinds[] = {"Mask", "Hitbox", "Grid", "Circle", "Polygon", "Pixelmask", "Masklist"};
    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < 7; ++col) {
            // A fresh log for each pair, so the count below sees only this collision.
            Calls c;
            calls = &c;
            MaskPtr a = make(Kind(row)), b = make(Kind(col));
            // Labelling by address lets the log say which of the two masks ran and which one was
            // passed.
            c.names[a.get()] = "a";
            c.names[b.get()] = "b";
            // Both masks get an entity that stays alive for the call, as a hitbox collision
            // without parents throws.
            auto ea = carrying(a), eb = carrying(b);
            bool hit = a->collide(*b);
            std::string where = std::string(kinds[row]) + " x " + kinds[col];
            // For a non-empty entry, exactly one function ran, it was the expected one, and its
            // true came back through collide.
            if (*table[row][col]) {
                ASSERT_EQ(c.log.size(), 1u) << where;
                EXPECT_EQ(c.log[0], table[row][col]) << where;
                EXPECT_TRUE(hit) << where;
            } else {
                // With no function, nothing is logged and collide reports no hit.
                EXPECT_TRUE(c.log.empty()) << where;
                EXPECT_FALSE(hit) << where;
            }
            // Cleared so that no later test writes through a log that has gone out of scope.
            calls = nullptr;
        }
    }
}

// Each concrete mask reports its full dotted class name and counts as a Mask. Its _check table
// holds one key per class it has a collide function for. Both key lists are sorted before
// comparing, so the table's order does not matter.
TEST(MaskDispatch, TablesHoldTheirEntriesUnderTheExactClassNames) {
    struct Expect {
        MaskPtr mask;
        const char* name;
        std::vector<std::string> keys;
    };
    const std::string m = "tessel.Mask", l = "tessel.masks.Masklist", h = "tessel.masks.Hitbox",
                      g = "tessel.masks.Grid", c = "tessel.masks.Circle", p = "tessel.masks.Polygon",
                      px = "tessel.masks.Pixelmask";
    // Every table holds tessel.Mask and the Masklist and Hitbox names; Polygon's is the largest,
    // with six entries.
    Expect cases[] = {
        {std::make_shared<Hitbox>(), "tessel.masks.Hitbox", {h, l, m}},
        {std::make_shared<Grid>(10, 10, 5, 5), "tessel.masks.Grid", {h, l, m, px}},
        {std::make_shared<Circle>(), "tessel.masks.Circle", {c, g, h, l, m}},
        {std::make_shared<Polygon>(Polygon::Points{{0, 0}, {1, 0}, {0, 1}}), "tessel.masks.Polygon",
         {c, g, h, l, p, m}},
        {std::make_shared<Pixelmask>(platform::BitmapData::create(2, 2)), "tessel.masks.Pixelmask",
         {h, l, px, m}},
        {std::make_shared<Masklist>(), "tessel.masks.Masklist", {h, l, m}},
    };
    for (const Expect& e : cases) {
        EXPECT_EQ(e.mask->className(), e.name);
        EXPECT_TRUE(e.mask->isInstanceOf(Mask::staticClassInfo()));
        std::vector<std::string> keys;
        for (const auto& [k, fn] : e.mask->_check) keys.push_back(k);
        std::sort(keys.begin(), keys.end());
        auto want = e.keys;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(keys, want) << e.name;
    }
}

// Properties read and written by name through getMember and setMember act like the typed
// accessors, including their writes into the carrying entity.
TEST(MaskDispatch, MasksAnswerTheirPropertiesByName) {
    auto h = std::make_shared<Hitbox>(20, 10, 1, 2);
    auto c = std::make_shared<Circle>(4);
    auto g = std::make_shared<Grid>(100, 60, 30, 30);
    auto l = std::make_shared<Masklist>(std::vector<MaskPtr>{std::make_shared<Hitbox>()});
    auto eh = carrying(h), ec = carrying(c);
    EXPECT_EQ(toNumber(h->getMember("width")), 20);
    // Hitbox(20, 10, 1, 2) starts at x 1; setting x to 12 makes the entity's origin the negated
    // offset.
    EXPECT_TRUE(h->setMember("x", Value(12)));
    EXPECT_EQ(h->getX(), 12);
    EXPECT_EQ(eh->originX, -12);  // the box followed
    // A radius of 6 makes the circle's box, and so its entity's width, 12 across.
    EXPECT_TRUE(c->setMember("radius", Value(6)));
    EXPECT_EQ(ec->width, 12);
    // 100 / 30 leaves 3 whole columns.
    EXPECT_EQ(toNumber(g->getMember("columns")), 3);
    EXPECT_EQ(toNumber(g->getMember("tileHeight")), 30);
    EXPECT_EQ(toNumber(l->getMember("count")), 1);
    auto p = Polygon::createPolygon();
    EXPECT_TRUE(p->setMember("angle", Value(90.0)));
    EXPECT_EQ(p->getAngle(), 90);
}

// Overlap alone decides nothing here: pairs with no function on either side return false, while
// the same shapes return true where a function exists.
TEST(MaskDispatch, ShapesThatOverlapStillNeverCollideAcrossTheUnknownPairs) {
    // Two 2 × 2 solid blocks in the same place; Grid has no function for another Grid.
    auto gridA = std::make_shared<Grid>(20, 20, 10, 10), gridB = std::make_shared<Grid>(20, 20, 10, 10);
    gridA->setRect(0, 0, 2, 2);
    gridB->setRect(0, 0, 2, 2);
    auto circle = std::make_shared<Circle>(10);
    auto square = std::make_shared<Polygon>(Polygon::Points{{0, 0}, {20, 0}, {20, 20}, {0, 20}});
    auto pixels = std::make_shared<Pixelmask>(platform::BitmapData::create(20, 20));
    auto e1 = carrying(gridA), e2 = carrying(gridB), e3 = carrying(circle), e4 = carrying(square),
         e5 = carrying(pixels);
    EXPECT_FALSE(gridA->collide(*gridB));
    // Neither Circle nor Pixelmask has a function for the other, in either order, and the same
    // holds for Polygon and Pixelmask.
    EXPECT_FALSE(circle->collide(*pixels));
    EXPECT_FALSE(pixels->collide(*circle));
    EXPECT_FALSE(square->collide(*pixels));
    EXPECT_FALSE(pixels->collide(*square));
    // The same shapes collide where a function exists.
    EXPECT_TRUE(circle->collide(*gridA));
    // Answered by the polygon's collideGrid, as in the dispatch table.
    EXPECT_TRUE(gridA->collide(*square));
    EXPECT_TRUE(square->collide(*circle));
}

// Entity::collide(type, x, y) places the asking entity at (x, y), lets the masks settle each
// candidate through the dispatch above, and returns the entity hit, or null.
TEST(MaskDispatch, EntityCollideFindsThePairsThroughTheMasksInAWorld) {
    World w;
    // A circle of radius 10 centred at (110, 110), a right triangle whose
    // long side runs from (300, 100) to (200, 200), a grid with one solid
    // cell (400..410, 100..110), and a list of two hitboxes.
    auto circle = carrying(std::make_shared<Circle>(10), 100, 100);
    auto triangle = carrying(
        std::make_shared<Polygon>(Polygon::Points{{200, 100}, {300, 100}, {200, 200}}), 0, 0);
    auto grid = std::make_shared<Grid>(100, 100, 10, 10);
    // Cell (0, 0) of the entity at 400 covers 400..410 across.
    grid->setTile(0, 0);
    auto gridEntity = carrying(grid, 400, 100);
    auto list = std::make_shared<Masklist>(std::vector<MaskPtr>{
        std::make_shared<Hitbox>(10, 10, 0, 0), std::make_shared<Hitbox>(10, 10, 50, 0)});
    auto pair = carrying(list, 600, 100);
    // All four share one type, so each query below must pick the right one by shape alone.
    for (const auto& e : {circle, triangle, gridEntity, pair}) {
        e->setType("solid");
        w.add(e);
    }
    // A 4 × 4 hitbox mover at the origin; each case below places it at (x, y).
    auto mover = carrying(std::make_shared<Hitbox>(4, 4));
    w.add(mover);
    w.updateLists();

    struct Case {
        double x, y;
        EntityPtr want;
    } cases[] = {
        {108, 108, circle},     // inside the circle
        {104, 104, circle},     // near the edge: the box's corner is 8.5 from the centre
        {205, 105, triangle},   // inside the triangle
        {260, 160, nullptr},    // inside the triangle's box, beyond its long side
        {248, 148, triangle},   // just inside the long side (x + y = 400)
        {402, 102, gridEntity}, // on the solid cell
        {420, 120, nullptr},    // inside the grid's area, on an empty cell
        {603, 103, pair},       // first child
        {653, 103, pair},       // second child
        {630, 103, nullptr},    // between them, inside the list's box
    };
    for (const Case& c : cases) {
        // Worked example: at (260, 160), the box's nearest corner has x + y = 420, which is past
        // the long side at 400, even though the box lies inside the triangle's 200..300 box.
        EXPECT_EQ(mover->collide("solid", c.x, c.y), c.want) << c.x << "," << c.y;
    }

    // A masked mover against a masked entity: the mover's mask decides.
    auto ball = carrying(std::make_shared<Circle>(5));
    w.add(ball);
    w.updateLists();
    // The ball's centre sits at (99, 99), which is 15.6 from (110, 110) and so more than the
    // radii's sum of 15.
    EXPECT_EQ(ball->collide("solid", 94, 94), nullptr);   // squares overlap, circles apart
    EXPECT_EQ(ball->collide("solid", 96, 96), circle);    // centres 12.7 apart (< 15)
    // The centre (251, 151) lies 1.4 past the long side, within the radius of 5.
    EXPECT_EQ(ball->collide("solid", 246, 146), triangle);
    // The centre (263, 163) lies 18.4 past the long side.
    EXPECT_EQ(ball->collide("solid", 258, 158), nullptr);  // box overlaps, beyond the long side
}

}  // namespace
}  // namespace tessel::masks
