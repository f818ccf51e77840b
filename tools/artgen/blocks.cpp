// Static level pieces: walls, ladder, spring, spikes, gate end, key, doors,
// levers, pressure plate and portal.

#include "art.h"

#include <cmath>

namespace artgen {

namespace {

// Running-bond bricks on a 30-pixel period: the upper course has its joint
// at x 0, the lower one at x 15, so tiles meet without a seam.
void brickCourse(Canvas& c, int top, int joint, const Ramp& r, Colour mortar) {
    const int h = 14;  // brick rows; the 15th row is mortar
    c.fill(0, top, kTile, h, r.mid);
    c.hline(0, top + h, kTile, mortar);
    c.vline(joint, top, h, mortar);
    // Bevel: light along the brick's top and left, dark along bottom and right.
    c.hline(0, top, kTile, r.light);
    c.hline(0, top + h - 1, kTile, r.dark);
    const int left = (joint + 1) % kTile, right = (joint + kTile - 1) % kTile;
    c.vline(left, top, h - 1, r.light);
    c.vline(right, top + 1, h - 1, r.dark);
    c.px(joint, top + h - 1, mortar);
}

void brickWall(Canvas& c, const Ramp& r, Colour mortar, Colour speck) {
    brickCourse(c, 0, 0, r, mortar);
    brickCourse(c, 15, 15, r, mortar);
    // A few pits so a wall of many tiles does not look printed.
    for (auto [x, y] : {std::pair{6, 4}, {7, 4}, {21, 9}, {13, 6}, {4, 21}, {24, 19}, {25, 19},
                        {19, 25}, {9, 26}})
        c.px(x, y, speck);
}

// The look of a mode-1 object: a ghost that is only there in the flash.
void ghostBlock(Canvas& c, int x, int y, int w, int h, const Ramp& r) {
    c.fill(x, y, w, h, r.mid.withAlpha(90));
    c.frame(x + 2, y + 2, w - 4, h - 4, r.mid.withAlpha(170));
    c.dashedFrame(x, y, w, h, 4, 2, r.light);
}

// Vertical or horizontal slats inside a rectangle.
void slats(Canvas& c, int x, int y, int w, int h, bool horizontalSlats) {
    const int span = horizontalSlats ? h : w;
    for (int i = 0; i < span; ++i) {
        const int phase = i % 4;
        const Colour col = phase == 0 ? pal::steelLight : phase == 3 ? pal::steelDark : pal::steel;
        if (horizontalSlats) c.hline(x, y + i, w, col);
        else c.vline(x + i, y, h, col);
    }
}

void keyholePlate(Canvas& c, int cx, int cy) {
    c.fill(cx - 4, cy - 6, 8, 12, pal::gold);
    c.hline(cx - 4, cy - 6, 8, pal::goldLight);
    c.vline(cx - 4, cy - 5, 11, pal::goldLight);
    c.hline(cx - 3, cy + 5, 7, pal::goldDark);
    c.vline(cx + 3, cy - 5, 10, pal::goldDark);
    c.frame(cx - 5, cy - 7, 10, 14, pal::ink);
    c.disc(cx, cy - 1.5, 1.6, pal::ink);
    c.fill(cx - 1, cy - 1, 2, 4, pal::ink);
}

}  // namespace

Canvas wallTile(int mode) {
    Canvas c(kTile, kTile);
    const Ramp r = modeRamp(mode);
    switch (mode) {
    case 1:
        ghostBlock(c, 0, 0, kTile, kTile, r);
        // The brick joints of the solid wall, as a ghost.
        c.hline(3, 14, 24, r.mid.withAlpha(170));
        c.vline(15, 15, 12, r.mid.withAlpha(170));
        break;
    case 2:
        brickWall(c, r, pal::ink, r.dark);
        c.frame(0, 0, kTile, kTile, pal::ink);
        break;
    default:
        // Tile walls are mode 0: no outline, so neighbours join into one mass.
        brickWall(c, {pal::steelDark, pal::steel, pal::steelLight}, pal::shadow, pal::steelDark);
        break;
    }
    return c;
}

Canvas ladderTile() {
    Canvas c(kTile, kTile);
    // Rungs run the full width so that tiles side by side join into a fence.
    for (int y : {4, 11, 19, 26}) {
        c.hline(0, y, kTile, pal::woodLight);
        c.hline(0, y + 1, kTile, pal::wood);
        c.hline(0, y + 2, kTile, pal::woodDark.withAlpha(160));
    }
    for (int x : {2, 25}) {
        c.vline(x, 0, kTile, pal::woodDark);
        c.vline(x + 1, 0, kTile, pal::woodLight);
        c.vline(x + 2, 0, kTile, pal::wood);
        c.vline(x + 3, 0, kTile, pal::woodDark);
    }
    return c;
}

Canvas springTile() {
    Canvas c(kTile, kTile);
    // Coil: zigzag sides, wide where a turn faces us, pinched between.
    Canvas coil(kTile, kTile);
    const int halfWidth[] = {3, 5, 7, 5, 3, 5, 7, 5, 3};
    for (int i = 0; i < 9; ++i) {
        const int y = 18 + i, hw = halfWidth[i];
        const bool rising = i % 4 == 1 || i % 4 == 2;
        coil.hline(15 - hw, y, 2 * hw, rising ? pal::white : pal::steel);
        coil.px(15 - hw, y, pal::steelLight);
    }
    coil.outline(pal::ink);
    c.blit(coil, 0, 0);
    // Base.
    c.fill(3, 28, 24, 1, pal::steelDark);
    c.frame(2, 27, 26, 3, pal::ink);
    // Pad.
    c.fill(5, 16, 20, 1, pal::gold);
    c.hline(5, 16, 3, pal::goldLight);
    c.frame(4, 15, 22, 3, pal::ink);
    return c;
}

Canvas spikeTile(int mode) {
    const Ramp r = modeRamp(mode);
    Canvas s(kTile, kTile);
    // Three spikes, each lit on its left facet.
    for (double x0 : {1.0, 10.0, 19.0}) {
        s.polygon({{x0, 24}, {x0 + 5, 3}, {x0 + 10, 24}}, r.mid);
        s.polygon({{x0, 24}, {x0 + 5, 3}, {x0 + 5, 24}}, r.light);
    }
    // Flat base along the bottom.
    s.fill(1, 24, 28, 5, r.dark);
    s.hline(1, 24, 28, r.mid);
    s.outline(pal::ink);
    return s;
}

Canvas spikeFacing(int dir) {
    static constexpr int kTurns[] = {1, 0, 3, 2};  // left, up, right, down
    return spikeTile(0).rotated(kTurns[dir & 3]);
}

Canvas gateEndNub() {
    Canvas c(4, 4);
    c.frame(0, 0, 4, 4, pal::steelDark);
    c.fill(1, 1, 2, 2, pal::steel);
    c.px(1, 1, pal::white);
    return c;
}

Canvas keyTile() {
    Canvas k(kTile, kTile);
    // Bow.
    k.disc(6.5, 22.5, 4.6, pal::gold);
    k.px(4, 19, pal::goldLight);
    k.px(3, 20, pal::goldLight);
    k.px(5, 19, pal::goldLight);
    // Shaft and bit.
    k.fill(10, 21, 10, 3, pal::gold);
    k.hline(10, 21, 10, pal::goldLight);
    k.fill(15, 24, 2, 2, pal::gold);
    k.fill(18, 24, 2, 3, pal::gold);
    k.set(5, 21, 3, 3, pal::clear);  // the bow's hole
    k.outline(pal::ink);
    return k;
}

Canvas doorShutter(bool horizontal) {
    const int w = horizontal ? 2 * kTile : kTile, h = horizontal ? kTile : 2 * kTile;
    Canvas c(w, h);
    c.fill(1, 1, w - 2, h - 2, pal::steelDark);
    c.hline(1, 1, w - 2, pal::steel);
    c.vline(1, 2, h - 3, pal::steel);
    // The shutter's slats run across the opening it closes.
    slats(c, 3, 3, w - 6, h - 6, !horizontal);
    c.frame(2, 2, w - 4, h - 4, pal::shadow);
    c.frame(0, 0, w, h, pal::ink);
    keyholePlate(c, w / 2, h / 2);
    return c;
}

Canvas leverSwitch(bool on) {
    Canvas s(kTile, kTile);
    // Stick: a doubled line from the pivot to the knob.
    const int knobX = on ? 23 : 7;
    s.line(15, 19, knobX, 8, pal::steelLight);
    s.line(16, 19, knobX + 1, 8, pal::steel);
    s.disc(knobX + 0.5, 7.5, 3.2, pal::steelDark);
    s.px(knobX - 1, 6, pal::white);
    s.px(knobX, 5, pal::steelLight);
    // Pivot housing and base.
    s.disc(15.5, 21.5, 4.2, pal::steel);
    s.fill(3, 21, 24, 8, pal::steel);
    s.hline(3, 21, 24, pal::steelLight);
    s.fill(3, 27, 24, 2, pal::steelDark);
    s.outline(pal::ink);
    // Lamp in the base: red for off, green for on.
    const Colour lamp = on ? pal::lampOn : pal::red;
    s.disc(15.5, 24.5, 2.6, pal::ink);
    s.disc(15.5, 24.5, 1.8, lamp);
    s.px(14, 23, on ? pal::greenLight : pal::redLight);
    return s;
}

Canvas pressurePlate() {
    Canvas c(2 * kTile, kTile);
    // The plate on top.
    c.fill(9, 2, 42, 3, pal::gold);
    c.hline(9, 2, 42, pal::goldLight);
    c.hline(9, 4, 42, pal::goldDark);
    c.frame(8, 1, 44, 5, pal::ink);
    // Solid housing below it.
    c.fill(1, 7, 58, 22, pal::steel);
    c.hline(1, 7, 58, pal::steelLight);
    c.vline(1, 8, 21, pal::steelLight);
    c.fill(2, 27, 57, 2, pal::steelDark);
    c.vline(58, 8, 19, pal::steelDark);
    c.frame(0, 6, 60, 24, pal::ink);
    // Down-pointing marks: press here.
    for (int cx : {15, 30, 45}) {
        c.polygon({{cx - 4.0, 12}, {cx + 4.0, 12}, {cx + 0.0, 16}}, pal::gold);
        c.polygon({{cx - 4.0, 18}, {cx + 4.0, 18}, {cx + 0.0, 22}}, pal::goldDark);
    }
    for (auto [x, y] : {std::pair{3, 9}, {56, 9}, {3, 25}, {56, 25}}) c.px(x, y, pal::steelDark);
    return c;
}

Canvas portalDoor() {
    Canvas p(kTile, kTile);
    // Stone arch.
    p.disc(15, 13, 12.5, pal::steelDark);
    p.fill(3, 13, 24, 16, pal::steelDark);
    p.disc(15, 13, 11.5, pal::steel);
    p.fill(4, 13, 22, 16, pal::steel);
    p.outline(pal::ink);
    // Light pouring out of the doorway.
    p.disc(15, 13, 8.5, pal::ink);
    p.fill(6, 13, 18, 16, pal::ink);
    p.disc(15, 13, 7.5, pal::goldLight);
    p.fill(7, 13, 16, 16, pal::goldLight);
    p.disc(15, 14, 5.5, pal::white);
    p.fill(9, 14, 12, 15, pal::white);
    // An arrow into the door.
    for (int i = 0; i < 4; ++i) {
        p.fill(15 - i - 1, 12 + i, 2, 1, pal::gold);
        p.fill(15 + i - 1, 12 + i, 2, 1, pal::gold);
    }
    p.fill(14, 13, 2, 8, pal::gold);
    // Threshold.
    p.fill(3, 29, 24, 1, pal::steelLight);
    for (auto [x, y] : {std::pair{2, 4}, {27, 6}, {1, 9}}) p.px(x, y, pal::goldLight);
    return p;
}

// Drawn over the wall tile a trap spike rests in: the slots its three points
// come out of, on the face it shoots from, each with the glint of a point
// inside and a crack or two in the bricks around it. Plain floor has none.
Canvas trapMark(int dir) {
    Canvas m(kTile, kTile);
    for (int tip : {6, 15, 24}) {
        m.polygon({{tip - 3.0, 0}, {tip + 3.0, 0}, {tip + 0.5, 6}}, pal::ink);
        m.px(tip, 1, pal::steelLight);
        m.px(tip, 2, pal::steel);
        m.line(tip - 3, 1, tip - 5, 4, pal::shadow);
        m.line(tip + 3, 1, tip + 4, 5, pal::shadow);
    }
    static constexpr int kTurns[] = {1, 0, 3, 2};  // as the spikes: left, up, right, down
    return m.rotated(kTurns[dir & 3]);
}

}  // namespace artgen
