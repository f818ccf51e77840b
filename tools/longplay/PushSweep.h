#pragma once
// Small levels in which one moving block, from a crawl to two tiles a step,
// pins, squeezes and sweeps whoever comes near it against the level's
// walls: a one-tile step on the floor (the block running either way), the
// floor under a block coming down, the ceiling over a block going up, the
// edge of a floor beside a pit the block runs through (either way), and a
// block running diagonally past a step and a ledge; each with the player
// alone and with a monster beside it. Long play over them shows that no
// push, at any speed, leaves a body stuck in a wall.

#include <cstdint>
#include <string>
#include <vector>

namespace longplay {

struct SweepLevel {
    std::string name;  // "<scene>-<speed>[-monster]", for the rows
    std::vector<uint8_t> bytes;
};

// The block speeds the sweep runs, in pixels a step.
inline constexpr double kSweepSpeeds[] = {1, 5, 11, 13, 17, 23, 30, 45, 60};

std::vector<SweepLevel> pushSweepLevels();

}  // namespace longplay
