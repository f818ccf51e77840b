#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "mask_fixtures.h"
#include "platform/BitmapData.h"
#include "platform/Graphics.h"
#include "tessel/Entity.h"
#include "tessel/Error.h"
#include "tessel/TSL.h"
#include "tessel/masks/Grid.h"
#include "tessel/masks/Hitbox.h"
#include "tessel/masks/Pixelmask.h"

namespace tessel::masks {
namespace {

using tessel::testing::carrying;
using tessel::testing::plainBox;

// The solid cells, row by row, as "X" and ".".
std::string cells(const Grid& g) {
    std::string out;
    for (int r = 0; r < g.rows; ++r) {
        for (int c = 0; c < g.columns; ++c) out += g.getTile(c, r) ? 'X' : '.';
        out += '|';
    }
    return out;
}

TEST(Grid, CountsWholeCellsAndRefusesZeroSizes) {
    Grid g(100, 60, 30, 30);
    EXPECT_EQ(g.columns, 3);
    EXPECT_EQ(g.rows, 2);
    EXPECT_EQ(g.getTileWidth(), 30);
    EXPECT_EQ(g.getTileHeight(), 30);
    EXPECT_EQ(g.data.size(), 2u);
    EXPECT_EQ(cells(g), "...|...|");

    const int sizes[][4] = {{0, 60, 30, 30}, {100, 0, 30, 30}, {100, 60, 0, 30}, {100, 60, 30, 0}};
    for (const auto& s : sizes) {
        try {
            Grid bad(s[0], s[1], s[2], s[3]);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Illegal Grid, sizes cannot be 0.");
        }
    }
}

TEST(Grid, ACellCountTooLargeToHoldFailsAtOnce) {
    // Sizes a level file could name: each asks for far more rows or cells
    // than a grid may hold.
    const int sizes[][4] = {
        {1, 2147483647, 1, 1},
        {2147483647, 2147483647, 1, 1},
        {2147483647, 100000, 1, 1},
        {100, 2147483647, 100, 1},
    };
    for (const auto& s : sizes) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>(s, s + 4)));
        try {
            Grid bad(s[0], s[1], s[2], s[3]);
            ADD_FAILURE() << "no error, " << bad.rows << " rows";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Illegal Grid, too many cells.");
        }
    }
    // The same sizes in cells a level would use are held as before.
    Grid wide(2147483647, 100, 1 << 20, 10);
    EXPECT_EQ(wide.columns, 2047);
    EXPECT_EQ(wide.rows, 10);
    Grid large(100000, 100000, 10, 10);
    EXPECT_EQ(large.rows, 10000);
    EXPECT_EQ(large.data.size(), 10000u);
    // Negative sizes make no cells, however large.
    Grid none(-2147483647, -2147483647, 1, 1);
    EXPECT_EQ(none.rows, 0);
}

TEST(Grid, NegativeSizesMakeAnEmptyGrid) {
    Grid g(-100, 60, 30, 30);
    EXPECT_EQ(g.columns, 0);
    EXPECT_EQ(g.rows, 2);
    Grid h(100, -60, 30, 30);
    EXPECT_EQ(h.rows, 0);
    EXPECT_TRUE(h.data.empty());
    h.setTile(0, 0);
    h.setRect(0, 0, 5, 5);
    h.loadFromString("1,1\n1,1");
    EXPECT_FALSE(h.getTile(0, 0));
    EXPECT_EQ(h.saveToString(), "");
}

TEST(Grid, CellsOutsideTheGridAreIgnoredAndReadEmpty) {
    Grid g(90, 60, 30, 30);
    g.setTile(5, 0);
    g.setTile(0, 2);
    g.setTile(-1, 0);
    g.setTile(0, -1);
    EXPECT_EQ(cells(g), "...|...|");
    EXPECT_FALSE(g.getTile(5, 0));
    EXPECT_FALSE(g.getTile(-1, -1));
    g.setTile(2, 1);
    EXPECT_TRUE(g.getTile(2, 1));
    g.clearTile(2, 1);
    EXPECT_FALSE(g.getTile(2, 1));
    EXPECT_TRUE(g.checkTile(2, 1));
    EXPECT_FALSE(g.checkTile(3, 1));
    EXPECT_FALSE(g.checkTile(0, 2));
    EXPECT_FALSE(g.checkTile(-1, 0));
}

TEST(Grid, PositionModeTakesPixels) {
    Grid g(320, 320, 32, 32);
    g.usePositions = true;
    g.setTile(70, 40);
    EXPECT_TRUE(g.getTile(70, 40));
    g.usePositions = false;
    EXPECT_TRUE(g.getTile(2, 1));
    const std::string all = cells(g);
    EXPECT_EQ(std::count(all.begin(), all.end(), 'X'), 1);
    // checkTile always takes cell indices.
    g.usePositions = true;
    EXPECT_FALSE(g.checkTile(70, 40));
    EXPECT_TRUE(g.getTile(64, 32));
    EXPECT_FALSE(g.getTile(63, 32));
}

TEST(Grid, RectanglesSetAndClearTheirCells) {
    Grid g(120, 120, 30, 30);
    g.setRect(1, 1, 2, 2);
    EXPECT_EQ(cells(g), "....|.XX.|.XX.|....|");
    g.clearRect(2, 2);
    EXPECT_EQ(cells(g), "....|.XX.|.X..|....|");
    // Partly outside: only the inside changes.
    g.setRect(-1, 3, 3, 5);
    EXPECT_EQ(cells(g), "....|.XX.|.X..|XX..|");
    // Position mode: 40 pixels with 32-pixel cells cover one cell.
    Grid p(128, 128, 32, 32);
    p.usePositions = true;
    p.setRect(40, 70, 40, 40);
    p.usePositions = false;
    EXPECT_EQ(cells(p), "....|....|.X..|....|");
}

TEST(Grid, LoadsCellsFromTextLikeLevelIntegers) {
    Grid g(90, 60, 30, 30);
    g.setTile(0, 1);
    g.setTile(1, 0);
    g.loadFromString("1,0,2\n,1,\n");
    // (1, 0) cleared, (0, 1) kept (empty piece), the empty last line skipped.
    EXPECT_EQ(cells(g), "X.X|XX.|");

    struct Case {
        const char* text;
        bool solid;
    } cases[] = {{"1", true},      {"7", true},    {" 3", true},  {"+2", true},   {"12abc", true},
                 {"0x1F", true},   {"0X1", true},  {"99999999999", true},
                 {"0", false},     {"-3", false},  {"abc", false}, {"0x", false}, {"0xg", false},
                 {"0xFFFFFFFF", false}, {"x1", false}, {"-", false}};
    for (const Case& c : cases) {
        Grid one(10, 10, 10, 10);
        one.setTile(0, 0, !c.solid);
        one.loadFromString(c.text);
        EXPECT_EQ(one.getTile(0, 0), c.solid) << c.text;
    }
}

TEST(Grid, LoadsWithOtherSeparatorsAndSkipsCellsBeyondTheGrid) {
    Grid g(60, 60, 30, 30);
    g.loadFromString("1;1;1;1|0;1|1;0;1|1", ";", "|");
    EXPECT_EQ(cells(g), "XX|.X|");
    Grid chars(90, 30, 30, 30);
    chars.loadFromString("101", "");
    EXPECT_EQ(cells(chars), "X.X|");
}

TEST(Grid, SavedTextLoadsBackTheSameGrid) {
    Grid g(90, 60, 30, 30);
    g.setTile(0, 0);
    g.setTile(2, 1);
    std::string text = g.saveToString();
    EXPECT_EQ(text, "1,0,0\n0,0,1");
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), 4);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    Grid copy(90, 60, 30, 30);
    copy.setTile(1, 0);
    copy.loadFromString(text);
    EXPECT_EQ(cells(copy), cells(g));
    EXPECT_EQ(g.saveToString("", "/"), "100/001");
}

TEST(Grid, BoxesTestTheCellsUnderThemTruncatedTowardZero) {
    // Cells 30 × 30 from (0, 0); the grid's entity at the origin.
    struct Case {
        double x, y;  // the 10 × 10 box's top-left within the grid
        int column, row;  // the one solid cell
        bool hit;
    } cases[] = {
        {25, 0, 1, 0, true},   // reaches into column 1
        {25, 0, 0, 0, true},
        {25, 0, 2, 0, false},
        {20, 0, 1, 0, false},  // ends exactly at column 1
        {0, 25, 0, 1, true},
        {-25, 0, 0, 0, true},  // ends left of the grid, still tests column 0
        {-35, 0, 0, 0, true},  // ends at -25: the end column truncates to 0 as well
        {-45, 0, 0, 0, false},
        {0, -25, 0, 0, true},  // likewise above
        {85, 55, 2, 1, true},  // the last cell
    };
    for (const Case& c : cases) {
        auto grid = std::make_shared<Grid>(90, 60, 30, 30);
        grid->setTile(c.column, c.row);
        auto ge = carrying(grid, 0, 0);
        auto box = plainBox(c.x, c.y, 10, 10);
        auto hb = std::make_shared<Hitbox>(10, 10);
        auto he = carrying(hb, c.x, c.y);
        EXPECT_EQ(grid->collide(*box->HITBOX), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(box->HITBOX->collide(*grid), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(grid->collide(*hb), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(hb->collide(*grid), c.hit) << c.x << "," << c.y;
    }
}

TEST(Grid, OffsetsEnterTheBoxTestsWithTheirOwnSigns) {
    // The grid sits 100 pixels right of its entity; one solid cell at column 0.
    auto grid = std::make_shared<Grid>(90, 30, 30, 30, 100, 0);
    grid->setTile(0, 0);
    auto ge = carrying(grid, 0, 0);
    EXPECT_EQ(ge->originX, -100);
    // An entity's box is placed by its origin: at 105 it lies 5 pixels into the grid.
    auto plain = plainBox(105, 0, 10, 10);
    EXPECT_TRUE(grid->collide(*plain->HITBOX));
    plain->originX = 50;  // its box now runs from 55 to 65, before the grid
    EXPECT_FALSE(grid->collide(*plain->HITBOX));
    // Against a hitbox the position is taken as other.x - other offset - grid
    // entity x + grid offset: 5 for a hitbox without offset at -95 ...
    auto hb = std::make_shared<Hitbox>(10, 10);
    auto he = carrying(hb, -95, 0);
    EXPECT_TRUE(grid->collide(*hb));
    he->x = 105;  // ... and 205, beyond the grid, at 105
    EXPECT_FALSE(grid->collide(*hb));
    hb->setX(40);  // 105 - 40 + 100 = 165: column 5, outside
    EXPECT_FALSE(grid->collide(*hb));
    he->x = -55;  // -55 - 40 + 100 = 5
    EXPECT_TRUE(grid->collide(*hb));
    hb->setX(-40);  // -55 + 40 + 100 = 85: column 2
    EXPECT_FALSE(grid->collide(*hb));
    grid->setTile(2, 0);
    EXPECT_TRUE(grid->collide(*hb));
}

TEST(Grid, PixelMasksNeverCollideAndLeaveATraceLine) {
    auto grid = std::make_shared<Grid>(30, 30, 10, 10);
    grid->setRect(0, 0, 3, 3);
    auto pixels = std::make_shared<Pixelmask>(platform::BitmapData::create(30, 30));
    auto ge = carrying(grid), pe = carrying(pixels);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(grid->collide(*pixels));
    EXPECT_FALSE(pixels->collide(*grid));
    std::string out = ::testing::internal::GetCapturedStdout();
    const std::string line =
        "Grid:332: Pixelmasks will not work in targets other than flash due to hittest not being "
        "implemented in NME.\n";
    EXPECT_EQ(out, line + line);
}

TEST(Grid, SquareProjectionOrdersTheComponents) {
    Grid g(10, 10, 10, 10);
    platform::Point p;
    g.squareProjection(platform::Point(3, 7), p);
    EXPECT_EQ(p, platform::Point(3, 7));
    g.squareProjection(platform::Point(7, 3), p);
    EXPECT_EQ(p, platform::Point(3, 7));
}

TEST(Grid, DebugDrawPaintsBoundariesAndSolidCellsIntoTheScreenBuffer) {
    auto saved = TSL::buffer;
    auto savedCamera = *TSL::camera;
    TSL::buffer = platform::BitmapData::create(40, 30, false, 0xFFFFFFFF);
    TSL::camera->x = 5;
    TSL::camera->y = 0;
    // 3 × 2 cells of 10 pixels at entity (5, 0) + offset (2, 3): on screen from (2, 3).
    auto grid = std::make_shared<Grid>(30, 20, 10, 10, 2, 3);
    grid->setTile(2, 1);
    auto e = carrying(grid, 5, 0);
    platform::Graphics unused;
    grid->debugDraw(unused, 1, 1);
    const uint32_t blue = 0xFF0000FF, white = 0xFFFFFFFF;
    const auto& b = *TSL::buffer;
    EXPECT_EQ(b.getPixel32(12, 3), blue);   // column boundary 1
    EXPECT_EQ(b.getPixel32(22, 22), blue);  // column boundary 2, bottom row
    EXPECT_EQ(b.getPixel32(12, 23), white); // below the grid
    EXPECT_EQ(b.getPixel32(2, 13), blue);   // row boundary
    EXPECT_EQ(b.getPixel32(31, 13), blue);  // the row boundary's last pixel
    EXPECT_EQ(b.getPixel32(32, 13), white); // right of the grid
    EXPECT_EQ(b.getPixel32(25, 16), blue);  // inside the solid cell (22..32, 13..23)
    EXPECT_EQ(b.getPixel32(31, 22), blue);
    EXPECT_EQ(b.getPixel32(5, 6), white);   // an empty cell
    EXPECT_EQ(b.getPixel32(2, 3), white);   // no outer border
    TSL::buffer = saved;
    *TSL::camera = savedCamera;
}

}  // namespace
}  // namespace tessel::masks
