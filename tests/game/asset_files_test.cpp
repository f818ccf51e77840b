// The picture files the game loads by id: each must exist under the asset
// root, decode as PNG and have the size the code places, turns or scales it
// by. A few pictures also carry layout promises (transparent areas, where
// the art sits inside its canvas) that other code relies on.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Every picture path is this build-time root, then "/" and the id.
const std::string kAssetRoot = QUORVAIN_ASSET_ROOT;

// On failure ok stays false, width and height stay 0 and error holds libpng's message, so callers
// must check ok before reading pixels.
struct Decoded {
    bool ok = false;
    std::string error;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // 4 bytes a pixel, rows top to bottom

    // The offset is (y * width + x) * 4 + 3. For example, on a 64-wide picture pixel (16, 16)
    // reads byte (16 * 64 + 16) * 4 + 3 = 4163. Nothing is checked, so x must lie in [0, width)
    // and y in [0, height).
    std::uint8_t alpha(int x, int y) const {
        return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3];
    }
};

// Uses libpng's simplified API in two stages. begin_read reads only the header and fills in the
// size and the file's own format. finish_read then decodes into a buffer sized by PNG_IMAGE_SIZE.
Decoded decodePng(const std::string& path) {
    Decoded out;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // A missing file or a bad signature fails here. png_image_free is still called, so that
    // whatever libpng set up is released.
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        out.error = image.message;
        png_image_free(&image);
        return out;
    }
    // This must come after begin_read, which overwrites format with the file's own. It makes
    // libpng convert any colour type to 8-bit RGBA, so alpha() can always take every fourth byte.
    image.format = PNG_FORMAT_RGBA;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // With a row stride of 0, rows are packed top to bottom at width * 4 bytes each. The null
    // background and colormap suit RGBA output.
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        out.error = image.message;
        png_image_free(&image);
        return out;
    }
    // Width and height are filled in only once the whole picture has decoded.
    out.ok = true;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    return out;
}

Decoded decodeAsset(const std::string& id) { return decodePng(kAssetRoot + "/" + id); }

// Allowed size of a picture; fixed sizes have min == max.
struct SizeRule {
    // Bounds are inclusive. Most entries are exact() sizes. The debug icons, the preloader logo
    // and the guide line only have to fit within 20 x 20 or 640 x 480.
    const char* id;
    int minW, maxW, minH, maxH;
};

// googletest calls this to print a parameter, so a failing instance is named by its id and not by
// a dump of the struct's bytes.
void PrintTo(const SizeRule& rule, std::ostream* os) { *os << rule.id; }

// Sets min equal to max on both axes, so exact("gfx/key.png", 30, 30) allows only 30 x 30.
constexpr SizeRule exact(const char* id, int w, int h) { return {id, w, w, h, h}; }

// Lesson pictures are free in size but meant to sit beside a level's tiles.
constexpr SizeRule lessonRule(const char* id) { return {id, 160, 260, 60, 120}; }

// Each entry becomes one instance of DecodesAtItsSize. The ids match the manifest's images, and
// ManifestHasOneHundredAndTwoImages pins their count.
const SizeRule kImages[] = {
    exact("gfx/checkGate_00.png", 4, 30),
    exact("gfx/checkGate_01.png", 4, 30),
    exact("gfx/checkGate_02.png", 4, 30),
    exact("gfx/checkGate_10.png", 4, 30),
    exact("gfx/checkGate_11.png", 4, 30),
    exact("gfx/checkGate_12.png", 4, 30),
    {"gfx/debug/console_debug.png", 1, 20, 1, 20},
    {"gfx/debug/console_logo.png", 1, 640, 1, 480},
    {"gfx/debug/console_output.png", 1, 20, 1, 20},
    {"gfx/debug/console_pause.png", 1, 20, 1, 20},
    {"gfx/debug/console_play.png", 1, 20, 1, 20},
    {"gfx/debug/console_step.png", 1, 20, 1, 20},
    exact("gfx/door.png", 30, 60),
    exact("gfx/doorHori.png", 60, 30),
    exact("gfx/filterGate.png", 4, 30),
    exact("gfx/filterGateHori.png", 30, 4),
    exact("gfx/filterGateHori_1.png", 30, 4),
    exact("gfx/filterGateHori_2.png", 30, 4),
    exact("gfx/filterGate_1.png", 4, 30),
    exact("gfx/filterGate_2.png", 4, 30),
    exact("gfx/gateEnd.png", 4, 4),
    lessonRule("gfx/gui/instructions/10_1.png"),
    lessonRule("gfx/gui/instructions/10_2.png"),
    lessonRule("gfx/gui/instructions/11_1.png"),
    lessonRule("gfx/gui/instructions/12_1.png"),
    lessonRule("gfx/gui/instructions/1_1.png"),
    lessonRule("gfx/gui/instructions/1_2.png"),
    lessonRule("gfx/gui/instructions/1_3.png"),
    lessonRule("gfx/gui/instructions/1_4.png"),
    lessonRule("gfx/gui/instructions/2_1.png"),
    lessonRule("gfx/gui/instructions/2_2.png"),
    lessonRule("gfx/gui/instructions/2_3.png"),
    lessonRule("gfx/gui/instructions/2_4.png"),
    lessonRule("gfx/gui/instructions/2_5.png"),
    lessonRule("gfx/gui/instructions/3_1.png"),
    lessonRule("gfx/gui/instructions/3_2.png"),
    lessonRule("gfx/gui/instructions/3_3.png"),
    lessonRule("gfx/gui/instructions/4_1.png"),
    lessonRule("gfx/gui/instructions/4_2.png"),
    lessonRule("gfx/gui/instructions/5_1.png"),
    lessonRule("gfx/gui/instructions/5_2.png"),
    lessonRule("gfx/gui/instructions/6_1.png"),
    lessonRule("gfx/gui/instructions/6_2.png"),
    lessonRule("gfx/gui/instructions/6_3.png"),
    lessonRule("gfx/gui/instructions/7_1.png"),
    lessonRule("gfx/gui/instructions/7_2.png"),
    lessonRule("gfx/gui/instructions/8_1.png"),
    lessonRule("gfx/gui/instructions/8_2.png"),
    lessonRule("gfx/gui/instructions/8_3.png"),
    lessonRule("gfx/gui/instructions/9_1.png"),
    lessonRule("gfx/gui/instructions/9_2.png"),
    exact("gfx/gui/instructions/level_select.png", 640, 480),
    exact("gfx/gui/instructions/trap_1.png", 30, 30),
    exact("gfx/gui/instructions/trap_3.png", 30, 30),
    // The HUD draws these at 0.15: 60 x 30 on screen.
    exact("gfx/gui/strobe_indicator/1_off.png", 400, 200),
    exact("gfx/gui/strobe_indicator/1_on.png", 400, 200),
    exact("gfx/gui/strobe_indicator/2_off.png", 400, 200),
    exact("gfx/gui/strobe_indicator/2_on.png", 400, 200),
    exact("gfx/gui/strobe_indicator/3_off.png", 400, 200),
    exact("gfx/gui/strobe_indicator/3_on.png", 400, 200),
    exact("gfx/gui/strobe_indicator/4_off.png", 400, 200),
    exact("gfx/gui/strobe_indicator/4_on.png", 400, 200),
    {"gfx/guideLine.png", 1, 640, 1, 480},
    exact("gfx/key.png", 30, 30),
    exact("gfx/ladder.png", 30, 30),
    exact("gfx/laserGate.png", 4, 30),
    exact("gfx/laserGateHori.png", 30, 4),
    exact("gfx/levelPortal.png", 30, 30),
    exact("gfx/levelSelectButton.png", 64, 64),
    exact("gfx/oneShotWall.png", 60, 30),
    exact("gfx/oneShotWall_1.png", 60, 30),
    exact("gfx/oneShotWall_2.png", 60, 30),
    exact("gfx/player.png", 13, 26),
    exact("gfx/player_1.png", 13, 26),
    exact("gfx/player_2.png", 13, 26),
    {"gfx/preloader/tessel.png", 1, 640, 1, 480},
    exact("gfx/pressureSwitch.png", 60, 30),
    exact("gfx/projectile.png", 30, 30),
    exact("gfx/projectile_1.png", 30, 30),
    exact("gfx/projectile_2.png", 30, 30),
    exact("gfx/spike.png", 30, 30),
    exact("gfx/spike0.png", 30, 30),
    exact("gfx/spike1.png", 30, 30),
    exact("gfx/spike2.png", 30, 30),
    exact("gfx/spike3.png", 30, 30),
    exact("gfx/spike_1.png", 30, 30),
    exact("gfx/spike_2.png", 30, 30),
    exact("gfx/spring.png", 30, 30),
    exact("gfx/strobe.png", 640, 480),
    exact("gfx/switch.png", 30, 30),
    exact("gfx/switch_on.png", 30, 30),
    exact("gfx/theMonster.png", 28, 21),
    exact("gfx/theMonster_1.png", 28, 21),
    exact("gfx/theMonster_2.png", 28, 21),
    exact("gfx/wall.png", 30, 30),
    exact("gfx/wallGun.png", 30, 30),
    exact("gfx/wallGun_1.png", 30, 30),
    exact("gfx/wallGun_2.png", 30, 30),
    exact("gfx/wallGun_3.png", 30, 30),
    exact("gfx/wallGun_4.png", 30, 30),
    exact("gfx/wall_1.png", 30, 30),
    exact("gfx/wall_2.png", 30, 30),
};

class ImageAsset : public ::testing::TestWithParam<SizeRule> {};

// ok is asserted first, because on a failed decode width and height are 0 and the range checks
// would only add noise to libpng's message.
TEST_P(ImageAsset, DecodesAtItsSize) {
    const SizeRule& rule = GetParam();
    const Decoded png = decodeAsset(rule.id);
    ASSERT_TRUE(png.ok) << rule.id << ": " << png.error;
    EXPECT_GE(png.width, rule.minW) << rule.id;
    EXPECT_LE(png.width, rule.maxW) << rule.id;
    EXPECT_GE(png.height, rule.minH) << rule.id;
    EXPECT_LE(png.height, rule.maxH) << rule.id;
}

// The 4-character prefix and suffix are cut off and every other non-alphanumeric character becomes
// '_', since googletest names take only letters, digits and underscores. For example,
// "gfx/gui/strobe_indicator/1_on.png" (33 characters) keeps substr(4, 25) =
// "gui/strobe_indicator/1_on" and gives "gui_strobe_indicator_1_on". Every id in kImages must
// therefore start with "gfx/" and end with ".png".
std::string ruleName(const ::testing::TestParamInfo<SizeRule>& info) {
    std::string name = info.param.id;
    name = name.substr(4, name.size() - 8);  // drop "gfx/" and ".png"
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

// Every entry of kImages runs as its own test, named by ruleName.
INSTANTIATE_TEST_SUITE_P(AllImages, ImageAsset, ::testing::ValuesIn(kImages), ruleName);

// 102 is the same image count that the manifest test expects, so adding a picture to one list
// without the other fails here.
TEST(ImageAssets, ManifestHasOneHundredAndTwoImages) {
    EXPECT_EQ(std::size(kImages), 102u);
}

// These are checked by shape and not by exact size. A square picture keeps its bounds when turned
// by 90 degrees.
TEST(ImageAssets, SpikesAreSquareSoTheyTurnInPlace) {
    for (const char* id : {"gfx/spike.png", "gfx/spike_1.png", "gfx/spike_2.png", "gfx/spike0.png",
                           "gfx/spike1.png", "gfx/spike2.png", "gfx/spike3.png"}) {
        const Decoded png = decodeAsset(id);
        ASSERT_TRUE(png.ok) << id << ": " << png.error;
        EXPECT_EQ(png.width, png.height) << id;
    }
}

// Both fail inside begin_read, one for want of a file and one for want of a PNG signature, so the
// failure path is covered in both its forms.
TEST(ImageAssets, MissingOrBrokenFileIsReportedNotDecoded) {
    EXPECT_FALSE(decodeAsset("gfx/no_such_picture.png").ok);
    // A text file is not a PNG.
    EXPECT_FALSE(decodeAsset("font/LICENSE").ok);
}

// The box of all non-transparent pixels of a picture.
struct Box {
    // The box is inclusive. The start values are inverted, so a picture with no ink is the one
    // case where left > right.
    int left, top, right, bottom;  // inclusive; left > right when empty
};

// Starts from left = width, top = height, right = bottom = -1. Each pixel whose alpha is non-zero
// widens the box. For example, a 30 x 30 projectile whose ink covers x and y 8..22 gives {8, 8,
// 22, 22}.
Box inkBox(const Decoded& png) {
    Box b{png.width, png.height, -1, -1};
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x)
            if (png.alpha(x, y) != 0) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

// within is inclusive like Box. When fills is false, the art may be smaller than within but must
// not leave it.
struct ArtPlacement {
    const char* id;
    Box within;  // the art must stay inside this box
    bool fills;  // and touch all four of its sides
};

// Where the hitbox is only part of the canvas, the art must match it.
const ArtPlacement kPlacements[] = {
    {"gfx/projectile.png", {8, 8, 22, 22}, true},
    {"gfx/projectile_1.png", {8, 8, 22, 22}, true},
    {"gfx/projectile_2.png", {8, 8, 22, 22}, true},
    {"gfx/spring.png", {0, 15, 29, 29}, false},
    {"gfx/key.png", {0, 15, 29, 29}, false},
};

// The empty check comes first, because an empty box has left = width and right = -1 and would fail
// the bounds with confusing numbers. The projectiles must fill 8..22 exactly. The spring and the
// key only have to stay within the bottom rows 15..29 across the full width.
TEST(ImageAssets, ArtSitsWhereTheHitboxIs) {
    for (const ArtPlacement& p : kPlacements) {
        const Decoded png = decodeAsset(p.id);
        ASSERT_TRUE(png.ok) << p.id << ": " << png.error;
        const Box b = inkBox(png);
        ASSERT_LE(b.left, b.right) << p.id << " is empty";
        EXPECT_GE(b.left, p.within.left) << p.id;
        EXPECT_GE(b.top, p.within.top) << p.id;
        EXPECT_LE(b.right, p.within.right) << p.id;
        EXPECT_LE(b.bottom, p.within.bottom) << p.id;
        if (p.fills) {
            EXPECT_EQ(b.left, p.within.left) << p.id;
            EXPECT_EQ(b.top, p.within.top) << p.id;
            EXPECT_EQ(b.right, p.within.right) << p.id;
            EXPECT_EQ(b.bottom, p.within.bottom) << p.id;
        }
    }
}

// On the 64 x 64 frame the middle 32 x 32 square, x and y 16..47, must be fully transparent.
// ASSERT stops at the first opaque pixel instead of reporting up to 1024 failures.
TEST(ImageAssets, LevelButtonLetsTheHubLabelShowThrough) {
    const Decoded png = decodeAsset("gfx/levelSelectButton.png");
    ASSERT_TRUE(png.ok) << png.error;
    // The frame is opaque at its edge and empty in the middle.
    EXPECT_EQ(png.alpha(0, 0), 255);
    for (int y = 16; y < 48; ++y)
        for (int x = 16; x < 48; ++x) ASSERT_EQ(png.alpha(x, y), 0) << x << "," << y;
}

// Every row of the last column must be transparent, while the column next to it is opaque in row
// 0. Together these pin the empty strip at exactly one pixel wide at the top.
TEST(ImageAssets, HubBackgroundLeavesTheLastColumnEmpty) {
    const Decoded png = decodeAsset("gfx/gui/instructions/level_select.png");
    ASSERT_TRUE(png.ok) << png.error;
    for (int y = 0; y < png.height; ++y) ASSERT_EQ(png.alpha(png.width - 1, y), 0) << "row " << y;
    EXPECT_EQ(png.alpha(png.width - 2, 0), 255);
}

// Samples every 7th pixel in each direction. On 640 x 480 that is x = 0..637 (92 columns) by y =
// 0..476 (69 rows), 6348 pixels in all. Each must be near-white, with alpha 102 ± 13, which is
// 89..115.
TEST(ImageAssets, StrobeFlashIsTranslucentWhite) {
    const Decoded png = decodeAsset("gfx/strobe.png");
    ASSERT_TRUE(png.ok) << png.error;
    for (int y = 0; y < png.height; y += 7)
        for (int x = 0; x < png.width; x += 7) {
            // The pixel's four bytes in R, G, B, A order, as decodePng requested them.
            const std::uint8_t* p = &png.rgba[(static_cast<std::size_t>(y) * png.width + x) * 4];
            ASSERT_GE(p[0], 240);
            ASSERT_GE(p[1], 240);
            ASSERT_GE(p[2], 240);
            ASSERT_NEAR(p[3], 102, 13) << x << "," << y;  // about 40 %
        }
}

// Codes 0x20..0x7e are the 95 printable ASCII characters. FT_Get_Char_Index returns 0 when the
// font has no glyph for a code. The face is freed before the library that owns it.
TEST(FontAsset, OpensAndCoversPrintableAscii) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    const std::string path = kAssetRoot + "/font/04B_03__.ttf";
    ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0) << path;
    for (FT_ULong ch = 0x20; ch <= 0x7e; ++ch)
        EXPECT_NE(FT_Get_Char_Index(face, ch), 0u) << "no glyph for code " << ch;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

}  // namespace
