#include "pixel_font.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>

namespace artgen {

namespace {
const cairo_user_data_key_t kFaceKey{};

void releaseFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }
}  // namespace

PixelFont::PixelFont(const std::string& path) {
    if (FT_Init_FreeType(&library_) != 0) throw std::runtime_error("FreeType does not start");
    FT_Face face = nullptr;
    if (FT_New_Face(library_, path.c_str(), 0, &face) != 0)
        throw std::runtime_error("cannot open the font " + path);
    face_ = cairo_ft_font_face_create_for_ft_face(face, 0);
    // Cairo may keep the face in its caches past our last use; it releases the
    // FreeType face itself when the font face dies.
    if (cairo_font_face_set_user_data(face_, &kFaceKey, face, releaseFace) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face_);
        FT_Done_Face(face);
        throw std::runtime_error("cannot attach the font to Cairo");
    }
}

PixelFont::~PixelFont() {
    cairo_font_face_destroy(face_);
    // The library stays: Cairo's font cache may still hold the face, and the
    // process ends right after.
}

int PixelFont::inkWidth(const std::string& text, int size, int tracking) {
    if (text.empty()) return 0;
    const int u = unit(size);
    const int n = static_cast<int>(text.size());
    return n * 4 * u - u + (n - 1) * tracking;
}

void PixelFont::draw(Canvas& canvas, const std::string& text, int left, int top, int size,
                     Colour c, int tracking) const {
    if (tracking != 0 && text.size() > 1) {
        const int step = 4 * unit(size) + tracking;
        for (std::size_t i = 0; i < text.size(); ++i)
            draw(canvas, text.substr(i, 1), left + static_cast<int>(i) * step, top, size, c);
        return;
    }
    cairo_t* cr = canvas.context();
    cairo_save(cr);
    cairo_set_font_face(cr, face_);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
    // Glyph ink starts one font pixel right of the pen; capitals rise 5.4
    // font pixels above the baseline and sink 0.6 below it.
    const double u = unit(size);
    cairo_move_to(cr, left - u, top + 5.4 * u);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

void PixelFont::drawCentred(Canvas& canvas, const std::string& text, int x, int y, int w, int h,
                            int size, Colour c) const {
    const int left = x + (w - inkWidth(text, size)) / 2;
    const int top = y + (h - capHeight(size)) / 2;
    draw(canvas, text, left, top, size, c);
}

}  // namespace artgen
