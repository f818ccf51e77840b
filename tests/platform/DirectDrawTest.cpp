#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "platform/BitmapData.h"
#include "platform/Display.h"

using platform::Bitmap;
using platform::BitmapData;
using platform::BitmapDataPtr;
using platform::Matrix;
using platform::Sprite;
using platform::Stage;

// Scaled and turned pictures are drawn without Cairo's per-draw objects;
// every result must equal a fresh Cairo context's, pixel for pixel, however
// the target and source pixels were replaced, shared or disposed in between.

namespace {

BitmapDataPtr noise(int w, int h, bool transparent, std::mt19937& rng) {
    auto b = BitmapData::create(w, h, transparent, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t v = rng();
            if (transparent && (v & 3) == 0) v &= 0x00FFFFFF;  // some fully clear
            if (transparent && (v & 12) == 4) v |= 0xFF000000u;  // some solid
            b->setPixel32(x, y, v);
        }
    return b;
}

// What a fresh context draws: `target`'s pixels copied, `source` painted over.
std::vector<uint32_t> freshDraw(const BitmapData& target, const BitmapData& source, const Matrix& m,
                                bool smoothing) {
    cairo_surface_t* from = target.surface();
    cairo_surface_flush(from);
    const int w = target.width(), h = target.height();
    cairo_surface_t* s = cairo_image_surface_create(cairo_image_surface_get_format(from), w, h);
    for (int y = 0; y < h; ++y)
        std::memcpy(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s),
                    cairo_image_surface_get_data(from) + y * cairo_image_surface_get_stride(from),
                    size_t(w) * 4);
    cairo_surface_mark_dirty(s);
    cairo_t* cr = cairo_create(s);
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_transform(cr, &cm);
    cairo_set_source_surface(cr, source.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), smoothing ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    std::vector<uint32_t> out(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        std::memcpy(&out[size_t(y) * w], cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s),
                    size_t(w) * 4);
    cairo_surface_destroy(s);
    return out;
}

std::vector<uint32_t> pixelsOf(const BitmapData& b) {
    cairo_surface_t* s = b.surface();
    cairo_surface_flush(s);
    std::vector<uint32_t> out(size_t(b.width()) * b.height());
    for (int y = 0; y < b.height(); ++y)
        std::memcpy(&out[size_t(y) * b.width()],
                    cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s),
                    size_t(b.width()) * 4);
    return out;
}

// Scales, turns, flips and skews with fractional moves, some of them off the target.
std::vector<Matrix> matrices(std::mt19937& rng) {
    std::uniform_real_distribution<double> scale(0.15, 4.5), angle(-3.2, 3.2), move(-30, 70);
    std::vector<Matrix> out = {Matrix(2, 0, 0, 2, 3, 4),  Matrix(0.5, 0, 0, 0.5, 1.25, 2.75),
                               Matrix(7.4, 0, 0, 1.3, -3.5, 5), Matrix(-3, 0, 0, 2, 40.5, 1),
                               Matrix(0, 2, -2, 0, 30, 3),  Matrix(1, 0, 0, 1.0001, 2, 2),
                               Matrix(3, 0, 0, 3, 500, 500), Matrix(1.001, 0, 0, 1, 0, 0),
                               Matrix(1.001, 0, 0, 1, 7.5, 3.25), Matrix(-1, 0, 0, 1, 20.5, 3),
                               Matrix(1, 0, 0, -1, 3, 40.75), Matrix(0, 1, -1, 0, 30.25, 2.5),
                               Matrix(0.999, 0.002, 0, 1, 1, 1), Matrix(40, 0, 0, 1, -10, 2),
                               Matrix(1, 0, 0, 0.02, 4, 5), Matrix(0.01, 0, 0, 0.01, 5, 5)};
    for (int i = 0; i < 200; ++i) {
        // Scaled and flipped along the axes, as the screen and most images are.
        const double sx = scale(rng) * (i % 3 == 0 ? -1 : 1), sy = scale(rng) * (i % 4 == 0 ? -1 : 1);
        out.push_back(Matrix(sx, 0, 0, sy, move(rng), move(rng)));
    }
    for (int i = 0; i < 200; ++i) {
        const double sx = scale(rng) * (i % 5 == 0 ? -1 : 1), sy = scale(rng), t = angle(rng);
        Matrix m(sx * std::cos(t), sx * std::sin(t), -sy * std::sin(t), sy * std::cos(t), move(rng),
                 move(rng));
        if (i % 7 == 3) m.c += 0.3;  // skewed
        out.push_back(m);
    }
    return out;
}

void drawAndCompare(BitmapData& target, const BitmapData& source, const Matrix& m, bool smoothing,
                    const char* when) {
    const std::vector<uint32_t> want = freshDraw(target, source, m, smoothing);
    target.draw(source, &m, nullptr, platform::BlendMode::Normal, nullptr, smoothing);
    ASSERT_EQ(pixelsOf(target), want) << when << " src " << source.width() << "x" << source.height() << source.transparent() << " tgt" << target.transparent() << ": matrix " << m.a << " " << m.b << " " << m.c
                                      << " " << m.d << " " << m.tx << " " << m.ty
                                      << (smoothing ? " smoothed" : "");
}

}  // namespace

TEST(DirectDraw, ScaledAndTurnedDrawsMatchFreshContexts) {
    std::mt19937 rng(7);
    const int sizes[][2] = {{9, 6}, {9, 1}, {1, 6}, {1, 1}, {32, 24}};
    for (bool targetTransparent : {true, false})
        for (bool sourceTransparent : {true, false})
            for (const auto& size : sizes) {
                auto target = noise(53, 41, targetTransparent, rng);
                auto source = noise(size[0], size[1], sourceTransparent, rng);
                for (const Matrix& m : matrices(rng))
                    for (bool smoothing : {false, true})
                        drawAndCompare(*target, *source, m, smoothing, "plain");
            }
}

TEST(DirectDraw, TargetAndSourceChangesBetweenDraws) {
    std::mt19937 rng(11);
    auto target = noise(40, 30, true, rng);
    auto source = noise(7, 5, true, rng);
    const std::vector<Matrix> ms = matrices(rng);
    size_t next = 0;
    auto drawSome = [&](BitmapData& t, const BitmapData& s, const char* when) {
        for (int i = 0; i < 6; ++i, ++next) drawAndCompare(t, s, ms[next % ms.size()], next % 2 == 1, when);
    };
    drawSome(*target, *source, "first");

    // A draw into the source changes what later draws show.
    source->fillRect(platform::Rectangle(1, 1, 3, 2), 0x80FF2000);
    source->draw(*noise(3, 3, true, rng), nullptr);
    drawSome(*target, *source, "source drawn into");

    // Copy-on-write: a clone drawn into takes its own pixels; the original
    // keeps its own and both go on drawing right.
    auto copy = target->clone();
    const std::vector<uint32_t> before = pixelsOf(*target);
    drawSome(*copy, *source, "clone of the target");
    EXPECT_EQ(pixelsOf(*target), before);
    drawSome(*target, *source, "original after its clone");

    // A cloned source sharing pixels, then changed on its own.
    auto sourceCopy = source->clone();
    drawSome(*target, *sourceCopy, "shared source");
    sourceCopy->setPixel32(2, 2, 0xFF00FF00);
    drawSome(*target, *sourceCopy, "source after copy-on-write");
    drawSome(*target, *source, "original source");

    // Replaced by a bitmap of another size, or disposed and replaced.
    target = noise(70, 20, false, rng);
    drawSome(*target, *source, "new target size");
    source->dispose();
    const std::vector<uint32_t> kept = pixelsOf(*target);
    target->draw(*source, &ms[0]);
    EXPECT_EQ(pixelsOf(*target), kept) << "a disposed source draws nothing";
    source = noise(12, 3, true, rng);
    drawSome(*target, *source, "new source");
    target->dispose();
    target->draw(*sourceCopy, &ms[1]);
    EXPECT_TRUE(target->disposed());
    target = noise(25, 25, true, rng);
    drawSome(*target, *sourceCopy, "after dispose");

    // Matrices that draw nothing leave later draws unharmed.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<uint32_t> still = pixelsOf(*target);
    for (const Matrix& bad : {Matrix(0, 0, 0, 0, 1, 1), Matrix(2, 4, 1, 2, 0, 0), Matrix(nan, 0, 0, 1, 0, 0),
                              Matrix(1, 0, 0, 1, std::numeric_limits<double>::infinity(), 0)})
        target->draw(*source, &bad);
    EXPECT_EQ(pixelsOf(*target), still);
    drawSome(*target, *source, "after singular matrices");
}

TEST(DirectDraw, ComposedScaledBitmapMatchesFreshContext) {
    std::mt19937 rng(3);
    for (bool smoothing : {false, true}) {
        Stage stage;
        stage.color = 0x203040;
        auto screen = std::make_shared<Sprite>();
        screen->setMatrix(Matrix(2.5, 0, 0, 1.75, 3, 2));
        stage.addChild(screen);
        auto picture = noise(11, 9, false, rng);
        screen->addChild(std::make_shared<Bitmap>(picture, platform::PixelSnapping::Auto, smoothing));

        BitmapData window(40, 30, false, 0);
        stage.compose(window);
        BitmapData empty(40, 30, false, 0xFF203040u);
        EXPECT_EQ(pixelsOf(window), freshDraw(empty, *picture, Matrix(2.5, 0, 0, 1.75, 3, 2), smoothing));

        picture->setPixel32(0, 0, 0xFFFFFFFF);  // a changed picture shows in the next compose
        stage.compose(window);
        EXPECT_EQ(pixelsOf(window), freshDraw(empty, *picture, Matrix(2.5, 0, 0, 1.75, 3, 2), smoothing));
    }
}

// What a turned nearest-sampled draw means, worked out in doubles: each target
// pixel takes the source pixel under its centre, or stays as it was when its
// centre falls outside the picture. Centres that fall within a thousandth of
// a pixel of a source pixel's edge are left out: there the fixed-point
// transform may pick either neighbour.
TEST(DirectDraw, TurnedDrawsTakeTheSourcePixelUnderEachCentre) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> scale(0.4, 3), angle(-3.2, 3.2), move(-20, 80);
    constexpr double kEdge = 1e-3;
    int checked = 0, insideChecked = 0;
    for (int i = 0; i < 300; ++i) {
        auto target = noise(64, 48, false, rng);
        auto source = noise(3 + i % 29, 2 + i % 17, false, rng);  // opaque: a drawn pixel is the source's
        const double sx = i % 2 ? 1.0 : scale(rng), sy = i % 3 ? sx : scale(rng), t = angle(rng);
        const Matrix m(sx * std::cos(t), sx * std::sin(t), -sy * std::sin(t), sy * std::cos(t), move(rng),
                       move(rng));
        const std::vector<uint32_t> before = pixelsOf(*target), src = pixelsOf(*source);
        target->draw(*source, &m);
        const std::vector<uint32_t> after = pixelsOf(*target);
        const double det = m.a * m.d - m.b * m.c;
        for (int y = 0; y < target->height(); ++y)
            for (int x = 0; x < target->width(); ++x) {
                const double dx = x + 0.5 - m.tx, dy = y + 0.5 - m.ty;
                const double u = (m.d * dx - m.c * dy) / det, v = (-m.b * dx + m.a * dy) / det;
                const double fu = u - std::floor(u), fv = v - std::floor(v);
                if (fu < kEdge || fu > 1 - kEdge || fv < kEdge || fv > 1 - kEdge) continue;
                const size_t k = size_t(y) * target->width() + x;
                const bool inside = u >= 0 && v >= 0 && u < source->width() && v < source->height();
                const uint32_t want =
                    inside ? src[size_t(std::floor(v)) * source->width() + size_t(std::floor(u))] : before[k];
                ASSERT_EQ(after[k], want) << "pixel " << x << "," << y << " of draw " << i << ": matrix " << m.a
                                          << " " << m.b << " " << m.c << " " << m.d << " " << m.tx << " " << m.ty;
                ++checked;
                insideChecked += inside;
            }
    }
    EXPECT_GT(insideChecked, checked / 50);  // the draws do land on the target
}
