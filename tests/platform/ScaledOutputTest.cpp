// The window output scales the screen into the window's pixels itself; what
// it shows must be, pixel for pixel, what composing the display list shows,
// and drawing only a changed part must touch only the pixels showing it.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/BitmapData.h"
#include "platform/Display.h"
#include "platform/sdl/ScaledOutput.h"

using platform::Bitmap;
using platform::BitmapData;
using platform::Matrix;
using platform::sdl::PixelBox;
using platform::sdl::ScaledOutput;

namespace {

// The stage colour. The window's borders get it with 0xFF added as the alpha byte.
constexpr uint32_t kBackground = 0x336699;

// A picture size, a window size, and the matrix that places the picture in the window.
struct Layout {
    const char* what;
    int pictureW, pictureH, outW, outH;
    Matrix placement;
};

// The game's fits (the screen's view and scales after a resize) and a few
// placements it never makes: fractional moves, a picture reaching outside.
const Layout kLayouts[] = {
    {"the window at its first size", 639, 480, 640, 480, Matrix(1.001, 0, 0, 1, 0, 0)},
    {"1920 x 1080", 852, 480, 1920, 1080, Matrix(2.251, 0, 0, 2.25, 0, 0)},
    {"1280 x 720", 852, 480, 1280, 720, Matrix(1.501, 0, 0, 1.5, 0, 0)},
    {"shrunk back to 640 x 480", 850, 639, 640, 480, Matrix(640.0 / 852 + 0.001, 0, 0, 640.0 / 852, 0, 0)},
    {"fractional scale and move", 100, 80, 300, 200, Matrix(1.7, 0, 0, 1.3, 10.25, 3.75)},
    {"reaching out at the top left", 100, 80, 150, 100, Matrix(2, 0, 0, 2, -15.5, -7)},
    {"reaching out at the bottom right", 100, 80, 150, 100, Matrix(2.5, 0, 0, 3, 40, 30.5)},
    {"more than four times its size", 20, 10, 150, 80, Matrix(5.3, 0, 0, 6.1, 3.5, 2)},
};

// Every pixel its own colour.
std::shared_ptr<BitmapData> numberedPicture(int w, int h) {
    // Opaque pixels whose colour mixes x and y, so neighbouring pixels in a row or a column always
    // differ.
    auto pic = BitmapData::create(w, h, false, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pic->setPixel32(x, y, 0xFF000000u | (uint32_t(x * 977 + y * 7919 + 1) & 0xFFFFFF));
    return pic;
}

// The window as composing the display list makes it.
std::shared_ptr<BitmapData> composed(const std::shared_ptr<BitmapData>& picture, const Layout& l) {
    // The reference: a stage holding only this bitmap, composed into a frame the size of the
    // window.
    platform::Stage stage;
    stage.color = kBackground;
    auto bmp = std::make_shared<Bitmap>(picture);
    bmp->setMatrix(l.placement);
    stage.addChild(bmp);
    auto frame = BitmapData::create(l.outW, l.outH, false, 0);
    stage.compose(*frame);
    return frame;
}

// A window buffer of packed 32-bit pixels with a pitch of exactly w*4 bytes. The fill value marks
// pixels that were never drawn.
struct Output {
    int w, h;
    std::vector<uint32_t> px;
    Output(int width, int height, uint32_t fill) : w(width), h(height), px(size_t(width) * height, fill) {}
    uint8_t* data() { return reinterpret_cast<uint8_t*>(px.data()); }
    int pitch() const { return w * 4; }
    uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
};

// Flushing before reading makes any pending cairo drawing reach the surface's memory.
const uint8_t* pixelsOf(const BitmapData& b) {
    cairo_surface_flush(b.surface());
    return cairo_image_surface_get_data(b.surface());
}
// Rows may be longer than width*4 bytes, so the stride is passed on separately.
int strideOf(const BitmapData& b) { return cairo_image_surface_get_stride(b.surface()); }

}  // namespace

// For each layout the borders are filled, the whole picture is drawn, and the result must match
// the composed reference at every window pixel.
TEST(ScaledOutput, ShowsWhatComposingTheWindowShows) {
    for (const Layout& l : kLayouts) {
        auto picture = numberedPicture(l.pictureW, l.pictureH);
        auto reference = composed(picture, l);
        ScaledOutput out;
        ASSERT_TRUE(out.setLayout(l.pictureW, l.pictureH, l.placement, l.outW, l.outH)) << l.what;
        Output win(l.outW, l.outH, 0xDEADBEEF);
        out.fillBorders(win.data(), win.pitch(), 0xFF000000u | kBackground);
        const PixelBox all{0, 0, l.pictureW, l.pictureH};
        // Drawing the whole picture must report the whole picture's box in the window as drawn.
        EXPECT_EQ(out.draw(pixelsOf(*picture), strideOf(*picture), all, win.data(), win.pitch(), 0xFF000000u),
                  out.pictureBox())
            << l.what;
        // Every mismatch is counted, but only the first three get a message: the post-increment
        // lets wrong be 0, 1 and 2.
        int wrong = 0;
        for (int y = 0; y < l.outH; ++y)
            for (int x = 0; x < l.outW; ++x)
                if (win.at(x, y) != reference->getPixel32(x, y) && wrong++ < 3)
                    ADD_FAILURE() << l.what << " at " << x << "," << y << std::hex << ": 0x" << win.at(x, y)
                                  << " where composing gives 0x" << reference->getPixel32(x, y);
        EXPECT_EQ(wrong, 0) << l.what;
    }
}

// Each part is drawn into a fresh window. Inside the box that draw returns, pixels must match the
// reference; outside it, they must still hold 0xDEADBEEF.
TEST(ScaledOutput, DrawingAPartTouchesOnlyThePixelsShowingIt) {
    for (const Layout& l : kLayouts) {
        auto picture = numberedPicture(l.pictureW, l.pictureH);
        auto composedFrame = composed(picture, l);
        Output reference(l.outW, l.outH, 0);
        for (int y = 0; y < l.outH; ++y)
            for (int x = 0; x < l.outW; ++x) reference.px[size_t(y) * l.outW + x] = composedFrame->getPixel32(x, y);
        ScaledOutput out;
        out.setLayout(l.pictureW, l.pictureH, l.placement, l.outW, l.outH);
        // A part at each edge and corner, one inside, a single pixel, and one
        // reaching past the picture (clipped to it).
        const int w = l.pictureW, h = l.pictureH;
        // Boxes run from x0,y0 up to but not including x1,y1, so {0, 0, 5, 3} is 5 x 3 pixels.
        const PixelBox parts[] = {
            {0, 0, 5, 3},        {w - 4, 0, w, 6},         {0, h - 2, 7, h},      {w - 3, h - 3, w, h},
            {w / 3, h / 4, w / 2, h / 2}, {w / 2, h / 2, w / 2 + 1, h / 2 + 1}, {w - 2, h - 2, w + 10, h + 10},
        };
        for (const PixelBox& part : parts) {
            const std::string where = std::string(l.what) + ", part " + std::to_string(part.x0) + "," +
                                      std::to_string(part.y0) + " to " + std::to_string(part.x1) + "," +
                                      std::to_string(part.y1);
            Output win(l.outW, l.outH, 0xDEADBEEF);
            const PixelBox drawn = out.draw(pixelsOf(*picture), strideOf(*picture), part, win.data(), win.pitch(), 0xFF000000u);
            // The box draw returns must be the box outputOf predicts for the same part.
            EXPECT_EQ(drawn, out.outputOf(part)) << where;
            auto inDrawn = [&](int x, int y) { return x >= drawn.x0 && x < drawn.x1 && y >= drawn.y0 && y < drawn.y1; };
            // The part's corner pixels (each a colour of its own in the picture).
            std::vector<uint32_t> corners;
            // The corners are clipped to the picture first. With w = 100 and h = 80, the part {98,
            // 78, 110, 90} gives corners at x 98 and 99 and at y 78 and 79.
            const int cx[] = {std::max(part.x0, 0), std::min(part.x1, w) - 1};
            const int cy[] = {std::max(part.y0, 0), std::min(part.y1, h) - 1};
            for (int px : cx)
                for (int py : cy) corners.push_back(picture->getPixel32(px, py));
            int wrong = 0, missed = 0;
            for (int y = 0; y < l.outH; ++y)
                for (int x = 0; x < l.outW; ++x) {
                    const uint32_t v = reference.at(x, y);
                    // The expected value is the reference inside the drawn box and the untouched
                    // fill outside it.
                    if (win.at(x, y) != (inDrawn(x, y) ? v : 0xDEADBEEF)) ++wrong;
                    // A reference pixel with a corner's colour outside the drawn box means the
                    // part shows where draw left the window alone.
                    for (uint32_t c : corners)
                        if (v == c && !inDrawn(x, y)) ++missed;
                }
            EXPECT_EQ(wrong, 0) << where << ": pixels outside the box touched, or wrong inside it";
            EXPECT_EQ(missed, 0) << where << ": the part shows outside the box drawn";
        }
    }
}

TEST(ScaledOutput, TheLayoutIsWorkedOutOnlyWhenItChanges) {
    ScaledOutput out;
    // setLayout returns true only when one of its inputs differs from the previous call; the
    // repeat on the next line returns false.
    EXPECT_TRUE(out.setLayout(639, 480, Matrix(1.001, 0, 0, 1, 0, 0), 640, 480));
    EXPECT_FALSE(out.setLayout(639, 480, Matrix(1.001, 0, 0, 1, 0, 0), 640, 480));
    // 639 pixels at scale 1.001 span 639.639 window pixels, which covers 640 of them.
    EXPECT_EQ(out.pictureBox(), (PixelBox{0, 0, 640, 480}));
    // A wider window alone leaves the picture's box where it was.
    EXPECT_TRUE(out.setLayout(639, 480, Matrix(1.001, 0, 0, 1, 0, 0), 700, 480));
    EXPECT_EQ(out.pictureBox(), (PixelBox{0, 0, 640, 480}));
    EXPECT_TRUE(out.setLayout(639, 480, Matrix(1.001, 0, 0, 1, 30, 0), 700, 480));
    // Moving by 30 shifts the box to 30 through 670.
    EXPECT_EQ(out.pictureBox(), (PixelBox{30, 0, 670, 480}));
    EXPECT_TRUE(out.setLayout(852, 480, Matrix(1.001, 0, 0, 1, 30, 0), 700, 480));
    // The 852-pixel picture starting at 30 would reach past the window, so its box is clipped to
    // the window's 700.
    EXPECT_EQ(out.pictureBox(), (PixelBox{30, 0, 700, 480}));
    // A picture entirely outside the window: all border.
    EXPECT_TRUE(out.setLayout(100, 100, Matrix(1, 0, 0, 1, 800, 0), 700, 480));
    // Placed at x 800 in a 700-wide window, the picture covers no window pixel.
    EXPECT_TRUE(out.pictureBox().empty());
    Output win(700, 480, 0);
    // With an empty picture box the border is the whole window, corner to corner.
    out.fillBorders(win.data(), win.pitch(), 0xFF123456);
    EXPECT_EQ(win.at(0, 0), 0xFF123456u);
    EXPECT_EQ(win.at(699, 479), 0xFF123456u);
    auto pic = numberedPicture(100, 100);
    // Drawing a picture that lies outside the window touches nothing and returns an empty box.
    EXPECT_TRUE(out.draw(pixelsOf(*pic), strideOf(*pic), PixelBox{0, 0, 100, 100}, win.data(), win.pitch(), 0).empty());
}
