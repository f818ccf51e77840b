#include "platform/sdl/ScaledOutput.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/detail/CairoUtil.h"

namespace platform::sdl {

namespace {

// Which picture column each output column shows (-1: none), found by drawing
// a one-row picture of its own column numbers exactly as the display list
// draws a bitmap, so that the output matches a composed window pixel for
// pixel. Rows come out the same way from a row of row numbers: along each
// axis the sampling depends only on that axis's scale and move.
bool sampleAxis(int pictureLen, double scale, double move, int outLen, std::vector<int32_t>& map) {
    map.assign(static_cast<size_t>(std::max(outLen, 0)), -1);
    if (pictureLen < 1 || outLen < 1) return true;
    cairo_surface_t* numbers = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pictureLen, 1);
    cairo_surface_t* shown = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, outLen, 1);
    bool ok = cairo_surface_status(numbers) == CAIRO_STATUS_SUCCESS &&
              cairo_surface_status(shown) == CAIRO_STATUS_SUCCESS && pictureLen < (1 << 24);
    if (ok) {
        auto* in = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(numbers));
        for (int i = 0; i < pictureLen; ++i) in[i] = static_cast<uint32_t>(i);
        cairo_surface_mark_dirty(numbers);
        cairo_t* cr = cairo_create(shown);
        detail::paintSurface(cr, numbers, Matrix(scale, 0, 0, 1, move, 0), 1.0, false);
        ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
        cairo_surface_flush(shown);
        const auto* out = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(shown));
        // Untouched output stays clear; a shown picture pixel is opaque.
        for (int i = 0; ok && i < outLen; ++i)
            if ((out[i] >> 24) == 0xFF) map[i] = static_cast<int32_t>(std::min<uint32_t>(out[i] & 0xFFFFFF, pictureLen - 1));
    }
    cairo_surface_destroy(numbers);
    cairo_surface_destroy(shown);
    return ok;
}

// first[i]: the first output index showing picture index i or a later one
// (the maps never go back along an axis, the scales being positive).
void firstShowing(const std::vector<int32_t>& map, int pictureLen, int& begin, int& end,
                  std::vector<int32_t>& first) {
    begin = end = 0;
    first.assign(static_cast<size_t>(pictureLen) + 1, 0);
    const int n = static_cast<int>(map.size());
    int lo = 0;
    while (lo < n && map[lo] < 0) ++lo;
    int hi = lo;
    while (hi < n && map[hi] >= 0) ++hi;
    begin = lo;
    end = hi;
    int o = lo;
    for (int i = 0; i <= pictureLen; ++i) {
        while (o < hi && map[o] < i) ++o;
        first[i] = o;
    }
}

}  // namespace

bool ScaledOutput::setLayout(int pictureWidth, int pictureHeight, const Matrix& placement, int outWidth,
                             int outHeight) {
    if (pictureWidth == pictureW_ && pictureHeight == pictureH_ && placement == placement_ &&
        outWidth == outW_ && outHeight == outH_)
        return false;
    pictureW_ = pictureWidth;
    pictureH_ = pictureHeight;
    placement_ = placement;
    outW_ = outWidth;
    outH_ = outHeight;
    const bool ok = sampleAxis(pictureWidth, placement.a, placement.tx, outWidth, xmap_) &&
                    sampleAxis(pictureHeight, placement.d, placement.ty, outHeight, ymap_);
    if (!ok) {
        // Nothing can be shown of a picture whose sampling failed; the borders fill the window.
        std::fill(xmap_.begin(), xmap_.end(), -1);
        std::fill(ymap_.begin(), ymap_.end(), -1);
    }
    firstShowing(xmap_, std::max(pictureWidth, 0), box_.x0, box_.x1, xfirst_);
    longestRun_ = 0;
    for (size_t i = 0; i + 1 < xfirst_.size(); ++i) longestRun_ = std::max(longestRun_, xfirst_[i + 1] - xfirst_[i]);
    // Near its own size the picture's rows go out as long stretches of
    // consecutive pixels, cheaper copied as they are.
    spans_.clear();
    for (int x = box_.x0; x < box_.x1;) {
        int end = x + 1;
        while (end < box_.x1 && xmap_[end] == xmap_[end - 1] + 1) ++end;
        spans_.push_back(Span{x, xmap_[x], end - x});
        x = end;
    }
    useSpans_ = !spans_.empty() && spans_.size() * 8 <= static_cast<size_t>(box_.x1 - box_.x0);
    firstShowing(ymap_, std::max(pictureHeight, 0), box_.y0, box_.y1, yfirst_);
    if (box_.empty()) box_ = PixelBox();
    return true;
}

PixelBox ScaledOutput::outputOf(const PixelBox& part) const {
    if (box_.empty() || part.empty()) return PixelBox();
    auto clampTo = [](int v, int hi) { return std::clamp(v, 0, hi); };
    PixelBox r;
    r.x0 = xfirst_[clampTo(part.x0, pictureW_)];
    r.x1 = xfirst_[clampTo(part.x1, pictureW_)];
    r.y0 = yfirst_[clampTo(part.y0, pictureH_)];
    r.y1 = yfirst_[clampTo(part.y1, pictureH_)];
    return r.empty() ? PixelBox() : r;
}

void ScaledOutput::fillBorders(uint8_t* out, int pitch, uint32_t color) const {
    auto fill = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * pitch);
            std::fill(row + x0, row + x1, color);
        }
    };
    if (box_.empty()) {
        fill(0, 0, outW_, outH_);
        return;
    }
    fill(0, 0, outW_, box_.y0);
    fill(0, box_.y1, outW_, outH_);
    fill(0, box_.y0, box_.x0, box_.y1);
    fill(box_.x1, box_.y0, outW_, box_.y1);
}

void ScaledOutput::drawRow(const uint32_t* picture, uint32_t* out, int x0, int x1, size_t span,
                           uint32_t orMask) const {
    int x = x0;
    if (useSpans_) {
        for (; span < spans_.size() && x < x1; ++span) {
            const Span& sp = spans_[span];
            const int end = std::min(sp.out + sp.len, x1);
            const uint32_t* from = picture + sp.src + (x - sp.out);
            for (uint32_t* o = out + x; x < end; ++x) *o++ = *from++ | orMask;
        }
        return;
    }
#ifdef __SSE2__
    // Each picture pixel fills its run of output pixels with one 4-pixel
    // store; the next run starts where this one ends, so the store's spare
    // pixels are overwritten (runs of 0, when shrinking, overwrite nothing
    // of their own). The last few output pixels are gathered one by one.
    if (longestRun_ <= 4) {
        const int32_t* first = xfirst_.data();
        // x0 is the first output pixel of the run of the column it shows.
        int column = xmap_[x0];
        while (x + 4 <= x1 && column < pictureW_) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_set1_epi32(static_cast<int>(picture[column] | orMask)));
            x = first[++column];
        }
    }
#endif
    const int32_t* xmap = xmap_.data();
    for (; x < x1; ++x) out[x] = picture[xmap[x]] | orMask;
}

PixelBox ScaledOutput::draw(const uint8_t* picture, int stride, const PixelBox& part, uint8_t* out, int pitch,
                            uint32_t orMask) const {
    const PixelBox r = outputOf(part);
    if (r.empty()) return r;
    const size_t rowBytes = static_cast<size_t>(r.x1 - r.x0) * 4;
    // The stretch holding the first output pixel drawn.
    const size_t span = static_cast<size_t>(
        std::upper_bound(spans_.begin(), spans_.end(), r.x0, [](int x, const Span& sp) { return x < sp.out + sp.len; }) -
        spans_.begin());
    int lastRow = -1;
    const uint32_t* lastOut = nullptr;
    for (int y = r.y0; y < r.y1; ++y) {
        auto* o = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * pitch);
        const int sy = ymap_[y];
        // A picture row shown on several output rows is scaled once.
        if (sy == lastRow) {
            std::memcpy(o + r.x0, lastOut + r.x0, rowBytes);
            continue;
        }
        const auto* s = reinterpret_cast<const uint32_t*>(picture + static_cast<size_t>(sy) * stride);
        drawRow(s, o, r.x0, r.x1, span, orMask);
        lastRow = sy;
        lastOut = o;
    }
    return r;
}

}  // namespace platform::sdl
