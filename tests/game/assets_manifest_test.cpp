// The asset manifest: its fixed list of ids and types, the one-load cache of
// bitmaps, the raw byte reads, and the trace line every failed lookup writes.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/Assets.h"
#include "platform/BitmapData.h"
#include "platform/Font.h"

namespace fs = std::filesystem;

namespace {

// The complete manifest, id by id.
const std::vector<std::pair<std::string, std::string>> kExpected = {
    {"gfx/checkGate_00.png", "image"},
    {"gfx/checkGate_01.png", "image"},
    {"gfx/checkGate_02.png", "image"},
    {"gfx/checkGate_10.png", "image"},
    {"gfx/checkGate_11.png", "image"},
    {"gfx/checkGate_12.png", "image"},
    {"gfx/debug/console_debug.png", "image"},
    {"gfx/debug/console_logo.png", "image"},
    {"gfx/debug/console_output.png", "image"},
    {"gfx/debug/console_pause.png", "image"},
    {"gfx/debug/console_play.png", "image"},
    {"gfx/debug/console_step.png", "image"},
    {"gfx/door.png", "image"},
    {"gfx/doorHori.png", "image"},
    {"gfx/filterGate.png", "image"},
    {"gfx/filterGateHori.png", "image"},
    {"gfx/filterGateHori_1.png", "image"},
    {"gfx/filterGateHori_2.png", "image"},
    {"gfx/filterGate_1.png", "image"},
    {"gfx/filterGate_2.png", "image"},
    {"gfx/gateEnd.png", "image"},
    {"gfx/gui/instructions/10_1.png", "image"},
    {"gfx/gui/instructions/10_2.png", "image"},
    {"gfx/gui/instructions/11_1.png", "image"},
    {"gfx/gui/instructions/12_1.png", "image"},
    {"gfx/gui/instructions/1_1.png", "image"},
    {"gfx/gui/instructions/1_2.png", "image"},
    {"gfx/gui/instructions/1_3.png", "image"},
    {"gfx/gui/instructions/1_4.png", "image"},
    {"gfx/gui/instructions/2_1.png", "image"},
    {"gfx/gui/instructions/2_2.png", "image"},
    {"gfx/gui/instructions/2_3.png", "image"},
    {"gfx/gui/instructions/2_4.png", "image"},
    {"gfx/gui/instructions/2_5.png", "image"},
    {"gfx/gui/instructions/3_1.png", "image"},
    {"gfx/gui/instructions/3_2.png", "image"},
    {"gfx/gui/instructions/3_3.png", "image"},
    {"gfx/gui/instructions/4_1.png", "image"},
    {"gfx/gui/instructions/4_2.png", "image"},
    {"gfx/gui/instructions/5_1.png", "image"},
    {"gfx/gui/instructions/5_2.png", "image"},
    {"gfx/gui/instructions/6_1.png", "image"},
    {"gfx/gui/instructions/6_2.png", "image"},
    {"gfx/gui/instructions/6_3.png", "image"},
    {"gfx/gui/instructions/7_1.png", "image"},
    {"gfx/gui/instructions/7_2.png", "image"},
    {"gfx/gui/instructions/8_1.png", "image"},
    {"gfx/gui/instructions/8_2.png", "image"},
    {"gfx/gui/instructions/8_3.png", "image"},
    {"gfx/gui/instructions/9_1.png", "image"},
    {"gfx/gui/instructions/9_2.png", "image"},
    {"gfx/gui/instructions/level_select.png", "image"},
    {"gfx/gui/instructions/trap_1.png", "image"},
    {"gfx/gui/instructions/trap_3.png", "image"},
    {"gfx/gui/strobe_indicator/1_off.png", "image"},
    {"gfx/gui/strobe_indicator/1_on.png", "image"},
    {"gfx/gui/strobe_indicator/2_off.png", "image"},
    {"gfx/gui/strobe_indicator/2_on.png", "image"},
    {"gfx/gui/strobe_indicator/3_off.png", "image"},
    {"gfx/gui/strobe_indicator/3_on.png", "image"},
    {"gfx/gui/strobe_indicator/4_off.png", "image"},
    {"gfx/gui/strobe_indicator/4_on.png", "image"},
    {"gfx/guideLine.png", "image"},
    {"gfx/key.png", "image"},
    {"gfx/ladder.png", "image"},
    {"gfx/laserGate.png", "image"},
    {"gfx/laserGateHori.png", "image"},
    {"gfx/levelPortal.png", "image"},
    {"gfx/levelSelectButton.png", "image"},
    {"gfx/oneShotWall.png", "image"},
    {"gfx/oneShotWall_1.png", "image"},
    {"gfx/oneShotWall_2.png", "image"},
    {"gfx/player.png", "image"},
    {"gfx/player_1.png", "image"},
    {"gfx/player_2.png", "image"},
    {"gfx/preloader/tessel.png", "image"},
    {"gfx/pressureSwitch.png", "image"},
    {"gfx/projectile.png", "image"},
    {"gfx/projectile_1.png", "image"},
    {"gfx/projectile_2.png", "image"},
    {"gfx/spike.png", "image"},
    {"gfx/spike0.png", "image"},
    {"gfx/spike1.png", "image"},
    {"gfx/spike2.png", "image"},
    {"gfx/spike3.png", "image"},
    {"gfx/spike_1.png", "image"},
    {"gfx/spike_2.png", "image"},
    {"gfx/spring.png", "image"},
    {"gfx/strobe.png", "image"},
    {"gfx/switch.png", "image"},
    {"gfx/switch_on.png", "image"},
    {"gfx/theMonster.png", "image"},
    {"gfx/theMonster_1.png", "image"},
    {"gfx/theMonster_2.png", "image"},
    {"gfx/wall.png", "image"},
    {"gfx/wallGun.png", "image"},
    {"gfx/wallGun_1.png", "image"},
    {"gfx/wallGun_2.png", "image"},
    {"gfx/wallGun_3.png", "image"},
    {"gfx/wallGun_4.png", "image"},
    {"gfx/wall_1.png", "image"},
    {"gfx/wall_2.png", "image"},
    {"font/04B_03__.ttf", "font"},
    {"levels/cameraTest.oel", "levels"},
    {"levels/draftLevel1.oel", "levels"},
    {"levels/draftLevel10.oel", "levels"},
    {"levels/draftLevel11.oel", "levels"},
    {"levels/draftLevel2.oel", "levels"},
    {"levels/draftLevel3.oel", "levels"},
    {"levels/draftLevel4.oel", "levels"},
    {"levels/draftLevel5.oel", "levels"},
    {"levels/draftLevel6.oel", "levels"},
    {"levels/draftLevel7.oel", "levels"},
    {"levels/draftLevel8.oel", "levels"},
    {"levels/draftLevel9.oel", "levels"},
    {"levels/EndLevel.oel", "levels"},
    {"levels/Level1.oel", "levels"},
    {"levels/Level10.oel", "levels"},
    {"levels/Level10noDeath.oel", "levels"},
    {"levels/Level10weirdVer.oel", "levels"},
    {"levels/Level11.oel", "levels"},
    {"levels/Level12.oel", "levels"},
    {"levels/Level13.oel", "levels"},
    {"levels/Level2.oel", "levels"},
    {"levels/Level3.oel", "levels"},
    {"levels/Level4.oel", "levels"},
    {"levels/Level5.oel", "levels"},
    {"levels/Level6.oel", "levels"},
    {"levels/Level7.oel", "levels"},
    {"levels/Level8.oel", "levels"},
    {"levels/Level9.oel", "levels"},
    {"levels/UnsavedLevel.oel", "levels"},
    {"levels/UnsavedLevel2.oel", "levels"},
    {"levels/UnsavedLevel3.oel", "levels"},
};

// Builds the exact trace a failed lookup prints, for example "Assets:304: [nme.Assets] There is no
// BitmapData asset with an ID of \"icon.png\"" and a newline. The number passed in is the one each
// kind of lookup puts in its own trace.
std::string missingLine(int line, const std::string& kind, const std::string& id) {
    return "Assets:" + std::to_string(line) + ": [nme.Assets] There is no " + kind +
           " asset with an ID of \"" + id + "\"\n";
}

// Reads the file whole, in binary. A file that cannot be opened gives an empty vector, which the
// byte test guards against with ASSERT_FALSE.
std::vector<uint8_t> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

// Every test runs against its own asset folder holding small hand-made files,
// so that nothing depends on the shipped art, and starts with an empty cache.
class AssetsManifestTest : public ::testing::Test {
protected:
    // The folder name holds the process id and the test's name, so concurrent runs and separate
    // tests never share files. The cache is cleared so that a bitmap from an earlier test, or from
    // the shipped root, cannot answer a lookup here.
    void SetUp() override {
        savedRoot_ = Assets::root();
        root_ = fs::temp_directory_path() /
                ("assets_manifest_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_ / "gfx");
        Assets::setRoot(root_.string());
        Assets::cachedBitmapData.clear();
    }

    // The cache is cleared before the shipped root comes back, so no bitmap read from the
    // temporary folder outlives it. remove_all takes an error_code so that a failed cleanup does
    // not throw out of TearDown.
    void TearDown() override {
        Assets::cachedBitmapData.clear();
        Assets::setRoot(savedRoot_);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // Writes a w × h PNG under `id` whose top-left pixel is `argb`.
    void writePng(const std::string& id, int w, int h, uint32_t argb) {
        // Only pixel (0, 0) is set. The tests read back no other pixel.
        auto bmp = platform::BitmapData::create(w, h, true, 0);
        bmp->setPixel32(0, 0, argb);
        fs::create_directories((root_ / id).parent_path());
        // An ASSERT inside a helper only returns from the helper. The calling test goes on, and
        // then fails at its own checks on the missing file.
        ASSERT_TRUE(bmp->savePng((root_ / id).string()));
    }

    fs::path root_;
    std::string savedRoot_;
};

// 134 is 102 images, 1 font and 31 levels. Every expected id is found exactly once and both maps
// hold exactly 134 entries, so the manifest has no ids beyond kExpected.
TEST_F(AssetsManifestTest, ListsExactlyTheShippedIdsWithTheirTypes) {
    Assets::initialize();
    ASSERT_TRUE(Assets::initialized);
    EXPECT_EQ(Assets::resourceNames.size(), 134u);
    EXPECT_EQ(Assets::resourceTypes.size(), 134u);

    std::map<std::string, int> perType;
    for (const auto& [id, type] : kExpected) {
        SCOPED_TRACE(id);
        ASSERT_EQ(Assets::resourceTypes.count(id), 1u);
        EXPECT_EQ(Assets::resourceTypes.at(id), type);
        // The id is its own path.
        EXPECT_EQ(Assets::resourceNames.at(id), id);
        ++perType[type];
    }
    EXPECT_EQ(perType["image"], 102);
    EXPECT_EQ(perType["font"], 1);
    EXPECT_EQ(perType["levels"], 31);
    EXPECT_EQ(Assets::idsOfType("image").size(), 102u);
    EXPECT_EQ(Assets::idsOfType("levels").size(), 31u);
    EXPECT_TRUE(Assets::idsOfType("sound").empty());
    EXPECT_TRUE(Assets::idsOfType("music").empty());
}

// Unlike the typed lookups, getResourceName reports an unlisted id only through an empty optional
// and prints no trace.
TEST_F(AssetsManifestTest, ResourceNameOfAnUnlistedIdIsNothingAndTracesNothing) {
    testing::internal::CaptureStdout();
    auto listed = Assets::getResourceName("levels/Level1.oel");
    auto unlisted = Assets::getResourceName("icon.png");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(*listed, "levels/Level1.oel");
    EXPECT_FALSE(unlisted.has_value());
}

// The file is written here, so the first lookup must decode it from disk. The size and pixel
// checks confirm that it did.
TEST_F(AssetsManifestTest, BitmapIsReadOnceAndSharedByEveryLookup) {
    writePng("gfx/player.png", 3, 2, 0xFF112233);

    auto first = Assets::getBitmapData("gfx/player.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width(), 3);
    EXPECT_EQ(first->height(), 2);
    EXPECT_EQ(first->getPixel32(0, 0), 0xFF112233u);

    // With the file gone, only the cache can still answer.
    fs::remove(root_ / "gfx/player.png");
    auto second = Assets::getBitmapData("gfx/player.png");
    EXPECT_EQ(second.get(), first.get());
    EXPECT_EQ(Assets::cachedBitmapData.at("gfx/player.png").get(), first.get());

    // Bypassing the cache reads the file again (now missing) and keeps the
    // cached bitmap as it was.
    EXPECT_EQ(Assets::getBitmapData("gfx/player.png", false), nullptr);
    EXPECT_EQ(Assets::getBitmapData("gfx/player.png").get(), first.get());
}

// Passing false makes each call decode a fresh bitmap and store nothing. Two calls give two
// objects and leave the cache empty.
TEST_F(AssetsManifestTest, UncachedLookupsMakeSeparateBitmaps) {
    writePng("gfx/key.png", 2, 2, 0xFFFF0000);
    auto a = Assets::getBitmapData("gfx/key.png", false);
    auto b = Assets::getBitmapData("gfx/key.png", false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(Assets::cachedBitmapData.count("gfx/key.png"), 0u);
}

// wall.png exists, so "font of an image" and "sound of an image" fail because of the id's type and
// not for a missing file. The Player case shows ids are case-sensitive. Bytes and text share one
// trace kind, as do all the sound failures.
TEST_F(AssetsManifestTest, FailedLookupsTraceTheirLineAndReturnNothing) {
    writePng("gfx/wall.png", 2, 2, 0xFF00FF00);
    struct Case {
        const char* what;
        // Wraps lookups with different return types, a pointer, an optional or a sound, into one
        // bool that is true when nothing came back.
        std::function<bool()> lookup;  // true when the lookup returned nothing
        std::string line;
    };
    const std::vector<Case> cases = {
        {"bitmap, wrong case", [] { return Assets::getBitmapData("gfx/Player.png") == nullptr; },
         missingLine(304, "BitmapData", "gfx/Player.png")},
        {"bitmap, unlisted", [] { return Assets::getBitmapData("icon.png") == nullptr; },
         missingLine(304, "BitmapData", "icon.png")},
        {"bitmap of the font",
         [] { return Assets::getBitmapData("font/04B_03__.ttf") == nullptr; },
         missingLine(304, "BitmapData", "font/04B_03__.ttf")},
        {"bitmap of a level",
         [] { return Assets::getBitmapData("levels/Level1.oel") == nullptr; },
         missingLine(304, "BitmapData", "levels/Level1.oel")},
        {"font of an image", [] { return Assets::getFont("gfx/wall.png") == nullptr; },
         missingLine(342, "Font", "gfx/wall.png")},
        {"font, unlisted", [] { return Assets::getFont("font/other.ttf") == nullptr; },
         missingLine(342, "Font", "font/other.ttf")},
        {"bytes, unlisted level",
         [] { return !Assets::getBytes("levels/Level14.oel").has_value(); },
         missingLine(323, "String or ByteArray", "levels/Level14.oel")},
        {"text, unlisted", [] { return !Assets::getText("readme.txt").has_value(); },
         missingLine(323, "String or ByteArray", "readme.txt")},
        {"sound of an image", [] { return !Assets::getSound("gfx/wall.png"); },
         missingLine(378, "Sound", "gfx/wall.png")},
        {"sound of the font", [] { return !Assets::getSound("font/04B_03__.ttf"); },
         missingLine(378, "Sound", "font/04B_03__.ttf")},
        {"sound, unlisted", [] { return !Assets::getSound("sfx/jump.wav"); },
         missingLine(378, "Sound", "sfx/jump.wav")},
    };
    // Capture is restarted for each case, so each case's output is compared on its own and must be
    // exactly one line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStdout();
        bool nothing = c.lookup();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(nothing);
        EXPECT_EQ(out, c.line);
    }
    // A failed bitmap lookup leaves nothing behind in the cache.
    EXPECT_TRUE(Assets::cachedBitmapData.empty());
}

// An image id passes getBytes as well, since byte reads take any listed id whatever its type.
TEST_F(AssetsManifestTest, SuccessfulLookupsTraceNothing) {
    writePng("gfx/wall.png", 2, 2, 0xFF00FF00);
    testing::internal::CaptureStdout();
    EXPECT_NE(Assets::getBitmapData("gfx/wall.png"), nullptr);
    EXPECT_TRUE(Assets::getBytes("gfx/wall.png").has_value());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// The bytes must match the file on disk exactly and still decode to the same 4 x 3 picture with
// the same corner pixel, so nothing is converted on the way.
TEST_F(AssetsManifestTest, BytesAreTheWholeFileWhateverTheType) {
    writePng("gfx/wall.png", 4, 3, 0xFF0000FF);
    const std::vector<uint8_t> onDisk = readFile(root_ / "gfx/wall.png");
    ASSERT_FALSE(onDisk.empty());

    auto bytes = Assets::getBytes("gfx/wall.png");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, onDisk);
    // They are the PNG itself: they decode to the same picture.
    auto decoded = platform::BitmapData::loadFromBytes(*bytes);
    // The decode is asserted non-null before its size and pixel are read.
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->width(), 4);
    EXPECT_EQ(decoded->height(), 3);
    EXPECT_EQ(decoded->getPixel32(0, 0), 0xFF0000FFu);
}

// The file is rewritten between the two reads. getText returning the new content shows that byte
// and text reads are never cached. Each temporary ofstream is closed at the end of its statement,
// so the file is complete before the lookup.
TEST_F(AssetsManifestTest, LevelBytesAreReadAfreshEachTime) {
    fs::create_directories(root_ / "levels");
    {
        std::ofstream(root_ / "levels/Level1.oel", std::ios::binary) << "<level/>";
    }
    auto first = Assets::getBytes("levels/Level1.oel");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(std::string(first->begin(), first->end()), "<level/>");
    {
        std::ofstream(root_ / "levels/Level1.oel", std::ios::binary) << "<level a=\"1\"/>";
    }
    auto text = Assets::getText("levels/Level1.oel");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, "<level a=\"1\"/>");
}

// Points back at the shipped root, because the test folder holds no font. TearDown sets the same
// root again, which does no harm. Two calls give two different fonts, so fonts are not cached.
TEST_F(AssetsManifestTest, FontIdGivesANewFontFromTheShippedFile) {
    // The real font file, from the shipped assets.
    Assets::setRoot(savedRoot_);
    testing::internal::CaptureStdout();
    auto a = Assets::getFont("font/04B_03__.ttf");
    auto b = Assets::getFont("font/04B_03__.ttf");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(a->valid());
    EXPECT_FALSE(a->fontName().empty());
    // Not cached: each lookup makes its own font.
    EXPECT_NE(a.get(), b.get());
}

// The font id is listed but has no file here. The result is nullptr and, unlike an unlisted font
// id, nothing is printed.
TEST_F(AssetsManifestTest, ListedFontWithoutAFileGivesNothingQuietly) {
    // The test's own asset folder has no font file in it.
    testing::internal::CaptureStdout();
    EXPECT_EQ(Assets::getFont("font/04B_03__.ttf"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
