/*
 * Each Canvas owns one Cairo ARGB32 image surface and one drawing context, made together in the
 * constructor and destroyed together. Moving hands both pointers over and empties the source, and
 * copying is disallowed. Rectangles and polygons are drawn through Cairo with antialiasing off.
 * Dashed frames, ellipses and Bresenham lines are built from single-pixel fills. get, outline and
 * rotated read the surface's premultiplied bytes directly after a flush, and rotated marks its
 * output dirty so Cairo sees the bytes it copied.
 */
#include "canvas.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace artgen {

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    // Non-positive sizes are refused before Cairo is asked, so every live Canvas has at least one
    // pixel.
    if (width <= 0 || height <= 0) throw std::invalid_argument("canvas size must be positive");
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // On failure Cairo hands back a surface in an error state rather than null, so the status
    // check is what catches it.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot create a Cairo surface");
    cr_ = cairo_create(surface_);
    // With antialiasing off, fill and polygon edges land on whole pixels, so the same call always
    // gives the same pixels.
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    // A fresh image surface is cleared to transparent already.
}

Canvas::~Canvas() {
    // The null checks cover moved-from objects, whose pointers were cleared.
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
}

Canvas::Canvas(Canvas&& other) noexcept
    : width_(other.width_), height_(other.height_), surface_(other.surface_), cr_(other.cr_) {
    other.surface_ = nullptr;
    other.cr_ = nullptr;
}

Canvas& Canvas::operator=(Canvas&& other) noexcept {
    // The self check stops an object from destroying the surface it is about to keep; otherwise
    // its own resources are released before it takes over the other's.
    if (this != &other) {
        if (cr_) cairo_destroy(cr_);
        if (surface_) cairo_surface_destroy(surface_);
        width_ = other.width_;
        height_ = other.height_;
        surface_ = other.surface_;
        cr_ = other.cr_;
        other.surface_ = nullptr;
        other.cr_ = nullptr;
    }
    return *this;
}

void Canvas::source(Colour c) const {
    // Cairo wants each channel as 0..1; for example, alpha 102 becomes 0.4.
    cairo_set_source_rgba(cr_, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

void Canvas::fill(int x, int y, int w, int h, Colour c) {
    if (w <= 0 || h <= 0) return;
    source(c);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_fill(cr_);
}

// The SOURCE operator writes colour and alpha outright, so filling with pal::clear makes pixels
// transparent; save and restore keep the operator from affecting later calls.
void Canvas::set(int x, int y, int w, int h, Colour c) {
    if (w <= 0 || h <= 0) return;
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    fill(x, y, w, h, c);
    cairo_restore(cr_);
}

void Canvas::frame(int x, int y, int w, int h, Colour c) {
    hline(x, y, w, c);
    hline(x, y + h - 1, w, c);
    // The sides start one row down and are h - 2 long, so no corner is painted twice; painting it
    // twice would darken translucent colours.
    vline(x, y + 1, h - 2, c);
    vline(x + w - 1, y + 1, h - 2, c);
}

void Canvas::dashedFrame(int x, int y, int w, int h, int on, int off, Colour c) {
    // Walk the border once, clockwise, so the dash rhythm runs round corners.
    std::vector<std::pair<int, int>> path;
    for (int i = 0; i < w; ++i) path.emplace_back(x + i, y);
    for (int i = 1; i < h; ++i) path.emplace_back(x + w - 1, y + i);
    for (int i = w - 2; i >= 0; --i) path.emplace_back(x + i, y + h - 1);
    for (int i = h - 2; i >= 1; --i) path.emplace_back(x, y + i);
    const int period = on + off;
    for (std::size_t i = 0; i < path.size(); ++i)
        if (static_cast<int>(i % period) < on) px(path[i].first, path[i].second, c);
}

void Canvas::disc(double cx, double cy, double r, Colour c) { ellipse(cx, cy, r, r, c); }

void Canvas::ellipse(double cx, double cy, double rx, double ry, Colour c) {
    // The bounding box is rounded outwards, so disc(15, 13, 12.5) tests x from 2 to 28.
    const int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx));
    const int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            // Each pixel is tested at its centre in normalised units; a centre exactly on the rim
            // counts.
            if (dx * dx + dy * dy <= 1.0) px(x, y, c);
        }
}

void Canvas::polygon(std::initializer_list<std::pair<double, double>> points, Colour c) {
    bool first = true;
    for (const auto& [x, y] : points) {
        if (first) cairo_move_to(cr_, x, y);
        else cairo_line_to(cr_, x, y);
        first = false;
    }
    // close_path joins the last point to the first, and cairo_fill uses up the path so the next
    // shape starts empty.
    cairo_close_path(cr_);
    source(c);
    cairo_fill(cr_);
}

void Canvas::line(int x0, int y0, int x1, int y1, Colour c) {
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // err tracks the offset from the ideal line. Each step moves along x, y or both; for line(15,
    // 19, 23, 8), dx is 8, dy is -11 and err starts at -3.
    int err = dx + dy;
    for (;;) {
        px(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

Colour Canvas::get(int x, int y) const {
    // Reads outside the picture return pal::clear, so outline can probe neighbours past the edges.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return pal::clear;
    // The flush makes pending Cairo drawing visible in the raw bytes.
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::uint32_t v;
    // An ARGB32 pixel is one native-endian 32-bit word with alpha in the top byte; memcpy reads it
    // without any alignment assumption.
    std::memcpy(&v, data + y * stride + x * 4, 4);
    const std::uint8_t a = static_cast<std::uint8_t>(v >> 24);
    if (a == 0) return pal::clear;
    // Stored premultiplied; undo it for the caller.
    auto un = [a](std::uint32_t ch) { return static_cast<std::uint8_t>((ch * 255 + a / 2) / a); };
    return {un((v >> 16) & 0xff), un((v >> 8) & 0xff), un(v & 0xff), a};
}

void Canvas::outline(Colour c) {
    // Edge pixels are gathered first and painted afterwards, so new outline pixels never count as
    // opaque neighbours and the outline stays one pixel wide.
    std::vector<std::pair<int, int>> edge;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            if (get(x, y).a != 0) continue;
            // Only the four edge neighbours count, not diagonals, and any non-zero alpha counts as
            // filled.
            if (get(x - 1, y).a || get(x + 1, y).a || get(x, y - 1).a || get(x, y + 1).a)
                edge.emplace_back(x, y);
        }
    for (const auto& [x, y] : edge) px(x, y, c);
}

void Canvas::blit(const Canvas& src, int x, int y, double alpha) { blitScaled(src, x, y, 1.0, alpha); }

void Canvas::blitScaled(const Canvas& src, int x, int y, double scale, double alpha) {
    cairo_save(cr_);
    // Translating and then scaling puts the source's top-left at (x, y). The clip is set in source
    // units, so the paint covers exactly the scaled picture, and restore undoes transform, clip
    // and source together.
    cairo_translate(cr_, x, y);
    cairo_scale(cr_, scale, scale);
    cairo_set_source_surface(cr_, src.surface_, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr_, 0, 0, src.width_, src.height_);
    cairo_clip(cr_);
    cairo_paint_with_alpha(cr_, alpha);
    cairo_restore(cr_);
}

Canvas Canvas::rotated(int quarterTurnsCcw) const {
    // The turn count is normalised to 0..3 even for negative input; -1 becomes 3.
    const int turns = ((quarterTurnsCcw % 4) + 4) % 4;
    const bool swap = turns % 2 == 1;
    // An odd number of turns swaps width and height, so a 4 x 30 beam becomes 30 x 4.
    Canvas out(swap ? height_ : width_, swap ? width_ : height_);
    cairo_surface_flush(surface_);
    cairo_surface_flush(out.surface_);
    const unsigned char* in = cairo_image_surface_get_data(surface_);
    unsigned char* dst = cairo_image_surface_get_data(out.surface_);
    const int sIn = cairo_image_surface_get_stride(surface_);
    const int sOut = cairo_image_surface_get_stride(out.surface_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            int nx = x, ny = y;
            switch (turns) {
            // For a width of 4, the top-right pixel (3, 0) goes to (0, 0): the top edge goes left.
            case 1: nx = y; ny = width_ - 1 - x; break;               // top edge goes left
            case 2: nx = width_ - 1 - x; ny = height_ - 1 - y; break;
            case 3: nx = height_ - 1 - y; ny = x; break;              // top edge goes right
            default: break;
            }
            // Raw premultiplied bytes are copied as they are, with no blending.
            std::memcpy(dst + ny * sOut + nx * 4, in + y * sIn + x * 4, 4);
        }
    // This tells Cairo the bytes changed outside it, which is needed before it draws on or saves
    // out.
    cairo_surface_mark_dirty(out.surface_);
    return out;
}

bool Canvas::save(const std::string& path) const {
    cairo_surface_flush(surface_);
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace artgen
