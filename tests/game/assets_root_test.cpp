// Where the game finds its assets: next to a copied executable, in the
// installed folder beside an installed one, else in the build's source tree;
// never relative to the working folder.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "game/Assets.h"

namespace {

namespace fs = std::filesystem;

struct AssetsRoot : ::testing::Test {
    fs::path top = fs::temp_directory_path() / ("quorvain-root-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(top); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(top, ec);
    }
    void makeAssets(const fs::path& dir) { fs::create_directories(dir / "gfx"); }
};

TEST_F(AssetsRoot, InstalledGameReadsTheSharedFolderOfItsPrefix) {
    makeAssets(top / "usr/share/quorvain");
    fs::create_directories(top / "usr/bin");
    EXPECT_EQ(Assets::locateRoot((top / "usr/bin/quorvain").string()),
              (top / "usr/share/quorvain").string());
}

TEST_F(AssetsRoot, AssetsNextToTheExecutableComeFirst) {
    makeAssets(top / "usr/share/quorvain");
    makeAssets(top / "usr/bin/assets");
    EXPECT_EQ(Assets::locateRoot((top / "usr/bin/quorvain").string()),
              (top / "usr/bin/assets").string());
}

TEST_F(AssetsRoot, OtherwiseTheSourceTreeOfTheBuild) {
    // A folder without pictures is not an asset folder.
    fs::create_directories(top / "usr/share/quorvain/levels");
    EXPECT_EQ(Assets::locateRoot((top / "usr/bin/quorvain").string()), QUORVAIN_ASSET_ROOT);
    EXPECT_EQ(Assets::locateRoot(""), QUORVAIN_ASSET_ROOT);
}

TEST_F(AssetsRoot, TheWorkingFolderPlaysNoPart) {
    makeAssets(top / "assets");
    const fs::path saved = fs::current_path();
    fs::current_path(top);
    const std::string root = Assets::locateRoot((top / "elsewhere/bin/quorvain").string());
    fs::current_path(saved);
    EXPECT_EQ(root, QUORVAIN_ASSET_ROOT);
}

}  // namespace
