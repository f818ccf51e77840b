/*
 * Checks that a BitmapData saved as PNG reads back with the same size, transparency flag and
 * pixels, both from its path through load and from its bytes through loadFromBytes. It also checks
 * that missing, empty, foreign or cut-short input gives null, and that saving fails when there is
 * nothing to write or the directory does not exist. Each test writes to its own temporary file and
 * removes it afterwards. Decoding on first use is checked by reaching the pixels through
 * getPixel32, copyPixels or clone.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/BitmapData.h"

using platform::BitmapData;

namespace {

// The process id keeps two runs of the test program from sharing a file: pid 4242 and "cut.png"
// give the temp dir plus "platform_png_4242_cut.png".
std::string tempPath(const char* name) {
    return ::testing::TempDir() + "platform_png_" + std::to_string(::getpid()) + "_" + name;
}

std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as raw bytes, the input that loadFromBytes takes.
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
    // The reference is b's own getPixel32, not the values set above, so the test asks only that
    // saving and loading keep what b reads back.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(back->getPixel32(x, y), b.getPixel32(x, y)) << x << "," << y;

    // The same file decoded from memory must agree with the path-based load; the sample pixel is
    // opaque.
    auto fromBytes = BitmapData::loadFromBytes(readAll(path));
    ASSERT_NE(fromBytes, nullptr);
    EXPECT_EQ(fromBytes->getPixel32(4, 2), 0xFF123456u);
    std::remove(path.c_str());
}

TEST(Png, OpaqueSurfacesRoundTripToo) {
    // An opaque surface whose channels sit near 0 and near 255.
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
    // Halving the file keeps the signature and the start of the header but loses the rest of the
    // chunks.
    bytes.resize(bytes.size() / 2);
    EXPECT_EQ(BitmapData::loadFromBytes(bytes), nullptr);
    std::remove(path.c_str());
}

TEST(Png, NothingToWrite) {
    // A 0 x 0 bitmap gives savePng nothing to write, so it reports failure instead of writing a
    // file.
    BitmapData empty(0, 0, true);
    EXPECT_FALSE(empty.savePng(tempPath("empty.png")));
    BitmapData b(1, 1, true);
    EXPECT_FALSE(b.savePng("/nonexistent-dir/x.png"));
}

// Pictures are decoded when their pixels are first used; what callers read
// is the same as with decoding at once, whichever use comes first.
TEST(Png, DeferredDecodingGivesTheSamePixelsToEveryUse) {
    BitmapData b(5, 3, true, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) b.setPixel32(x, y, (uint32_t(40 * x + 30) << 24) | uint32_t(x * 50 + y));
    std::string path = tempPath("deferred.png");
    ASSERT_TRUE(b.savePng(path));
    const auto bytes = readAll(path);
    std::remove(path.c_str());

    auto read = BitmapData::loadFromBytes(bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->width(), 5);
    EXPECT_EQ(read->height(), 3);
    // Width, height and disposed() are known before any pixel has been read.
    EXPECT_FALSE(read->disposed());
    // First use a copy into another bitmap, then a shared clone, then a read.
    auto into = BitmapData::create(5, 3, true, 0);
    // Each use gets a fresh load, so the copy and the clone are each the first use of their own
    // bitmap.
    into->copyPixels(*BitmapData::loadFromBytes(bytes), into->rect(), platform::Point(0, 0), true);
    auto clone = BitmapData::loadFromBytes(bytes)->clone();
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(read->getPixel32(x, y), b.getPixel32(x, y));
            EXPECT_EQ(into->getPixel32(x, y), b.getPixel32(x, y));
            EXPECT_EQ(clone->getPixel32(x, y), b.getPixel32(x, y));
        }
    }
}

TEST(Png, DataThatDoesNotInflateReadsAsAClearPictureOfItsSize) {
    BitmapData b(6, 4, true, 0xFF336699);
    std::string path = tempPath("mangled.png");
    ASSERT_TRUE(b.savePng(path));
    auto bytes = readAll(path);
    std::remove(path.c_str());
    // Spoil the compressed data but keep every chunk whole.
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const size_t len = (size_t(bytes[at]) << 24) | (size_t(bytes[at + 1]) << 16) |
                           (size_t(bytes[at + 2]) << 8) | bytes[at + 3];
        if (std::string(bytes.begin() + at + 4, bytes.begin() + at + 8) == "IDAT")
            for (size_t i = 0; i < len; ++i) bytes[at + 8 + i] = 0xA5;
        at += 12 + len;
    }
    auto read = BitmapData::loadFromBytes(bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->width(), 6);
    EXPECT_EQ(read->height(), 4);
    // The bitmap keeps its 6 x 4 size, and its pixels read as 0, fully clear.
    EXPECT_EQ(read->getPixel32(2, 2), 0u);
}
