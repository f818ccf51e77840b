#pragma once
// Small levels in which one moving block, from a crawl to two tiles a step,
// pins, squeezes and sweeps whoever comes near it against what is solid: a
// one-tile step on the floor (the block running either way), the floor
// under a block coming down, the ceiling over a block going up, the edge of
// a floor beside a pit the block runs through (either way), a block running
// diagonally past a step and a ledge, a check gate that bars the player's
// mode and a wall gun; a moving spike whose way crosses the player's spawn
// point beside a wall column; and a block far faster than any level needs,
// overshooting its range, that carries its rider back toward a thin wall.
// Each with the player alone and with a monster beside it. Long play over
// them shows that no push, at any speed, leaves a body stuck in anything
// solid.

#include <cstdint>
#include <string>
#include <vector>

namespace longplay {

struct SweepLevel {
    std::string name;  // "<scene>-<speed>[-monster]", for the rows
    std::vector<uint8_t> bytes;
};

// The block speeds most scenes run, in pixels a step.
inline constexpr double kSweepSpeeds[] = {1, 5, 11, 13, 17, 23, 30, 45, 60};
// Those of the scene with a block faster than any level needs.
inline constexpr double kFastSpeeds[] = {300, 1000, 45000, 1e6};

// The scenes' names, in the order the levels come.
std::vector<std::string> pushSweepScenes();
// Each scene at each of its speeds, with and without a monster.
std::vector<SweepLevel> pushSweepLevels();

}  // namespace longplay
