#pragma once
// Puts an opaque picture into a window's 32-bit pixels, placed by a scale and
// a move, nearest pixel: the pixels composing the display list would give,
// without composing it. Only the part of the picture that changed needs to
// be drawn again, and the borders only when the layout changes.

#include <cstdint>
#include <vector>

#include "platform/geom.h"

namespace platform::sdl {

// Whole pixels [x0, x1) × [y0, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const PixelBox&) const = default;
};

class ScaledOutput {
public:
    // Sets the picture's size, its placement in the output (positive scales
    // and a move only) and the output's size. False when all of them are
    // what they were, so that what was drawn before still stands.
    bool setLayout(int pictureWidth, int pictureHeight, const Matrix& placement, int outWidth,
                   int outHeight);
    // The output pixels that show the picture; the rest are borders.
    PixelBox pictureBox() const { return box_; }
    // The output pixels that show the picture pixels of `part`.
    PixelBox outputOf(const PixelBox& part) const;
    // Fills the output outside the picture with `color` (0xAARRGGBB as stored).
    void fillBorders(uint8_t* out, int pitch, uint32_t color) const;
    // Draws the output pixels showing the picture's `part` (the picture:
    // 32-bit pixels, `stride` bytes a row; every output pixel is ORed with
    // `orMask`). Returns the output pixels written.
    PixelBox draw(const uint8_t* picture, int stride, const PixelBox& part, uint8_t* out, int pitch,
                  uint32_t orMask) const;

private:
    // Output pixels [x0, x1) of one row (x0 the first output pixel of its
    // picture column, inside stretch `span`) from the picture row `picture`.
    void drawRow(const uint32_t* picture, uint32_t* out, int x0, int x1, size_t span, uint32_t orMask) const;
    int pictureW_ = -1, pictureH_ = -1, outW_ = -1, outH_ = -1;
    Matrix placement_;
    // Output column (row) to the picture column (row) it shows, -1 outside.
    std::vector<int32_t> xmap_, ymap_;
    // Picture column (row) i to the first output column (row) showing i or
    // a later one; entry `width` (`height`) is the end of the picture box.
    std::vector<int32_t> xfirst_, yfirst_;
    PixelBox box_;
    int longestRun_ = 0;  // most output columns showing one picture column
    // Stretches of output columns showing consecutive picture columns, in order.
    struct Span {
        int32_t out, src, len;
    };
    std::vector<Span> spans_;
    bool useSpans_ = false;  // few and long: rows are copied stretch by stretch
};

}  // namespace platform::sdl
