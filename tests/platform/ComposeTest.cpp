/*
 * Tests the display tree. Stage::compose must paint sprites and bitmaps into a window bitmap with
 * the right placement, visibility, alpha, disposal handling and gap-free non-integer scaling.
 * Containers must keep parent links consistent when children move, reorder or are released, and
 * must reject cycles. Concatenated matrices, stage links and pointer coordinates must follow the
 * nesting.
 */
#include <gtest/gtest.h>

#include "platform/Display.h"

using platform::Bitmap;
using platform::BitmapData;
using platform::Matrix;
using platform::Sprite;
using platform::Stage;

namespace {

// A numbered 4 × 3 buffer: every pixel tells where it came from.
platform::BitmapDataPtr numbered() {
    auto b = BitmapData::create(4, 3, false, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) b->setPixel32(x, y, 0xFF000000u | uint32_t(x + 1) << 16 | uint32_t(y + 1) << 8);
    return b;
}

}  // namespace

// The engine's screen: one sprite, scaled by its matrix, holding two buffer
// bitmaps of which one is visible.
TEST(Compose, ScaledSpriteShowsItsVisibleBitmapAtTheRightWindowPixels) {
    Stage stage;
    // Where nothing is drawn, the window shows this colour as 0xFF0000FF.
    stage.color = 0x0000FF;
    auto root = std::make_shared<Sprite>();
    stage.addChild(root);
    auto screen = std::make_shared<Sprite>();
    // Scale 2 across and 3 down, moved by (5,1). The 4 × 3 buffer therefore covers window columns
    // 5–12 and rows 1–9.
    screen->setMatrix(Matrix(2, 0, 0, 3, 5, 1));
    root->addChild(screen);
    auto shown = std::make_shared<Bitmap>(numbered());
    auto hidden = std::make_shared<Bitmap>(BitmapData::create(4, 3, false, 0xFFFF00FF));
    screen->addChild(shown);
    screen->addChild(hidden);
    hidden->visible = false;

    BitmapData window(16, 12, false, 0);
    stage.compose(window);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            // Inverse mapping, for example window x = 7 → (7 − 5) / 2 = 1 → red 2. Truncating
            // division is only trusted where `in` holds.
            int bx = (x - 5) / 2, by = (y - 1) / 3;
            // The right and bottom bounds are 5 + 4·2 = 13 and 1 + 3·3 = 10.
            bool in = x >= 5 && x < 13 && y >= 1 && y < 10;
            uint32_t want = in ? 0xFF000000u | uint32_t(bx + 1) << 16 | uint32_t(by + 1) << 8 : 0xFF0000FFu;
            ASSERT_EQ(window.getPixel32(x, y), want) << x << "," << y;
        }

    // Swapping which buffer is visible swaps what the window shows.
    shown->visible = false;
    hidden->visible = true;
    stage.compose(window);
    // (5,1) is the buffer's first pixel, now the magenta one. (4,1) lies just left of the buffer
    // and keeps the stage colour.
    EXPECT_EQ(window.getPixel32(5, 1), 0xFFFF00FFu);
    EXPECT_EQ(window.getPixel32(4, 1), 0xFF0000FFu);
}

TEST(Compose, AlphaMultipliesDownTheTreeAndDisposedBitmapsDrawNothing) {
    Stage stage;
    stage.color = 0x000000;
    auto outer = std::make_shared<Sprite>();
    // Alphas multiply: 0.5 · 0.5 = 0.25, so white over black gives about 255 · 0.25 ≈ 64. The
    // tolerance of 1 allows for rounding.
    outer->alpha = 0.5;
    stage.addChild(outer);
    auto white = std::make_shared<Bitmap>(BitmapData::create(2, 1, false, 0xFFFFFFFF));
    white->alpha = 0.5;
    outer->addChild(white);
    auto gone = BitmapData::create(1, 1, false, 0xFFFF0000);
    auto disposed = std::make_shared<Bitmap>(gone);
    disposed->setX(2);
    outer->addChild(disposed);
    // The data is disposed after the bitmap joins the tree, so column 2 must keep the black stage
    // colour.
    gone->dispose();

    BitmapData window(3, 1, false, 0);
    stage.compose(window);
    EXPECT_NEAR(double(window.getPixel32(0, 0) & 0xFF), 64, 1);
    EXPECT_EQ(window.getPixel32(2, 0), 0xFF000000u);
}

TEST(Compose, NonIntegerScaleFillsTheWindowWithoutGaps) {
    // The game's own case: a 639-wide view scaled by 1.001 into 640 pixels.
    Stage stage;
    stage.color = 0xFF0000;
    auto screen = std::make_shared<Sprite>();
    screen->setMatrix(Matrix(1.001, 0, 0, 1, 0, 0));
    stage.addChild(screen);
    screen->addChild(std::make_shared<Bitmap>(BitmapData::create(639, 2, false, 0xFF00FF00)));
    BitmapData window(640, 2, false, 0);
    stage.compose(window);
    // 639 · 1.001 = 639.639. Every column from 0 to 638 must be fully green, so no column is lost
    // where the scale rounds.
    for (int x = 0; x < 639; ++x) ASSERT_EQ(window.getPixel32(x, 0), 0xFF00FF00u) << x;
}

TEST(Display, ContainersKeepTheirChildrenConsistent) {
    auto a = std::make_shared<Sprite>();
    auto b = std::make_shared<Sprite>();
    auto c = std::make_shared<Sprite>();
    a->addChild(c);
    // Adding a child that already has a parent takes it from the old parent.
    b->addChild(c);  // moves
    EXPECT_EQ(a->numChildren(), 0);
    EXPECT_EQ(c->parent(), b.get());
    b->addChild(a);
    // Re-adding an existing child moves it to the end of the list.
    b->addChild(c);  // to the top
    EXPECT_EQ(b->children().back(), c);
    // b already holds a, so this would make a cycle. Adding a node to itself is rejected the same
    // way.
    EXPECT_THROW(a->addChild(b), std::invalid_argument);  // b holds a: a cycle
    EXPECT_THROW(a->addChild(a), std::invalid_argument);
    b->removeChild(c);
    EXPECT_EQ(c->parent(), nullptr);
    b->removeChild(c);  // not a child any more: nothing happens
    EXPECT_EQ(b->numChildren(), 1);
    // Releasing the last owner of b destroys it, and a's parent link clears.
    b.reset();
    EXPECT_EQ(a->parent(), nullptr);  // the container died; the child is free
}

TEST(Display, ConcatenatedMatrixAndStage) {
    Stage stage;
    auto outer = std::make_shared<Sprite>();
    outer->setMatrix(Matrix(2, 0, 0, 2, 10, 0));
    auto inner = std::make_shared<Sprite>();
    inner->setX(3);
    outer->addChild(inner);
    // A node reaches the stage only once an ancestor is added to it.
    EXPECT_EQ(inner->stage(), nullptr);
    stage.addChild(outer);
    EXPECT_EQ(inner->stage(), &stage);
    platform::Point p = inner->concatenatedMatrix().transformPoint(platform::Point(1, 1));
    EXPECT_DOUBLE_EQ(p.x, 18);  // (1 + 3) * 2 + 10
    // y = 1 · 2 + 0 = 2.
    EXPECT_DOUBLE_EQ(p.y, 2);
    // Pointer (18,2) maps back through the inverse of the concatenated matrix to (1,1) in inner's
    // space.
    stage.pointerX = 18;
    stage.pointerY = 2;
    EXPECT_DOUBLE_EQ(inner->mouseX(), 1);
    EXPECT_DOUBLE_EQ(inner->mouseY(), 1);
}
