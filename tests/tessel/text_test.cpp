// Text as an image: its size from the measured text, its option defaults,
// the growing source, the setters' rebuilds, the font fallback, and drawing
// one through Draw.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/Assets.h"
#include "platform/BitmapData.h"
#include "platform/TextField.h"
#include "platform/convert.h"
#include "tessel/TSL.h"
#include "tessel/graphics/Text.h"
#include "tessel/utils/Draw.h"

using platform::BitmapData;
using tessel::TSL;
using tessel::graphics::Text;
using tessel::graphics::TextOptions;

namespace {

// SetUp resets TSL and lets it load fonts through Assets::getFont. TearDown removes that source
// again before resetting.
struct TextTest : ::testing::Test {
    void SetUp() override {
        TSL::resetAll();
        TSL::fontSource = [](const std::string& id) { return Assets::getFont(id); };
    }
    void TearDown() override {
        TSL::fontSource = nullptr;
        TSL::resetAll();
    }

    // The size a field in the default font measures `text` at.
    static std::pair<int, int> measured(const std::string& text, std::optional<double> size) {
        // Lays the text out in a platform TextField with the default font and the given size; an
        // empty size keeps the field's own default. It then adds the 4-pixel padding that Text is
        // expected to add and truncates to int, so cases can compare sizes without fixed font
        // metrics.
        platform::TextField field;
        platform::TextFormat form(Assets::getFont(TSL::defaultFont)->fontName(), size);
        field.setDefaultTextFormat(form);
        field.setText(text);
        return {platform::truncToInt(field.textWidth() + 4),
                platform::truncToInt(field.textHeight() + 4)};
    }
};

// Painted pixels of the image's visible buffer, and whether all are `rgb`.
int paintedPixels(const BitmapData& bmp, uint32_t rgb, bool* allOfColour) {
    // Only pixels with a nonzero alpha byte are counted, and their low 24 bits are compared with
    // rgb. With no painted pixels the flag stays true, so callers check the count as well.
    int n = 0;
    *allOfColour = true;
    for (int y = 0; y < bmp.height(); ++y)
        for (int x = 0; x < bmp.width(); ++x) {
            uint32_t p = bmp.getPixel32(x, y);
            if (!(p >> 24)) continue;
            ++n;
            if ((p & 0xFFFFFFu) != rgb) *allOfColour = false;
        }
    return n;
}

}  // namespace

TEST_F(TextTest, PlainTextIsItsMeasuredSizePlusFourWhiteAndLeftAligned) {
    Text t("abc");
    // The image, the reported text size and the source bitmap all equal the measured size. A width
    // over 4 shows that real text was laid out.
    const auto [w, h] = measured("abc", std::nullopt);
    EXPECT_GT(w, 4);
    EXPECT_EQ(t.getWidth(), w);
    EXPECT_EQ(t.getHeight(), h);
    EXPECT_EQ(t.textWidth, w);
    EXPECT_EQ(t.textHeight, h);
    EXPECT_EQ(t.getSource()->width(), w);
    EXPECT_EQ(t._form.color, 0xFFFFFFu);
    EXPECT_EQ(t._form.align, platform::TextFormatAlign::Left);
    EXPECT_FALSE(t._form.size.has_value());
    EXPECT_EQ(t._form.font, Assets::getFont(TSL::defaultFont)->fontName());
    EXPECT_EQ(t.getText(), "abc");
    EXPECT_TRUE(t.getFont().empty());  // set only through setFont
    EXPECT_FALSE(t.getFlipped());
    // setFlipped is ignored on a Text built without a name, so getFlipped stays false.
    t.setFlipped(true);  // no name: cannot be flipped
    EXPECT_FALSE(t.getFlipped());

    bool white = false;
    // Some pixels are painted, and every painted one is white, the default colour.
    EXPECT_GT(paintedPixels(*t._buffer, 0xFFFFFF, &white), 0);
    EXPECT_TRUE(white);
}

TEST_F(TextTest, OptionsTakeDefaultsOnlyWhereAbsent) {
    struct Case {
        const char* what;
        TextOptions options;
        std::optional<double> size;
        std::optional<uint32_t> color;
        platform::TextFormatAlign align;
    };
    TextOptions zero;
    zero.size = 0;
    TextOptions given;
    given.size = 8;
    given.color = static_cast<int32_t>(0xFF00FF00u);  // the alpha byte is dropped
    given.align = "right";
    // Each case shows one rule. A size of 0 is replaced by 16. A colour given as a signed int
    // loses its alpha byte. The align string maps to the enum. An empty options object leaves size
    // and colour unset and keeps left alignment. The constructor keeps x and y, and a width and
    // height of 0 mean the measured size.
    const Case cases[] = {
        {"size 0 becomes 16; an options object brings no colour", zero, 16.0, std::nullopt,
         platform::TextFormatAlign::Left},
        {"given values stay", given, 8.0, 0x00FF00u, platform::TextFormatAlign::Right},
        {"an empty object leaves the size unset", TextOptions{}, std::nullopt, std::nullopt,
         platform::TextFormatAlign::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text t("abc", 3, 4, 0, 0, c.options);
        EXPECT_EQ(t._form.size, c.size);
        EXPECT_EQ(t._form.color, c.color);
        EXPECT_EQ(t._form.align, c.align);
        EXPECT_EQ(t.x, 3);
        EXPECT_EQ(t.y, 4);
        const auto [w, h] = measured("abc", c.size);
        EXPECT_EQ(t.getWidth(), w);
        EXPECT_EQ(t.getHeight(), h);
    }
}

TEST_F(TextTest, AFixedSizeTextKeepsItsBitmapAndClipsLongerText) {
    // A nonzero width and height fix the image at 12 by 10. New text is still measured into
    // textWidth, but it is drawn into the same source bitmap and clipped.
    Text t("ab", 0, 0, 12, 10);
    EXPECT_EQ(t.getWidth(), 12);
    EXPECT_EQ(t.getHeight(), 10);
    auto source = t.getSource();
    t.setText("a much longer line of text");
    EXPECT_EQ(t.getSource(), source);
    EXPECT_EQ(t.getWidth(), 12);
    EXPECT_EQ(t.getHeight(), 10);
    EXPECT_GT(t.textWidth, 12);  // measured all the same
}

TEST_F(TextTest, AResizableTextGrowsItsSourceAndNeverShrinksIt) {
    TextOptions o;
    o.resizable = true;
    Text t("ab", 0, 0, 0, 0, o);
    // A resizable Text with no fixed size starts at the measured size of "ab".
    const auto small = measured("ab", std::nullopt);
    const auto large = measured("abcdefgh", std::nullopt);
    EXPECT_EQ(t.getWidth(), small.first);

    t.setText("abcdefgh");
    EXPECT_EQ(t.getWidth(), large.first);
    EXPECT_EQ(t.getSource()->width(), large.first);
    EXPECT_EQ(t._buffer->width(), large.first);

    auto grown = t.getSource();
    // Going back to the shorter text keeps the grown source and only reports the smaller size.
    t.setText("ab");
    EXPECT_EQ(t.getSource(), grown);
    EXPECT_EQ(t.getSource()->width(), large.first);
    EXPECT_EQ(t.getWidth(), small.first);
    EXPECT_EQ(t.getHeight(), small.second);
    // The larger bitmap was cleared first: nothing of the longer text is left
    // right of the shorter one.
    for (int y = 0; y < grown->height(); ++y)
        for (int x = small.first; x < grown->width(); ++x)
            ASSERT_EQ(grown->getPixel32(x, y), 0u) << x << "," << y;
}

TEST_F(TextTest, SettersRebuildAtOnceUnlessTheValueIsUnchanged) {
    Text t("abc");
    // rebuilds() counts rebuilds. setText and setSize skip a value equal to the current one.
    const int start = t.rebuilds();
    t.setText("xyz");
    t.setText("xyz");
    EXPECT_EQ(t.rebuilds(), start + 1);

    t.setSize(24);
    t.setSize(24);
    EXPECT_EQ(t.rebuilds(), start + 2);
    EXPECT_EQ(t._form.size, 24.0);
    EXPECT_EQ(t.textHeight, measured("xyz", 24.0).second);

    // The font is kept by its name while callers give a path: every call rebuilds.
    t.setFont(TSL::defaultFont);
    // Two calls with the same path add two rebuilds. Afterwards getFont returns the font's name,
    // not the path.
    t.setFont(TSL::defaultFont);
    EXPECT_EQ(t.rebuilds(), start + 4);
    EXPECT_EQ(t.getFont(), Assets::getFont(TSL::defaultFont)->fontName());
}

TEST_F(TextTest, AMissingFontFallsBackToTheDefaultFont) {
    TextOptions o;
    o.font = "font/none.ttf";
    testing::internal::CaptureStdout();  // the asset list's own notice
    // Both the options font and the later setFont are missing, and each falls back to the default
    // font. So the size matches plain measured text.
    Text t("abc", 0, 0, 0, 0, o);
    t.setFont("font/other_missing.ttf");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(t._form.font, Assets::getFont(TSL::defaultFont)->fontName());
    EXPECT_EQ(t.getWidth(), measured("abc", std::nullopt).first);
    bool black = false;
    // Only the count is checked here: the fallback font paints some pixels.
    EXPECT_GT(paintedPixels(*t._buffer, 0x000000, &black), 0);
}

TEST_F(TextTest, WithNoFontAtAllNothingIsDrawnAndNothingBreaks) {
    TSL::fontSource = nullptr;
    Text t("abc");
    // Without any font source the image is just the 4 by 4 padding. The later setters still
    // rebuild and paint nothing.
    EXPECT_EQ(t.getWidth(), 4);
    EXPECT_EQ(t.getHeight(), 4);
    t.setText("abcd");
    t.setSize(20);
    bool any = false;
    EXPECT_EQ(paintedPixels(*t._buffer, 0xFFFFFF, &any), 0);
}

TEST_F(TextTest, TintAndAlphaApplyAsToAnyImage) {
    Text t("abc");
    // setColor tints the painted pixels red, the same as for any image.
    t.setColor(0xFF0000);
    bool red = false;
    EXPECT_GT(paintedPixels(*t._buffer, 0xFF0000, &red), 0);
    EXPECT_TRUE(red);
    // A rebuild keeps the tint.
    t.setText("abcd");
    EXPECT_GT(paintedPixels(*t._buffer, 0xFF0000, &red), 0);
    EXPECT_TRUE(red);
}

TEST_F(TextTest, DrawTextRendersANewTextAtItsPointMinusTheCamera) {
    auto target = BitmapData::create(60, 30, true, 0);
    // Draw keeps the target and camera it is given. The text at (20, 10) lands at (20 - 10, 10 -
    // 5) = (10, 5).
    auto camera = std::make_shared<platform::Point>(10, 5);
    tessel::utils::Draw::setTarget(target, camera);
    TextOptions o;
    o.color = 0x00FF00;
    tessel::utils::Draw::text("abc", 20, 10, o);
    // A Text built with the same options is the reference for every pixel.
    Text same("abc", 0, 0, 0, 0, o);
    // Pixel for pixel the image of the same text, moved to (10, 5).
    for (int y = 0; y < same.getHeight(); ++y)
        for (int x = 0; x < same.getWidth(); ++x)
            ASSERT_EQ(target->getPixel32(10 + x, 5 + y), same._buffer->getPixel32(x, y))
                << x << "," << y;
    bool green = false;
    EXPECT_GT(paintedPixels(*target, 0x00FF00, &green), 0);
    EXPECT_TRUE(green);
    // Clears Draw's target so later cases do not draw into this bitmap.
    tessel::utils::Draw::setTarget(nullptr);
}
