#include "tools/longplay/PushSweep.h"

#include <cstdio>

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
                  "    <movingWall x=\"%d\" y=\"%d\" rangeX=\"%d\" speedX=\"%g\" rangeY=\"%d\" speedY=\"%g\" "
                  "dirX=\"%d\" dirY=\"%d\" strobe=\"0\" layer=\"8\" switchID=\"-1\"/>\n",
                  s.col * kTile, s.row * kTile, s.rangeX, s.alongX ? speed : 0.0, s.rangeY,
                  s.alongY ? speed : 0.0, s.dirX, s.dirY);
    text += line;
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

std::vector<SweepLevel> pushSweepLevels() {
    std::vector<SweepLevel> levels;
    for (const Scene& s : kScenes) {
        for (double speed : kSweepSpeeds) {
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
