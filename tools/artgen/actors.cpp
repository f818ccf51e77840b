// The hero and the creature, recoloured by strobe mode.

#include "art.h"

namespace artgen {

// Takes light, mid and dark from modeRamp(mode), so only pixels mapped to those three letters
// change with the mode; the others use fixed palette colours.
Canvas playerSprite(int mode) {
    const Ramp r = modeRamp(mode);
    Canvas c(13, 26);
    // Any character the switch does not list maps to pal::ink.
    auto key = [&](char ch) {
        switch (ch) {
        case 'L': return r.light;
        case 'M': return r.mid;
        case 'D': return r.dark;
        case 'V': return pal::visor;
        case 'h': return pal::white;
        case 'G': return pal::steelDark;
        case 'b': return pal::shadow;
        case 'B': return pal::gold;
        default: return pal::ink;
        }
    };
    // Front on, so it needs no mirroring when it turns.
    c.pixelMap(0, 0,
               {"....ooooo....",
                "..ooLLLLLoo..",
                ".oLLLLLLLLMo.",
                ".oLLLLLLLLMo.",
                "oLLoooooooMMo",
                "oLoVhhVVVVoMo",
                "oLoVhVVVVVoMo",
                "oMoVVVVVVVoDo",
                "oMMoooooooMDo",
                ".oMMMMMMMMDo.",
                "..ooDDDDDoo..",
                "...oGGGGGo...",
                ".ooLLLLLLMoo.",
                "oLLoLLLLLoMMo",
                "oLMoLLLLMoMDo",
                "oLMoLLLLMoMDo",
                "oLMoLLLLMoMDo",
                "oGGobbBbboGGo",
                ".oooDDDDDooo.",
                "..oLLMoLLMo..",
                "..oLMMoLMMo..",
                "..oLMDoLMDo..",
                "..oLMDoLMDo..",
                ".ooDDDoDDDoo.",
                ".oGGGGoGGGGo.",
                ".ooooooooooo."},
               key);
    return c;
}

// Draws a 28 x 21 canvas in layers, each later call painting over the earlier ones, so the order
// of steps is what sets the result.
Canvas monsterSprite(int mode) {
    const Ramp r = modeRamp(mode);
    Canvas m(28, 21);
    // Horns, body, feet; then shade the lower body and outline it all.
    m.polygon({{4.0, 6}, {6.5, 1}, {9.5, 4}}, r.light);
    m.polygon({{24.0, 6}, {21.5, 1}, {18.5, 4}}, r.light);
    m.ellipse(14, 10.5, 12.6, 8.4, r.mid);
    m.fill(5, 16, 5, 4, r.dark);
    m.fill(18, 16, 5, 4, r.dark);
    // Darkens rows 14 to 16 by repainting only pixels that are exactly r.mid; the feet, already
    // r.dark, and anything else are left as they are.
    for (int y = 14; y < 17; ++y)
        for (int x = 0; x < 28; ++x)
            if (m.get(x, y) == r.mid) m.px(x, y, r.dark);
    // The highlight is painted after the shading, and the outline after all body shapes.
    m.ellipse(9.5, 5.5, 4.0, 1.6, r.light);
    m.outline(pal::ink);
    // Eyes under angry brows.
    for (double ex : {9.5, 18.5}) {
        m.disc(ex, 9.5, 3.2, pal::ink);
        m.disc(ex, 9.5, 2.4, pal::white);
    }
    m.fill(9, 10, 2, 2, pal::red);
    m.fill(17, 10, 2, 2, pal::red);
    m.line(6, 5, 11, 7, pal::ink);
    m.line(21, 5, 16, 7, pal::ink);
    // Mouth with teeth.
    m.fill(9, 13, 10, 3, pal::ink);
    m.hline(10, 14, 8, pal::redDark);
    // x runs 10, 12, 14, 16: a white tooth at each even x on row 13 and at x + 1 on row 15, four
    // of each.
    for (int x = 10; x < 18; x += 2) {
        m.px(x, 13, pal::white);
        m.px(x + 1, 15, pal::white);
    }
    return m;
}

}  // namespace artgen
