/*
 * Tests for Pixelmask, a mask whose box takes its bitmap's size and whose offsets become the
 * negated origin of the entity carrying it. The tests check several things: swapping the bitmap
 * resizes that entity at once, and a null bitmap or an unresolvable asset name throws and changes
 * nothing. They also check that an asset name is loaded through TSL::bitmapSource. Finally,
 * collide returns false against other pixelmasks, hitboxes and plain entity boxes, but still
 * writes the positions it would compare into TSL::point, TSL::point2 and TSL::rect.
 */
#include <gtest/gtest.h>

#include <memory>

#include "mask_fixtures.h"
#include "platform/BitmapData.h"
#include "tessel/Entity.h"
#include "tessel/Error.h"
#include "tessel/TSL.h"
#include "tessel/masks/Hitbox.h"
#include "tessel/masks/Pixelmask.h"

namespace tessel::masks {
namespace {

using tessel::testing::carrying;
using tessel::testing::plainBox;

// Requires f to throw an Error carrying exactly the invalid-source message; returning normally
// records a failure, and any other exception type escapes and fails the test.
void expectInvalid(const std::function<void()>& f) {
    try {
        f();
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Invalid Pixelmask source image.");
    }
}

TEST(Pixelmask, IsABoxOfTheBitmapsSize) {
    auto bmp = platform::BitmapData::create(16, 8);
    // Offsets 2 and 3 become the entity's origin -2 and -3, so the box starts two pixels right of
    // and three below the entity's position.
    auto p = std::make_shared<Pixelmask>(bmp, 2, 3);
    EXPECT_EQ(p->className(), "tessel.masks.Pixelmask");
    EXPECT_EQ(p->getData(), bmp);
    EXPECT_EQ(p->threshold, 1);
    auto e = carrying(p, 50, 50);
    EXPECT_EQ(e->originX, -2);
    EXPECT_EQ(e->originY, -3);
    EXPECT_EQ(e->width, 16);
    EXPECT_EQ(e->height, 8);

    // A new bitmap resizes the entity's box at once.
    auto small = platform::BitmapData::create(4, 4);
    // setData returns the new bitmap and rewrites width and height at once, but leaves the origin
    // taken from the offsets untouched.
    EXPECT_EQ(p->setData(small), small);
    EXPECT_EQ(e->width, 4);
    EXPECT_EQ(e->height, 4);
    EXPECT_EQ(e->originX, -2);
}

TEST(Pixelmask, AMissingBitmapIsAnError) {
    expectInvalid([] { Pixelmask p(platform::BitmapDataPtr(), 0, 0); });
    // An asset name that names no image.
    auto savedSource = TSL::bitmapSource;
    // With no loader installed the name resolves to no image, so construction throws just as with
    // a null bitmap; the loader is restored afterwards.
    TSL::bitmapSource = nullptr;
    expectInvalid([] { Pixelmask p(std::string("gfx/none.png")); });
    TSL::bitmapSource = savedSource;

    auto bmp = platform::BitmapData::create(16, 8);
    auto p = std::make_shared<Pixelmask>(bmp);
    auto e = carrying(p);
    // A rejected bitmap leaves the old one in place, and the entity's box keeps its 16-pixel
    // width.
    expectInvalid([&] { p->setData(nullptr); });
    EXPECT_EQ(p->getData(), bmp);
    EXPECT_EQ(e->width, 16);
}

TEST(Pixelmask, TakesItsBitmapFromAnAssetName) {
    auto savedSource = TSL::bitmapSource;
    // The loader and the bitmap cache are both saved so that they can be put back once this test's
    // lookup is done.
    auto savedCache = TSL::_bitmap;
    TSL::bitmapSource = [](const std::string& id) -> platform::BitmapDataPtr {
        return id == "gfx/mask.png" ? platform::BitmapData::create(6, 5) : nullptr;
    };
    Pixelmask p(std::string("gfx/mask.png"), 1, 1);
    EXPECT_EQ(p._width, 6);
    EXPECT_EQ(p._height, 5);
    TSL::bitmapSource = savedSource;
    TSL::_bitmap = savedCache;
}

TEST(Pixelmask, NeverCollidesButPlacesThePositionsAHitTestWouldCompare) {
    auto p = std::make_shared<Pixelmask>(platform::BitmapData::create(20, 20), 2, 3);
    auto q = std::make_shared<Pixelmask>(platform::BitmapData::create(20, 20), -1, -1);
    auto h = std::make_shared<Hitbox>(20, 20, 4, 5);
    auto ep = carrying(p, 10, 10), eq = carrying(q, 12, 12), eh = carrying(h, 11, 11);
    auto plain = plainBox(15, 15, 7, 8, 1, 2);

    EXPECT_FALSE(p->collide(*q));
    // Each stored point is the entity position minus its origin: p gives 10 - (-2), 10 - (-3) =
    // (12, 13), and q, with origin 1, 1, gives 12 - 1 = 11.
    EXPECT_EQ(*TSL::point, platform::Point(12, 13));
    EXPECT_EQ(*TSL::point2, platform::Point(11, 11));
    EXPECT_FALSE(p->collide(*h));
    EXPECT_FALSE(h->collide(*p));
    // The hitbox's rectangle is its entity's position plus its offsets, 11 + 4 and 11 + 5, at its
    // own size of 20 by 20.
    EXPECT_EQ(*TSL::rect, platform::Rectangle(15, 16, 20, 20));
    EXPECT_FALSE(p->collide(*plain->HITBOX));
    EXPECT_FALSE(plain->HITBOX->collide(*p));
    // The plain box's rectangle is its position less its origin, 15 - 1 and 15 - 2, at size 7 by
    // 8, whichever side starts the test.
    EXPECT_EQ(*TSL::rect, platform::Rectangle(14, 13, 7, 8));
}

}  // namespace
}  // namespace tessel::masks
