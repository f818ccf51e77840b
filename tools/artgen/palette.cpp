/*
 * Maps a strobe mode to its dark, mid and light colours; modes 1 to 4 get their own hues.
 */
#include "palette.h"

namespace artgen {

Ramp modeRamp(int mode) {
    switch (mode) {
    case 1: return {pal::cyanDark, pal::cyan, pal::cyanLight};
    case 2: return {pal::orangeDark, pal::orange, pal::orangeLight};
    case 3: return {pal::greenDark, pal::green, pal::greenLight};
    case 4: return {pal::violetDark, pal::violet, pal::violetLight};
    // Mode 0 and any out-of-range number share the steel ramp.
    default: return {pal::steel, pal::steelLight, pal::white};
    }
}

}  // namespace artgen
