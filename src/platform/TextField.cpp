/*
 * Lays out one-format text with FreeType into lines and rasterises them into an 8-bit alpha mask,
 * which render() paints through in the format's colour. Setters store a value and call
 * invalidate(), dropping the layout and mask; textWidth(), textHeight() and render() rebuild them
 * lazily through the const layout(), which fills mutable caches. Layout decodes the UTF-8 text,
 * measures glyph advances, breaks lines at CR, LF or CRLF and, with word wrap, at blanks, then
 * sums the sizes and draws coverage clipped to the box. When no font is found there are no lines
 * and no mask, so nothing is drawn.
 */
#include "platform/TextField.h"

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "platform/convert.h"
#include "platform/detail/CairoUtil.h"

namespace platform {

namespace {

constexpr int kGutter = 2;          // blank pixels between the box and the text
constexpr double kDefaultSize = 12;
// Largest mask side in pixels; it also bounds lineGap_, so the height sums in layout() stay within
// int.
constexpr int kMaxMaskSide = 32767;

// UTF-8 to code points; a malformed byte stands for itself.
std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // Continuation bytes implied by the lead byte: 0xC3 0xA9 gives extra 1 and cp = (0x03 <<
        // 6) | 0x29 = 0xE9.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        // Lone continuation bytes (0x80–0xBF), leads from 0xF8 up and sequences running past the
        // end all fail.
        bool ok = c < 0x80 || (c >= 0xC0 && c < 0xF8 && i + extra < s.size());
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the lead byte is consumed on failure, so the bytes after it are decoded afresh.
        if (!ok) {
            out.push_back(c);
            ++i;
        } else {
            out.push_back(cp);
            i += extra + 1;
        }
    }
    return out;
}

int pixelSize(const TextFormat& f) {
    double s = f.size.value_or(kDefaultSize);
    // NaN, infinities and sizes below 1 fall back to 12, sizes above 1024 are capped, and 12.5
    // rounds to 13.
    if (!std::isfinite(s) || s < 1) s = kDefaultSize;
    return static_cast<int>(std::lround(std::min(s, 1024.0)));
}

}  // namespace

void TextFormat::merge(const TextFormat& other) {
    if (other.font) font = other.font;
    if (other.size) size = other.size;
    if (other.color) color = other.color;
    if (other.align) align = other.align;
    if (other.leading) leading = other.leading;
}

TextField::TextField() {
    // The default sets every member, so format_ starts fully set; the empty font name finds no
    // font until a format names one.
    default_ = TextFormat(std::string(), kDefaultSize, 0x000000);
    default_.align = TextFormatAlign::Left;
    default_.leading = 0;
    format_ = default_;
}

TextField::~TextField() {
    if (mask_) cairo_surface_destroy(mask_);
}

void TextField::invalidate() {
    laidOut_ = false;
    if (mask_) cairo_surface_destroy(mask_);
    mask_ = nullptr;
}

void TextField::setText(const std::string& text) {
    text_ = text;
    // Any format applied with setTextFormat() is lost here.
    format_ = default_;
    invalidate();
}

void TextField::setWidth(double w) {
    width_ = std::isfinite(w) ? std::max(0.0, w) : 0;
    invalidate();
}

void TextField::setHeight(double h) {
    height_ = std::isfinite(h) ? std::max(0.0, h) : 0;
    invalidate();
}

void TextField::setWordWrap(bool on) {
    wordWrap_ = on;
    invalidate();
}

// No invalidate(): the shown text keeps format_ until the next setText().
void TextField::setDefaultTextFormat(const TextFormat& f) { default_.merge(f); }

void TextField::setTextFormat(const TextFormat& f) {
    format_.merge(f);
    invalidate();
}

double TextField::textWidth() const {
    if (!laidOut_) layout();
    return textWidth_;
}

double TextField::textHeight() const {
    if (!laidOut_) layout();
    return textHeight_;
}

void TextField::layout() const {
    // Set first, so each early return leaves an empty layout that is not redone on every query
    // until the next change.
    laidOut_ = true;
    lines_.clear();
    textWidth_ = textHeight_ = 0;
    const std::string& fontName = format_.font.value_or(std::string());
    font_ = fontName.empty() ? nullptr : Font::find(fontName);
    if (!font_) return;
    FT_Face face = static_cast<FT_Face>(font_->face());
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize(format_))) != 0) return;
    // FreeType metrics are 26.6 fixed point: divide by 64 and round up to whole pixels.
    ascent_ = static_cast<int>(std::ceil(face->size->metrics.ascender / 64.0));
    descent_ = static_cast<int>(std::ceil(-face->size->metrics.descender / 64.0));
    double leading = format_.leading.value_or(0);
    // No gap beyond the tallest box a field draws: the line sums stay in range.
    lineGap_ = std::clamp(truncToInt(std::round(leading)), -kMaxMaskSide, kMaxMaskSide);

    auto advance = [face](uint32_t cp) {
        if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT) != 0) return 0;
        // Adding 32 before the shift rounds to the nearest pixel, so 450 gives 482 >> 6 = 7; a
        // glyph that fails to load counts 0.
        return static_cast<int>((face->glyph->advance.x + 32) >> 6);
    };
    // Room inside the gutters, e.g. width 100 gives 96.
    const int avail = std::max(0, truncToInt(width_) - 2 * kGutter);

    std::vector<uint32_t> chars = decodeUtf8(text_);
    if (chars.empty()) return;
    Line line;
    int lastSpace = -1;  // index in line.chars of the last blank, for wrapping
    std::vector<int> widths;
    auto finish = [&] {
        lines_.push_back(line);
        line = Line();
        widths.clear();
        lastSpace = -1;
    };
    for (size_t i = 0; i < chars.size(); ++i) {
        uint32_t cp = chars[i];
        // CRLF counts as one break; each break ends a line, even an empty one, so "a\n" gives two
        // lines.
        if (cp == '\r' || cp == '\n') {
            if (cp == '\r' && i + 1 < chars.size() && chars[i + 1] == '\n') ++i;
            finish();
            continue;
        }
        int w = advance(cp);
        // A line's first character always stays, and a blank never wraps, so trailing blanks may
        // overhang the box.
        if (wordWrap_ && !line.chars.empty() && line.width + w > avail && cp != ' ') {
            if (lastSpace >= 0) {
                // Break after the last blank; the word after it moves down.
                Line rest;
                rest.chars.assign(line.chars.begin() + lastSpace + 1, line.chars.end());
                std::vector<int> restWidths(widths.begin() + lastSpace + 1, widths.end());
                for (int rw : restWidths) rest.width += rw;
                // The blank itself is dropped. With 10-pixel glyphs and avail 30, "ab cd" reaches
                // 'c' at width 30, so "ab" ends and "cd" follows.
                line.chars.resize(lastSpace);
                line.width = 0;
                for (int k = 0; k < lastSpace; ++k) line.width += widths[k];
                finish();
                line = rest;
                widths = restWidths;
            } else {
                // The line so far is kept and the present character starts the next one.
                finish();  // one word wider than the box: cut it
            }
        }
        if (cp == ' ') lastSpace = static_cast<int>(line.chars.size());
        line.chars.push_back(cp);
        widths.push_back(w);
        line.width += w;
    }
    // The last line is always pushed, so non-empty text has at least one line.
    finish();

    int n = static_cast<int>(lines_.size());
    for (const Line& l : lines_) textWidth_ = std::max<double>(textWidth_, l.width);
    // Three lines with ascent 10, descent 3 and gap 2 give 3 × 13 + 2 × 2 = 43.
    textHeight_ = n * (ascent_ + descent_) + (n - 1) * lineGap_;

    // Grey-scale coverage of the whole box.
    int mw = std::min(kMaxMaskSide, truncToInt(std::ceil(width_)));
    int mh = std::min(kMaxMaskSide, truncToInt(std::ceil(height_)));
    // A box with no area keeps its text sizes but has no mask, so render() draws nothing.
    if (mw < 1 || mh < 1) return;
    mask_ = cairo_image_surface_create(CAIRO_FORMAT_A8, mw, mh);
    if (cairo_surface_status(mask_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask_);
        mask_ = nullptr;
        return;
    }
    // Cairo needs a flush before its pixel data is written directly, and mark_dirty after.
    cairo_surface_flush(mask_);
    uint8_t* data = cairo_image_surface_get_data(mask_);
    const int stride = cairo_image_surface_get_stride(mask_);
    const TextFormatAlign align = format_.align.value_or(TextFormatAlign::Left);
    for (int li = 0; li < n; ++li) {
        const Line& l = lines_[li];
        int pen = kGutter;
        // The offset is negative when a line is wider than the box; Justify is laid out as Left.
        if (align == TextFormatAlign::Center) pen += (avail - l.width) / 2;
        else if (align == TextFormatAlign::Right) pen += avail - l.width;
        // Each line moves down by its height plus the gap; the first baseline sits one ascent
        // below the gutter.
        const int baseline = kGutter + li * (ascent_ + descent_ + lineGap_) + ascent_;
        for (uint32_t cp : l.chars) {
            if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot g = face->glyph;
            const FT_Bitmap& bm = g->bitmap;
            const int ox = pen + g->bitmap_left, oy = baseline - g->bitmap_top;
            for (unsigned row = 0; row < bm.rows; ++row) {
                int y = oy + static_cast<int>(row);
                if (y < 0 || y >= mh) continue;
                const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
                for (unsigned col = 0; col < bm.width; ++col) {
                    int x = ox + static_cast<int>(col);
                    if (x < 0 || x >= mw) continue;
                    // Monochrome bitmaps pack eight pixels per byte, most significant bit first.
                    int cov = bm.pixel_mode == FT_PIXEL_MODE_MONO
                                  ? ((src[col >> 3] >> (7 - (col & 7))) & 1) * 255
                                  : src[col];
                    uint8_t& d = data[static_cast<ptrdiff_t>(y) * stride + x];
                    // Overlapping glyphs add their coverage, saturating at 255.
                    d = static_cast<uint8_t>(std::min(255, d + cov));
                }
            }
            pen += static_cast<int>((g->advance.x + 32) >> 6);
        }
    }
    cairo_surface_mark_dirty(mask_);
}

void TextField::render(cairo_t* cr, const Matrix& toTarget, double parentAlpha) const {
    if (!laidOut_) layout();
    // A transform Cairo would reject, or a zero or NaN alpha, draws nothing.
    if (!mask_ || !detail::drawableMatrix(toTarget) || !(parentAlpha > 0)) return;
    if (detail::outsideClip(cr, toTarget, cairo_image_surface_get_width(mask_),
                            cairo_image_surface_get_height(mask_)))
        return;
    uint32_t rgb = format_.color.value_or(0);
    detail::saveTransformed(cr, toTarget);
    detail::setSourceRgb(cr, rgb, std::min(1.0, parentAlpha));
    cairo_pattern_t* mask = cairo_pattern_create_for_surface(mask_);
    // Nearest filtering keeps the mask's pixels hard under a scaled transform.
    cairo_pattern_set_filter(mask, CAIRO_FILTER_NEAREST);
    cairo_mask(cr, mask);
    cairo_pattern_destroy(mask);
    cairo_restore(cr);
}

}  // namespace platform
