// Things that travel or launch: one-shot platforms, wall guns, projectiles.

#include "art.h"

#include <tuple>
#include <utility>

namespace artgen {

Canvas oneShotPlatform(int mode) {
    const Ramp r = modeRamp(mode);
    const int w = 2 * kTile, h = kTile;
    Canvas c(w, h);
    if (mode == 1) {
        c.fill(0, 0, w, h, r.mid.withAlpha(90));
        c.dashedFrame(0, 0, w, h, 4, 2, r.light);
        c.frame(2, 2, w - 4, h - 4, r.mid.withAlpha(170));
    } else {
        c.fill(1, 1, w - 2, h - 2, r.mid);
        c.fill(1, 1, w - 2, 2, r.light);
        c.fill(1, h - 3, w - 2, 2, r.dark);
        c.frame(0, 0, w, h, pal::ink);
    }
    // Motion marks: streaks trailing both ways, since it may travel either way.
    const Colour mark = mode == 1 ? r.light : r.dark;
    for (auto [x, y, len] : {std::tuple{6, 9, 14}, {10, 14, 18}, {5, 19, 12}, {40, 9, 14},
                             {32, 14, 18}, {43, 19, 12}})
        c.hline(x, y, len, mark);
    // Chevrons in the middle, one each way.
    for (int i = 0; i < 4; ++i) {
        c.px(27 - i, 11 + i, mark);
        c.px(27 - i, 18 - i, mark);
        c.px(32 + i, 11 + i, mark);
        c.px(32 + i, 18 - i, mark);
    }
    for (auto [x, y] : {std::pair{3, 4}, {56, 4}, {3, 25}, {56, 25}}) c.px(x, y, mode == 1 ? r.light : pal::ink);
    return c;
}

Canvas wallGunBlock(int mode) {
    const Ramp r = modeRamp(mode);
    Canvas c(kTile, kTile);
    // Dark housing with a band in the mode colour.
    c.fill(1, 1, 28, 28, pal::steelDark);
    c.frame(2, 2, 26, 26, r.mid);
    c.frame(3, 3, 24, 24, r.dark);
    c.hline(2, 2, 26, r.light);
    c.vline(2, 3, 25, r.light);
    c.frame(0, 0, kTile, kTile, pal::ink);
    for (auto [x, y] : {std::pair{5, 5}, {24, 5}, {5, 24}, {24, 24}}) {
        c.px(x, y, r.light);
        c.px(x, y + 1, pal::ink);
    }
    // Muzzle, front on: a ring in the mode colour round a dark bore.
    c.disc(15, 15, 8.2, pal::ink);
    c.disc(15, 15, 7.2, r.mid);
    c.disc(14.5, 14.5, 6.0, r.light);
    c.disc(15, 15, 5.6, r.dark);
    c.disc(15, 15, 4.3, pal::ink);
    c.disc(15, 15, 1.6, r.light.withAlpha(200));
    return c;
}

Canvas projectileOrb(int mode) {
    const Ramp r = modeRamp(mode);
    Canvas c(kTile, kTile);
    // Pixels 8..22 on both axes: pixel centres within 7 of 15.5.
    c.disc(15.5, 15.5, 7.0, r.mid.withAlpha(110));
    c.disc(15.5, 15.5, 5.6, r.mid);
    c.disc(15.5, 15.5, 4.2, r.light);
    c.disc(15.5, 15.5, 2.4, pal::white);
    c.px(13, 13, pal::white);
    return c;
}

}  // namespace artgen
