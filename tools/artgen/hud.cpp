// Heads-up display, flash, guide line, hub picture and the key caps.

#include "art.h"

#include <array>
#include <string>
#include <vector>

namespace artgen {

namespace {

// Bold 4 x 6 digits for the strobe indicator, built from whole blocks.
const std::array<std::array<const char*, 6>, 4> kBlockDigits{{
    {".XX.", "XXX.", ".XX.", ".XX.", ".XX.", "XXXX"},
    {"XXXX", "...X", "XXXX", "X...", "X...", "XXXX"},
    {"XXXX", "...X", ".XXX", "...X", "...X", "XXXX"},
    {"X..X", "X..X", "X..X", "XXXX", "...X", "...X"},
}};

}  // namespace

// The arrow is described once, pointing up: head rows 2, 4, 6 and 8 wide at dy -4 to -1, then a
// 2-wide shaft over dy 0 to 3. put maps each rectangle into the chosen direction, and Arrow::None
// draws nothing.
void drawArrow(Canvas& c, int cx, int cy, Arrow a, Colour col) {
    // An 8 x 8 arrow centred near (cx, cy), drawn pointing up and turned.
    auto put = [&](int dx, int dy, int w, int h) {
        // (dx, dy) in the upward frame: dy grows towards the tail.
        switch (a) {
        case Arrow::Up: c.fill(cx + dx, cy + dy, w, h, col); break;
        // Down mirrors about cy: a rectangle over dy..dy+h-1 lands on cy-dy-h+1..cy-dy, so the tip
        // row at dy -4 ends at cy + 4.
        case Arrow::Down: c.fill(cx + dx, cy - dy - h + 1, w, h, col); break;
        case Arrow::Left: c.fill(cx + dy, cy + dx, h, w, col); break;
        // Right swaps the axes and mirrors: the shaft put(-1, 0, 2, 4) covers x from cx - 3 to cx,
        // and the tip sits at cx + 4.
        case Arrow::Right: c.fill(cx - dy - h + 1, cy + dx, h, w, col); break;
        case Arrow::None: break;
        }
    };
    put(-1, -4, 2, 1);
    put(-2, -3, 4, 1);
    put(-3, -2, 6, 1);
    put(-4, -1, 8, 1);
    put(-1, 0, 2, 4);
}

namespace {

int capFace(Canvas& c, int x, int y, int w) {
    // The face is kCapHeight tall with a shaded strip in its bottom rows; the width is returned so
    // callers can advance x.
    c.fill(x + 1, y + 1, w - 2, kCapHeight - 2, pal::steelLight);
    c.hline(x + 1, y + 1, w - 2, pal::white);
    c.fill(x + 1, y + kCapHeight - 4, w - 2, 3, pal::steel);
    c.frame(x, y, w, kCapHeight, pal::ink);
    return w;
}

}  // namespace

int keyCapWidth(const std::string& label) {
    const int w = PixelFont::inkWidth(label, 16) + 12;
    // The width is the label's ink at size 16 plus 12 padding, but never less than kCapHeight, so
    // short labels get square caps.
    return w < kCapHeight ? kCapHeight : w;
}

int drawKeyCap(Canvas& c, const PixelFont& font, int x, int y, const std::string& label) {
    const int w = capFace(c, x, y, keyCapWidth(label));
    // The label is centred above the bottom five rows, clear of the shaded strip.
    font.drawCentred(c, label, x, y + 1, w, kCapHeight - 5, 16, pal::ink);
    return w;
}

int drawArrowCap(Canvas& c, int x, int y, Arrow arrow) {
    const int w = capFace(c, x, y, kCapHeight);
    drawArrow(c, x + 10, y + 8, arrow, pal::ink);
    return w;
}

void drawCapChoice(Canvas& c, const PixelFont& font, int x, int y, Arrow a, Arrow b,
                   const std::string& keyA, const std::string& keyB) {
    // Each cap returns its width. The arrow caps sit 2 apart, and "or" has 6 pixels on each side.
    x += drawArrowCap(c, x, y, a) + 2;
    x += drawArrowCap(c, x, y, b);
    font.draw(c, "or", x + 6, y + 4, 16, pal::steelLight);
    x += 6 + PixelFont::inkWidth("or", 16) + 6;
    x += drawKeyCap(c, font, x, y, keyA) + 2;
    drawKeyCap(c, font, x, y, keyB);
}

Canvas strobeIndicator(int freq, bool on, int u) {
    // Every measure is in units of u, so u 2 gives a 40 x 20 indicator.
    Canvas c(20 * u, 10 * u);
    // Panel with its corners knocked off.
    c.fill(u, 0, 18 * u, 10 * u, pal::steelDark);
    // Two overlapping rectangles leave each u x u corner empty.
    c.fill(0, u, 20 * u, 8 * u, pal::steelDark);
    c.fill(u, u, 18 * u, 8 * u, pal::shadow);
    // Lamp.
    if (on) {
        c.disc(6 * u, 5 * u, 3.4 * u, pal::cyanDark);
        c.disc(6 * u, 5 * u, 2.7 * u, pal::cyan);
        c.disc(6 * u, 5 * u, 1.8 * u, pal::cyanLight);
        c.disc(5 * u, 4 * u, 0.8 * u, pal::white);
    } else {
        c.disc(6 * u, 5 * u, 3.4 * u, pal::ink);
        c.disc(6 * u, 5 * u, 2.7 * u, pal::steelDark);
        c.disc(5 * u, 4 * u, 0.7 * u, pal::steel);
    }
    // Frequency digit.
    const auto& digit = kBlockDigits[static_cast<std::size_t>((freq - 1) & 3)];
    const Colour ink = on ? pal::white : pal::steel;
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 4; ++col)
            if (digit[static_cast<std::size_t>(row)][col] == 'X')
                c.fill((12 + col) * u, (2 + row) * u, u, u, ink);
    return c;
}

Canvas strobeFlash() {
    Canvas c(640, 480);
    // 102 of 255 is 40 % white over whatever lies beneath.
    c.fill(0, 0, 640, 480, pal::white.withAlpha(102));  // 40 %
    return c;
}

Canvas guideLine() {
    Canvas c(kTile, 2);
    c.fill(0, 0, kTile, 2, rgb(0xdde5ee));
    return c;
}

Canvas levelButtonFrame() {
    Canvas c(64, 64);
    // A bevelled ring; the middle stays empty so the hub's label shows.
    c.fill(1, 1, 62, 4, pal::steelLight);
    c.fill(1, 1, 4, 62, pal::steelLight);
    c.fill(1, 59, 62, 4, pal::steelDark);
    c.fill(59, 1, 4, 62, pal::steelDark);
    c.fill(2, 2, 60, 2, pal::steel);
    c.fill(2, 60, 60, 2, pal::steel);
    c.fill(2, 2, 2, 60, pal::steel);
    c.fill(60, 2, 2, 60, pal::steel);
    c.frame(0, 0, 64, 64, pal::ink);
    c.frame(5, 5, 54, 54, pal::ink);
    for (auto [x, y] : {std::pair{2, 2}, {60, 2}, {2, 60}, {60, 60}}) c.fill(x, y, 2, 2, pal::white);
    return c;
}

Canvas levelSelectScreen(const PixelFont& font) {
    constexpr int kViewWidth = 639;  // the last column falls outside the view
    Canvas c(640, 480);
    // Fills stop at kViewWidth, so the last column stays transparent.
    c.fill(0, 0, kViewWidth, 480, pal::night);
    c.fill(0, 0, kViewWidth, 112, pal::nightHigh);
    c.hline(0, 112, kViewWidth, pal::steelDark);

    // Title over a shadow, underlined in the two strobe colours.
    const std::string title = "QUORVAIN";
    constexpr int kTracking = 12;
    const int left = (kViewWidth - PixelFont::inkWidth(title, 64, kTracking)) / 2;
    const int titleWidth = PixelFont::inkWidth(title, 64, kTracking);
    // The shadow is drawn 6 pixels down and right first, and the white title then covers it except
    // along that offset.
    font.draw(c, title, left + 6, 24 + 6, 64, pal::steelDark, kTracking);
    font.draw(c, title, left, 24, 64, pal::white, kTracking);
    c.fill(left, 88, titleWidth / 2, 4, pal::cyan);
    // The second half takes titleWidth - titleWidth / 2, so an odd width is still covered to its
    // last pixel.
    c.fill(left + titleWidth / 2, 88, titleWidth - titleWidth / 2, 4, pal::orange);

    // Level numbers in the button cells.
    const std::array<std::pair<int, int>, 11> cells{{{0, 128}, {64, 128}, {128, 128}, {192, 128},
                                                      {256, 128}, {320, 128}, {384, 128}, {448, 128},
                                                      {0, 192}, {64, 192}, {128, 192}}};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto [x, y] = cells[i];
        // The 52 x 52 fill inset by 6 matches the space inside levelButtonFrame's inner ink frame,
        // which runs from 5 to 58.
        c.fill(x + 6, y + 6, 52, 52, pal::nightHigh);
        font.drawCentred(c, std::to_string(i + 1), x, y, 64, 64, 32, pal::white);
    }

    // Controls.
    const int bandTop = 276;
    c.hline(0, bandTop, kViewWidth, pal::steelDark);
    font.draw(c, "CONTROLS", 24, bandTop + 14, 16, pal::steelLight);
    const int colA = 24, colB = 332, y0 = bandTop + 44, dy = 34;
    auto row = [&](int x, int y, auto&& caps, const std::string& what) {
        caps(x, y);
        // Descriptions sit 140 past column A, which holds the wider pairs of caps, and 100 past
        // column B.
        font.draw(c, what, x + (x == colA ? 140 : 100), y + 4, 16, pal::white);
    };
    row(colA, y0, [&](int x, int y) {
        drawCapChoice(c, font, x, y, Arrow::Left, Arrow::Right, "A", "D");
    }, "move");
    row(colA, y0 + dy, [&](int x, int y) { drawKeyCap(c, font, x, y, "Space"); }, "jump");
    row(colA, y0 + 2 * dy, [&](int x, int y) {
        drawCapChoice(c, font, x, y, Arrow::Up, Arrow::Down, "W", "S");
    }, "climb");
    row(colA, y0 + 3 * dy, [&](int x, int y) { drawKeyCap(c, font, x, y, "E"); }, "use / enter");
    row(colB, y0, [&](int x, int y) { drawKeyCap(c, font, x, y, "R"); }, "strobe on/off");
    row(colB, y0 + dy, [&](int x, int y) {
        // The cap's width places the "-", and the second cap starts 16 pixels past it.
        x += drawKeyCap(c, font, x, y, "1");
        font.draw(c, "-", x + 4, y + 4, 16, pal::steelLight);
        drawKeyCap(c, font, x + 16, y, "4");
    }, "flash rate");
    row(colB, y0 + 2 * dy, [&](int x, int y) { drawKeyCap(c, font, x, y, "Esc"); }, "back to this screen");
    row(colB, y0 + 3 * dy, [&](int x, int y) {
        x += drawKeyCap(c, font, x, y, "Alt");
        font.draw(c, "+", x + 4, y + 4, 16, pal::steelLight);
        drawKeyCap(c, font, x + 16, y, "F4");
    }, "quit");
    return c;
}

}  // namespace artgen
