#include "tools/longplay/PushSweep.h"

#include <cstdio>
#include <span>

namespace longplay {

namespace {

constexpr int kCols = 16, kRows = 10, kTile = 30;

struct Scene {
    const char* name;
    // Tiles beside the border, as (column, row) pairs; -1 ends the list.
    int tiles[16][2];
    // The block: its cell, its ranges in tiles, whether it moves along each
    // axis, and the end it starts from.
    int col, row, rangeX, rangeY;
    bool alongX, alongY;
    int dirX, dirY;
    // Where the player and the monster start (cells).
    int playerCol, playerRow, monsterCol, monsterRow;
    // What else the scene holds, as level-file lines ("" for nothing).
    const char* extra = "";
    // A moving spike pointing up in place of the block.
    bool spike = false;
    std::span<const double> speeds = kSweepSpeeds;
};

// The border (floor row 9, ceiling row 0, walls at columns 0 and 15) is in
// every scene.
const Scene kScenes[] = {
    {"step-right", {{11, 8}, {-1, -1}}, 3, 8, 9, 0, true, false, 0, 0, 7, 7, 9, 7},
    {"step-left", {{4, 8}, {-1, -1}}, 3, 8, 9, 0, true, false, 1, 0, 8, 7, 6, 7},
    {"down-onto-floor", {{-1, -1}}, 7, 1, 0, 8, false, true, 0, 0, 7, 7, 10, 7},
    {"up-into-ceiling", {{-1, -1}}, 7, 1, 0, 7, false, true, 0, 1, 7, 6, 10, 7},
    // A raised floor at row 7 with a pit (columns 5-9) the block runs along.
    {"ledge-right",
     {{1, 7}, {2, 7}, {3, 7}, {4, 7}, {10, 7}, {11, 7}, {12, 7}, {13, 7}, {14, 7}, {-1, -1}},
     5, 7, 5, 0, true, false, 0, 0, 7, 5, 12, 5},
    {"ledge-left",
     {{1, 7}, {2, 7}, {3, 7}, {4, 7}, {10, 7}, {11, 7}, {12, 7}, {13, 7}, {14, 7}, {-1, -1}},
     5, 7, 5, 0, true, false, 1, 0, 7, 5, 2, 5},
    {"diagonal", {{8, 8}, {10, 4}, {11, 4}, {-1, -1}}, 3, 2, 8, 6, true, true, 0, 0, 6, 7, 9, 7},
    // The block runs into a check gate no mode of the player's opens, and a
    // wall gun that never fires, standing where the step stands above.
    {"check-gate", {{-1, -1}}, 3, 8, 9, 0, true, false, 0, 0, 7, 7, 9, 7,
     "    <CheckGate x=\"330\" y=\"240\" checkStrobe=\"2\" strobe=\"0\" layer=\"6\" switchID=\"-1\"/>\n"},
    {"wall-gun", {{-1, -1}}, 3, 8, 9, 0, true, false, 0, 0, 7, 7, 9, 7,
     "    <wallGun x=\"330\" y=\"240\" spawnRate=\"0\" spawnDir=\"0\" rangeX=\"0\" speedX=\"0\" rangeY=\"0\" "
     "speedY=\"0\" strobe=\"0\" platformStrobe=\"0\" layer=\"7\" initialTimer=\"0\" isOff=\"True\" "
     "switchID=\"-1\"/>\n"},
    // A spike running along the floor through the spawn point, a wall
    // column a little right of it.
    {"spike-spawn", {{8, 6}, {8, 7}, {8, 8}, {-1, -1}}, 3, 8, 8, 0, true, false, 0, 0, 7, 8, 11, 7, "", true},
    // A block overshooting its two tiles by a huge step, back under its
    // rider the next: a thin wall column on either side.
    {"fast", {{2, 6}, {2, 7}, {2, 8}, {10, 6}, {10, 7}, {10, 8}, {-1, -1}}, 4, 8, 2, 0, true, false, 0, 0, 4, 7,
     7, 7, "", false, kFastSpeeds},
};

std::vector<uint8_t> levelOf(const Scene& s, double speed, bool monster) {
    bool solid[kRows][kCols] = {};
    for (int c = 0; c < kCols; ++c) solid[0][c] = solid[kRows - 1][c] = true;
    for (int r = 0; r < kRows; ++r) solid[r][0] = solid[r][kCols - 1] = true;
    for (const auto& t : s.tiles) {
        if (t[0] < 0) break;
        solid[t[1]][t[0]] = true;
    }

    std::string text;
    char line[512];
    std::snprintf(line, sizeof line, "<level width=\"%d\" height=\"%d\">\n  <Entities>\n", kCols * kTile,
                  kRows * kTile);
    text += line;
    std::snprintf(line, sizeof line,
                  "    <thePlayer x=\"%d\" y=\"%d\" strobeMode=\"0\" layer=\"5\" isMirror=\"False\"/>\n",
                  s.playerCol * kTile, s.playerRow * kTile);
    text += line;
    std::snprintf(line, sizeof line,
                  "    <%s x=\"%d\" y=\"%d\" rangeX=\"%d\" speedX=\"%g\" rangeY=\"%d\" speedY=\"%g\" "
                  "dirX=\"%d\" dirY=\"%d\" strobe=\"0\"%s layer=\"8\" switchID=\"-1\"/>\n",
                  s.spike ? "movingSpike" : "movingWall", s.col * kTile, s.row * kTile, s.rangeX,
                  s.alongX ? speed : 0.0, s.rangeY, s.alongY ? speed : 0.0, s.dirX, s.dirY,
                  s.spike ? " spikeDir=\"1\"" : "");
    text += line;
    text += s.extra;
    if (monster) {
        std::snprintf(line, sizeof line,
                      "    <theMonster x=\"%d\" y=\"%d\" strobe=\"0\" layer=\"6\" initDir=\"0\" defSpeed=\"1\"/>\n",
                      s.monsterCol * kTile, s.monsterRow * kTile);
        text += line;
    }
    text += "  </Entities>\n  <Solids>";
    for (int r = 0; r < kRows; ++r) {
        if (r > 0) text += '\n';
        for (int c = 0; c < kCols; ++c) text += solid[r][c] ? '1' : '0';
    }
    text += "</Solids>\n</level>\n";
    return {text.begin(), text.end()};
}

}  // namespace

std::vector<std::string> pushSweepScenes() {
    std::vector<std::string> names;
    for (const Scene& s : kScenes) names.emplace_back(s.name);
    return names;
}

std::vector<SweepLevel> pushSweepLevels() {
    std::vector<SweepLevel> levels;
    for (const Scene& s : kScenes) {
        for (double speed : s.speeds) {
            for (bool monster : {false, true}) {
                char name[64];
                std::snprintf(name, sizeof name, "%s-%g%s", s.name, speed, monster ? "-monster" : "");
                levels.push_back({name, levelOf(s, speed, monster)});
            }
        }
    }
    return levels;
}

}  // namespace longplay
