#pragma once
// The two numeric conversions used everywhere a value becomes whole pixels or
// an integer: keep them in one place so every caller rounds the same way.

#include <cmath>
#include <cstdint>
#include <limits>

namespace platform {

// Float to Int truncated toward zero. NaN gives 0; values beyond the 32-bit
// range (infinities included) saturate, instead of being undefined.
inline int32_t truncToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Float to pixel: floor(v + 0.5). Returns false for values that cannot name a
// pixel (NaN, infinities, beyond the 32-bit range): such a draw draws nothing.
inline bool toPixel(double v, int32_t& out) {
    if (!std::isfinite(v)) return false;
    double r = std::floor(v + 0.5);
    if (r > 2147483647.0 || r < -2147483648.0) return false;
    out = static_cast<int32_t>(r);
    return true;
}

// A speed a level file left out (or wrote as no number) reads as NaN; handed
// on to every body a moving block touches, it would turn their positions into
// NaN for good. Such a value counts as 0: the block stands still on that axis.
inline double finiteOrZero(double v) { return std::isfinite(v) ? v : 0.0; }

}  // namespace platform
