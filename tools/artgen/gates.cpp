// Thin gates: laser beams, filter curtains and check bars. Each is drawn
// upright (4 x 30); the horizontal forms are the same picture turned a
// quarter counter-clockwise, as the horizontal check gate turns its own.

#include "art.h"

#include <utility>

namespace artgen {

namespace {
constexpr int kThin = 4;
}

Canvas laserBeam(bool horizontal) {
    Canvas c(kThin, kTile);
    for (int y = 0; y < kTile; ++y) {
        const bool pulse = y % 6 == 2;
        c.px(0, y, pal::red.withAlpha(pulse ? 220 : 130));
        c.px(1, y, pulse ? pal::white : pal::redLight);
        c.px(2, y, pulse ? pal::redLight : pal::red);
        c.px(3, y, pal::redDark.withAlpha(pulse ? 220 : 150));
    }
    if (horizontal) return c.rotated(1);
    return c;
}

Canvas filterCurtain(int mode, bool horizontal) {
    const Ramp r = modeRamp(mode);
    Canvas c(kThin, kTile);
    // A see-through mesh between two rails: things pass, and take its colour.
    c.vline(0, 0, kTile, r.dark);
    c.vline(3, 0, kTile, r.dark);
    for (int y = 0; y < kTile; ++y)
        for (int x = 1; x <= 2; ++x)
            c.px(x, y, (x + y) % 2 == 0 ? r.light : r.mid.withAlpha(70));
    c.hline(0, 0, kThin, r.mid);
    c.hline(0, kTile - 1, kThin, r.mid);
    if (horizontal) return c.rotated(1);
    return c;
}

Canvas checkBar(int flashStyle, int mode) {
    const Ramp r = modeRamp(mode);
    Canvas c(kThin, kTile);
    if (flashStyle == 0) {
        // A solid bar: it blocks whoever is not of its colour.
        c.vline(0, 0, kTile, r.dark);
        c.vline(1, 0, kTile, r.light);
        c.vline(2, 0, kTile, r.mid);
        c.vline(3, 0, kTile, r.dark);
        for (int y : {7, 14, 21}) c.hline(1, y, 2, r.dark);
        c.hline(0, 0, kThin, pal::ink);
        c.hline(0, kTile - 1, kThin, pal::ink);
    } else {
        // The flash style: a hollow, dashed bar.
        c.fill(1, 1, 2, kTile - 2, r.mid.withAlpha(80));
        c.dashedFrame(0, 0, kThin, kTile, 3, 2, r.light);
    }
    return c;
}

// Drawn over the wall cell a cyan laser's end is set in. Between flashes a
// cyan beam is dark and its 4-pixel end is all that is left, so the cell
// carries the lit slot the beam comes out of: the laser's place reads while
// it cannot be seen. `dir` is the way the beam leaves the wall, as the
// spikes point (0 left, 1 up, 2 right, 3 down); a vertical beam runs along
// its cell's left edge and a horizontal one along its top, so the slot
// sits in that corner of the wall cell.
Canvas laserMark(int dir) {
    Canvas m(kTile, kTile);
    // Drawn for a beam going up out of a floor (slot in the top left), and
    // mirrored or transposed into the other three corners.
    auto put = [&](int x, int y, int w, int h, Colour c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) {
                int u = i, v = j;
                if (dir == 0 || dir == 2) std::swap(u, v);
                if (dir == 2) u = kTile - 1 - u;
                if (dir == 3) v = kTile - 1 - v;
                m.px(u, v, c);
            }
    };
    put(0, 0, 15, 10, pal::ink);            // the housing cut into the bricks
    put(0, 0, kThin, 9, pal::cyanDark);     // the channel the beam comes out of
    put(1, 0, 2, 7, pal::cyan);
    put(0, 0, 15, 1, pal::cyan);            // its glow along the wall's face
    put(6, 3, 6, 4, pal::cyan);             // the lamp that says "cyan"
    put(7, 4, 4, 2, pal::cyanLight);
    put(0, 10, 15, 1, pal::shadow);         // its rim
    put(15, 0, 1, 11, pal::shadow);
    return m;
}

}  // namespace artgen
