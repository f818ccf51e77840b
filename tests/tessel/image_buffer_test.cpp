// Image: what ends up in its buffer (source, clip, tint, alpha, flip), when
// the buffer is rebuilt, the shape images and the member table.

#include <cmath>
#include <limits>
#include <memory>

#include "image_fixtures.h"
#include "tessel/Error.h"
#include "tessel/Graphic.h"
#include "tessel/TSL.h"
#include "tessel/graphics/Image.h"

using imagetest::blankTarget;
using imagetest::ImageTest;
using imagetest::mirroredByHand;
using imagetest::patterned;
using imagetest::pixelColor;
using imagetest::pixels;
using platform::BitmapData;
using platform::Rectangle;
using tessel::TSL;
using tessel::graphics::Image;

namespace {

// Image keeps its buffer to itself and Text; the member is public for them
// and for these tests.
std::vector<uint32_t> bufferOf(const Image& img) { return pixels(*img._buffer); }

// ---- construction and clip ----

TEST_F(ImageTest, BitmapSourceGivesTheWholePicture) {
    auto src = patterned(5, 3);
    auto img = std::make_shared<Image>(src);
    EXPECT_EQ(img->getSource(), src);
    EXPECT_EQ(img->getWidth(), 5);
    EXPECT_EQ(img->getHeight(), 3);
    EXPECT_EQ(*img->getClipRect(), Rectangle(0, 0, 5, 3));
    EXPECT_EQ(bufferOf(*img), pixels(*src));
    // The buffer is the image's own: the source is shared, not copied into.
    EXPECT_NE(img->_buffer, src);
    EXPECT_TRUE(img->_buffer->transparent());
}

TEST_F(ImageTest, AssetPathSourcesShareTheCachedBitmap) {
    auto src = patterned(4, 4);
    TSL::_bitmap["gfx/test_asset.png"] = src;
    auto a = std::make_shared<Image>("gfx/test_asset.png");
    auto b = std::make_shared<Image>("gfx/test_asset.png");
    EXPECT_EQ(a->getSource(), src);
    EXPECT_EQ(b->getSource(), src);
    EXPECT_EQ(bufferOf(*a), pixels(*src));
}

TEST_F(ImageTest, MissingSourceThrows) {
    auto saved = TSL::bitmapSource;
    TSL::bitmapSource = nullptr;
    try {
        Image img("gfx/no_such_picture.png");
        ADD_FAILURE() << "no error for a missing asset";
    } catch (const tessel::Error& e) {
        EXPECT_STREQ(e.what(), "Invalid source image.");
    }
    TSL::bitmapSource = saved;

    try {
        Image img(platform::BitmapDataPtr{});
        ADD_FAILURE() << "no error for a null bitmap";
    } catch (const tessel::Error& e) {
        EXPECT_STREQ(e.what(), "Invalid source image.");
    }
}

TEST_F(ImageTest, ZeroSizedClipMeansTheWholeSourceAndIsWrittenBack) {
    auto src = patterned(6, 4);
    auto clip = std::make_shared<Rectangle>(0, 0, 0, 0);
    auto img = std::make_shared<Image>(src, clip);
    // The caller's own rectangle now reads the source's size, and the image keeps it.
    EXPECT_EQ(*clip, Rectangle(0, 0, 6, 4));
    EXPECT_EQ(img->getClipRect(), clip);
    EXPECT_EQ(bufferOf(*img), pixels(*src));
}

TEST_F(ImageTest, ClipSelectsItsRegion) {
    auto src = patterned(6, 4);
    struct Case {
        Rectangle clip;
        int w, h;  // buffer size
    };
    const Case cases[] = {
        {{2, 1, 3, 2}, 3, 2},
        {{1, 0, 0, 2}, 6, 2},    // width 0 becomes the source's width
        {{0, 2, 2, 0}, 2, 4},    // height 0 becomes the source's height
        {{4, 2, 5, 5}, 5, 5},    // reaches past the source
        {{1, 1, 2.9, 1.5}, 2, 1} // sizes truncated
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clip.x << "," << c.clip.y << " " << c.clip.width
                                        << "x" << c.clip.height);
        auto clip = std::make_shared<Rectangle>(c.clip);
        Image img(src, clip);
        ASSERT_EQ(img.getWidth(), c.w);
        ASSERT_EQ(img.getHeight(), c.h);
        const int cx = static_cast<int>(clip->x), cy = static_cast<int>(clip->y);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                // Pixels of the clip that lie outside the source stay transparent.
                uint32_t expected = src->getPixel32(cx + x, cy + y);
                EXPECT_EQ(img._buffer->getPixel32(x, y), expected) << x << "," << y;
            }
    }
}

TEST_F(ImageTest, UnusableClipSizesGiveAnEmptyImage) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (Rectangle r : {Rectangle(0, 0, -3, 2), Rectangle(0, 0, nan, nan),
                        Rectangle(0, 0, 1e300, 2)}) {
        Image img(patterned(3, 3), std::make_shared<Rectangle>(r));
        EXPECT_EQ(img.getWidth() * img.getHeight(), 0);
        // Drawing an empty image draws nothing and fails nothing.
        auto target = blankTarget(8, 8);
        img.render(target, platform::Point(1, 1), platform::Point());
        img.angle = 90;
        img.render(target, platform::Point(1, 1), platform::Point());
        EXPECT_EQ(pixels(*target), pixels(*blankTarget(8, 8)));
    }
}

// ---- sizes and origin ----

TEST_F(ImageTest, ScaledSizesAreTruncated) {
    Image img(patterned(13, 7));
    struct Case {
        double scaleX, scaleY, scale;
        int w, h;
    };
    const Case cases[] = {
        {1, 1, 1, 13, 7},
        {1.5, 2, 2, 39, 28},
        {0.3, 0.3, 1, 3, 2},    // 3.9 and 2.1
        {-1, 1, 1, -13, 7},     // toward zero, not down
        {-0.3, 1, 1, -3, 7},
        {std::nan(""), 1, 1, 0, 7},
    };
    for (const auto& c : cases) {
        img.scaleX = c.scaleX;
        img.scaleY = c.scaleY;
        img.scale = c.scale;
        EXPECT_EQ(img.getScaledWidth(), c.w) << c.scaleX;
        EXPECT_EQ(img.getScaledHeight(), c.h) << c.scaleX;
    }
}

TEST_F(ImageTest, CenterOriginAndCenterOO) {
    Image img(patterned(13, 7));
    img.centerOrigin();
    EXPECT_EQ(img.originX, 6);
    EXPECT_EQ(img.originY, 3);

    Image other(patterned(13, 7));
    other.centerOO();
    EXPECT_EQ(other.originX, 6);
    EXPECT_EQ(other.originY, 3);
    EXPECT_EQ(other.x, -6);
    EXPECT_EQ(other.y, -3);

    // From an origin already set, the offset moves by the change only.
    Image moved(patterned(13, 7));
    moved.originX = 2;
    moved.originY = 5;
    moved.x = 10;
    moved.y = 10;
    moved.centerOO();
    EXPECT_EQ(moved.x, 6);   // 10 + 2 - 6
    EXPECT_EQ(moved.y, 12);  // 10 + 5 - 3
}

// ---- tint and alpha ----

TEST_F(ImageTest, ColorTintMultipliesEachChannel) {
    auto src = BitmapData::create(2, 1, true, 0);
    src->setPixel32(0, 0, 0xFF8040C0);
    src->setPixel32(1, 0, 0xFFFFFFFF);
    Image img(src);

    EXPECT_EQ(img.setColor(0xFF0000), 0xFF0000);
    EXPECT_EQ(img._buffer->getPixel32(0, 0), 0xFF800000u);
    EXPECT_EQ(img._buffer->getPixel32(1, 0), 0xFFFF0000u);

    img.setColor(0x00FF00);
    EXPECT_EQ(img._buffer->getPixel32(0, 0), 0xFF004000u);

    // Back to white at full alpha: no tint, the source pixels exactly.
    img.setColor(0xFFFFFF);
    EXPECT_EQ(img._tint, nullptr);
    EXPECT_EQ(bufferOf(img), pixels(*src));
}

TEST_F(ImageTest, ColorDropsTheAlphaByte) {
    Image img(patterned(2, 2));
    EXPECT_EQ(img.setColor(static_cast<int32_t>(0xFF00FF00u)), 0x00FF00);
    EXPECT_EQ(img.getColor(), 0x00FF00);
    // 0xFFFFFFFF is white: the tint goes away.
    img.setColor(static_cast<int32_t>(0xFFFFFFFFu));
    EXPECT_EQ(img.getColor(), 0xFFFFFF);
    EXPECT_EQ(img._tint, nullptr);
}

TEST_F(ImageTest, AlphaScalesEveryPixelsAlpha) {
    auto src = BitmapData::create(2, 1, true, 0);
    src->setPixel32(0, 0, 0xFFFF0000);
    src->setPixel32(1, 0, 0x80FFFFFF);
    Image img(src);
    img.setAlpha(0.5);
    ASSERT_NE(img._tint, nullptr);
    uint32_t a0 = img._buffer->getPixel32(0, 0) >> 24;
    uint32_t a1 = img._buffer->getPixel32(1, 0) >> 24;
    EXPECT_NEAR(double(a0), 127.5, 1.0);
    EXPECT_NEAR(double(a1), 64.0, 1.0);
    // A white tint leaves the colour alone.
    EXPECT_EQ(img._buffer->getPixel32(0, 0) & 0xFFFFFF, 0xFF0000u);

    img.setAlpha(1);
    EXPECT_EQ(img._tint, nullptr);
    EXPECT_EQ(bufferOf(img), pixels(*src));
}

TEST_F(ImageTest, AlphaIsClampedAndNaNCountsAsZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double in, stored;
    };
    for (Case c : {Case{-0.5, 0}, Case{3, 1}, Case{0.25, 0.25}, Case{nan, 0},
                   Case{-std::numeric_limits<double>::infinity(), 0},
                   Case{std::numeric_limits<double>::infinity(), 1}}) {
        Image img(patterned(2, 2));
        EXPECT_EQ(img.setAlpha(c.in), c.stored) << c.in;
        EXPECT_EQ(img.getAlpha(), c.stored) << c.in;
    }

    Image img(patterned(2, 2));
    img.setAlpha(nan);
    for (uint32_t p : bufferOf(img)) EXPECT_EQ(p >> 24, 0u);
    // Stored as 0, so a second NaN is no change at all.
    auto src = img.getSource();
    src->setPixel32(0, 0, 0xFF0000FF);
    img.setAlpha(nan);
    EXPECT_EQ(img._buffer->getPixel32(0, 0), 0u);
}

TEST_F(ImageTest, NaNAlphaWrittenByNameStillTintsToNothing) {
    Image img(patterned(2, 2));
    // Writes by name go past the setter.
    ASSERT_TRUE(img.setMember("alpha", std::nan("")));
    img.setColor(0xFF0000);
    for (uint32_t p : bufferOf(img)) EXPECT_EQ(p >> 24, 0u);
}

// Whether a setter rebuilt the buffer shows once the shared source has
// changed underneath the image: only a rebuild copies the change in.
TEST_F(ImageTest, SettersWithTheValueHeldDoNotRebuild) {
    struct Case {
        const char* what;
        void (*prepare)(Image&);
        void (*again)(Image&);
    };
    const Case cases[] = {
        {"alpha 1", [](Image&) {}, [](Image& i) { i.setAlpha(1); }},
        {"alpha above 1", [](Image&) {}, [](Image& i) { i.setAlpha(7); }},
        {"alpha 0.5 twice", [](Image& i) { i.setAlpha(0.5); }, [](Image& i) { i.setAlpha(0.5); }},
        {"white", [](Image&) {}, [](Image& i) { i.setColor(0xFFFFFF); }},
        {"white with alpha byte", [](Image&) {},
         [](Image& i) { i.setColor(static_cast<int32_t>(0x80FFFFFFu)); }},
        {"red twice", [](Image& i) { i.setColor(0xFF0000); },
         [](Image& i) { i.setColor(0xFF0000); }},
        {"not flipped", [](Image&) {}, [](Image& i) { i.setFlipped(false); }},
        {"flipped twice", [](Image& i) { i.setFlipped(true); },
         [](Image& i) { i.setFlipped(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A bitmap of its own per case: the mirrored copy is shared by name.
        auto src = patterned(3, 2);
        Image img(src, nullptr, std::string("test/unchanged/") + c.what);
        c.prepare(img);
        const auto before = bufferOf(img);
        // Change the pixel in both orientations of the source.
        img.getSource()->setPixel32(0, 0, 0xFF0000FF);
        img.getSource()->setPixel32(2, 0, 0xFF0000FF);
        c.again(img);
        EXPECT_EQ(bufferOf(img), before);
    }

    // And a real change does rebuild, picking up the new pixel.
    auto src = patterned(3, 2);
    Image img(src);
    src->setPixel32(0, 0, 0xFF0000FF);
    img.setAlpha(0.5);
    EXPECT_EQ(img._buffer->getPixel32(0, 0) & 0xFFFFFF, 0x0000FFu);
}

// ---- clearing ----

// The visible rectangle may be smaller than the buffer (a resizable text
// shrinks it to the text); clearing still empties all of the buffer, since a
// turned or scaled draw shows the whole of it.
TEST_F(ImageTest, ClearEmptiesTheWholeBufferWhateverTheVisibleRectangle) {
    for (double visible : {5.0, 2.0, 0.0}) {
        SCOPED_TRACE(visible);
        Image img(patterned(5, 3));
        img._bufferRect.width = visible;
        img._bufferRect.height = visible > 0 ? 1 : 0;
        img.clear();
        EXPECT_EQ(bufferOf(img), std::vector<uint32_t>(15, 0u));
        // The draw through the matrix then shows nothing left over.
        img.angle = 180;
        img.originX = 2;
        img.originY = 1;
        auto target = blankTarget(12, 12);
        img.render(target, platform::Point(4, 4), platform::Point());
        EXPECT_EQ(pixels(*target), pixels(*blankTarget(12, 12)));
    }
}

// ---- flipping ----

TEST_F(ImageTest, FlipMirrorsAndFlippingBackRestores) {
    auto src = patterned(5, 3);
    Image img(src, nullptr, uniqueName("flip"));
    const auto original = bufferOf(img);

    EXPECT_TRUE(img.setFlipped(true));
    EXPECT_TRUE(img.getFlipped());
    EXPECT_EQ(bufferOf(img), pixels(*mirroredByHand(*src)));
    EXPECT_NE(img.getSource(), src);

    EXPECT_FALSE(img.setFlipped(false));
    EXPECT_FALSE(img.getFlipped());
    EXPECT_EQ(img.getSource(), src);
    EXPECT_EQ(bufferOf(img), original);
}

TEST_F(ImageTest, FlipMirrorsTheWholeSourceNotTheClip) {
    auto src = patterned(4, 2);
    Image img(src, std::make_shared<Rectangle>(0, 0, 2, 2), uniqueName("clip"));
    img.setFlipped(true);
    // The same clip over the mirrored bitmap: the two rightmost columns, reversed.
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(img._buffer->getPixel32(0, y), pixelColor(3, y));
        EXPECT_EQ(img._buffer->getPixel32(1, y), pixelColor(2, y));
    }
    EXPECT_EQ(*img.getClipRect(), Rectangle(0, 0, 2, 2));
}

TEST_F(ImageTest, ImagesOfOneNameShareOneMirroredCopy) {
    const std::string name = uniqueName("shared");
    auto src = patterned(4, 3);
    TSL::_bitmap[name] = src;
    Image a(name);
    Image b(name);
    const size_t tableBefore = Image::_flips.size();

    a.setFlipped(true);
    b.setFlipped(true);
    EXPECT_EQ(Image::_flips.size(), tableBefore + 1);
    EXPECT_EQ(a.getSource(), b.getSource());
    EXPECT_EQ(a.getSource(), Image::_flips.at(name));

    // Back and forth swaps the two bitmaps and draws nothing new: a mark put
    // on the mirrored copy survives and shows again.
    auto mirrored = a.getSource();
    mirrored->setPixel32(0, 0, 0xFF00FF00);
    a.setFlipped(false);
    EXPECT_EQ(a.getSource(), src);
    a.setFlipped(true);
    EXPECT_EQ(a.getSource(), mirrored);
    EXPECT_EQ(a._buffer->getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(Image::_flips.size(), tableBefore + 1);
}

TEST_F(ImageTest, UnnamedImageCannotBeFlipped) {
    auto src = patterned(3, 2);
    Image img(src);
    const size_t tableBefore = Image::_flips.size();
    EXPECT_TRUE(img.setFlipped(true));
    EXPECT_FALSE(img.getFlipped());
    EXPECT_EQ(img.getSource(), src);
    EXPECT_EQ(bufferOf(img), pixels(*src));
    EXPECT_EQ(Image::_flips.size(), tableBefore);
}

TEST_F(ImageTest, FlipKeepsTheTint) {
    auto src = patterned(3, 1);
    Image img(src, nullptr, uniqueName("tint"));
    img.setColor(0xFF0000);
    img.setFlipped(true);
    EXPECT_EQ(img._buffer->getPixel32(0, 0), pixelColor(2, 0) & 0xFFFF0000u);
}

// ---- shape images ----

TEST_F(ImageTest, RectImageIsOpaque) {
    auto white = Image::createRect(4, 2);
    EXPECT_EQ(white->getWidth(), 4);
    EXPECT_EQ(white->getHeight(), 2);
    for (uint32_t p : bufferOf(*white)) EXPECT_EQ(p, 0xFFFFFFFFu);

    auto coloured = Image::createRect(2, 2, static_cast<int32_t>(0x10123456u));
    for (uint32_t p : bufferOf(*coloured)) EXPECT_EQ(p, 0xFF123456u);

    // Shapes have no name and so stay unflipped.
    white->setFlipped(true);
    EXPECT_FALSE(white->getFlipped());
}

TEST_F(ImageTest, CircleImageIsTwiceTheRadiusAcross) {
    auto c = Image::createCircle(5, 0x00FF00);
    ASSERT_EQ(c->getWidth(), 10);
    ASSERT_EQ(c->getHeight(), 10);
    EXPECT_EQ(c->_buffer->getPixel32(5, 5), 0xFF00FF00u);
    EXPECT_EQ(c->_buffer->getPixel32(0, 0) >> 24, 0u);
    EXPECT_EQ(c->_buffer->getPixel32(9, 9) >> 24, 0u);
    // Each circle starts from a cleared sprite: the corner of this small one
    // lies well inside a large circle drawn just before, and outside its own.
    Image::createCircle(10, 0x00FF00);
    auto small = Image::createCircle(4);
    ASSERT_EQ(small->getWidth(), 8);
    EXPECT_EQ(small->_buffer->getPixel32(4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(small->_buffer->getPixel32(7, 7), 0u);
}

// ---- by name ----

TEST_F(ImageTest, ReachableByClassAndMemberName) {
    auto img = std::make_shared<Image>(patterned(13, 7));
    EXPECT_EQ(img->className(), "tessel.graphics.Image");
    EXPECT_TRUE(img->isInstanceOf(tessel::Graphic::staticClassInfo()));

    img->setAlpha(0.5);
    img->setColor(0x123456);
    EXPECT_EQ(tessel::toNumber(img->getMember("alpha")), 0.5);
    EXPECT_EQ(tessel::toNumber(img->getMember("color")), 0x123456);
    EXPECT_EQ(tessel::toNumber(img->getMember("width")), 13);
    EXPECT_EQ(tessel::toNumber(img->getMember("height")), 7);

    for (const char* name : {"angle", "scale", "scaleX", "scaleY", "originX", "originY", "x", "y",
                             "scrollX", "scrollY"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(img->setMember(name, 3.0));
        EXPECT_EQ(tessel::toNumber(img->getMember(name)), 3.0);
    }
    EXPECT_EQ(img->angle, 3.0);
    EXPECT_EQ(img->originX, 3);
    EXPECT_EQ(tessel::toNumber(img->getMember("scaledWidth")), 13 * 3 * 3);

    // Sizes and the orientation are not written by name.
    EXPECT_FALSE(img->setMember("width", 1));
    EXPECT_FALSE(img->setMember("flipped", true));
}

}  // namespace
