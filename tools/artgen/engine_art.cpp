// The engine's own pictures: debug console buttons, its wordmark and the
// start-up splash.

#include "art.h"

#include <stdexcept>

namespace artgen {

namespace {

// A small mosaic of squares in the five mode colours: the engine's mark.
void tileMark(Canvas& c, int x, int y, int cell) {
    const Colour cols[] = {pal::steelLight, pal::cyan, pal::orange, pal::green, pal::violet};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // Colours follow (row * 2 + col) mod 5, so each row shifts by two: row 0 uses colours
            // 0, 1, 2; row 1 uses 2, 3, 4; row 2 uses 4, 0, 1.
            const Colour k = cols[(row * 2 + col) % 5];
            // Squares are cell wide with a one-pixel gap, so cell 14 gives a mark 44 pixels
            // across.
            c.fill(x + col * (cell + 1), y + row * (cell + 1), cell, cell, k);
        }
}

}  // namespace

Canvas consoleIcon(const std::string& name) {
    Canvas c(20, 20);
    const Colour ink = pal::white;
    if (name == "play") {
        c.polygon({{6, 4}, {16, 10}, {6, 16}}, ink);
    } else if (name == "pause") {
        c.fill(5, 4, 4, 12, ink);
        c.fill(11, 4, 4, 12, ink);
    } else if (name == "step") {
        c.polygon({{4, 4}, {12, 10}, {4, 16}}, ink);
        c.fill(13, 4, 3, 12, ink);
    } else if (name == "output") {
        c.frame(3, 2, 14, 16, ink);
        // The last line is 6 long instead of 10, a short last line of text.
        for (int y : {5, 8, 11, 14}) c.hline(5, y, y == 14 ? 6 : 10, ink);
    } else if (name == "debug") {
        // A beetle.
        c.ellipse(10, 11.5, 4.5, 5.5, ink);
        c.disc(10, 5, 2.6, ink);
        // A dark line down the body splits the beetle's shell in two.
        c.vline(10, 8, 9, pal::ink);
        for (int y : {8, 12, 16}) {
            c.hline(2, y, 3, ink);
            c.hline(15, y, 3, ink);
        }
        c.px(7, 2, ink);
        c.px(12, 2, ink);
    } else {
        // An unknown name throws rather than returning a blank icon.
        throw std::invalid_argument("no console icon " + name);
    }
    // The outline comes after every branch, so each white shape gets an ink edge.
    c.outline(pal::ink);
    return c;
}

Canvas consoleLogo(const PixelFont& font) {
    Canvas c(224, 80);
    tileMark(c, 8, 16, 14);
    font.draw(c, "Tessel", 64, 16, 48, pal::steelLight);
    c.hline(64, 64, 138, pal::steel);
    return c;
}

Canvas engineSplash(const PixelFont& font) {
    Canvas c(320, 160);
    c.fill(0, 0, 320, 160, pal::night);
    c.frame(0, 0, 320, 160, pal::steelDark);
    tileMark(c, 32, 48, 20);
    font.draw(c, "Tessel", 112, 52, 48, pal::white);
    font.draw(c, "2D ENGINE", 114, 100, 16, pal::steelLight);
    return c;
}

}  // namespace artgen
