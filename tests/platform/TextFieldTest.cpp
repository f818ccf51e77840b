/*
 * Tests that a font loads from a file path and can then be found by its own name or by that path,
 * and that a TextField measures, wraps, restyles and draws its text. Two helpers serve the tests.
 * `inkColumns` scans a drawn bitmap for the leftmost and rightmost columns with any
 * non-transparent pixel. `pixelFormat` builds the text format every field uses. Measurements leave
 * out the gutter around the text, while drawing puts the ink inside it, so the bounds checked on
 * the drawn bitmaps allow 2 pixels on each side.
 */
#include <gtest/gtest.h>

#include "platform/BitmapData.h"
#include "platform/Font.h"
#include "platform/TextField.h"

using platform::BitmapData;
using platform::Font;
using platform::TextField;
using platform::TextFormat;
using platform::TextFormatAlign;

namespace {

const std::string kFontPath = std::string(QUORVAIN_ASSET_ROOT) + "/font/04B_03__.ttf";

// Columns [first, last] that hold any text pixel, or (-1, -1).
std::pair<int, int> inkColumns(const BitmapData& b) {
    int first = -1, last = -1;
    for (int x = 0; x < b.width(); ++x)
        for (int y = 0; y < b.height(); ++y)
            if (b.getPixel32(x, y) >> 24) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

TextFormat pixelFormat(double size = 8, uint32_t color = 0xFFFFFF) {
    auto font = Font::load(kFontPath);
    // If loading fails the path itself is used as the font name, which `Font::find` also resolves,
    // as the font test checks.
    return TextFormat(font ? font->fontName() : kFontPath, size, color);
}

}  // namespace

TEST(Font, LoadsByPathAndIsFoundByName) {
    auto font = Font::load(kFontPath);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->valid());
    EXPECT_FALSE(font->fontName().empty());
    EXPECT_EQ(Font::find(font->fontName())->fontName(), font->fontName());
    EXPECT_NE(Font::find(kFontPath), nullptr);

    EXPECT_EQ(Font::load("/no/such/font.ttf"), nullptr);
    Font missing("/no/such/font.ttf");
    EXPECT_FALSE(missing.valid());
    EXPECT_EQ(Font::find("no font of that name"), nullptr);
    // A file that is not a font.
    EXPECT_EQ(Font::load(std::string(QUORVAIN_ASSET_ROOT) + "/font/LICENSE"), nullptr);
}

TEST(TextField, MeasuresWithoutTheGutter) {
    TextField f;
    f.setDefaultTextFormat(pixelFormat());
    f.setText("A");
    double one = f.textWidth();
    EXPECT_GT(one, 0);
    f.setText("AAAA");
    // Every "A" advances the same width, so four of them measure exactly four times one, with no
    // gutter added.
    EXPECT_DOUBLE_EQ(f.textWidth(), 4 * one);
    double lineHeight = f.textHeight();
    EXPECT_GT(lineHeight, 0);
    f.setText("AA\nA");
    EXPECT_DOUBLE_EQ(f.textWidth(), 2 * one);
    // The width is that of the widest line ("AA"), and the height is two line heights.
    EXPECT_DOUBLE_EQ(f.textHeight(), 2 * lineHeight);
    f.setText("");
    EXPECT_DOUBLE_EQ(f.textWidth(), 0);
    EXPECT_DOUBLE_EQ(f.textHeight(), 0);
}

TEST(TextField, SizeAndLeadingChangeTheMeasure) {
    TextField f;
    f.setDefaultTextFormat(pixelFormat(8));
    f.setText("AB\nAB");
    double w8 = f.textWidth(), h8 = f.textHeight();
    // A default-constructed format with only `size` changed is applied to the existing text; the
    // width may drift from double by up to 2 pixels.
    TextFormat bigger;
    bigger.size = 16;
    f.setTextFormat(bigger);
    EXPECT_NEAR(f.textWidth(), 2 * w8, 2);
    TextFormat lead;
    lead.leading = 3;
    f.setTextFormat(lead);
    EXPECT_GT(f.textHeight(), 2 * h8);
    // New text takes the default format again.
    f.setText("AB\nAB");
    EXPECT_DOUBLE_EQ(f.textWidth(), w8);
    EXPECT_DOUBLE_EQ(f.textHeight(), h8);
}

TEST(TextField, WordWrapBreaksAtBlanksWithinTheBox) {
    TextField f;
    f.setDefaultTextFormat(pixelFormat());
    f.setText("AAA AAA AAA");
    double oneLine = f.textHeight();
    double full = f.textWidth();
    f.setWordWrap(true);
    // The extra 4 pixels leave room for the 2-pixel gutter on each side, so about half the text
    // fits on each line.
    f.setWidth(full * 0.5 + 4);
    EXPECT_LT(f.textWidth(), full * 0.5 + 1);
    EXPECT_GE(f.textHeight(), 2 * oneLine);
    // Without blanks the word itself is cut.
    f.setText("AAAAAAAAAAAA");
    EXPECT_LE(f.textWidth(), full * 0.5);
    EXPECT_GE(f.textHeight(), 2 * oneLine);
}

TEST(TextField, DrawsItsColourInsideTheGutterAndAligns) {
    TextField f;
    f.setDefaultTextFormat(pixelFormat(8, 0xFF0000));
    f.setText("HI");
    f.setWidth(40);
    f.setHeight(14);
    BitmapData left(40, 14, true, 0);
    left.draw(f);
    auto [l0, l1] = inkColumns(left);
    ASSERT_GE(l0, 2);
    EXPECT_LE(l1, 2 + int(f.textWidth()));
    bool red = false;
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 40; ++x) {
            uint32_t p = left.getPixel32(x, y);
            // Only fully opaque pixels must be exactly the format's red with full alpha; partly
            // covered edge pixels are not checked.
            if (p >> 24 == 0xFF) {
                EXPECT_EQ(p, 0xFFFF0000u);
                red = true;
            }
        }
    EXPECT_TRUE(red);

    TextFormat right;
    right.align = TextFormatAlign::Right;
    f.setTextFormat(right);
    BitmapData r(40, 14, true, 0);
    r.draw(f);
    auto [r0, r1] = inkColumns(r);
    // Right alignment moves the ink right but keeps it clear of the 2-pixel gutter on the right
    // edge.
    EXPECT_GT(r0, l0);
    EXPECT_LE(r1, 40 - 2);

    // The box cuts the text off.
    f.setWidth(5);
    BitmapData cut(40, 14, true, 0);
    cut.draw(f);
    // With a 5-pixel box, no ink may reach column 5 or beyond, even though the bitmap is 40 pixels
    // wide.
    EXPECT_LT(inkColumns(cut).second, 5);
}

TEST(TextField, WithoutAUsableFontNothingShows) {
    // No default format is set, so no font is found: the text measures 0 and draws nothing.
    TextField f;
    f.setText("hello");
    EXPECT_DOUBLE_EQ(f.textWidth(), 0);
    BitmapData b(20, 20, true, 0);
    b.draw(f);
    EXPECT_EQ(inkColumns(b).first, -1);
}
