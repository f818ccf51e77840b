#pragma once
// The one palette every picture is drawn from. Strobe modes have a fixed
// colour code across all families: 0 neutral steel/white, 1 cyan, 2 orange,
// 3 green, 4 violet. Nothing else uses those hues as its main colour, so a
// glance at any object tells its mode.

#include <cstdint>

namespace artgen {

struct Colour {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    constexpr Colour withAlpha(std::uint8_t alpha) const { return {r, g, b, alpha}; }
    constexpr bool operator==(const Colour&) const = default;
};

constexpr Colour rgb(std::uint32_t hex, std::uint8_t alpha = 255) {
    return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
            static_cast<std::uint8_t>(hex), alpha};
}

namespace pal {
inline constexpr Colour clear{0, 0, 0, 0};

// Neutrals: outlines, shadows, steel.
inline constexpr Colour ink = rgb(0x14161f);
inline constexpr Colour shadow = rgb(0x262b3a);
inline constexpr Colour steelDark = rgb(0x4a5468);
inline constexpr Colour steel = rgb(0x7b879b);
inline constexpr Colour steelLight = rgb(0xb4bfcd);
inline constexpr Colour white = rgb(0xf2f5f8);

// Mode hues, dark / mid / light.
inline constexpr Colour cyanDark = rgb(0x0f6079);
inline constexpr Colour cyan = rgb(0x22b4d6);
inline constexpr Colour cyanLight = rgb(0x8ef0ff);
inline constexpr Colour orangeDark = rgb(0x983f12);
inline constexpr Colour orange = rgb(0xee7a1a);
inline constexpr Colour orangeLight = rgb(0xffc07a);
inline constexpr Colour greenDark = rgb(0x1b6636);
inline constexpr Colour green = rgb(0x36bd57);
inline constexpr Colour greenLight = rgb(0xa6f08a);
inline constexpr Colour violetDark = rgb(0x49257f);
inline constexpr Colour violet = rgb(0x8c50d6);
inline constexpr Colour violetLight = rgb(0xcfa9ff);

// Danger, treasure, wood, night sky.
inline constexpr Colour redDark = rgb(0x7a1420);
inline constexpr Colour red = rgb(0xe2333e);
inline constexpr Colour redLight = rgb(0xff9a96);
inline constexpr Colour goldDark = rgb(0x8a5a14);
inline constexpr Colour gold = rgb(0xe2aa2c);
inline constexpr Colour goldLight = rgb(0xffe38c);
inline constexpr Colour woodDark = rgb(0x5a3618);
inline constexpr Colour wood = rgb(0x9a6432);
inline constexpr Colour woodLight = rgb(0xd09c5e);
inline constexpr Colour visor = rgb(0x1d2944);
inline constexpr Colour night = rgb(0x0e111d);
inline constexpr Colour nightHigh = rgb(0x1a2034);
inline constexpr Colour lampOn = rgb(0x3de26a);
}  // namespace pal

// The colours of one strobe mode, from shadow to highlight.
struct Ramp {
    Colour dark, mid, light;
};

// Mode 0..4; anything else falls back to the neutral ramp.
Ramp modeRamp(int mode);

}  // namespace artgen
