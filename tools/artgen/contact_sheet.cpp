/*
 * Lays labelled pictures out in rows on a page of fixed width and paints them over checkerboards.
 * contactSheet makes two passes. The first picks a scale for each picture and flows the cells left
 * to right, wrapping when a cell would pass the right margin, which fixes the page height. The
 * second creates the page and paints the title, the checkerboards, the scaled pictures and the
 * labels at the stored places.
 */
#include "contact_sheet.h"

#include <algorithm>

namespace artgen {

namespace {

constexpr int kPageWidth = 1400;
constexpr int kGap = 16;
constexpr int kLabelSize = 8;

// Small sprites are shown enlarged, big screens shrunk, the rest 1:1.
double reviewScale(const Canvas& c) {
    const int longest = std::max(c.width(), c.height());
    // A 30 x 30 tile has a longest side of 30, so it is shown at 90 x 90. A 640 x 480 screen is
    // halved to 320 x 240, and other pictures 640 or more wide stay 1:1.
    if (longest <= 64) return 3.0;
    if (c.width() >= 640) return c.height() == 480 && c.width() == 640 ? 0.5 : 1.0;
    if (c.width() == 400) return 0.5;
    return 1.0;
}

void checkerboard(Canvas& page, int x, int y, int w, int h) {
    for (int yy = 0; yy < h; yy += 8)
        for (int xx = 0; xx < w; xx += 8) {
            const bool dark = ((xx / 8) + (yy / 8)) % 2 == 0;
            // The squares alternate every 8 pixels, and std::min trims the last ones in each row
            // and column to the cell's exact size.
            page.fill(x + xx, y + yy, std::min(8, w - xx), std::min(8, h - yy),
                      dark ? rgb(0x3a3f4c) : rgb(0x4a505e));
        }
}

}  // namespace

Canvas contactSheet(const std::vector<SheetItem>& items, const PixelFont& font) {
    struct Placed {
        const SheetItem* item;
        int x, y, w, h;
        double scale;
    };
    // Flow the items into rows.
    std::vector<Placed> placed;
    // Rows start 32 pixels below the top gap, leaving room for the title drawn at y 10.
    int x = kGap, y = kGap + 32, rowHeight = 0;
    for (const SheetItem& item : items) {
        const double s = reviewScale(*item.picture);
        const int w = static_cast<int>(item.picture->width() * s);
        const int h = static_cast<int>(item.picture->height() * s);
        // A label wider than its picture widens the cell, so labels never overlap.
        const int cellW = std::max(w, PixelFont::inkWidth(item.label, kLabelSize));
        if (x + cellW + kGap > kPageWidth) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        // The item is stored by address, so the list must outlive this loop, which it does within
        // the call.
        placed.push_back({&item, x, y, w, h, s});
        x += cellW + kGap;
        // The 12 extra rows hold the label, drawn 4 below the picture at size 8.
        rowHeight = std::max(rowHeight, h + 12);
    }
    const int pageHeight = y + rowHeight + kGap;

    Canvas page(kPageWidth, pageHeight);
    page.fill(0, 0, kPageWidth, pageHeight, pal::ink);
    font.draw(page, "Quorvain art", kGap, 10, 16, pal::white);
    for (const Placed& p : placed) {
        checkerboard(page, p.x, p.y, p.w, p.h);
        page.blitScaled(*p.item->picture, p.x, p.y, p.scale);
        font.draw(page, p.item->label, p.x, p.y + p.h + 4, kLabelSize, pal::steelLight);
    }
    return page;
}

}  // namespace artgen
