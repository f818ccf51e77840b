#pragma once
// A picture under construction: a Cairo ARGB32 surface with antialiasing
// off and a handful of pixel-grid drawing helpers. Every coordinate is a
// whole pixel; shapes that need geometry (discs, polygons) decide coverage
// by pixel centres, so the same call always yields the same pixels.

#include "palette.h"

#include <cairo.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace artgen {

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&& other) noexcept;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_t* context() const { return cr_; }

    // Paint over what is there (alpha blends).
    void fill(int x, int y, int w, int h, Colour c);
    void px(int x, int y, Colour c) { fill(x, y, 1, 1, c); }
    void hline(int x, int y, int len, Colour c) { fill(x, y, len, 1, c); }
    void vline(int x, int y, int len, Colour c) { fill(x, y, 1, len, c); }
    void frame(int x, int y, int w, int h, Colour c);
    // A 1-pixel outline broken into `on` pixels lit and `off` pixels left out,
    // walked clockwise from the top-left corner.
    void dashedFrame(int x, int y, int w, int h, int on, int off, Colour c);
    // Every pixel whose centre lies within `r` of (cx, cy).
    void disc(double cx, double cy, double r, Colour c);
    // Pixels whose centre lies within the ellipse.
    void ellipse(double cx, double cy, double rx, double ry, Colour c);
    // A polygon filled with pixel-centre coverage.
    void polygon(std::initializer_list<std::pair<double, double>> points, Colour c);
    // A one-pixel Bresenham line, end points included.
    void line(int x0, int y0, int x1, int y1, Colour c);

    // Replace pixels outright (no blending), e.g. to punch holes.
    void set(int x, int y, int w, int h, Colour c);

    // Paints a sprite given as rows of characters; `key` maps a character to
    // a colour and '.' is left untouched.
    template <typename Key>
    void pixelMap(int x, int y, std::initializer_list<const char*> rows, Key key) {
        int row = 0;
        for (const char* r : rows) {
            for (int col = 0; r[col] != '\0'; ++col)
                if (r[col] != '.') px(x + col, y + row, key(r[col]));
            ++row;
        }
    }

    // Every transparent pixel that touches an opaque one edge-on becomes `c`:
    // the usual pixel-art outline around whatever was drawn so far.
    void outline(Colour c);

    Colour get(int x, int y) const;

    void blit(const Canvas& src, int x, int y, double alpha = 1.0);
    // Nearest-neighbour scaling, as the game shows scaled pictures.
    void blitScaled(const Canvas& src, int x, int y, double scale, double alpha = 1.0);

    // Quarter turns counter-clockwise on screen (y grows downwards).
    Canvas rotated(int quarterTurnsCcw) const;

    // Writes the picture as PNG; false on failure.
    bool save(const std::string& path) const;

private:
    void source(Colour c) const;

    int width_ = 0;
    int height_ = 0;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

}  // namespace artgen
