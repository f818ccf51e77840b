/*
 * Checks a sprite's vector graphics by drawing the sprite into a transparent, zero-filled bitmap
 * and reading pixels back, so alpha 0 means not drawn. The tests cover exact rectangle coverage,
 * fill alpha under a matrix, circles and rounded rectangles, strokes and a quadratic curve, the
 * no-style and clear cases, non-finite coordinates, and graphics lying beneath children.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/BitmapData.h"
#include "platform/Display.h"
#include "platform/Graphics.h"

using platform::BitmapData;
using platform::Sprite;

namespace {

// The top byte of a 32-bit pixel is its alpha.
uint32_t alphaAt(const BitmapData& b, int x, int y) { return b.getPixel32(x, y) >> 24; }

// One filled rectangle, its fill begun and ended around it.
void fillRect(platform::Graphics& g, double x, double y, double w, double h, uint32_t color,
              double alpha = 1.0) {
    // The fill brackets the one shape. The no-line test also relies on this to make the graphics
    // non-empty before clearing them.
    g.beginFill(color, alpha);
    g.drawRect(x, y, w, h);
    g.endFill();
}

}  // namespace

TEST(Graphics, FilledRectCoversExactlyItsPixels) {
    Sprite s;
    fillRect(s.graphics(), 2, 1, 3, 2, 0xFF8000);
    BitmapData b(7, 5, true, 0);
    b.draw(s);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            // The rectangle's edges fall on whole pixels, so exactly the 3×2 pixels from (2,1) to
            // (4,2) are covered, with no partial edge.
            bool in = x >= 2 && x < 5 && y >= 1 && y < 3;
            // The fill colour is read back with full alpha, as 0xFFFF8000; every other pixel stays
            // 0.
            ASSERT_EQ(b.getPixel32(x, y), in ? 0xFFFF8000u : 0u) << x << "," << y;
        }
}

TEST(Graphics, FillAlphaAndMatrix) {
    Sprite s;
    fillRect(s.graphics(), 0, 0, 1, 1, 0xFFFFFF, 0.5);
    BitmapData b(4, 4, true, 0);
    // Scale 2 and shift 1 map the unit square onto (1,1)–(3,3), covering pixels 1 and 2 on each
    // axis; (0,0) and (3,3) lie outside it.
    platform::Matrix m(2, 0, 0, 2, 1, 1);
    b.draw(s, &m);
    // Alpha 0.5 is 127.5 in a byte, so ±1 accepts either rounding.
    EXPECT_NEAR(double(alphaAt(b, 1, 1)), 128, 1);
    EXPECT_NEAR(double(alphaAt(b, 2, 2)), 128, 1);
    EXPECT_EQ(alphaAt(b, 3, 3), 0u);
    EXPECT_EQ(alphaAt(b, 0, 0), 0u);
}

TEST(Graphics, CircleAndRoundRect) {
    Sprite s;
    s.graphics().beginFill(0x0000FF);
    s.graphics().drawCircle(10, 10, 5);
    s.graphics().endFill();
    BitmapData b(20, 20, true, 0);
    b.draw(s);
    EXPECT_EQ(b.getPixel32(10, 10), 0xFF0000FFu);
    // (10,6) lies 4 pixels above the centre, inside the radius of 5.
    EXPECT_EQ(b.getPixel32(10, 6), 0xFF0000FFu);
    // The centre of pixel (5,5) is 4.5√2 ≈ 6.4 from (10,10), which is past the radius.
    EXPECT_EQ(alphaAt(b, 5, 5), 0u);  // outside the circle, inside its box
    // The centre of pixel (16,10) is 6.5 from the circle's centre.
    EXPECT_EQ(alphaAt(b, 16, 10), 0u);

    Sprite r;
    r.graphics().beginFill(0x00FF00);
    r.graphics().drawRoundRect(0, 0, 10, 10, 8);
    r.graphics().endFill();
    BitmapData c(10, 10, true, 0);
    c.draw(r);
    // The corner pixel lies outside the rounded arc, while the midpoints of the top and left edges
    // are filled.
    EXPECT_EQ(alphaAt(c, 0, 0), 0u);  // the rounded corner
    EXPECT_EQ(c.getPixel32(5, 0), 0xFF00FF00u);
    EXPECT_EQ(c.getPixel32(0, 5), 0xFF00FF00u);
}

TEST(Graphics, LinesAndCurves) {
    Sprite s;
    // A 1-wide stroke along y = 2.5 spans exactly y 2 to 3, so row 2 is fully opaque and rows 0
    // and 4 are untouched.
    s.graphics().lineStyle(1, 0xFF0000, 1);
    s.graphics().moveTo(0, 2.5);
    s.graphics().lineTo(10, 2.5);
    BitmapData b(10, 5, true, 0);
    b.draw(s);
    EXPECT_EQ(b.getPixel32(5, 2), 0xFFFF0000u);
    EXPECT_EQ(alphaAt(b, 5, 0), 0u);
    EXPECT_EQ(alphaAt(b, 5, 4), 0u);

    // A quadratic through its control's side: the midpoint of the curve from
    // (0, 10) over (10, 0) to (20, 10) is (10, 5).
    Sprite c;
    c.graphics().lineStyle(2, 0x00FF00, 1);
    c.graphics().moveTo(0, 10);
    c.graphics().curveTo(10, 0, 20, 10);
    BitmapData d(21, 12, true, 0);
    d.draw(c);
    // The stroke is 2 wide around the curve's midpoint, so this pixel is mostly covered, though
    // the check does not require full alpha.
    EXPECT_GT(alphaAt(d, 10, 5), 100u);
    EXPECT_EQ(alphaAt(d, 10, 1), 0u);  // the control point itself is not on the curve
    // At x = 10 the curve reaches only y = 5, so row 9 lies several pixels clear of the 2-wide
    // stroke.
    EXPECT_EQ(alphaAt(d, 10, 9), 0u);
}

TEST(Graphics, NoLineWithoutStyleAndClearForgets) {
    Sprite s;
    s.graphics().moveTo(0, 1);
    s.graphics().lineTo(5, 1);  // no line style: nothing
    BitmapData b(5, 3, true, 0);
    b.draw(s);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(alphaAt(b, x, 1), 0u);

    // A fill added after the unstyled line makes the graphics non-empty; clear must then drop both
    // the line and the fill.
    fillRect(s.graphics(), 0, 0, 5, 3, 0xFFFFFF);
    EXPECT_FALSE(s.graphics().empty());
    s.graphics().clear();
    EXPECT_TRUE(s.graphics().empty());
    // The sprite is redrawn into the same bitmap. Pixel (2,1) was never drawn before, so alpha 0
    // there shows that the cleared fill drew nothing.
    b.draw(s);
    EXPECT_EQ(alphaAt(b, 2, 1), 0u);
}

TEST(Graphics, NonFiniteCoordinatesDrawNothingAndSpoilNothing) {
    Sprite s;
    // If NaN were treated as 0, this white 2×2 rectangle would cover (1,1). The red rectangle that
    // follows shows that later commands still draw.
    fillRect(s.graphics(), std::numeric_limits<double>::quiet_NaN(), 0, 2, 2, 0xFFFFFF);
    fillRect(s.graphics(), 0, 0, 1, 1, 0xFF0000);
    BitmapData b(3, 3, true, 0);
    b.draw(s);
    EXPECT_EQ(b.getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(alphaAt(b, 1, 1), 0u);
}

TEST(Graphics, SpriteGraphicsLieBeneathItsChildren) {
    auto s = std::make_shared<Sprite>();
    fillRect(s->graphics(), 0, 0, 2, 1, 0x0000FF);
    // The 1×1 red child sits over the first pixel of the 2×1 blue fill. The child wins at x = 0
    // and the fill shows at x = 1.
    s->addChild(std::make_shared<platform::Bitmap>(BitmapData::create(1, 1, true, 0xFFFF0000)));
    BitmapData b(2, 1, true, 0);
    b.draw(*s);
    EXPECT_EQ(b.getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(b.getPixel32(1, 0), 0xFF0000FFu);
}
