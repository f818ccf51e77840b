/*
 * Tests for the decoration objects (tutorial pictures and guide lines) and for the two Interp
 * helpers. drawnBox measures what render painted into TSL::buffer so that drawing tests can
 * compare exact pixel bounds. The Interp tests set TSL's assigned and measured frame rates to show
 * which one each variant divides by. They also call the functions by name through callMember with
 * tessel::Value arguments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "blocks_fixture.h"
#include "game/Interp.h"
#include "game/objects/LineObject.h"
#include "game/objects/TutorialGraphic.h"
#include "util/Interp.h"

namespace blockstest {
namespace {

// The box of the pixels drawn into TSL::buffer with alpha above half.
struct Drawn {
    // The sentinels make the first counted pixel set all four edges. If nothing is drawn, the box
    // stays inverted, with left greater than right.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right/bottom exclusive
};

Drawn drawnBox() {
    Drawn d;
    for (int py = 0; py < TSL::buffer->height(); ++py) {
        for (int px = 0; px < TSL::buffer->width(); ++px) {
            // Alpha is the top byte of getPixel32. Pixels at or below 0x80 are skipped so that
            // faint smoothed edges do not widen the box.
            if ((TSL::buffer->getPixel32(px, py) >> 24) <= 0x80) continue;
            d.left = std::min(d.left, px);
            d.top = std::min(d.top, py);
            // The +1 makes the edge exclusive: a last lit pixel at px 189 gives right 190.
            d.right = std::max(d.right, px + 1);
            d.bottom = std::max(d.bottom, py + 1);
        }
    }
    return d;
}

// ---- TutorialGraphic ----------------------------------------------------------

TEST_F(BlockLevel, TutorialPictureIsScaledFromThe30PixelTile) {
    struct Case {
        int width, height;
        double scaleX, scaleY;
    };
    // Scale is the requested size over the 30-pixel tile. 45 by 60 gives 1.5 and 2, and 10 by 7
    // gives 1/3 and 7/30.
    const Case cases[] = {{30, 30, 1, 1}, {45, 60, 1.5, 2}, {640, 480, 640.0 / 30, 16}, {10, 7, 1.0 / 3, 7.0 / 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        TutorialGraphic t(12.5, 40.25, c.width, c.height, "level_select", 3);
        ASSERT_NE(t.img, nullptr);
        EXPECT_DOUBLE_EQ(t.img->scaleX, c.scaleX);
        EXPECT_DOUBLE_EQ(t.img->scaleY, c.scaleY);
        EXPECT_TRUE(t.img->smooth);
    }
}

TEST_F(BlockLevel, TutorialPictureComesFromItsIdAndKeepsPixelPlace) {
    // The fractional position shows that x and y are kept as given pixels, not snapped to cells.
    TutorialGraphic t(12.5, 40.25, 30, 30, "2_3", 3);
    EXPECT_EQ(t.toString(), "TutorialGraphic");
    EXPECT_EQ(t.getGraphic(), t.img);
    // The asset path is "gfx/gui/instructions/" followed by the id and ".png".
    EXPECT_EQ(assetOf(t), "gfx/gui/instructions/2_3.png");
    EXPECT_DOUBLE_EQ(t.x, 12.5);
    EXPECT_DOUBLE_EQ(t.y, 40.25);
    EXPECT_EQ(t.getLayer(), 3);
    EXPECT_FALSE(t.collidable);
    // It has an empty type and is not collidable, so it is decoration only.
    EXPECT_EQ(t.getType(), "");
}

TEST_F(BlockLevel, TutorialPictureWithAnUnknownIdIsBlank) {
    std::unique_ptr<TutorialGraphic> t;
    // Built from a position alone, it has no picture and sits on layer 11. Construction must not
    // throw.
    ASSERT_NO_THROW(t = std::make_unique<TutorialGraphic>(0, 0));
    EXPECT_EQ(t->img, nullptr);
    EXPECT_EQ(t->getGraphic(), nullptr);
    EXPECT_EQ(t->getLayer(), 11);
    // An id that names no existing picture must also construct without throwing.
    ASSERT_NO_THROW(TutorialGraphic(0, 0, 30, 30, "../levels/Level1", 11));
}

// ---- LineObject ---------------------------------------------------------------

TEST_F(BlockLevel, GuideLineIsDrawnExactlyItsSize) {
    TSL::buffer = TSL::createBitmap(300, 300, true, 0);
    // LineObject(x, y, width, height) is drawn with its box exactly 100 to 190 by 50 to 54.
    auto line = place(std::make_shared<LineObject>(100, 50, 90, 4));
    EXPECT_EQ(line->toString(), "LineObject");
    EXPECT_FALSE(line->collidable);
    EXPECT_EQ(line->getLayer(), 11);
    EXPECT_EQ(assetOf(*line), "gfx/guideLine.png");
    line->render();
    Drawn d = drawnBox();
    EXPECT_EQ(d.left, 100);
    EXPECT_EQ(d.top, 50);
    EXPECT_EQ(d.right, 190);
    EXPECT_EQ(d.bottom, 54);
}

TEST_F(BlockLevel, GuideLineTurnsClockwiseAboutItsTopLeft) {
    TSL::buffer = TSL::createBitmap(300, 300, true, 0);
    // The fifth argument, 90 degrees, is stored as an image angle of -90; the sixth is the layer.
    auto line = place(std::make_shared<LineObject>(100, 50, 90, 4, 90, 6));
    EXPECT_DOUBLE_EQ(line->img->angle, -90);
    EXPECT_EQ(line->getLayer(), 6);
    line->render();
    // A vertical bar from (100, 50) down 90 pixels, 4 thick to the left of x.
    Drawn d = drawnBox();
    EXPECT_EQ(d.left, 96);
    EXPECT_EQ(d.top, 50);
    EXPECT_EQ(d.right, 100);
    EXPECT_EQ(d.bottom, 140);
}

// ---- Interp -------------------------------------------------------------------

TEST_F(BlockLevel, LerpAddGivesTheStepIncrementUntilTheTargetIsReached) {
    // LerpAdd returns the per-frame step (target - start) / (time × frames per second). It returns
    // 0 once current has reached or passed the target in the direction of travel. The expected
    // values assume 60 frames a second.
    struct Case {
        double start, target, time, current, expected;
    };
    const Case cases[] = {
        {0, 300, 2, 0, 2.5},         // 300 ÷ (2 × 60)
        {0, 300, 2, 150, 2.5},       // constant along the way
        {0, 300, 2, 300, 0},         // reached
        {0, 300, 2, 301, 0},         // passed
        {100, 0, 1, 50, -100.0 / 60},
        {100, 0, 1, 0, 0},
        {100, 0, 1, -5, 0},
        {5, 5, 1, 0, 0},
        {0, 10, 0, 3, 10},           // no time: the whole distance at once
        {10, 0, 0, 3, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "LerpAdd(" << c.start << ", " << c.target << ", "
                                          << c.time << ", " << c.current << ")");
        EXPECT_DOUBLE_EQ(util::Interp::LerpAdd(c.start, c.target, c.time, c.current), c.expected);
    }
}

TEST_F(BlockLevel, LerpAddUsesTheNominalFrameRate) {
    // util::Interp divides by the assigned rate and ignores the measured 59.2: 300 / (2 × 30) = 5.
    TSL::assignedFrameRate = 30;
    TSL::frameRate = 59.2;
    EXPECT_DOUBLE_EQ(util::Interp::LerpAdd(0, 300, 2, 0), 5);
}

TEST_F(BlockLevel, TopLevelInterpSpreadsOverTheMeasuredFrameRate) {
    // The top-level ::Interp divides by the measured TSL::frameRate instead: 300 / (2 × 30) = 5,
    // though the assigned rate is 60.
    TSL::assignedFrameRate = 60;
    TSL::frameRate = 30;
    EXPECT_DOUBLE_EQ(::Interp::LerpAdd(0, 300, 2, 0), 5);
    EXPECT_DOUBLE_EQ(::Interp::LerpAdd(0, 300, 2, 300), 0);
    EXPECT_DOUBLE_EQ(::Interp::ConvLerp(5, 0, 10, 100, 200), 150);
    auto top = std::make_shared<::Interp>();
    EXPECT_EQ(top->className(), "Interp");
    // Arguments go in as tessel::Value and the result is read back with toNumber.
    EXPECT_DOUBLE_EQ(tessel::toNumber(top->callMember("LerpAdd", {tessel::Value(0.0),
                                                                 tessel::Value(300.0),
                                                                 tessel::Value(2.0),
                                                                 tessel::Value(0.0)})),
                     5);
}

// The map is linear and unclamped. With input 0 to 10 and output 100 to 200, 20 gives 300 and -5
// gives 50. A reversed output of 10 to -10 gives 0 at the midpoint.
TEST_F(BlockLevel, ConvLerpMapsLinearlyWithoutClamping) {
    EXPECT_DOUBLE_EQ(util::Interp::ConvLerp(5, 0, 10, 100, 200), 150);
    EXPECT_DOUBLE_EQ(util::Interp::ConvLerp(20, 0, 10, 100, 200), 300);
    EXPECT_DOUBLE_EQ(util::Interp::ConvLerp(-5, 0, 10, 100, 200), 50);
    EXPECT_DOUBLE_EQ(util::Interp::ConvLerp(2, 0, 4, 10, -10), 0);
}

// Lerp(a, b, t) is a + (b - a) × t with t clamped to 0..1. 0.25 gives 12.5, -1 gives 10 and 3
// gives 20.
TEST_F(BlockLevel, LerpClampsItsFraction) {
    EXPECT_DOUBLE_EQ(util::Interp::Lerp(10, 20, 0.25), 12.5);
    EXPECT_DOUBLE_EQ(util::Interp::Lerp(10, 20, -1), 10);
    EXPECT_DOUBLE_EQ(util::Interp::Lerp(10, 20, 3), 20);
    EXPECT_DOUBLE_EQ(util::Interp::Lerp(10, 20, 1), 20);
}

TEST_F(BlockLevel, InterpFunctionsAnswerByName) {
    auto interp = std::make_shared<util::Interp>();
    // The name has the dotted "util." prefix, which tells it apart from the top-level "Interp".
    EXPECT_EQ(interp->className(), "util.Interp");
    using tessel::Value;
    EXPECT_DOUBLE_EQ(tessel::toNumber(interp->callMember(
                         "LerpAdd", {Value(0.0), Value(300.0), Value(2.0), Value(0.0)})),
                     2.5);
    EXPECT_DOUBLE_EQ(tessel::toNumber(interp->callMember(
                         "ConvLerp", {Value(5.0), Value(0.0), Value(10.0), Value(100.0), Value(200.0)})),
                     150);
    EXPECT_DOUBLE_EQ(
        tessel::toNumber(interp->callMember("Lerp", {Value(10.0), Value(20.0), Value(0.5)})), 15);
}

}  // namespace
}  // namespace blockstest
