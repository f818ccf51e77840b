#pragma once
// The project's pixel font, drawn through cairo-ft at whole multiples of its
// native size with hinting and antialiasing off, so every font pixel lands
// on a square block of canvas pixels.
//
// The font is designed on an 8-unit em: at size 8 one font pixel is one
// canvas pixel. Every glyph advances half an em and leaves its first column
// empty; capitals are 6 font pixels tall.

#include "canvas.h"

#include <string>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct _cairo_font_face cairo_font_face_t;

namespace artgen {

class PixelFont {
public:
    explicit PixelFont(const std::string& path);
    ~PixelFont();
    PixelFont(const PixelFont&) = delete;
    PixelFont& operator=(const PixelFont&) = delete;

    // `size` must be a multiple of 8; one font pixel is size / 8 canvas pixels.
    static int unit(int size) { return size / 8; }
    // Width of the inked part of a line of text (the trailing gap excluded).
    // `tracking` adds that many canvas pixels between letters.
    static int inkWidth(const std::string& text, int size, int tracking = 0);
    // Height of a capital letter.
    static int capHeight(int size) { return 6 * unit(size); }

    // Draws `text` with its ink starting at (left, top): `top` is the top row
    // of the capitals.
    void draw(Canvas& canvas, const std::string& text, int left, int top, int size, Colour c,
              int tracking = 0) const;
    // Centres the capitals' box on the given rectangle.
    void drawCentred(Canvas& canvas, const std::string& text, int x, int y, int w, int h, int size,
                     Colour c) const;

private:
    FT_Library library_ = nullptr;
    cairo_font_face_t* face_ = nullptr;
};

}  // namespace artgen
