// copyPixels with alpha merging copies solid runs, skips clear ones and
// merges the rest four pixels at a time. Each case here is checked against a
// plain one-pixel-at-a-time merge on the raw premultiplied pixels, so any
// misplaced run, lost column or rounding step shows.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/BitmapData.h"

using platform::BitmapData;
using platform::BitmapDataPtr;
using platform::Point;
using platform::Rectangle;

namespace {

uint32_t* rawRow(const BitmapData& b, int y) {
    cairo_surface_t* s = b.surface();
    cairo_surface_flush(s);
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                       size_t(y) * cairo_image_surface_get_stride(s));
}

std::vector<uint32_t> raw(const BitmapData& b) {
    std::vector<uint32_t> out;
    for (int y = 0; y < b.height(); ++y) {
        const uint32_t* r = rawRow(b, y);
        // An opaque bitmap's top byte carries nothing.
        for (int x = 0; x < b.width(); ++x) out.push_back(b.transparent() ? r[x] : (r[x] | 0xFF000000u));
    }
    return out;
}

uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// The straightforward merge, pixel by pixel, on premultiplied values.
void plainMerge(std::vector<uint32_t>& dst, int dw, int dh, const std::vector<uint32_t>& src, int sw,
                int sh, int rx, int ry, int rw, int rh, int px, int py) {
    for (int y = 0; y < rh; ++y) {
        for (int x = 0; x < rw; ++x) {
            int sx = rx + x, sy = ry + y, dx = px + x, dy = py + y;
            if (sx < 0 || sy < 0 || sx >= sw || sy >= sh) continue;
            if (dx < 0 || dy < 0 || dx >= dw || dy >= dh) continue;
            uint32_t s4 = src[size_t(sy) * sw + sx];
            uint32_t& d4 = dst[size_t(dy) * dw + dx];
            uint32_t sa = s4 >> 24, inv = 255 - sa;
            if (sa == 0) continue;
            uint32_t a = sa + div255((d4 >> 24) * inv);
            uint32_t r = ((s4 >> 16) & 0xFF) + div255(((d4 >> 16) & 0xFF) * inv);
            uint32_t g = ((s4 >> 8) & 0xFF) + div255(((d4 >> 8) & 0xFF) * inv);
            uint32_t b = (s4 & 0xFF) + div255((d4 & 0xFF) * inv);
            d4 = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
}

enum class Kind { Opaque, Clear, Half, Sprite, Noise };

// A transparent picture of the given kind; its straight colours are random.
BitmapDataPtr picture(Kind kind, int w, int h, std::mt19937& rng) {
    auto b = BitmapData::create(w, h, true, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t rgb = rng() & 0xFFFFFF;
            uint32_t a = 255;
            switch (kind) {
                case Kind::Opaque: a = 255; break;
                case Kind::Clear: a = 0; break;
                case Kind::Half: a = 128; break;
                case Kind::Sprite:
                    // Clear border, a half-covered edge, a solid middle with a hole.
                    if (x < 3 || y < 2 || x >= w - 3 || y >= h - 2) a = 0;
                    else if (x == 3 || y == 2) a = 0x80;
                    else if (x == w / 2 && y == h / 2) a = 0;
                    else a = 255;
                    break;
                case Kind::Noise: {
                    const uint32_t pick = rng() % 4;
                    a = pick == 0 ? 0 : pick == 1 ? 255 : rng() & 0xFF;
                    break;
                }
            }
            b->setPixel32(x, y, (a << 24) | rgb);
        }
    }
    return b;
}

BitmapDataPtr background(bool transparent, int w, int h, std::mt19937& rng) {
    auto b = BitmapData::create(w, h, transparent, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->setPixel32(x, y, rng());
    return b;
}

const char* kindName(Kind k) {
    switch (k) {
        case Kind::Opaque: return "opaque";
        case Kind::Clear: return "clear";
        case Kind::Half: return "half";
        case Kind::Sprite: return "sprite";
        default: return "noise";
    }
}

}  // namespace

TEST(CopyPixelsFastPath, MergeMatchesThePlainMergeAtEveryPlacement) {
    std::mt19937 rng(7);
    const int dw = 37, dh = 23;
    struct Place {
        const char* name;
        int x, y;
    };
    // Inside, then hanging over each edge and each corner, then fully outside.
    const Place places[] = {{"inside", 5, 4},      {"left", -7, 3},     {"right", 30, 5},
                            {"top", 6, -5},        {"bottom", 9, 18},   {"top-left", -4, -3},
                            {"bottom-right", 29, 19}, {"outside", 40, 2}, {"covering", -2, -2}};
    const Kind kinds[] = {Kind::Opaque, Kind::Clear, Kind::Half, Kind::Sprite, Kind::Noise};
    // Widths around the four-pixel step and the shortest run kept apart.
    const int widths[] = {1, 3, 4, 9, 30, 41};
    for (bool destTransparent : {false, true}) {
        for (Kind kind : kinds) {
            for (int w : widths) {
                const int h = 11;
                auto src = picture(kind, w, h, rng);
                for (const Place& p : places) {
                    auto dst = background(destTransparent, dw, dh, rng);
                    std::vector<uint32_t> expect = raw(*dst);
                    plainMerge(expect, dw, dh, raw(*src), w, h, 0, 0, w, h, p.x, p.y);
                    dst->copyPixels(*src, src->rect(), Point(p.x, p.y), true);
                    ASSERT_EQ(raw(*dst), expect)
                        << kindName(kind) << " " << w << " wide, " << p.name
                        << (destTransparent ? ", transparent target" : ", opaque target");
                }
            }
        }
    }
}

TEST(CopyPixelsFastPath, SourceRectanglesCutRunsAnywhere) {
    std::mt19937 rng(11);
    auto src = picture(Kind::Sprite, 40, 12, rng);
    // Rectangles starting and ending inside clear, half and solid runs, and
    // rectangles reaching past the source.
    const int rects[][4] = {{0, 0, 40, 12}, {2, 1, 5, 6},  {3, 2, 30, 8}, {4, 3, 17, 5},
                            {19, 5, 3, 3},  {-3, -2, 12, 9}, {35, 8, 10, 10}};
    for (const auto& r : rects) {
        auto dst = background(false, 30, 20, rng);
        std::vector<uint32_t> expect = raw(*dst);
        plainMerge(expect, 30, 20, raw(*src), 40, 12, r[0], r[1], r[2], r[3], 3, 2);
        dst->copyPixels(*src, Rectangle(r[0], r[1], r[2], r[3]), Point(3, 2), true);
        ASSERT_EQ(raw(*dst), expect) << "rect " << r[0] << "," << r[1] << " " << r[2] << "x" << r[3];
    }
}

TEST(CopyPixelsFastPath, APictureChangedAfterADrawIsDrawnAsItIsNow) {
    std::mt19937 rng(3);
    auto src = picture(Kind::Opaque, 12, 6, rng);
    auto dst = background(false, 20, 10, rng);
    dst->copyPixels(*src, src->rect(), Point(1, 1), true);
    // The runs known from the first draw must not survive the change.
    src->fillRect(Rectangle(2, 0, 8, 6), 0);
    src->setPixel32(0, 3, 0x40FF0000);
    auto again = background(false, 20, 10, rng);
    std::vector<uint32_t> expect = raw(*again);
    plainMerge(expect, 20, 10, raw(*src), 12, 6, 0, 0, 12, 6, 1, 1);
    again->copyPixels(*src, src->rect(), Point(1, 1), true);
    EXPECT_EQ(raw(*again), expect);
}

TEST(CopyPixelsFastPath, MergingABitmapIntoItselfReadsTheOldPixels) {
    std::mt19937 rng(5);
    auto b = picture(Kind::Noise, 16, 8, rng);
    std::vector<uint32_t> expect = raw(*b);
    const std::vector<uint32_t> before = expect;
    plainMerge(expect, 16, 8, before, 16, 8, 0, 0, 16, 8, 3, 1);
    b->copyPixels(*b, b->rect(), Point(3, 1), true);
    EXPECT_EQ(raw(*b), expect);
}

// Copies share pixels until one is drawn into; nothing of that shows.
TEST(BitmapSharing, ACopyAndItsOriginalStayIndependent) {
    std::mt19937 rng(9);
    auto a = picture(Kind::Noise, 9, 5, rng);
    const std::vector<uint32_t> original = raw(*a);

    auto c = a->clone();
    EXPECT_TRUE(c->sharesPixels());
    c->setPixel32(1, 1, 0xFF123456);
    EXPECT_EQ(raw(*a), original);
    EXPECT_EQ(c->getPixel32(1, 1), 0xFF123456u);
    EXPECT_FALSE(a->sharesPixels());

    // A whole plain copy into a bitmap of the same size shares too.
    auto b = BitmapData::create(9, 5, true, 0);
    b->copyPixels(*a, a->rect(), Point(0, 0), false);
    EXPECT_TRUE(b->sharesPixels());
    EXPECT_EQ(raw(*b), original);
    a->fillRect(Rectangle(0, 0, 3, 3), 0xFF00FF00);  // the original changes
    EXPECT_EQ(raw(*b), original);
    b->colorTransform(b->rect(), platform::ColorTransform(1, 1, 1, 0.5));
    EXPECT_NE(raw(*b), original);
    EXPECT_EQ(a->getPixel32(0, 0), 0xFF00FF00u);

    // Disposing of one leaves the other whole.
    auto d = a->clone();
    const std::vector<uint32_t> now = raw(*a);
    d->dispose();
    EXPECT_EQ(raw(*a), now);
}

TEST(BitmapSharing, DrawingThroughCairoTakesAPrivateCopy) {
    auto a = BitmapData::create(6, 6, true, 0xFF0000FF);
    auto b = a->clone();
    platform::Matrix m;
    b->draw(*BitmapData::create(2, 2, true, 0xFFFF0000), &m);
    EXPECT_EQ(a->getPixel32(0, 0), 0xFF0000FFu);
    EXPECT_EQ(b->getPixel32(0, 0), 0xFFFF0000u);
    const uint64_t before = b->version();
    b->setPixel32(5, 5, 0);
    EXPECT_NE(b->version(), before);
}
