// The debug drawing primitives: pixel lines and circles, opaque and vector
// rectangles, hitboxes, vector lines and curves, one-off graphics, and the
// render's reset of the target.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "platform/BitmapData.h"
#include "support/HeadlessApp.h"
#include "tessel/Engine.h"
#include "tessel/Entity.h"
#include "tessel/TSL.h"
#include "tessel/World.h"
#include "tessel/graphics/Graphiclist.h"
#include "tessel/graphics/Image.h"
#include "tessel/utils/Draw.h"

using platform::BitmapData;
using platform::BitmapDataPtr;
using platform::Point;
using tessel::TSL;
using tessel::utils::Draw;

namespace {

using Pixel = std::pair<int, int>;
using Pixels = std::set<Pixel>;

// Every pixel that is not fully transparent.
Pixels painted(const BitmapData& bmp) {
    Pixels out;
    for (int y = 0; y < bmp.height(); ++y)
        for (int x = 0; x < bmp.width(); ++x)
            if (bmp.getPixel32(x, y) >> 24) out.insert({x, y});
    return out;
}

struct DrawTest : ::testing::Test {
    BitmapDataPtr target = BitmapData::create(20, 20, true, 0);
    void SetUp() override {
        TSL::resetAll();
        Draw::setTarget(target);
    }
    void TearDown() override {
        Draw::setTarget(nullptr);
        TSL::resetAll();
    }
};

}  // namespace

TEST_F(DrawTest, LinesStepPixelByPixelAndClampTheirEnds) {
    struct Case {
        const char* what;
        int x1, y1, x2, y2;
        Pixels expected;
    };
    const Case cases[] = {
        {"shallow", 0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {"shallow, drawn backwards", 3, 1, 0, 0, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {"steep", 0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {"both ends one pixel", 4, 5, 4, 5, {{4, 5}}},
        {"vertical", 2, 1, 2, 4, {{2, 1}, {2, 2}, {2, 3}, {2, 4}}},
        {"horizontal, clipped at the right edge", 17, 3, 40, 3, {{17, 3}, {18, 3}, {19, 3}}},
        {"vertical, both ends below the target", 5, 30, 5, 40, {{5, 19}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        target->fillRect(target->rect(), 0);
        Draw::line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(painted(*target), c.expected);
    }
}

TEST_F(DrawTest, AClampedLineKeepsTheSlopeOfItsGivenEnds) {
    // From (-50, 10) to (50, 10): starts at x 0, dx stays 100.
    auto wide = BitmapData::create(60, 20, true, 0);
    Draw::setTarget(wide);
    Draw::line(-50, 10, 50, 10, 0x00FF00);
    Pixels expected;
    for (int x = 0; x <= 50; ++x) expected.insert({x, 10});
    EXPECT_EQ(painted(*wide), expected);
    EXPECT_EQ(wide->getPixel32(0, 10), 0xFF00FF00u);

    // From (-10, 0) to (10, 4): the start moves to (0, 0) but the slope stays
    // 4 / 20, so y has climbed only twice by the time x reaches 9.
    wide->fillRect(wide->rect(), 0);
    Draw::line(-10, 0, 10, 4);
    Pixels shallow = painted(*wide);
    EXPECT_EQ(shallow.count({9, 2}), 1u);
    EXPECT_EQ(shallow.count({10, 4}), 1u);  // the end itself is always plotted
    EXPECT_EQ(shallow.size(), 11u);
}

TEST_F(DrawTest, PixelWritesAreOpaqueWhateverTheColoursAlpha) {
    Draw::line(1, 1, 1, 1, 0x00123456);
    Draw::circle(10, 10, 0, 0x40ABCDEF);
    Draw::rect(15, 15, 2, 2, 0xFFFFFF);
    EXPECT_EQ(target->getPixel32(1, 1), 0xFF123456u);
    EXPECT_EQ(target->getPixel32(10, 10), 0xFFABCDEFu);
    EXPECT_EQ(target->getPixel32(16, 16), 0xFFFFFFFFu);
}

TEST_F(DrawTest, CirclesPlotTheMidpointOutline) {
    Draw::circle(10, 10, 0);
    EXPECT_EQ(painted(*target), (Pixels{{10, 10}}));

    target->fillRect(target->rect(), 0);
    Draw::circle(10, 10, 1);
    EXPECT_EQ(painted(*target), (Pixels{{10, 9}, {10, 11}, {9, 10}, {11, 10}}));

    target->fillRect(target->rect(), 0);
    Draw::circle(10, 10, 3);
    const Pixels r3{{10, 13}, {10, 7},  {13, 10}, {7, 10},  {11, 13}, {9, 13}, {11, 7},
                    {9, 7},   {13, 11}, {7, 11},  {13, 9},  {7, 9},   {12, 12}, {8, 12},
                    {12, 8},  {8, 8}};
    EXPECT_EQ(painted(*target), r3);

    // Points off the target are dropped, not clamped.
    target->fillRect(target->rect(), 0);
    Draw::circle(0, 0, 2);
    EXPECT_EQ(painted(*target), (Pixels{{0, 2}, {2, 0}, {1, 2}, {2, 1}}));
}

TEST_F(DrawTest, TheCameraOffsetsEveryPrimitiveUntilTheTargetIsSetWithoutOne) {
    auto camera = std::make_shared<Point>(5, 3);
    Draw::setTarget(target, camera);
    Draw::line(6, 4, 6, 4);
    Draw::circle(10, 10, 0);
    Draw::rect(15, 15, 1, 1);
    EXPECT_EQ(painted(*target), (Pixels{{1, 1}, {5, 7}, {10, 12}}));

    // The camera is followed, not copied.
    camera->x = 0;
    target->fillRect(target->rect(), 0);
    Draw::line(6, 4, 6, 4);
    EXPECT_EQ(painted(*target), (Pixels{{6, 1}}));

    Draw::setTarget(target);
    EXPECT_EQ(Draw::camera(), TSL::zero);
    target->fillRect(target->rect(), 0);
    Draw::line(6, 4, 6, 4);
    EXPECT_EQ(painted(*target), (Pixels{{6, 4}}));
}

TEST_F(DrawTest, RectFillsOpaquelyOrThroughTheVectorCanvas) {
    // Alpha 0.5: a half-transparent vector fill.
    Draw::rect(2, 2, 3, 3, 0xFF0000, 0.5);
    uint32_t half = target->getPixel32(3, 3);
    EXPECT_NEAR(int(half >> 24), 128, 2);
    EXPECT_EQ(half & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(target->getPixel32(5, 5), 0u);

    // Alpha 1 with a blend set goes through the canvas too: multiplied over
    // grey instead of replacing it.
    auto grey = BitmapData::create(8, 8, true, 0xFF808080);
    Draw::setTarget(grey, nullptr, platform::BlendMode::Multiply);
    Draw::rect(0, 0, 4, 4, 0xFF0000);
    EXPECT_EQ(grey->getPixel32(1, 1), 0xFF800000u);
    Draw::setTarget(grey);
    Draw::rect(0, 0, 4, 4, 0xFF0000);
    EXPECT_EQ(grey->getPixel32(1, 1), 0xFFFF0000u);
}

TEST_F(DrawTest, HitboxOutlineIsOpaqueEvenAtLowAlpha) {
    tessel::Entity e(12, 11);
    e.setHitbox(4, 3, 2, 1);  // the box starts at (10, 10)
    Draw::hitbox(e, true, 0x00FF00, 0.25);
    Pixels edge;
    for (int x = 10; x < 14; ++x) edge.insert({x, 10}), edge.insert({x, 12});
    edge.insert({10, 11});
    edge.insert({13, 11});
    EXPECT_EQ(painted(*target), edge);
    EXPECT_EQ(edge.size(), 10u);
    EXPECT_EQ(target->getPixel32(10, 10), 0xFF00FF00u);

    target->fillRect(target->rect(), 0);
    Draw::hitbox(e, false);
    EXPECT_EQ(painted(*target).size(), 12u);
}

TEST_F(DrawTest, VectorPrimitivesLeaveNothingOnTheScratchSprite) {
    Draw::linePlus(2, 5, 17, 5, 0x0000FF, 1, 1);
    EXPECT_EQ(target->getPixel32(10, 5) & 0xFFFFFFu, 0x0000FFu);
    EXPECT_TRUE(TSL::sprite->graphics().empty());

    target->fillRect(target->rect(), 0);
    Draw::circlePlus(10, 10, 4, 0x00FF00);
    EXPECT_EQ(target->getPixel32(10, 10), 0xFF00FF00u);
    EXPECT_TRUE(TSL::sprite->graphics().empty());

    // An outline leaves the centre empty.
    target->fillRect(target->rect(), 0);
    Draw::circlePlus(10, 10, 6, 0x00FF00, 1, false, 1);
    EXPECT_EQ(target->getPixel32(10, 10), 0u);
    EXPECT_NE(target->getPixel32(16, 10) >> 24, 0u);

    // The curve from (0, 10) through (10, 0) to (19, 10) peaks at y 5.
    target->fillRect(target->rect(), 0);
    Draw::curve(0, 10, 10, 0, 19, 10, 1, 0xFF0000);
    Pixels curve = painted(*target);
    EXPECT_TRUE(curve.count({9, 5}) || curve.count({10, 5}));
    EXPECT_EQ(curve.count({10, 0}), 0u);  // the control point is not on it
    EXPECT_TRUE(TSL::sprite->graphics().empty());
}

TEST_F(DrawTest, GraphicsAreDrawnOnceThroughACopyOfTheWorldCamera) {
    auto img = std::make_shared<tessel::graphics::Image>(BitmapData::create(2, 2, true, 0xFFFF00FF));
    TSL::camera->x = 4;
    TSL::camera->y = 2;
    // Draw's own camera plays no part here: set one that would show.
    Draw::setTarget(target, std::make_shared<Point>(100, 100));
    Draw::graphic(img, 10, 10);
    EXPECT_EQ(painted(*target), (Pixels{{6, 8}, {7, 8}, {6, 9}, {7, 9}}));

    // A list scales the camera it is given; the world camera stays as it was.
    auto list = std::make_shared<tessel::graphics::Graphiclist>(std::vector<tessel::GraphicPtr>{img});
    list->scrollX = 0;
    target->fillRect(target->rect(), 0);
    Draw::graphic(list, 10, 10);
    EXPECT_EQ(painted(*target).count({10, 8}), 1u);
    EXPECT_EQ(*TSL::camera, Point(4, 2));

    // Not relative: at its own offset only.
    img->relative = false;
    target->fillRect(target->rect(), 0);
    Draw::graphic(img, 10, 10);
    EXPECT_EQ(painted(*target).count({0, 0}), 0u);
    EXPECT_EQ(painted(*target).size(), 0u);  // (-4, -2) is off the target
    img->relative = true;

    // Invisible: nothing.
    img->visible = false;
    target->fillRect(target->rect(), 0);
    Draw::graphic(img, 10, 10);
    EXPECT_TRUE(painted(*target).empty());
}

TEST_F(DrawTest, EntitiesAreDrawnAtTheGivenPointOrOffsetByTheirPosition) {
    auto img = std::make_shared<tessel::graphics::Image>(BitmapData::create(1, 1, true, 0xFFFFFFFF));
    tessel::Entity e(3.7, 4.2, img);
    Draw::entity(e, 1, 1);
    EXPECT_EQ(painted(*target), (Pixels{{1, 1}}));

    target->fillRect(target->rect(), 0);
    Draw::entity(e, 1, 1, true);  // trunc(1 + 3.7), trunc(1 + 4.2)
    EXPECT_EQ(painted(*target), (Pixels{{4, 5}}));

    target->fillRect(target->rect(), 0);
    e.visible = false;
    Draw::entity(e, 1, 1);
    tessel::Entity bare(2, 2);
    Draw::entity(bare, 1, 1);
    EXPECT_TRUE(painted(*target).empty());
}

TEST_F(DrawTest, WithoutATargetNothingIsDrawn) {
    Draw::setTarget(nullptr);
    tessel::Entity e;
    e.setHitbox(2, 2);
    Draw::line(0, 0, 5, 5);
    Draw::circle(3, 3, 2);
    Draw::rect(0, 0, 2, 2);
    Draw::rect(0, 0, 2, 2, 0xFFFFFF, 0.5);
    Draw::hitbox(e);
    Draw::linePlus(0, 0, 5, 5);
    EXPECT_TRUE(painted(*target).empty());
    EXPECT_TRUE(TSL::sprite->graphics().empty());
}

namespace {

// Draws a marker with Draw from inside the world's render.
struct MarkingWorld : tessel::World {
    void render() override {
        World::render();
        Draw::rect(12, 7, 1, 1, 0xFF0000);
    }
};

}  // namespace

TEST(DrawInTheLoop, EachRenderTargetsTheNewBackBufferThroughTheWorldCamera) {
    testsupport::HeadlessApp<tessel::Engine> app(64, 48, 64, 48, 60.0, true);
    auto world = std::make_shared<MarkingWorld>();
    world->camera->x = 2;
    TSL::setWorld(world);
    // A target left over from earlier drawing is replaced by the render.
    Draw::setTarget(BitmapData::create(4, 4, true, 0), nullptr, platform::BlendMode::Add);
    app.tickAt(17);  // the switch happens at the end of this step, before its render
    EXPECT_EQ(Draw::target(), TSL::buffer);
    EXPECT_EQ(Draw::camera(), TSL::camera);
    EXPECT_FALSE(Draw::blend.has_value());
    EXPECT_EQ(TSL::buffer->getPixel32(10, 7), 0xFFFF0000u);

    app.tickAt(34);
    EXPECT_EQ(Draw::target(), TSL::buffer);
    EXPECT_EQ(TSL::buffer->getPixel32(10, 7), 0xFFFF0000u);
}
