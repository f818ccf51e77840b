// The level file's attribute conversions: integers (decimal and hex), floats,
// tile cells, pixels and the gate ends' 26-pixel offset.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include <pugixml.hpp>

#include "game/LevelLoader.h"
#include "game/TheWorld.h"

namespace {

// One integer case: the text and what parseInt should return, with nullopt meaning no number at
// all.
struct IntCase {
    const char* text;
    std::optional<int> value;
};

}  // namespace

TEST(LoaderParse, IntegerConversion) {
    // Leading spaces, tabs, carriage returns and line feeds are skipped, one sign is read, and
    // reading stops at the first non-digit. Decimal values saturate at the int limits. A hex
    // prefix counts only as the very first characters and keeps the low 32 bits, so 0x1FFFFFFFF is
    // -1. When no hex digit follows the prefix, the result is 0 rather than no number.
    const IntCase cases[] = {
        {"45", 45},
        {"45.7", 45},
        {"12abc", 12},
        {"-15", -15},
        {"+7", 7},
        {"  \t 8", 8},
        {"\r\n3", 3},
        {"0x3C", 60},
        {"0X3c", 60},
        {"0xff", 255},
        {"0x", 0},
        {"0xg1", 0},
        {"0x1g", 1},
        {"0xFFFFFFFF", -1},      // hex keeps 32 bits
        {"0x1FFFFFFFF", -1},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {" ", std::nullopt},
        {"x12", std::nullopt},
        {" 0x10", 0},            // hex only right at the start
        {"-0x10", 0},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"99999999999999999999", 2147483647},  // decimal saturates
        {"-99999999999999999999", std::numeric_limits<int>::min()},
        {"007", 7},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        EXPECT_EQ(LevelLoader::parseInt(c.text), c.value);
    }
}

TEST(LoaderParse, FloatConversion) {
    struct Case {
        const char* text;
        double value;  // NaN: no number
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A missing exponent is ignored, so "2e" reads as 2. Overflow goes to plus or minus infinity
    // and underflow to 0. The words inf and nan are not numbers, and "0x10" reads only its leading
    // 0.
    const Case cases[] = {
        {"1.5", 1.5},
        {"-2.25", -2.25},
        {"+3", 3},
        {"  4.5xyz", 4.5},
        {".5", 0.5},
        {"5.", 5},
        {"1e3", 1000},
        {"1E-2", 0.01},
        {"2e", 2},
        {"2e+", 2},
        {"7.5.3", 7.5},
        {"1e999", inf},
        {"-1e999", -inf},
        {"1e-999", 0},
        {"", nan},
        {"abc", nan},
        {".", nan},
        {"-", nan},
        {"e5", nan},
        {"inf", nan},
        {"nan", nan},
        {"0x10", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        double got = LevelLoader::parseFloat(c.text);
        // NaN compares unequal to itself, so expected NaNs are checked with isnan instead.
        if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(got)) << got;
        else
            EXPECT_EQ(got, c.value);
    }
}

namespace {

struct AttributeTest : ::testing::Test {
    pugi::xml_document doc;
    // cell divides by the tile size, so these tests fix it at 30. TearDown puts the shared statics
    // back afterwards.
    void SetUp() override { TheWorld::tileRes = 30; }
    void TearDown() override { TheWorld::resetStatics(); }

    LevelLoader::Attributes node(const char* xml) {
        // Each call reloads the one member document, replacing whatever an earlier call parsed.
        EXPECT_TRUE(doc.load_string(xml));
        return LevelLoader::Attributes(doc.first_child());
    }
};

}  // namespace

TEST_F(AttributeTest, PixelsBecomeWholeTilesTowardZero) {
    struct Case {
        const char* xml;
        int tile;
    };
    // Cells truncate toward zero: 59 / 30 is 1, -29 gives 0 and -45 gives -1. Absent, empty or
    // unreadable text counts as 0 pixels. Hex 0x3C is 60, so tile 2, and 45.9 reads as 45 before
    // dividing.
    const Case cases[] = {
        {R"(<n x="45"/>)", 1},   {R"(<n x="59"/>)", 1},   {R"(<n x="60"/>)", 2},
        {R"(<n x="-15"/>)", 0},  {R"(<n x="-29"/>)", 0},  {R"(<n x="-30"/>)", -1},
        {R"(<n x="-45"/>)", -1}, {R"(<n/>)", 0},          {R"(<n x="abc"/>)", 0},
        {R"(<n x="0x3C"/>)", 2}, {R"(<n x="45.9"/>)", 1}, {R"(<n x=""/>)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        EXPECT_EQ(node(c.xml).cell("x"), c.tile);
    }
}

TEST_F(AttributeTest, IntegersWithAndWithoutDefaults) {
    // integer falls back to its default, 0 unless one is given, when the attribute is absent,
    // empty or holds no number. Hex still works, so freq1 reads as 16.
    auto a = node(R"(<n layer="4" strobe="junk" freq1="0x10" empty=""/>)");
    EXPECT_EQ(a.integer("layer"), 4);
    EXPECT_EQ(a.integer("missing"), 0);
    EXPECT_EQ(a.integer("missing", 12), 12);
    EXPECT_EQ(a.integer("strobe"), 0);
    EXPECT_EQ(a.integer("strobe", 5), 5);   // no number: the default
    EXPECT_EQ(a.integer("freq1", 5), 16);
    EXPECT_EQ(a.integer("empty", 6), 6);
    EXPECT_EQ(a.pixel("layer"), 4);
}

TEST_F(AttributeTest, AttributeNamesAreCaseSensitive) {
    // Only exact names match: Layer is not layer, and freq2 does not find fre2.
    auto a = node(R"(<n Layer="4" fre2="9"/>)");
    EXPECT_EQ(a.integer("layer", -1), -1);
    EXPECT_EQ(a.integer("fre2", 6), 9);
    EXPECT_EQ(a.integer("freq2", 6), 6);
}

TEST_F(AttributeTest, FloatsAreNaNWhenAbsent) {
    // floating gives NaN for both an unreadable and an absent attribute and takes no default.
    auto a = node(R"(<n speed="2.5" bad="x"/>)");
    EXPECT_EQ(a.floating("speed"), 2.5);
    EXPECT_TRUE(std::isnan(a.floating("bad")));
    EXPECT_TRUE(std::isnan(a.floating("moveTime")));
}

TEST_F(AttributeTest, GateEndOffsetOf26Pixels) {
    // An absent value reads as 0, giving 26, and -30 gives -4. At the int limit the sum saturates
    // at 2147483647 instead of wrapping.
    EXPECT_EQ(node(R"(<n/>)").pixelPlus26("y"), 26);
    EXPECT_EQ(node(R"(<n x="100"/>)").pixelPlus26("x"), 126);
    EXPECT_EQ(node(R"(<n x="-30"/>)").pixelPlus26("x"), -4);
    EXPECT_EQ(node(R"(<n x="2147483647"/>)").pixelPlus26("x"), 2147483647);
}

TEST_F(AttributeTest, TextIsKeptAsStored) {
    // Text comes back exactly as stored, spaces included. The default applies only when the
    // attribute is absent, so an empty value stays empty.
    auto a = node(R"(<n isMirror="True" graphicID=" a b " empty=""/>)");
    EXPECT_EQ(a.text("isMirror"), "True");
    EXPECT_EQ(a.text("graphicID"), " a b ");
    EXPECT_EQ(a.text("empty"), "");
    EXPECT_EQ(a.text("missing"), std::nullopt);
    EXPECT_EQ(a.text("missing", "false"), "false");
    EXPECT_EQ(a.text("empty", "false"), "");
}
