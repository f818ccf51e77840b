#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/BitmapData.h"

using platform::BitmapData;

namespace {

std::string tempPath(const char* name) {
    return ::testing::TempDir() + "platform_png_" + std::to_string(::getpid()) + "_" + name;
}

std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(Png, WriteThenReadGivesTheSamePixels) {
    // Alpha 0, 1, 128 and 255, with colours that premultiplication keeps.
    BitmapData b(5, 3, true, 0);
    b.setPixel32(0, 0, 0xFFFF0000);
    b.setPixel32(1, 0, 0x80FE0000);  // 0xFE: survives at alpha 128
    b.setPixel32(2, 0, 0x01FF0000);
    b.setPixel32(3, 0, 0x00000000);
    b.setPixel32(4, 2, 0xFF123456);
    b.setPixel32(2, 1, 0x80000000);
    std::string path = tempPath("roundtrip.png");
    ASSERT_TRUE(b.savePng(path));
    auto back = BitmapData::load(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width(), 5);
    EXPECT_EQ(back->height(), 3);
    EXPECT_TRUE(back->transparent());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(back->getPixel32(x, y), b.getPixel32(x, y)) << x << "," << y;

    auto fromBytes = BitmapData::loadFromBytes(readAll(path));
    ASSERT_NE(fromBytes, nullptr);
    EXPECT_EQ(fromBytes->getPixel32(4, 2), 0xFF123456u);
    std::remove(path.c_str());
}

TEST(Png, OpaqueSurfacesRoundTripToo) {
    BitmapData b(2, 2, false, 0xFF010203);
    b.setPixel32(1, 1, 0xFFFEFDFC);
    std::string path = tempPath("opaque.png");
    ASSERT_TRUE(b.savePng(path));
    auto back = BitmapData::load(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getPixel32(0, 0), 0xFF010203u);
    EXPECT_EQ(back->getPixel32(1, 1), 0xFFFEFDFCu);
    std::remove(path.c_str());
}

TEST(Png, MissingOrBrokenFilesGiveNull) {
    EXPECT_EQ(BitmapData::load(tempPath("does-not-exist.png")), nullptr);
    EXPECT_EQ(BitmapData::loadFromBytes({}), nullptr);
    EXPECT_EQ(BitmapData::loadFromBytes({'n', 'o', 't', ' ', 'p', 'n', 'g'}), nullptr);
    // A real header cut short.
    BitmapData b(4, 4, true, 0xFF00FF00);
    std::string path = tempPath("cut.png");
    ASSERT_TRUE(b.savePng(path));
    auto bytes = readAll(path);
    bytes.resize(bytes.size() / 2);
    EXPECT_EQ(BitmapData::loadFromBytes(bytes), nullptr);
    std::remove(path.c_str());
}

TEST(Png, NothingToWrite) {
    BitmapData empty(0, 0, true);
    EXPECT_FALSE(empty.savePng(tempPath("empty.png")));
    BitmapData b(1, 1, true);
    EXPECT_FALSE(b.savePng("/nonexistent-dir/x.png"));
}
