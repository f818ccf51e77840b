#pragma once
// Bodies that move pixel by pixel (monsters, moving walls and spikes, guns
// and their shots, a player pushed by them) take their per-step count from a
// level file. A count no real level comes near would cost a collision probe
// per pixel and freeze the game, so every such walk stops after this many
// pixels in one step: far beyond any speed the physics or a shipped level
// gives (a falling player tops out near 30 px a step), and cheap enough that
// a step stays well under a frame.

#include <cstdlib>

namespace stepbound {

inline constexpr int kMaxPixelsPerStep = 1024;

// The number of single-pixel moves a walk of `count` pixels makes within the
// bound (the sign is the caller's direction).
inline int walkLength(int count) {
    int n = count < 0 ? (count == -2147483647 - 1 ? 2147483647 : -count) : count;
    return n > kMaxPixelsPerStep ? kMaxPixelsPerStep : n;
}

}  // namespace stepbound
