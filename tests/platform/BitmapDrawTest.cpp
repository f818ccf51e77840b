/*
 * Tests that BitmapData::draw places, clips, tints, scales and blends a bitmap or a sprite tree
 * onto a target. The helpers build sources with mixed coverage and distinct colours, and
 * `expectSame` compares two bitmaps pixel by pixel. Draw results are checked against `copyPixels`
 * with merging, or against destinations worked out with `Matrix::transformPoint`. Other cases
 * check that a bad matrix or clip draws nothing and leaves later draws working.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/BitmapData.h"
#include "platform/Display.h"
#include "platform/Graphics.h"

using platform::BitmapData;
using platform::BitmapDataPtr;
using platform::BlendMode;
using platform::ColorTransform;
using platform::Matrix;
using platform::Point;
using platform::Rectangle;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Distinct pixels with varied coverage, so that both colour and alpha handling show.
BitmapDataPtr pattern(int w, int h) {
    auto b = BitmapData::create(w, h, true, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Alpha cycles along the diagonals: (x + y) % 3 of 0, 1 and 2 gives 0xFF, 0x80 and
            // 0x30. For example, (1,0) gets 0x80 and (1,1) gets 0x30.
            uint32_t a = (x + y) % 3 == 0 ? 0xFF : ((x + y) % 3 == 1 ? 0x80 : 0x30);
            // At the sizes used here (w ≤ 5, h ≤ 4), red stays at most 127 and green at most 123.
            // Every pixel therefore has its own colour, so a misplaced pixel shows.
            b->setPixel32(x, y, (a << 24) | (uint32_t(30 * x + 7) << 16) | (uint32_t(40 * y + 3) << 8) | 0x99);
        }
    return b;
}

BitmapDataPtr background(int w, int h, bool transparent) {
    auto b = BitmapData::create(w, h, transparent, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->setPixel32(x, y, 0xC0000000u | uint32_t(x * 20) << 8 | uint32_t(y * 25));
    return b;
}

// A size mismatch stops before the loop. The first differing pixel ends the comparison, with the
// case name and coordinates in the message.
void expectSame(const BitmapData& a, const BitmapData& b, const char* what) {
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            ASSERT_EQ(a.getPixel32(x, y), b.getPixel32(x, y)) << what << " at " << x << "," << y;
}

}  // namespace

TEST(BitmapDraw, IdentityEqualsCopyPixelsWithMerge) {
    auto src = pattern(5, 4);
    for (bool transparent : {true, false}) {
        for (bool smoothing : {false, true}) {
            auto viaDraw = background(7, 6, transparent);
            auto viaCopy = viaDraw->clone();
            // A pure whole-pixel translation. The 5 × 4 source lands exactly inside the 7 × 6
            // target (2 + 5 = 7, 1 + 4 = 5), so draw must equal a merging copyPixels, with or
            // without smoothing.
            Matrix m(1, 0, 0, 1, 2, 1);
            viaDraw->draw(*src, &m, nullptr, BlendMode::Normal, nullptr, smoothing);
            viaCopy->copyPixels(*src, src->rect(), Point(2, 1), true);
            expectSame(*viaDraw, *viaCopy, transparent ? "transparent" : "opaque");
        }
    }
    auto a = background(5, 4, true), b = a->clone();
    // All defaults are used, so this must behave like a merge at the origin.
    a->draw(*src);  // no matrix at all
    b->copyPixels(*src, src->rect(), Point(), true);
    expectSame(*a, *b, "null matrix");
}

// Pairs a matrix with a name used only in failure messages.
struct Turn {
    const char* name;
    Matrix m;
};

// Flips and quarter turns about integer pivots move whole pixels: the result
// must be an exact permutation of the source, with nothing else touched.
TEST(BitmapDraw, FlipsAndQuarterTurnsArePixelPermutations) {
    const int w = 5, h = 3;
    // Each matrix maps whole pixels onto whole pixels, with x' = a·x + c·y + tx and y' = b·x + d·y
    // + ty. For the quarter turn, x' = 3 − y and y' = x, so the centre (0.5, 0.5) goes to (2.5,
    // 0.5), which is pixel (2,0).
    const Turn turns[] = {
        {"mirror x", Matrix(-1, 0, 0, 1, w, 0)},
        {"mirror y", Matrix(1, 0, 0, -1, 0, h)},
        {"half turn", Matrix(-1, 0, 0, -1, w, h)},
        {"quarter turn", Matrix(0, 1, -1, 0, h, 0)},
        {"three quarters", Matrix(0, -1, 1, 0, 0, w)},
        {"quarter turn moved", Matrix(0, 1, -1, 0, h + 2, 1)},
        {"mirror x moved", Matrix(-1, 0, 0, 1, w + 1, 2)},
    };
    auto src = pattern(w, h);
    for (bool smoothing : {false, true}) {
        for (const Turn& t : turns) {
            // A cleared 9 × 9 target. Every pattern pixel has non-zero alpha, so any painted pixel
            // reads as non-zero.
            BitmapData dst(9, 9, true, 0);
            dst.draw(*src, &t.m, nullptr, BlendMode::Normal, nullptr, smoothing);
            int hit = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Mapping the source pixel's centre and flooring it gives the one target pixel
                    // it must fill, even with smoothing on.
                    Point c = t.m.transformPoint(Point(x + 0.5, y + 0.5));
                    int dx = int(std::floor(c.x)), dy = int(std::floor(c.y));
                    ASSERT_EQ(dst.getPixel32(dx, dy), src->getPixel32(x, y))
                        << t.name << (smoothing ? " smooth" : "") << " source " << x << "," << y;
                    ++hit;
                }
            // Exactly w·h = 15 non-zero pixels may remain, so smoothing must not bleed into
            // neighbours.
            int painted = 0;
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 9; ++x) painted += dst.getPixel32(x, y) != 0;
            EXPECT_EQ(painted, hit) << t.name;
        }
    }
}

TEST(BitmapDraw, NonFiniteOrSingularMatrixDrawsNothingAndLaterDrawsWork) {
    auto src = pattern(3, 3);
    BitmapData dst(4, 4, true, 0);
    // In order: a zero matrix, a singular one (1·4 − 2·2 = 0), a NaN scale, a NaN move and an
    // infinite move.
    const Matrix bad[] = {Matrix(0, 0, 0, 0, 1, 1), Matrix(1, 2, 2, 4, 0, 0),
                          Matrix(kNaN, 0, 0, 1, 0, 0), Matrix(1, 0, 0, 1, kNaN, 0),
                          Matrix(1, 0, 0, 1, std::numeric_limits<double>::infinity(), 0)};
    for (const Matrix& m : bad) {
        dst.draw(*src, &m);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) ASSERT_EQ(dst.getPixel32(x, y), 0u);
    }
    // A clip whose x is NaN must also draw nothing.
    Rectangle nanClip(kNaN, 0, 4, 4);
    dst.draw(*src, nullptr, nullptr, BlendMode::Normal, &nanClip);
    EXPECT_EQ(dst.getPixel32(0, 0), 0u);
    // After the bad draws, a plain move by (1,1) still lands. Source (0,0) appears at (1,1) and
    // source (2,2) at (3,3).
    Matrix ok(1, 0, 0, 1, 1, 1);
    dst.draw(*src, &ok);
    EXPECT_EQ(dst.getPixel32(1, 1), src->getPixel32(0, 0));
    EXPECT_EQ(dst.getPixel32(3, 3), src->getPixel32(2, 2));
}

TEST(BitmapDraw, ClipRectLimitsTheDraw) {
    BitmapData src(4, 4, true, 0xFFFF0000);
    BitmapData dst(4, 4, true, 0);
    // The clip covers only columns 1 and 2 of row 1. The solid red source would otherwise fill the
    // whole target.
    Rectangle clip(1, 1, 2, 1);
    dst.draw(src, nullptr, nullptr, BlendMode::Normal, &clip);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dst.getPixel32(x, y), (y == 1 && (x == 1 || x == 2)) ? 0xFFFF0000u : 0u);
}

TEST(BitmapDraw, ColorTransformTintsTheSourceNotTheTarget) {
    BitmapData src(2, 1, true, 0xFFFFFFFF);
    BitmapData dst(3, 1, true, 0xFF0000FF);
    // Judging by the expectations below, this keeps red and alpha and zeroes green and blue, so
    // white becomes 0xFFFF0000.
    ColorTransform red(1, 0, 0, 1);
    dst.draw(src, nullptr, &red);
    EXPECT_EQ(dst.getPixel32(0, 0), 0xFFFF0000u);
    // The source is 2 wide, so pixel 2 keeps the blue target.
    EXPECT_EQ(dst.getPixel32(2, 0), 0xFF0000FFu);
    EXPECT_EQ(src.getPixel32(0, 0), 0xFFFFFFFFu);
}

TEST(BitmapDraw, ScalingNearestAndSmooth) {
    BitmapData src(2, 1, true, 0xFF000000);
    src.setPixel32(1, 0, 0xFFFFFFFF);
    // Doubling makes source pixel 0 cover target columns 0–1 and pixel 1 cover columns 2–3.
    // Nearest sampling therefore gives pure black at 1 and pure white at 2.
    Matrix twice(2, 0, 0, 2, 0, 0);
    BitmapData nearest(4, 2, true, 0);
    nearest.draw(src, &twice, nullptr, BlendMode::Normal, nullptr, false);
    EXPECT_EQ(nearest.getPixel32(1, 1), 0xFF000000u);
    EXPECT_EQ(nearest.getPixel32(2, 1), 0xFFFFFFFFu);
    BitmapData smooth(4, 2, true, 0);
    smooth.draw(src, &twice, nullptr, BlendMode::Normal, nullptr, true);
    // With smoothing, the centre of target column 1 (x = 1.5) maps to source x = 0.75, between
    // black and white. Its blue byte must fall strictly between 0 and 255.
    uint32_t mid = smooth.getPixel32(1, 0) & 0xFF;
    EXPECT_GT(mid, 0u);
    EXPECT_LT(mid, 255u);
}

TEST(BitmapDraw, BlendModesAddAndSubtract) {
    BitmapData src(1, 1, true, 0xFF404040);
    // Add per channel: 0x10 + 0x40 = 0x50, 0x20 + 0x40 = 0x60, 0x30 + 0x40 = 0x70.
    BitmapData add(1, 1, false, 0xFF102030);
    add.draw(src, nullptr, nullptr, BlendMode::Add);
    EXPECT_EQ(add.getPixel32(0, 0), 0xFF506070u);
    BitmapData sub(1, 1, false, 0xFF503010);
    // Subtract clamps at zero: 0x50 − 0x40 = 0x10, while 0x30 − 0x40 and 0x10 − 0x40 both give 0.
    sub.draw(src, nullptr, nullptr, BlendMode::Subtract);
    EXPECT_EQ(sub.getPixel32(0, 0), 0xFF100000u);
    BitmapData inv(1, 1, false, 0xFF00FF80);
    // Invert takes 255 minus the target channel and ignores the source colour: 0x00→0xFF,
    // 0xFF→0x00, 0x80→0x7F.
    inv.draw(src, nullptr, nullptr, BlendMode::Invert);
    EXPECT_EQ(inv.getPixel32(0, 0), 0xFFFF007Fu);
}

TEST(BitmapDraw, DrawingASpriteIgnoresItsOwnTransformButNotItsChildren) {
    auto sprite = std::make_shared<platform::Sprite>();
    sprite->setX(100);  // ignored: draw places the sprite with its own matrix argument
    // The sprite's own alpha and visibility do not apply either: its green fill comes out fully
    // opaque.
    sprite->alpha = 0.1;
    sprite->visible = false;
    sprite->graphics().beginFill(0x00FF00);
    sprite->graphics().drawRect(0, 0, 2, 2);
    sprite->graphics().endFill();
    auto child = std::make_shared<platform::Bitmap>(BitmapData::create(1, 1, true, 0xFFFF0000));
    child->setX(3);
    sprite->addChild(child);
    auto hidden = std::make_shared<platform::Bitmap>(BitmapData::create(1, 1, true, 0xFF0000FF));
    hidden->setX(4);
    hidden->visible = false;
    sprite->addChild(hidden);

    BitmapData dst(6, 3, true, 0);
    // With a move of (1,1), the 2 × 2 fill covers (1,1)–(2,2). The child at x = 3 lands at target
    // column 4, and the hidden child's column 5 stays clear.
    Matrix m(1, 0, 0, 1, 1, 1);
    dst.draw(*sprite, &m);
    EXPECT_EQ(dst.getPixel32(0, 0), 0u);
    EXPECT_EQ(dst.getPixel32(1, 1), 0xFF00FF00u);
    EXPECT_EQ(dst.getPixel32(2, 2), 0xFF00FF00u);
    EXPECT_EQ(dst.getPixel32(3, 1), 0u);
    EXPECT_EQ(dst.getPixel32(4, 1), 0xFFFF0000u);
    EXPECT_EQ(dst.getPixel32(5, 1), 0u);
}
