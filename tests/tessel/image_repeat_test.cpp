// A turned or scaled image that is drawn the same way frame after frame keeps
// the result and merges it again; images of one picture share its pixels.
// Neither may change a single pixel of what is drawn or what callers read.

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "image_fixtures.h"
#include "tessel/TSL.h"
#include "tessel/graphics/Image.h"

using imagetest::ImageTest;
using imagetest::pixels;
using platform::BitmapData;
using platform::BitmapDataPtr;
using platform::Point;
using tessel::graphics::Image;

namespace {

// A picture with clear corners, soft edges and a solid middle.
BitmapDataPtr sprite(int w, int h, uint32_t seed) {
    std::mt19937 rng(seed);
    auto b = BitmapData::create(w, h, true, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t a = (x + y < 3) ? 0 : (x == 0 || y == 0) ? 0x90 : 0xFF;
            b->setPixel32(x, y, (a << 24) | (rng() & 0xFFFFFF));
        }
    }
    return b;
}

BitmapDataPtr scene(uint32_t seed) {
    std::mt19937 rng(seed);
    auto b = BitmapData::create(64, 48, false, 0);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) b->setPixel32(x, y, rng());
    return b;
}

struct Pose {
    double angle, scaleX, scaleY, x, y;
    bool smooth;
};

std::shared_ptr<Image> posed(const BitmapDataPtr& pic, const Pose& p) {
    auto img = std::make_shared<Image>(pic);
    img->angle = p.angle;
    img->scaleX = p.scaleX;
    img->scaleY = p.scaleY;
    img->smooth = p.smooth;
    img->centerOrigin();
    return img;
}

}  // namespace

TEST_F(ImageTest, ARepeatedMatrixDrawGivesTheSamePixelsAsADirectOne) {
    auto pic = sprite(13, 9, 1);
    const Pose poses[] = {
        {30, 1, 1, 20.25, 10.5, false}, {-73.5, 1, 1, 3.7, 30.1, false},
        {0, 0.15, 0.15, 5, 5, false},   {0, 0.15, 0.15, 5.4, 7.6, true},
        {0, 2.5, 1.5, 10.3, 4.9, true}, {200, 1.7, 0.6, 40.5, 20.5, true},
        {90, 1, 1, 58, 40, false},      {12, 3, 3, -10.2, -6.3, false},  // hangs over the edges
        {45, 1, 1, 200, 200, false},                                     // off the target
    };
    for (const Pose& p : poses) {
        // The first draw of a pose is always made directly.
        auto reference = scene(7);
        posed(pic, p)->render(reference, Point(p.x, p.y), Point(0, 0));
        auto img = posed(pic, p);
        for (int frame = 0; frame < 4; ++frame) {
            auto target = scene(7);
            img->render(target, Point(p.x, p.y), Point(0, 0));
            ASSERT_EQ(pixels(*target), pixels(*reference))
                << "angle " << p.angle << " scale " << p.scaleX << "x" << p.scaleY << " at " << p.x
                << "," << p.y << (p.smooth ? " smooth" : "") << ", frame " << frame;
        }
    }
}

TEST_F(ImageTest, AKeptMatrixDrawFollowsChangesOfTheImage) {
    auto pic = sprite(10, 10, 2);
    auto img = posed(pic, {33, 1, 1, 20, 20, false});
    for (int frame = 0; frame < 3; ++frame) img->render(scene(3), Point(20, 20), Point(0, 0));

    img->setColor(0x00FF00);  // new buffer pixels
    auto reference = scene(3);
    auto fresh = posed(pic, {33, 1, 1, 20, 20, false});
    fresh->setColor(0x00FF00);
    fresh->render(reference, Point(20, 20), Point(0, 0));
    auto target = scene(3);
    img->render(target, Point(20, 20), Point(0, 0));
    EXPECT_EQ(pixels(*target), pixels(*reference));

    // Moved by the camera: drawn at the new place, nothing left of the old.
    auto moved = scene(3);
    img->render(moved, Point(20, 20), Point(4.5, -3));
    auto movedRef = scene(3);
    fresh->render(movedRef, Point(20, 20), Point(4.5, -3));
    EXPECT_EQ(pixels(*moved), pixels(*movedRef));
}

TEST_F(ImageTest, ImagesOfOnePictureShareItsPixelsUntilOneDiffers) {
    auto pic = sprite(8, 6, 4);
    const std::vector<uint32_t> original = pixels(*pic);
    Image a(pic, nullptr, uniqueName("shared"));
    Image b(pic, nullptr, uniqueName("shared"));
    EXPECT_TRUE(a._buffer->sharesPixels());
    EXPECT_NE(a._buffer, b._buffer);  // each image still has a buffer object of its own

    a.setAlpha(0.5);
    EXPECT_EQ(pixels(*b._buffer), original);
    EXPECT_EQ(pixels(*pic), original);
    EXPECT_NE(pixels(*a._buffer), original);

    // Drawing into one image's buffer reaches neither the picture nor the other image.
    b._buffer->setPixel32(0, 0, 0xFFABCDEF);
    EXPECT_EQ(pixels(*pic), original);
    EXPECT_EQ(b._buffer->getPixel32(0, 0), 0xFFABCDEFu);

    // Back to no tint: the buffer holds the picture again.
    a.setAlpha(1);
    EXPECT_EQ(pixels(*a._buffer), original);

    // A change to the shared picture itself is seen at the next rebuild, as before.
    pic->setPixel32(1, 1, 0xFF010203);
    b.updateBuffer();
    EXPECT_EQ(b._buffer->getPixel32(1, 1), 0xFF010203u);
    EXPECT_EQ(a._buffer->getPixel32(1, 1), original[1 * 8 + 1]);
}

// Quarter turns and flips are merged from a turned copy of the picture, not
// drawn through a matrix: every such pose, in and over each edge of the
// target, plain and smoothed, must give what the matrix draw gives.
TEST_F(ImageTest, QuarterTurnsAndFlipsGiveWhatTheMatrixDrawGives) {
    auto pic = sprite(13, 9, 5);  // odd sides: the origin is not the centre
    struct Place {
        double x, y;
    };
    const Place places[] = {{20, 15}, {-7, 20}, {58, 20}, {25, -5}, {25, 44}, {-9, -6}, {60, 45}, {300, 20}};
    const double angles[] = {0, 90, 180, 270, -90, 450};
    for (double angle : angles) {
        for (double sx : {1.0, -1.0}) {
            for (double sy : {1.0, -1.0}) {
                for (bool smooth : {false, true}) {
                    for (double alpha : {1.0, 0.5}) {
                        for (const Place& at : places) {
                            auto img = posed(pic, {angle, sx, sy, at.x, at.y, smooth});
                            img->setAlpha(alpha);
                            // The same matrix as the image's, drawn through Cairo.
                            const int q = ((static_cast<int>(angle) / 90) % 4 + 4) % 4;
                            const double cs[4] = {1, 0, -1, 0}, sn[4] = {0, -1, 0, 1};
                            const double ox = img->originX, oy = img->originY;
                            const double a0 = sx, d0 = sy, tx0 = -ox * sx, ty0 = -oy * sy;
                            platform::Matrix m(a0 * cs[q], a0 * sn[q], -d0 * sn[q], d0 * cs[q],
                                               tx0 * cs[q] - ty0 * sn[q] + ox + at.x,
                                               tx0 * sn[q] + ty0 * cs[q] + oy + at.y);
                            auto reference = scene(11);
                            reference->draw(*img->_buffer, &m, nullptr, platform::BlendMode::Normal, nullptr,
                                            smooth);
                            for (int frame = 0; frame < 2; ++frame) {
                                auto target = scene(11);
                                img->render(target, Point(at.x, at.y), Point(0, 0));
                                ASSERT_EQ(pixels(*target), pixels(*reference))
                                    << "angle " << angle << " flips " << sx << "," << sy << " at " << at.x
                                    << "," << at.y << (smooth ? " smooth" : "") << " alpha " << alpha
                                    << ", frame " << frame;
                            }
                        }
                    }
                }
            }
        }
    }
}

TEST_F(ImageTest, ImagesTurnedAlikeShareOneTurnedPictureUntilOneChanges) {
    auto pic = sprite(7, 5, 6);
    auto a = posed(pic, {90, 1, 1, 10, 10, false});
    auto b = posed(pic, {90, 1, 1, 30, 20, false});
    auto target = scene(2);
    a->render(target, Point(10, 10), Point(0, 0));
    b->render(target, Point(30, 20), Point(0, 0));
    // b's draw matches a fresh image's even after a changes its tint.
    a->setColor(0xFF0000);
    a->render(scene(2), Point(10, 10), Point(0, 0));
    auto seen = scene(2);
    b->render(seen, Point(30, 20), Point(0, 0));
    auto expected = scene(2);
    posed(pic, {90, 1, 1, 30, 20, false})->render(expected, Point(30, 20), Point(0, 0));
    EXPECT_EQ(pixels(*seen), pixels(*expected));
    // And a's draw shows its tint.
    auto tinted = scene(2);
    a->render(tinted, Point(10, 10), Point(0, 0));
    auto fresh = posed(pic, {90, 1, 1, 10, 10, false});
    fresh->setColor(0xFF0000);
    auto tintedRef = scene(2);
    fresh->render(tintedRef, Point(10, 10), Point(0, 0));
    EXPECT_EQ(pixels(*tinted), pixels(*tintedRef));
    auto untinted = scene(2);
    posed(pic, {90, 1, 1, 10, 10, false})->render(untinted, Point(10, 10), Point(0, 0));
    EXPECT_NE(pixels(*tinted), pixels(*untinted));
}

TEST_F(ImageTest, ImagesTintedAlikeShareTheTintedPixelsUntilOneDiffers) {
    auto pic = sprite(9, 7, 8);
    auto byHand = [&](double alpha) {
        auto copy = BitmapData::create(9, 7, true, 0);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x) copy->setPixel32(x, y, pic->getPixel32(x, y));
        copy->colorTransform(copy->rect(), platform::ColorTransform(1, 1, 1, alpha));
        return pixels(*copy);
    };
    Image a(pic, nullptr, uniqueName("tinted"));
    Image b(pic, nullptr, uniqueName("tinted"));
    a.setAlpha(0.1);
    b.setAlpha(0.1);
    EXPECT_EQ(a._buffer->version(), b._buffer->version());  // one set of tinted pixels
    EXPECT_EQ(pixels(*a._buffer), byHand(0.1));

    // Fading back and forth gives the same pixels each time.
    a.setAlpha(1);
    EXPECT_EQ(pixels(*a._buffer), pixels(*pic));
    a.setAlpha(0.1);
    EXPECT_EQ(pixels(*a._buffer), byHand(0.1));

    // Drawing into one image's buffer reaches neither the other nor a later image.
    b._buffer->setPixel32(2, 2, 0xFF123456);
    EXPECT_EQ(pixels(*a._buffer), byHand(0.1));
    Image c(pic, nullptr, uniqueName("tinted"));
    c.setAlpha(0.1);
    EXPECT_EQ(pixels(*c._buffer), byHand(0.1));

    // A change to the picture itself is tinted anew at the next rebuild.
    pic->setPixel32(4, 3, 0xFF00FF00);
    a.updateBuffer();
    EXPECT_EQ(pixels(*a._buffer), byHand(0.1));
    EXPECT_NE(pixels(*a._buffer), pixels(*c._buffer));
}

TEST_F(ImageTest, AKeptLayerIsRemadeForTheNextRepeatedDraw) {
    auto pic = sprite(11, 7, 9);
    auto img = posed(pic, {30, 1, 1, 20.25, 10.5, false});
    // Held at one place, then moved by whole pixels (a layer of the same size) and held again.
    for (const Point at : {Point(20.25, 10.5), Point(20.25, 10.5), Point(20.25, 10.5), Point(23.25, 14.5),
                           Point(23.25, 14.5), Point(23.25, 14.5)}) {
        auto target = scene(4);
        img->render(target, at, Point(0, 0));
        auto reference = scene(4);
        posed(pic, {30, 1, 1, at.x, at.y, false})->render(reference, at, Point(0, 0));
        ASSERT_EQ(pixels(*target), pixels(*reference)) << "at " << at.x << "," << at.y;
    }
}

// One layer bitmap serves every later held place: cut by each edge of the
// target, moved by fractions of a pixel (a box a pixel wider or narrower),
// and back; what the larger bitmap held before must never show.
TEST_F(ImageTest, AKeptLayerServesBoxesCutByTheEdgesAndMovedByFractions) {
    auto pic = sprite(13, 5, 21);
    auto img = posed(pic, {-37, 1, 1, 30, 20, false});
    const Point places[] = {Point(30, 20),    Point(-2.5, 20.25), Point(61.75, 3.5), Point(30.6, 44.9),
                            Point(30.4, 20.1), Point(5.5, -1.75),  Point(30, 20)};
    for (const Point at : places)
        for (int frame = 0; frame < 3; ++frame) {
            auto target = scene(5);
            img->render(target, at, Point(0, 0));
            auto reference = scene(5);
            posed(pic, {-37, 1, 1, at.x, at.y, false})->render(reference, at, Point(0, 0));
            ASSERT_EQ(pixels(*target), pixels(*reference)) << "at " << at.x << "," << at.y << ", frame " << frame;
        }
}

// An image wholly outside the target is skipped before the copy: at every
// place around each edge, in and out by fractions of a pixel, the target
// must come out as the plain merge leaves it.
TEST_F(ImageTest, AnImageOffTheTargetIsSkippedExactlyWhereTheCopyWouldDrawNothing) {
    auto pic = sprite(9, 6, 10);
    Image img(pic);
    const double xs[] = {-10, -9.5, -9.49, -8.5, -8.51, -1, 0, 30, 63, 63.49, 63.5, 63.51, 64, 70};
    const double ys[] = {-7, -6.5, -6.49, -5.5, -5.51, 0, 20, 47, 47.49, 47.5, 47.51, 48, 55};
    for (double x : xs) {
        for (double y : ys) {
            auto target = scene(12);
            img.render(target, Point(x, y), Point(0, 0));
            auto reference = scene(12);
            reference->copyPixels(*img._buffer, img._buffer->rect(), Point(x, y), true);
            ASSERT_EQ(pixels(*target), pixels(*reference)) << "at " << x << "," << y;
        }
    }
}
