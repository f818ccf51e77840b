/*
 * These tests check platform::BitmapData, a 32-bit ARGB pixel surface, along with its premultiply
 * helpers. Pixels go in through setPixel/setPixel32 and come out through getPixel/getPixel32.
 * Transparent surfaces store colour premultiplied, so a read can differ from the write by
 * rounding; opaque surfaces force alpha to 0xFF. Rectangle and Point coordinates are doubles
 * rounded half up, and any non-finite or out-of-int geometry draws nothing. fillRect, copyPixels
 * and colorTransform must clip to both surfaces, and a disposed surface ignores every operation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/BitmapData.h"

using platform::BitmapData;
using platform::BitmapDataPtr;
using platform::ColorTransform;
using platform::Point;
using platform::Rectangle;

namespace {

// These two constants feed the cases where geometry is not finite.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A source whose every pixel is different: red = x, green = y, blue marks it.
BitmapDataPtr numbered(int w, int h, bool transparent, uint32_t alpha = 0xFF) {
    auto b = BitmapData::create(w, h, transparent, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b->setPixel32(x, y, (alpha << 24) | (uint32_t(10 + x) << 16) | (uint32_t(20 + y) << 8) | 0x7F);
    return b;
}

}  // namespace

TEST(BitmapData, PremultiplyRoundTripsAtTheTellingAlphas) {
    // The four alphas cover the cases that behave differently: 0 drops the colour, 1 leaves a
    // single premultiplied step, 128 halves precision, and 255 is exact.
    for (uint32_t a : {0u, 1u, 128u, 255u}) {
        for (uint32_t c = 0; c < 256; ++c) {
            uint32_t straight = (a << 24) | (c << 16) | (c << 8) | c;
            uint32_t p = platform::premultiply(straight);
            // A premultiplied channel can never exceed its alpha.
            EXPECT_LE((p >> 16) & 0xFF, a) << "a=" << a << " c=" << c;
            uint32_t back = platform::unpremultiply(p);
            if (a == 255) {
                EXPECT_EQ(back, straight);
            } else if (a == 0) {
                EXPECT_EQ(p, 0u);
                EXPECT_EQ(back, 0u);
            } else if (a == 128) {
                int err = std::abs(int((back >> 16) & 0xFF) - int(c));
                EXPECT_LE(err, 1) << "c=" << c;
                EXPECT_EQ(back >> 24, 128u);
            } else {  // a == 1: one premultiplied step, so the colour is 0 or 255
                // At alpha 1, a colour of 128 or more becomes premultiplied 1, which
                // unpremultiplies to 255. Anything below 128 becomes 0. For example, c = 200
                // returns as 255.
                uint32_t r = (back >> 16) & 0xFF;
                EXPECT_EQ(r, c < 128 ? 0u : 255u) << "c=" << c;
            }
        }
        // Every premultiplied value survives unpremultiply + premultiply.
        for (uint32_t c = 0; c <= a; ++c) {
            uint32_t p = (a << 24) | (c << 16) | (c << 8) | c;
            EXPECT_EQ(platform::premultiply(platform::unpremultiply(p)), p) << a << " " << c;
        }
    }
}

TEST(BitmapData, ConstructionFillsAndOpaqueSurfacesDropAlpha) {
    BitmapData t(3, 2, true, 0x80FF0000);
    EXPECT_EQ(t.width(), 3);
    EXPECT_EQ(t.height(), 2);
    EXPECT_EQ(t.getPixel32(2, 1), 0x80FF0000u);
    // An opaque surface replaces the fill's alpha with 0xFF. getPixel returns the colour without
    // alpha.
    BitmapData o(3, 2, false, 0x00123456);
    EXPECT_EQ(o.getPixel32(0, 0), 0xFF123456u);
    EXPECT_EQ(o.getPixel(0, 0), 0x123456u);
    // A zero or negative size gives an empty surface, and reads from it return 0.
    BitmapData none(0, 5, true);
    EXPECT_EQ(none.width(), 0);
    EXPECT_EQ(none.height(), 0);
    EXPECT_EQ(none.getPixel32(0, 0), 0u);
    BitmapData negative(-4, -4, false);
    EXPECT_EQ(negative.width(), 0);
}

TEST(BitmapData, PixelAccessOutsideIsIgnored) {
    BitmapData b(4, 4, true, 0);
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 4}}) {
        b.setPixel32(x, y, 0xFFFFFFFF);
        EXPECT_EQ(b.getPixel32(x, y), 0u);
    }
    // Every in-range pixel must stay 0. With a plain y*width+x index, a write at (4,0) would land
    // on (0,1) instead of being dropped.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(b.getPixel32(x, y), 0u);
}

TEST(BitmapData, SetPixelKeepsAlphaSetPixel32ReplacesIt) {
    BitmapData t(2, 1, true, 0x40000000);
    t.setPixel(0, 0, 0xFF8000);
    EXPECT_EQ(t.getPixel32(0, 0) >> 24, 0x40u);
    // The red channel gets a tolerance because it is stored premultiplied at alpha 0x40, which
    // keeps only about a quarter of its precision.
    EXPECT_NEAR(double((t.getPixel32(0, 0) >> 16) & 0xFF), 255, 2);
    t.setPixel32(1, 0, 0xC0102030);
    EXPECT_EQ(t.getPixel32(1, 0) >> 24, 0xC0u);
    BitmapData o(1, 1, false, 0);
    o.setPixel32(0, 0, 0x10ABCDEF);
    EXPECT_EQ(o.getPixel32(0, 0), 0xFFABCDEFu);
}

struct FillCase {
    const char* name;
    Rectangle r;
    // This comparison pairs with the rectangle's rounded coordinates.
    int x0, y0, x1, y1;  // expected filled pixels [x0, x1) × [y0, y1); empty when x0 == x1
};

TEST(BitmapData, FillRectClipsOnEveryEdge) {
    // In "rounded half up", x 0.5 becomes 1, y 0.49 becomes 0, and width 1.5 becomes 2. Width is
    // rounded on its own, so the filled pixels are x 1 to 2 and y 0.
    const FillCase cases[] = {
        {"inside", {1, 1, 2, 3}, 1, 1, 3, 4},
        {"left", {-3, 1, 5, 2}, 0, 1, 2, 3},
        {"top", {2, -4, 2, 6}, 2, 0, 4, 2},
        {"right", {6, 2, 10, 1}, 6, 2, 8, 3},
        {"bottom", {0, 4, 3, 9}, 0, 4, 3, 6},
        {"covering", {-10, -10, 100, 100}, 0, 0, 8, 6},
        {"outside right", {8, 0, 5, 5}, 0, 0, 0, 0},
        {"outside above", {0, -5, 5, 5}, 0, 0, 0, 0},
        {"negative size", {4, 4, -2, -2}, 0, 0, 0, 0},
        {"rounded half up", {0.5, 0.49, 1.5, 1}, 1, 0, 3, 1},
        {"NaN", {kNaN, 0, 3, 3}, 0, 0, 0, 0},
        {"infinite", {0, 0, kInf, 3}, 0, 0, 0, 0},
    };
    for (bool transparent : {true, false}) {
        for (const FillCase& c : cases) {
            // The opaque black background differs from the green fill on both surface kinds, so
            // every untouched pixel can be told apart from a filled one.
            BitmapData b(8, 6, transparent, 0xFF000000);
            b.fillRect(c.r, 0xFF00FF00);
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 8; ++x) {
                    bool in = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                    ASSERT_EQ(b.getPixel32(x, y), in ? 0xFF00FF00u : 0xFF000000u)
                        << c.name << (transparent ? " transparent" : " opaque") << " at " << x
                        << "," << y;
                }
        }
    }
}

TEST(BitmapData, FillRectReplacesAlphaOnTransparentSurfaces) {
    BitmapData b(2, 2, true, 0xFFFFFFFF);
    // On a transparent surface, fillRect writes the colour's alpha as it is instead of blending. A
    // fill of zero alpha clears the pixel.
    b.fillRect(Rectangle(0, 0, 1, 1), 0x00000000);
    EXPECT_EQ(b.getPixel32(0, 0), 0u);
    b.fillRect(Rectangle(1, 1, 1, 1), 0x80FF0000);
    EXPECT_EQ(b.getPixel32(1, 1), 0x80FF0000u);
}

struct CopyCase {
    const char* name;
    Rectangle src;
    Point dest;
};

// The geometric rule every copy must follow: destination pixel d shows source
// pixel d - dest + src.topLeft when that pixel lies in the source rectangle
// and in the source; every other destination pixel is left alone.
TEST(BitmapData, CopyPixelsClipsToSourceAndDestination) {
    // In "rounded", the source 0.6, 0.4, 1.5, 1.2 becomes 1, 0, 2, 1, and the destination 1.5,
    // 2.49 becomes 2, 2.
    const CopyCase cases[] = {
        {"inside", {1, 1, 2, 2}, {3, 2}},
        {"dest left", {0, 0, 4, 3}, {-2, 1}},
        {"dest top", {0, 0, 4, 3}, {1, -2}},
        {"dest right", {0, 0, 4, 3}, {4, 0}},
        {"dest bottom", {0, 0, 4, 3}, {0, 4}},
        {"fully outside", {0, 0, 4, 3}, {6, 0}},
        {"fully above", {0, 0, 4, 3}, {0, -3}},
        {"source rect left of source", {-2, 0, 4, 2}, {0, 0}},
        {"source rect past source", {2, 1, 5, 5}, {0, 0}},
        {"source rect outside source", {5, 0, 2, 2}, {0, 0}},
        {"rounded", {0.6, 0.4, 1.5, 1.2}, {1.5, 2.49}},
    };
    // The source is fully opaque, so merging over black gives the same pixels as replacing. One
    // expectation then serves both modes.
    auto src = numbered(4, 3, true);
    for (bool destTransparent : {true, false}) {
        for (bool merge : {false, true}) {
            for (const CopyCase& c : cases) {
                BitmapData d(6, 5, destTransparent, 0xFF000000);
                d.copyPixels(*src, c.src, c.dest, merge);
                // The expected geometry is rounded here the same way the surface rounds it, with
                // floor of value plus 0.5.
                int sx = int(std::floor(c.src.x + 0.5)), sy = int(std::floor(c.src.y + 0.5));
                int sw = int(std::floor(c.src.width + 0.5)), sh = int(std::floor(c.src.height + 0.5));
                int dx = int(std::floor(c.dest.x + 0.5)), dy = int(std::floor(c.dest.y + 0.5));
                for (int y = 0; y < 5; ++y)
                    for (int x = 0; x < 6; ++x) {
                        int px = x - dx + sx, py = y - dy + sy;
                        // A pixel is copied only when its source position lies both inside the
                        // source rectangle and inside the 4×3 source.
                        bool in = px >= sx && px < sx + sw && py >= sy && py < sy + sh && px >= 0 &&
                                  px < 4 && py >= 0 && py < 3;
                        uint32_t want = in ? src->getPixel32(px, py) : 0xFF000000u;
                        ASSERT_EQ(d.getPixel32(x, y), want)
                            << c.name << (merge ? " merge" : "") << (destTransparent ? " transparent" : " opaque")
                            << " at " << x << "," << y;
                    }
            }
        }
    }
}

TEST(BitmapData, CopyPixelsWithNonFiniteGeometryCopiesNothing) {
    auto src = numbered(2, 2, true);
    // The 1e300 case is finite but beyond int range, and it must also copy nothing.
    for (auto [r, p] : {std::pair{Rectangle(kNaN, 0, 2, 2), Point(0, 0)},
                        {Rectangle(0, 0, kInf, 2), Point(0, 0)},
                        {Rectangle(0, 0, 2, 2), Point(kNaN, 0)},
                        {Rectangle(0, 0, 2, 2), Point(0, -kInf)},
                        {Rectangle(0, 0, 2, 2), Point(1e300, 0)}}) {
        BitmapData d(2, 2, true, 0xFF000000);
        d.copyPixels(*src, r, p, false);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) EXPECT_EQ(d.getPixel32(x, y), 0xFF000000u);
    }
}

TEST(BitmapData, CopyPixelsReplaceVersusMerge) {
    BitmapData src(1, 1, true, 0x80FF0000);  // half-covered red
    // Replace into a transparent surface: the pixel becomes the source, alpha included.
    BitmapData t(1, 1, true, 0xFF0000FF);
    t.copyPixels(src, src.rect(), Point(), false);
    EXPECT_EQ(t.getPixel32(0, 0), 0x80FF0000u);
    // Replace into an opaque surface: the alpha is dropped.
    BitmapData o(1, 1, false, 0xFF0000FF);
    o.copyPixels(src, src.rect(), Point(), false);
    EXPECT_EQ(o.getPixel32(0, 0), 0xFFFF0000u);
    // Merge over opaque blue: half red, half blue.
    BitmapData mo(1, 1, false, 0xFF0000FF);
    // Red is 0xFF × 0.5 ≈ 0x80 and blue is 0xFF × 0.5 ≈ 0x7F, so the result is 0xFF80007F.
    mo.copyPixels(src, src.rect(), Point(), true);
    EXPECT_EQ(mo.getPixel32(0, 0), 0xFF80007Fu);
    // Merge over a transparent surface: the source as it is.
    BitmapData mt(1, 1, true, 0);
    mt.copyPixels(src, src.rect(), Point(), true);
    EXPECT_EQ(mt.getPixel32(0, 0), 0x80FF0000u);
    // Merge over half-covered blue: alpha 1 - (1 - .5)(1 - .5) = .75.
    BitmapData mh(1, 1, true, 0x800000FF);
    // The premultiplied red is 127.5 and the blue is 0.5 × 0.5 × 255 = 63.75. Dividing each by
    // 0.75 gives straight values of 170 and 85.
    mh.copyPixels(src, src.rect(), Point(), true);
    uint32_t p = mh.getPixel32(0, 0);
    EXPECT_EQ(p >> 24, 0xC0u);
    EXPECT_NEAR(double((p >> 16) & 0xFF), 170, 2);
    EXPECT_NEAR(double(p & 0xFF), 85, 2);
    // A fully transparent source pixel leaves the destination alone when merged.
    BitmapData clear(1, 1, true, 0);
    BitmapData keep(1, 1, true, 0xFF123456);
    keep.copyPixels(clear, clear.rect(), Point(), true);
    EXPECT_EQ(keep.getPixel32(0, 0), 0xFF123456u);
}

TEST(BitmapData, CopyPixelsFromOpaqueSourceIsOpaque) {
    // An opaque source brings alpha 0xFF with it, even into a transparent destination.
    auto src = numbered(2, 2, false);
    BitmapData t(2, 2, true, 0);
    t.copyPixels(*src, src->rect(), Point(), false);
    EXPECT_EQ(t.getPixel32(1, 1), src->getPixel32(1, 1));
    EXPECT_EQ(t.getPixel32(1, 1) >> 24, 0xFFu);
}

TEST(BitmapData, CopyPixelsWithinOneSurfaceOverlapping) {
    auto b = numbered(5, 1, true);
    uint32_t before[5];
    for (int x = 0; x < 5; ++x) before[x] = b->getPixel32(x, 0);
    // The source and destination overlap and shift right by one. The result must match a copy
    // taken before any pixel was written; a forward loop would repeat pixel 0 along the whole row.
    b->copyPixels(*b, Rectangle(0, 0, 4, 1), Point(1, 0), false);
    EXPECT_EQ(b->getPixel32(0, 0), before[0]);
    for (int x = 1; x < 5; ++x) EXPECT_EQ(b->getPixel32(x, 0), before[x - 1]) << x;
}

TEST(BitmapData, ColorTransformWorksOnStraightChannelsAndClamps) {
    BitmapData t(3, 1, true, 0x80C86432);
    const uint32_t untouched = t.getPixel32(2, 0);  // as premultiplied storage keeps it
    // The arguments are four multipliers (red, green, blue, alpha) followed by four offsets. Here
    // red becomes ×0.5 + 10, green ×2, blue −100, and alpha ×0.5.
    ColorTransform ct(0.5, 2.0, 1.0, 0.5, 10, 0, -100, 0);
    t.colorTransform(Rectangle(0, 0, 2, 1), ct);
    uint32_t p = t.getPixel32(0, 0);
    EXPECT_EQ(p >> 24, 0x40u);
    // Red becomes 0xC8 × 0.5 + 10 = 110. The tolerance allows for rounding at the lower alpha of
    // 0x40.
    EXPECT_NEAR(double((p >> 16) & 0xFF), 0xC8 * 0.5 + 10, 3);
    EXPECT_NEAR(double((p >> 8) & 0xFF), 200, 3);  // 0x64 * 2
    EXPECT_NEAR(double(p & 0xFF), 0, 0);           // clamped at 0
    EXPECT_EQ(t.getPixel32(2, 0), untouched);      // outside the rectangle
    // Opaque surfaces keep full alpha whatever the transform says.
    BitmapData o(1, 1, false, 0xFF808080);
    o.colorTransform(o.rect(), ColorTransform(1, 1, 1, 0, 200, 0, 0, 0));
    // On an opaque surface, red 0x80 + 200 clamps to 0xFF, and the alpha multiplier of 0 is
    // ignored.
    EXPECT_EQ(o.getPixel32(0, 0), 0xFFFF8080u);
    // A red tint keeps only red, alpha 0.5 halves alpha.
    BitmapData w(1, 1, true, 0xFFFFFFFF);
    w.colorTransform(w.rect(), ColorTransform(1, 0, 0, 0.5));
    // 255 × 0.5 = 127.5, which is stored as 0x7F.
    EXPECT_EQ(w.getPixel32(0, 0), 0x7FFF0000u);
}

TEST(BitmapData, CloneIsIndependentAndDisposeStopsEverything) {
    // A partial alpha of 0x90 checks that the clone keeps the premultiplied pixels exactly.
    auto a = numbered(3, 2, true, 0x90);
    auto b = a->clone();
    EXPECT_EQ(b->width(), 3);
    EXPECT_TRUE(b->transparent());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(b->getPixel32(x, y), a->getPixel32(x, y));
    // Writing to the clone must not reach the original.
    b->setPixel32(0, 0, 0xFFFFFFFF);
    EXPECT_NE(a->getPixel32(0, 0), 0xFFFFFFFFu);

    a->dispose();
    EXPECT_TRUE(a->disposed());
    EXPECT_EQ(a->width(), 0);
    a->fillRect(Rectangle(0, 0, 3, 2), 0xFFFFFFFF);
    a->copyPixels(*b, b->rect(), Point());
    a->setPixel32(0, 0, 1);
    EXPECT_EQ(a->getPixel32(0, 0), 0u);
    // Drawing from a disposed surface does nothing either.
    b->copyPixels(*a, Rectangle(0, 0, 3, 2), Point());
    EXPECT_EQ(b->getPixel32(0, 0), 0xFFFFFFFFu);
    // Cloning a disposed surface gives another disposed surface.
    EXPECT_TRUE(a->clone()->disposed());
}
