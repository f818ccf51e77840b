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

// A block (a moving wall or spike, a moving gun's body, a wall a gun sends)
// jumps its whole step and only then asks what it overlaps, and its push
// judges from which side it met a body by where the two stand after the
// step. A step no longer than the thinnest body is wide (the player, 13 px;
// a monster is 28 by 21) cannot carry the block's edge past a body's near
// edge, so the body is met at the side the block came from and pushed on
// from there, never jumped over or pushed back through the block. The level
// loader holds every block speed of a level file to this, in magnitude; the
// shipped levels use at most 5.
inline constexpr int kMaxBlockSpeed = 13;

}  // namespace stepbound
