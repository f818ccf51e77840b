// The start-up's asset lookup by id: each listed kind comes back as the
// manifest makes it, anything else as nothing and without a trace line.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/ApplicationMain.h"
#include "game/Assets.h"
#include "loader_fixtures.h"
#include "platform/Font.h"

namespace {

using Asset = ApplicationMain::Asset;

// Unwraps a lookup's result. A Value that holds an ObjectPtr is cast down to
// ApplicationMain::Asset. Any other alternative, or an object of another class, comes back as
// nullptr, so one ASSERT_NE in a test catches both cases.
std::shared_ptr<Asset> assetOf(const tessel::Value& v) {
    auto* obj = std::get_if<tessel::ObjectPtr>(&v);
    return obj ? std::dynamic_pointer_cast<Asset>(*obj) : nullptr;
}

// Each test holds a FixtureLevelRoot for its whole run. Level lookups then read the fixture folder
// "table": LevelIdGivesTheFilesBytes compares against fixtureBytes("table/Level1.oel"), and
// cameraTest.oel is missing from it.
struct GetAssetTest : ::testing::Test {
    loadertest::FixtureLevelRoot root{"table"};
};

}  // namespace

// Two lookups of one id must give the very bitmap that Assets::getBitmapData hands out, so
// getAsset goes through the manifest's cache and does not decode a copy of its own. stdout is
// captured to prove that no trace line is written.
TEST_F(GetAssetTest, ImageIsTheManifestsCachedBitmap) {
    testing::internal::CaptureStdout();
    auto first = assetOf(ApplicationMain::getAsset("gfx/player.png"));
    auto second = assetOf(ApplicationMain::getAsset("gfx/player.png"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first->bitmap, nullptr);
    EXPECT_EQ(first->bitmap, second->bitmap);
    EXPECT_EQ(first->bitmap, Assets::getBitmapData("gfx/player.png"));
    EXPECT_EQ(first->font, nullptr);
    EXPECT_EQ(first->bytes, nullptr);
}

TEST_F(GetAssetTest, FontIdGivesTheFont) {
    testing::internal::CaptureStdout();
    auto asset = assetOf(ApplicationMain::getAsset("font/04B_03__.ttf"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_NE(asset, nullptr);
    ASSERT_NE(asset->font, nullptr);
    EXPECT_TRUE(asset->font->valid());
    EXPECT_EQ(asset->bitmap, nullptr);
}

TEST_F(GetAssetTest, LevelIdGivesTheFilesBytes) {
    auto asset = assetOf(ApplicationMain::getAsset("levels/Level1.oel"));
    ASSERT_NE(asset, nullptr);
    ASSERT_NE(asset->bytes, nullptr);
    EXPECT_EQ(*asset->bytes, loadertest::fixtureBytes("table/Level1.oel"));
}

// The ids cover a plain unlisted file, the empty string, a listed id in the wrong case and a bare
// folder name. Each one must give a null Value and print nothing at all.
TEST_F(GetAssetTest, UnlistedIdsAreNothingAndTraceNothing) {
    for (const char* id : {"icon.png", "", "gfx/Player.png", "levels/Level99.oel", "font"}) {
        SCOPED_TRACE(id);
        testing::internal::CaptureStdout();
        tessel::Value v = ApplicationMain::getAsset(id);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_TRUE(tessel::isNull(v));
    }
}

// levels/cameraTest.oel is in the manifest, so this is a listed id with no file behind it, not an
// unknown one.
TEST_F(GetAssetTest, ListedIdWhoseFileIsMissingIsNothing) {
    // The fixture folder holds no such level file.
    EXPECT_TRUE(tessel::isNull(ApplicationMain::getAsset("levels/cameraTest.oel")));
}
