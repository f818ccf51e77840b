// Draws placed far off the target, or at positions that are not numbers: each
// drawing path draws nothing, converts no such value to whole pixels
// unchecked (the sanitizer build stops on that), and leaves later draws as
// they were.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/BitmapData.h"
#include "platform/Display.h"
#include "platform/Font.h"
#include "platform/TextField.h"

using platform::Bitmap;
using platform::BitmapData;
using platform::BitmapDataPtr;
using platform::BlendMode;
using platform::ColorTransform;
using platform::Font;
using platform::Matrix;
using platform::Point;
using platform::Rectangle;
using platform::Stage;
using platform::TextField;
using platform::TextFormat;

namespace {

// The two non-number values the far places use: a quiet NaN, for which every comparison is false,
// and positive infinity, which kFarPlaces also uses negated.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The font path hangs off the QUORVAIN_ASSET_ROOT macro; the stage and text-field tests assert
// that Font::load returns non-null before they draw anything with it.
const std::string kFontPath = std::string(QUORVAIN_ASSET_ROOT) + "/font/04B_03__.ttf";

// Far off on every side, past the Int range and past Cairo's fixed point,
// and not numbers at all.
const std::vector<Point> kFarPlaces = {
    {-3.2e10, 10},        {3.2e10, 10},     {10, -3.2e10},          {10, 3.2e10},
    {2147483647.0, 10},   {10, -2147483648.0}, {-2147483649.0, -2147483649.0},
    {8388608.0, 10},      {10, -8388609.0}, {1e300, -1e300},        {kNaN, 10},
    {10, kNaN},           {kInf, 10},       {10, -kInf},
};

// Builds a fully opaque picture whose red byte is x*40 and blue byte is y*40, so neighbouring
// pixels differ. For example, pixel (2,1) is 0xFF000000 | 80<<16 | 40 = 0xFF500028, and pixel
// (0,0) is 0xFF000000. Each channel stays within its byte only while x and y are at most 6 (6*40 =
// 240), which the 5×3 pictures here keep to.
BitmapDataPtr opaquePicture(int w, int h) {
    // The picture starts transparent and filled with 0, and the loop below then overwrites every
    // pixel.
    auto b = BitmapData::create(w, h, true, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->setPixel32(x, y, 0xFF000000u | uint32_t(x * 40) << 16 | uint32_t(y * 40));
    return b;
}

// The matrices a picture is drawn with: moved, quarter turned (the turned
// sprite's draw), turned at an angle, scaled, flipped.
std::vector<std::pair<const char*, Matrix>> placements(Point at) {
    // s is both the cosine and the sine of 45 degrees, so the turned matrix rotates without
    // changing scale.
    const double s = std::sqrt(0.5);
    // Every matrix carries the far point as its translation, so the picture's origin lands on `at`
    // however it is turned or scaled. The linear part maps a point as x' = a*x + c*y + tx and y' =
    // b*x + d*y + ty, which is the convention the near draw checks at the end of the first test.
    return {
        {"moved", Matrix(1, 0, 0, 1, at.x, at.y)},
        {"quarter turned", Matrix(0, 1, -1, 0, at.x, at.y)},
        {"half turned", Matrix(-1, 0, 0, -1, at.x, at.y)},
        {"three quarters turned", Matrix(0, -1, 1, 0, at.x, at.y)},
        {"turned 45 degrees", Matrix(s, s, -s, s, at.x, at.y)},
        {"scaled", Matrix(3, 0, 0, 2, at.x, at.y)},
        {"flipped", Matrix(-1, 0, 0, 1, at.x, at.y)},
    };
}

::testing::AssertionResult unchanged(const BitmapData& now, const BitmapData& before) {
    // Compares every pixel of now with the same pixel of before and reports the first that
    // differs, by coordinates. Both images must be the same size; the callers pass a target and
    // its own clone.
    for (int y = 0; y < now.height(); ++y)
        for (int x = 0; x < now.width(); ++x)
            if (now.getPixel32(x, y) != before.getPixel32(x, y))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " changed";
    return ::testing::AssertionSuccess();
}

// Labels a place for SCOPED_TRACE so that a failing assertion names the point that caused it.
std::string where(Point p) { return std::to_string(p.x) + ", " + std::to_string(p.y); }

}  // namespace

// Tries every placement at every far place, on both a transparent and an opaque target; any pixel
// the four draws touch counts as a failure.
TEST(FarDraw, MatrixDrawsOfPicturesDrawNothing) {
    auto src = opaquePicture(5, 3);
    // A colour transform, so that the tinted drawing path is exercised as well as the plain one.
    const ColorTransform tint(1, 0.5, 0.5, 1);
    for (bool transparent : {true, false}) {
        for (const Point& at : kFarPlaces) {
            for (const auto& [what, m] : placements(at)) {
                SCOPED_TRACE(std::string(what) + " at " + where(at) +
                             (transparent ? ", transparent target" : ", opaque target"));
                // A fresh target is made for each case and filled with opaque 0xFF203040, so any
                // stray pixel shows up against the snapshot.
                auto target = BitmapData::create(24, 16, transparent, 0xFF203040);
                auto before = target->clone();
                // The four draws (plain, with the trailing flag set, tinted, and additive) all hit
                // the same target, so damage left by one draw would surface in the comparison
                // after the later ones.
                target->draw(*src, &m);
                target->draw(*src, &m, nullptr, BlendMode::Normal, nullptr, true);
                target->draw(*src, &m, &tint);
                target->draw(*src, &m, nullptr, BlendMode::Add);
                // ASSERT rather than EXPECT stops at the first failing case, which the trace
                // names, instead of flooding the log with later failures.
                ASSERT_TRUE(unchanged(*target, *before));
            }
        }
    }
    // The same target then draws a near picture as usual.
    auto target = BitmapData::create(24, 16, false, 0xFF203040);
    // A quarter turn placed at (10, 2): x' = -y + 10 and y' = x + 2, applied to pixel centres.
    const Matrix turned(0, 1, -1, 0, 10, 2);
    target->draw(*src, &turned);
    // Source pixel (0,0) has its centre at (0.5, 0.5), which maps to (9.5, 2.5), giving target
    // pixel (9,2). Likewise (4,2) has centre (4.5, 2.5), which maps to (7.5, 6.5), giving (7,6).
    EXPECT_EQ(target->getPixel32(9, 2), src->getPixel32(0, 0));
    EXPECT_EQ(target->getPixel32(7, 6), src->getPixel32(4, 2));
}

// copyPixels is tried both with a far destination point and with a far source rectangle, with and
// without merge.
TEST(FarDraw, CopiesToFarPointsDrawNothing) {
    auto src = opaquePicture(5, 3);
    for (bool merge : {false, true}) {
        for (const Point& at : kFarPlaces) {
            SCOPED_TRACE(where(at));
            auto target = BitmapData::create(24, 16, false, 0xFF203040);
            auto before = target->clone();
            // The whole 5×3 source is copied so that its corner lands on the far point.
            target->copyPixels(*src, src->rect(), at, merge);
            // The source rectangle sits at the far point, wholly outside the 5×3 source, so
            // nothing exists to copy to the origin.
            target->copyPixels(*src, Rectangle(at.x, at.y, 3, 3), Point(0, 0), merge);
            ASSERT_TRUE(unchanged(*target, *before));
        }
    }
}

// Composes a stage holding a bitmap, a smoothed bitmap and a text field, all placed with the same
// far matrix. Every window pixel must still be the stage colour.
TEST(FarDraw, TheStageComposesFarBitmapsAndTextsAsNothing) {
    auto font = Font::load(kFontPath);
    ASSERT_NE(font, nullptr);
    for (const Point& at : kFarPlaces) {
        for (const auto& [what, m] : placements(at)) {
            SCOPED_TRACE(std::string(what) + " at " + where(at));
            Stage stage;
            // The stage colour has no alpha byte; the opaque window reads it back as 0xFF102030
            // once composed.
            stage.color = 0x102030;
            auto bitmap = std::make_shared<Bitmap>(opaquePicture(5, 3));
            bitmap->setMatrix(m);
            stage.addChild(bitmap);
            // The third constructor argument is set here and left out for the first bitmap, so
            // each case composes one bitmap of each kind.
            auto smooth = std::make_shared<Bitmap>(opaquePicture(5, 3), platform::PixelSnapping::Auto, true);
            smooth->setMatrix(m);
            stage.addChild(smooth);
            auto text = std::make_shared<TextField>();
            text->setDefaultTextFormat(TextFormat(font->fontName(), 8, 0xFFFFFF));
            text->setText("FAR");
            text->setMatrix(m);
            stage.addChild(text);
            // The window is zero-filled, so pixels equal to 0xFF102030 show that compose filled it
            // with the stage colour and drew nothing over it.
            BitmapData window(24, 16, false, 0);
            stage.compose(window);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 24; ++x) ASSERT_EQ(window.getPixel32(x, y), 0xFF102030u) << x << "," << y;
        }
    }
}

// Draws two lines of text into boxes of huge, past-Int, NaN or infinite size, and with huge or
// non-number leading. The only thing checked is that no drawn pixel falls outside the text's own
// colour.
TEST(FarDraw, TextFieldsOfAnySizeDrawWithinTheirBox) {
    auto font = Font::load(kFontPath);
    ASSERT_NE(font, nullptr);
    struct Case {
        double width, height, leading;
    };
    // 2147483648.0 is one past the largest Int. NaN and infinity appear both as a size and as
    // leading.
    const Case cases[] = {
        {1e300, 20, 0}, {40, 1e300, 0}, {3.2e10, 3.2e10, 0}, {2147483648.0, 20, 0},
        {40, 40, 1e300}, {40, 40, -1e300}, {40, 40, kNaN}, {kNaN, kInf, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", leading " +
                     std::to_string(c.leading));
        TextField f;
        TextFormat format(font->fontName(), 8, 0xFF0000);
        format.leading = c.leading;
        f.setDefaultTextFormat(format);
        f.setText("AB\nCD");
        f.setWidth(c.width);
        f.setHeight(c.height);
        // The transparent zero-filled target means that untouched pixels keep alpha 0.
        BitmapData target(40, 40, true, 0);
        target.draw(f);
        // Whatever it shows is the text's own colour.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const uint32_t p = target.getPixel32(x, y);
                // Only fully opaque pixels are checked, so partly covered glyph edges are skipped;
                // the test passes whether or not any text shows, as long as nothing opaque appears
                // in another colour.
                if (p >> 24 == 0xFF) {
                    ASSERT_EQ(p, 0xFFFF0000u);
                }
            }
    }
}
