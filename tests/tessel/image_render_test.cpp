// Image drawing: where the plain copy and the matrix draw put the picture,
// quarter turns and mirrors pixel for pixel, scaling about the origin,
// smoothing, blending, and draws that cannot place the picture at all.

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <set>
#include <string>

#include "image_fixtures.h"
#include "tessel/TSL.h"
#include "tessel/graphics/Image.h"

using imagetest::blankTarget;
using imagetest::ImageTest;
using imagetest::mirroredByHand;
using imagetest::patterned;
using imagetest::pixelColor;
using imagetest::pixels;
using platform::BitmapData;
using platform::Point;
using tessel::TSL;
using tessel::graphics::Image;

namespace {

// These two are the values the degenerate and far-off cases below use to give the draw transforms
// and positions that cannot place a picture.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Counts pixels whose alpha byte is not zero. On a blankTarget, which starts all zero, that is the
// number of pixels any draw has touched.
int opaqueCount(const BitmapData& bmp) {
    int n = 0;
    for (uint32_t p : pixels(bmp)) n += (p >> 24) != 0;
    return n;
}

// Checks that `target` holds exactly `src` with its top-left at (left, top)
// and nothing else.
void expectPictureAt(const BitmapData& target, const BitmapData& src, int left, int top) {
    // Walks every target pixel, not just the picture's area, so a pixel spilled outside the
    // expected rectangle fails as surely as a wrong one inside. An ASSERT here leaves only this
    // helper, so the calling loop goes on to its next case.
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
            // Target pixel minus the expected top-left gives the source pixel: with left 5 and top
            // 6, target (7, 7) must hold source (2, 1).
            int sx = x - left, sy = y - top;
            bool inside = sx >= 0 && sy >= 0 && sx < src.width() && sy < src.height();
            uint32_t expected = inside ? src.getPixel32(sx, sy) : 0;
            ASSERT_EQ(target.getPixel32(x, y), expected) << "at " << x << "," << y;
        }
}

// ---- the plain copy ----

TEST_F(ImageTest, PlainCopyPlacesTheBufferAtOffsetPlusPointMinusScrolledCamera) {
    struct Case {
        const char* what;
        double x, y, scrollX, scrollY;
        Point point, camera;
        int left, top;
    };
    // Expected top-left is x + point − camera × scroll, each axis rounded. For "camera", 20 − 7 =
    // 13 and 20 − 9 = 11. For "half scroll", 20 − 8 × 0.5 = 16 and 20 − 10 × 0.5 = 15. With scroll
    // 0 the camera drops out. The point 4.4 rounds to 4 and 4.6 to 5.
    const Case cases[] = {
        {"at the point", 0, 0, 1, 1, {5, 6}, {0, 0}, 5, 6},
        {"offset", 3, -2, 1, 1, {5, 6}, {0, 0}, 8, 4},
        {"camera", 0, 0, 1, 1, {20, 20}, {7, 9}, 13, 11},
        {"half scroll", 0, 0, 0.5, 0.5, {20, 20}, {8, 10}, 16, 15},
        {"fixed on screen", 0, 0, 0, 0, {4, 4}, {300, -200}, 4, 4},
        {"rounded like a pixel", 0, 0, 1, 1, {4.4, 4.6}, {0, 0}, 4, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto src = patterned(4, 3);
        Image img(src);
        img.x = c.x;
        img.y = c.y;
        img.scrollX = c.scrollX;
        img.scrollY = c.scrollY;
        // The origin is a pivot: it does not move an unturned, unscaled picture.
        img.originX = 2;
        img.originY = 1;
        // A fresh target per case, so pixels from an earlier placement cannot make this one pass
        // or fail.
        auto target = blankTarget(30, 30);
        img.render(target, c.point, c.camera);
        expectPictureAt(*target, *src, c.left, c.top);
    }
}

TEST_F(ImageTest, PlainCopyCompositesOverTheTarget) {
    auto src = BitmapData::create(3, 1, true, 0);
    src->setPixel32(0, 0, 0xFF00FF00);  // opaque
    src->setPixel32(1, 0, 0x00000000);  // clear
    src->setPixel32(2, 0, 0x80FF0000);  // half
    Image img(src);
    // The target starts opaque blue, so each of the three source pixels shows a different
    // compositing result.
    auto target = BitmapData::create(3, 1, true, 0xFF0000FF);
    img.render(target, Point(0, 0), Point(0, 0));
    EXPECT_EQ(target->getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(target->getPixel32(1, 0), 0xFF0000FFu);
    // Half-alpha red (0x80) over opaque blue gives red ≈ 128 and blue ≈ 255 × (1 − 128/255) ≈ 127,
    // with the result fully opaque.
    uint32_t half = target->getPixel32(2, 0);
    EXPECT_EQ(half >> 24, 0xFFu);
    EXPECT_NEAR(double((half >> 16) & 0xFF), 128, 1);
    EXPECT_NEAR(double(half & 0xFF), 127, 1);
}

// Only the matrix draw writes the shared scratch matrix.
TEST_F(ImageTest, PathChoiceShowsInTheScratchMatrix) {
    // The scratch matrix is set to this before each draw. A different value afterwards is taken to
    // mean the matrix draw ran.
    const platform::Matrix sentinel(7, 7, 7, 7, 7, 7);
    struct Case {
        const char* what;
        void (*set)(Image&);
        bool matrixPath;
    };
    // The effective scale per axis is scaleX × scale and scaleY × scale. The products 2 × 0.5 and
    // 0.25 × 4 are both 1, so those cases stay on the plain copy. "scaleX 2 with scale 0.5" gives
    // 1 across but 0.5 down, so it does not. An angle of 360 and an explicitly set Normal blend
    // both still take the matrix path.
    const Case cases[] = {
        {"plain", [](Image&) {}, false},
        {"scales 2 with scale 0.5", [](Image& i) { i.scaleX = i.scaleY = 2; i.scale = 0.5; }, false},
        {"scales 0.25 with scale 4", [](Image& i) { i.scaleX = i.scaleY = 0.25; i.scale = 4; },
         false},
        {"scaleX 2 with scale 0.5", [](Image& i) { i.scaleX = 2; i.scale = 0.5; }, true},
        {"smooth alone", [](Image& i) { i.smooth = true; }, false},
        {"angle 360", [](Image& i) { i.angle = 360; }, true},
        {"normal blend", [](Image& i) { i.blend = platform::BlendMode::Normal; }, true},
        {"scaleX 2", [](Image& i) { i.scaleX = 2; }, true},
        {"scale -1", [](Image& i) { i.scale = -1; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Image img(patterned(3, 3));
        c.set(img);
        *TSL::matrix = sentinel;
        img.render(blankTarget(), Point(4, 4), Point());
        EXPECT_EQ(*TSL::matrix != sentinel, c.matrixPath);
    }
}

// ---- the matrix draw ----

TEST_F(ImageTest, BothPathsPutAnUnturnedPictureOnTheSamePixels) {
    auto src = patterned(5, 4);
    src->setPixel32(1, 1, 0x80FF8000);  // one translucent pixel
    src->setPixel32(2, 2, 0);           // and one hole
    // Fractions at and near .5, including negative ones, check that both paths round the point the
    // same way.
    const Point points[] = {{6, 7}, {6.3, 7.7}, {6.5, 7.5}, {-2.5, -1.49}, {0.49, 0.51}};
    const std::pair<int, int> origins[] = {{0, 0}, {2, 1}, {-3, 9}};
    for (Point p : points)
        for (auto [ox, oy] : origins) {
            SCOPED_TRACE(testing::Message() << p.x << "," << p.y << " origin " << ox << "," << oy);
            // The opaque fill makes the translucent pixel and the hole composite visibly, so a
            // path that copied instead of blending would differ.
            auto plainTarget = BitmapData::create(20, 20, true, 0xFF336699);
            Image plain(src);
            plain.originX = ox;
            plain.originY = oy;
            // A fractional camera adds a second sub-pixel offset on top of the point's.
            plain.render(plainTarget, p, Point(1.25, -0.75));
            ASSERT_GT(opaqueCount(*plainTarget), 0);

            // Smoothing has nothing to blend between when whole pixels land on whole pixels.
            for (double angle : {360.0, -360.0, 720.0})
                for (bool smooth : {false, true}) {
                    auto turned = BitmapData::create(20, 20, true, 0xFF336699);
                    Image img(src);
                    img.originX = ox;
                    img.originY = oy;
                    img.angle = angle;
                    img.smooth = smooth;
                    img.render(turned, p, Point(1.25, -0.75));
                    EXPECT_EQ(pixels(*turned), pixels(*plainTarget))
                        << "angle " << angle << (smooth ? " smooth" : "");
                }
            // An explicit Normal blend forces the matrix path (see the path-choice test) but must
            // still match the plain copy exactly.
            auto blended = BitmapData::create(20, 20, true, 0xFF336699);
            Image img(src);
            img.originX = ox;
            img.originY = oy;
            img.blend = platform::BlendMode::Normal;
            img.render(blended, p, Point(1.25, -0.75));
            EXPECT_EQ(pixels(*blended), pixels(*plainTarget)) << "normal blend";
        }
}

TEST_F(ImageTest, QuarterTurnCounterClockwiseByHand) {
    // A 2 × 1 picture [A B] turned 90° about its top-left: B ends up above A.
    auto src = BitmapData::create(2, 1, true, 0);
    src->setPixel32(0, 0, 0xFFAA0000);
    src->setPixel32(1, 0, 0xFF00BB00);
    Image img(src);
    img.angle = 90;
    auto target = blankTarget(10, 10);
    img.render(target, Point(5, 5), Point());
    // Traced with the formula below: pixel A's centre is (0.5, 0.5) from the origin. Turned 90°,
    // it lands at (5 + 0.5, 5 − 0.5), i.e. (5, 4). B's centre (1.5, 0.5) lands at (5.5, 3.5), i.e.
    // (5, 3).
    EXPECT_EQ(target->getPixel32(5, 4), 0xFFAA0000u);
    EXPECT_EQ(target->getPixel32(5, 3), 0xFF00BB00u);
    EXPECT_EQ(opaqueCount(*target), 2);
}

TEST_F(ImageTest, QuarterTurnsMoveWholePixelsOnly) {
    auto src = patterned(5, 3);
    // Negative and wrapped angles: 450 is a quarter turn and 1350 is three quarters, so all must
    // land like 90 and 270.
    const double angles[] = {90, 180, 270, -90, -180, 450, 1080 + 270};
    const std::pair<int, int> origins[] = {{0, 0}, {2, 1}, {1, 3}, {4, 0}};
    const Point points[] = {{15, 15}, {15.3, 14.6}};
    for (double angle : angles)
        for (auto [ox, oy] : origins)
            for (Point p : points)
                for (bool smooth : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "angle " << angle << " origin " << ox << ","
                                                    << oy << " at " << p.x << "," << p.y
                                                    << (smooth ? " smooth" : ""));
                    Image img(src);
                    img.angle = angle;
                    img.originX = ox;
                    img.originY = oy;
                    img.smooth = smooth;
                    auto target = blankTarget(30, 30);
                    img.render(target, p, Point());

                    // Where each pixel centre goes when turned about the origin
                    // (counter-clockwise on a y-down screen).
                    const double rad = angle * std::numbers::pi / 180;
                    // Rounding removes float noise such as cos 90° ≈ 6e-17, which could otherwise
                    // push an expected position across a pixel boundary.
                    const double cs = std::round(std::cos(rad)), sn = std::round(std::sin(rad));
                    // The point is rounded half up, the same rounding the plain copy uses.
                    const double px = std::floor(p.x + 0.5), py = std::floor(p.y + 0.5);
                    // Fifteen drawn pixels, each checked below at a distinct place, means no
                    // source pixel was lost or doubled.
                    ASSERT_EQ(opaqueCount(*target), 15);
                    for (int j = 0; j < 3; ++j)
                        for (int i = 0; i < 5; ++i) {
                            // Offset of the pixel centre from the pivot, turned and added back. At
                            // 180° with origin (2, 1) and point (15, 15), pixel (0, 0) has u =
                            // −1.5, v = −0.5, so it lands at (floor 18.5, floor 16.5) = (18, 16).
                            double u = i + 0.5 - ox, v = j + 0.5 - oy;
                            int dx = int(std::floor(px + ox + u * cs + v * sn));
                            int dy = int(std::floor(py + oy - u * sn + v * cs));
                            EXPECT_EQ(target->getPixel32(dx, dy), pixelColor(i, j))
                                << "pixel " << i << "," << j;
                        }
                }
}

TEST_F(ImageTest, NegativeScaleMirrorsAboutTheOrigin) {
    auto src = patterned(4, 3);
    // With the origin in the middle of an even width the mirror stays in place.
    Image img(src);
    img.scaleX = -1;
    // With scale −1 about x = 2, column i's centre goes to 6 + 2 − (i − 1.5) = 9.5 − i. So column
    // 0 lands at 9 and column 3 at 6: the mirror occupies the same columns 6–9.
    img.originX = 2;
    auto target = blankTarget(20, 20);
    img.render(target, Point(6, 5), Point());
    expectPictureAt(*target, *mirroredByHand(*src), 6, 5);

    // About the left edge it lands to the left of the point.
    Image left(src);
    left.scaleX = -1;
    auto target2 = blankTarget(20, 20);
    left.render(target2, Point(6, 5), Point());
    // About origin 0, column i's centre goes to 6 − (i + 0.5), so column 0 lands at 5 and column 3
    // at 2.
    expectPictureAt(*target2, *mirroredByHand(*src), 2, 5);
}

TEST_F(ImageTest, FlippedImageDrawnMirroredIsTheOriginal) {
    auto src = patterned(4, 3);
    // A unique name, since only a named image can flip, and the mirrored copy is shared across
    // tests by name.
    Image img(src, nullptr, uniqueName("mirror"));
    img.setFlipped(true);
    // The flipped source mirrored again about the middle of its even width gives back the original
    // in place.
    img.scaleX = -1;
    img.originX = 2;
    auto target = blankTarget(20, 20);
    img.render(target, Point(3, 3), Point());
    expectPictureAt(*target, *src, 3, 3);
}

TEST_F(ImageTest, ScalingKeepsTheOriginPixelInPlace) {
    auto src = patterned(3, 2);
    Image img(src);
    img.scale = 2;
    img.originX = 1;
    img.originY = 1;
    auto target = blankTarget(20, 20);
    img.render(target, Point(10, 10), Point());
    // Nearest filtering: each pixel a 2 × 2 block; pixel (1, 1) starts at point + origin.
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 4; ++k) {
                // The origin sits at point + origin = (11, 11), where pixel (1, 1)'s block starts.
                // Pixel (0, 0)'s block therefore starts two pixels back, at (9, 9).
                int dx = 11 + 2 * (i - 1) + k % 2, dy = 11 + 2 * (j - 1) + k / 2;
                EXPECT_EQ(target->getPixel32(dx, dy), pixelColor(i, j)) << i << "," << j;
            }
    // Six source pixels, each drawn as a 2 × 2 block, give 24 pixels.
    EXPECT_EQ(opaqueCount(*target), 24);
}

TEST_F(ImageTest, AnyTurnKeepsTheOriginPixelAndSmoothingBlends) {
    auto src = patterned(5, 5);
    const auto own = pixels(*src);
    std::set<uint32_t> colours(own.begin(), own.end());
    // Zero is allowed because the corners of a turned picture leave blank target pixels untouched.
    colours.insert(0);

    for (double angle : {30.0, -20.0, 100.0, 225.0}) {
        SCOPED_TRACE(angle);
        Image nearest(src);
        nearest.angle = angle;
        nearest.originX = nearest.originY = 2;
        auto t1 = blankTarget();
        nearest.render(t1, Point(10, 10), Point());
        // Within 45° of rest the pixel right of and below the pivot samples
        // the pixel it started as.
        if (std::fabs(angle) < 45) {
            EXPECT_EQ(t1->getPixel32(12, 12), pixelColor(2, 2));
        }
        // Without smoothing every pixel drawn is one of the picture's own.
        for (uint32_t p : pixels(*t1)) EXPECT_TRUE(colours.count(p)) << std::hex << p;

        Image smooth(src);
        smooth.angle = angle;
        smooth.originX = smooth.originY = 2;
        smooth.smooth = true;
        auto t2 = blankTarget();
        smooth.render(t2, Point(10, 10), Point());
        int mixed = 0;
        // A pixel outside the picture's own colours can only come from blending neighbours, which
        // is what smoothing should produce at these angles.
        for (uint32_t p : pixels(*t2)) mixed += colours.count(p) == 0;
        EXPECT_GT(mixed, 0);
    }
}

TEST_F(ImageTest, BlendModeIsPassedToTheDraw) {
    auto src = BitmapData::create(1, 1, true, 0xFF102030);
    Image img(src);
    img.blend = platform::BlendMode::Add;
    auto target = BitmapData::create(3, 3, true, 0xFF404040);
    img.render(target, Point(1, 1), Point());
    // Add sums the channels: 0x10 + 0x40, 0x20 + 0x40 and 0x30 + 0x40 give 0x50, 0x60 and 0x70.
    EXPECT_EQ(target->getPixel32(1, 1), 0xFF506070u);
    EXPECT_EQ(target->getPixel32(0, 0), 0xFF404040u);
}

// ---- draws that cannot place the picture ----

TEST_F(ImageTest, DegenerateTransformsDrawNothingAndLaterDrawsStillWork) {
    struct Case {
        const char* what;
        void (*set)(Image&);
    };
    const Case cases[] = {
        {"scale 0", [](Image& i) { i.scale = 0; }},
        {"scaleX 0", [](Image& i) { i.scaleX = 0; }},
        {"scaleY 0 turned", [](Image& i) { i.scaleY = 0; i.angle = 33; }},
        {"scale 0 blended", [](Image& i) { i.scale = 0; i.blend = platform::BlendMode::Add; }},
        {"NaN angle", [](Image& i) { i.angle = kNaN; }},
        {"NaN scale", [](Image& i) { i.scale = kNaN; }},
        {"infinite scaleX", [](Image& i) { i.scaleX = kInf; }},
        {"infinite angle", [](Image& i) { i.angle = kInf; }},
        {"NaN offset, plain", [](Image& i) { i.x = kNaN; }},
        {"NaN offset, turned", [](Image& i) { i.y = kNaN; i.angle = 90; }},
        {"huge offset, turned", [](Image& i) { i.x = 1e300; i.angle = 180; }},
    };
    // The same target is reused after the bad draw, so the counts below accumulate across the
    // three draws.
    auto src = patterned(3, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Image bad(src);
        c.set(bad);
        auto target = blankTarget(20, 20);
        bad.render(target, Point(5, 5), Point());
        EXPECT_EQ(opaqueCount(*target), 0);

        // The next image, through either path, is drawn as usual.
        Image good(src);
        good.angle = 180;
        good.originX = good.originY = 1;
        // Turned 180° about (1, 1) at point (5, 5), pixel (0, 0)'s centre goes to (5 + 1 + 0.5, 5
        // + 1 + 0.5), i.e. (6, 6). The whole picture covers 4–6 on each axis.
        good.render(target, Point(5, 5), Point());
        EXPECT_EQ(opaqueCount(*target), 9);
        EXPECT_EQ(target->getPixel32(6, 6), pixelColor(0, 0));
        Image plain(src);
        plain.render(target, Point(12, 12), Point());
        // The plain copy covers 12–14, clear of the turned one's 4–6, so nine more pixels make 18.
        EXPECT_EQ(opaqueCount(*target), 18);
    }
}

TEST_F(ImageTest, FarOffImagesDrawNothingOnEveryPath) {
    // A moving spike that starts at the far end of a huge range: its picture,
    // turned, lies billions of pixels off the screen, drawn frame after frame
    // (a repeated draw takes a path of its own).
    struct Look {
        const char* what;
        void (*set)(Image&);
    };
    const Look looks[] = {
        {"plain", [](Image&) {}},
        {"quarter turned", [](Image& i) { i.angle = 90; }},
        {"half turned", [](Image& i) { i.angle = 180; i.originX = i.originY = 1; }},
        {"three quarters turned", [](Image& i) { i.angle = 270; }},
        {"turned 33 degrees", [](Image& i) { i.angle = 33; }},
        {"turned and smoothed", [](Image& i) { i.angle = 33; i.smooth = true; }},
        {"scaled", [](Image& i) { i.scale = 3; }},
        {"scaled along one axis", [](Image& i) { i.scaleX = -2; }},
        {"tinted", [](Image& i) { i.setColor(0xFF0000); }},
        {"faded and turned", [](Image& i) { i.setAlpha(0.5); i.angle = 90; }},
        {"blended", [](Image& i) { i.blend = platform::BlendMode::Add; }},
    };
    struct Place {
        double x, y;
    };
    const Place places[] = {
        {-3.2e10, 100},     {3.2e10, 100},     {100, -3.2e10},  {100, 3.2e10},
        {2147483647, 0},    {0, -2147483648.0}, {-1e300, 1e300}, {8388608, 0},
        {kNaN, 0},          {0, kInf},         {-kInf, 0},
    };
    auto src = patterned(3, 3);
    // Both a transparent and an opaque target are tried, since the target's transparency is one
    // more input to the draw.
    for (bool opaque : {false, true}) {
        for (const Look& look : looks) {
            for (const Place& place : places) {
                SCOPED_TRACE(std::string(look.what) + " at " + std::to_string(place.x) + ", " +
                             std::to_string(place.y) + (opaque ? ", opaque target" : ""));
                Image img(src);
                look.set(img);
                img.x = place.x;
                img.y = place.y;
                // The third argument is the transparency flag. The opaque black fill differs from
                // every patterned pixel, whose blue byte is 0x40, so any pixel drawn shows.
                auto target = BitmapData::create(20, 20, !opaque, 0xFF000000);
                // Three frames in a row, because a repeated draw of the same image takes a path of
                // its own.
                for (int frame = 0; frame < 3; ++frame) img.render(target, Point(5, 5), Point());
                for (uint32_t p : pixels(*target)) ASSERT_EQ(p, 0xFF000000u);
                // The camera can take it there too.
                Image still(src);
                look.set(still);
                // Here the offset stays 0 and the camera supplies the distance. With scroll 1 the
                // picture's top-left becomes 5 + place.x, 5 − place.y, just as far off as before.
                still.render(target, Point(5, 5), Point(-place.x, place.y));
                for (uint32_t p : pixels(*target)) ASSERT_EQ(p, 0xFF000000u);
            }
        }
    }
}

TEST_F(ImageTest, PlatformDrawSurvivesASingularMatrix) {
    auto src = patterned(2, 2);
    auto target = blankTarget(8, 8);
    // The determinant 1 × 4 − 2 × 2 is 0, so this matrix has no inverse. The second matrix holds a
    // NaN.
    const platform::Matrix singular(1, 2, 2, 4, 0, 0);
    const platform::Matrix notANumber(kNaN, 0, 0, 1, 0, 0);
    target->draw(*src, &singular);
    target->draw(*src, &notANumber);
    EXPECT_EQ(opaqueCount(*target), 0);
    // After the two unusable matrices, a plain shift by (3, 3) must still place the picture
    // exactly.
    const platform::Matrix shift(1, 0, 0, 1, 3, 3);
    target->draw(*src, &shift);
    expectPictureAt(*target, *src, 3, 3);
}

}  // namespace
