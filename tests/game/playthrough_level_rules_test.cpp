// The rules every level file of the game keeps, checked on the files
// themselves: the physics and the loader give no warning when one is broken
// (a missing attribute loads as 0 or NaN, a player outside the walls falls
// forever), so a hand edit could spoil a level without any playthrough
// noticing until a player walks there.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/Assets.h"
#include "game/TheWorld.h"
#include "game/objects/ThePlayer.h"
#include "platform/Lib.h"
#include "tessel/TSL.h"
#include "tessel/debug/Console.h"
#include "tools/replay/ReplayDriver.h"

namespace {

const std::string kLevels = std::string(QUORVAIN_ASSET_ROOT) + "/levels/";
constexpr int kTile = 30;

// The attributes each kind's constructor reads, "x" and "y" included.
const std::map<std::string, std::set<std::string>>& kindAttributes() {
    static const std::map<std::string, std::set<std::string>> kinds{
        {"thePlayer", {"x", "y", "strobeMode", "layer", "freq1", "fre2", "freq3", "freq4", "isMirror"}},
        {"theSpring", {"x", "y", "layer", "jumpHeight"}},
        {"theKey", {"x", "y", "layer"}},
        {"theDoor", {"x", "y", "layer", "switchID"}},
        {"DoorHori", {"x", "y", "layer", "switchID"}},
        {"laserGate", {"x", "y", "strobe", "layer", "switchID"}},
        {"laserGateHori", {"x", "y", "strobe", "layer", "switchID"}},
        {"movingSpike", {"x", "y", "rangeX", "speedX", "rangeY", "speedY", "dirX", "dirY", "strobe",
                         "spikeDir", "layer", "switchID"}},
        {"movingWall", {"x", "y", "rangeX", "speedX", "rangeY", "speedY", "dirX", "dirY", "strobe",
                        "layer", "switchID"}},
        {"projectileGun", {"x", "y", "spawnRate", "endX", "endY", "speed", "strobe", "platformStrobe",
                           "layer", "initialTimer", "isOff", "switchID"}},
        {"movingProjectileGun", {"x", "y", "spawnRate", "endX", "endY", "speed", "strobe",
                                 "platformStrobe", "layerNo", "gunEndX", "gunEndY", "gunSpeed",
                                 "initialTimer", "isOff", "switchID"}},
        {"theSpike", {"x", "y", "strobe", "spikeDir", "layer"}},
        {"wallGun", {"x", "y", "spawnRate", "spawnDir", "rangeX", "speedX", "rangeY", "speedY", "strobe",
                     "platformStrobe", "layer", "initialTimer", "isOff", "switchID"}},
        {"movingWallGun", {"x", "y", "spawnRate", "spawnDir", "rangeX", "speedX", "rangeY", "speedY",
                           "strobe", "platformStrobe", "layer", "gunEndX", "gunEndY", "gunSpeed",
                           "initialTimer", "isOff", "switchID"}},
        {"gateEndTop", {"x", "y", "layer"}},
        {"gateEndBottom", {"x", "y", "layer"}},
        {"gateEndLeft", {"x", "y", "layer"}},
        {"theFence", {"x", "y", "layer"}},
        {"theLadder", {"x", "y", "layer"}},
        {"filterGate", {"x", "y", "filterStrobe", "strobe", "layer", "switchID"}},
        {"CheckGate", {"x", "y", "checkStrobe", "strobe", "layer", "switchID"}},
        {"CheckGateHori", {"x", "y", "checkStrobe", "strobe", "layer", "switchID"}},
        {"filterGateHori", {"x", "y", "filterStrobe", "strobe", "layer", "switchID"}},
        {"Checkpoint", {"x", "y", "checkpointNo", "strobeStore", "spawnHere"}},
        {"theSwitch", {"x", "y", "switchIDstart", "switchIDend", "layer", "defaultState"}},
        {"resetSwitch", {"x", "y", "switchIDstart", "switchIDend", "layer"}},
        {"strobeSwitch", {"x", "y", "switchIDstart", "switchIDend", "layer", "strobeOn", "strobeOff",
                          "platformStrobeOn", "platformStrobeOff"}},
        {"pressureSwitch", {"x", "y", "switchIDstart", "switchIDend", "layer", "defaultState", "strobeMode"}},
        {"movingMonsterGun", {"x", "y", "spawnRate", "spawnDir", "monsterSpeed", "strobe", "platformStrobe",
                              "layer", "gunEndX", "gunEndY", "gunSpeed", "monsterLimit", "initialTimer",
                              "isOff", "switchID"}},
        {"trapSpike", {"x", "y", "spikeDir", "timeOn", "timeOff", "strobe", "layer", "switchID"}},
        {"theMonster", {"x", "y", "strobe", "layer", "initDir", "defSpeed"}},
        {"CameraNode", {"x", "y", "cameraLeftX", "cameraRightX", "cameraTopY", "cameraBottomY",
                        "disableXScroll", "disableYScroll", "moveToX", "moveToY", "moveTime",
                        "xScrollFactor", "yScrollFactor"}},
        {"monsterNode", {"x", "y", "switchID"}},
        {"levelPortal", {"x", "y", "layer", "levelID"}},
        {"TutorialGraphic", {"x", "y", "width", "height", "graphicID", "layer"}},
        {"LineObject", {"x", "y", "width", "height", "angle", "layer"}},
    };
    return kinds;
}

// The kinds registered by "switchID".
const std::set<std::string> kSwitchable{
    "movingSpike", "movingWall", "projectileGun", "movingProjectileGun", "wallGun", "movingWallGun",
    "theDoor", "DoorHori", "laserGate", "laserGateHori", "filterGate", "CheckGate", "CheckGateHori",
    "filterGateHori", "movingMonsterGun", "trapSpike", "monsterNode"};
const std::set<std::string> kGuns{"projectileGun", "movingProjectileGun", "wallGun",
                                  "movingWallGun", "movingMonsterGun"};

// The target kinds a switch kind may reach: those that answer every member
// it reads, writes or calls.
std::set<std::string> targetsOf(const pugi::xml_node& sw) {
    const std::string kind = sw.name();
    if (kind == "theSwitch") return kSwitchable;
    if (kind == "pressureSwitch") {
        auto all = kSwitchable;
        all.erase("monsterNode");
        return all;
    }
    if (kind == "strobeSwitch") {
        // Only guns take the gun modes.
        if (sw.attribute("platformStrobeOn").as_int() != -1 &&
            sw.attribute("platformStrobeOff").as_int() != -1)
            return kGuns;
        auto movers = kGuns;
        movers.insert({"movingWall", "movingSpike"});
        return movers;
    }
    if (kind == "resetSwitch")
        return {"movingWall", "movingSpike", "movingWallGun", "movingProjectileGun",
                "movingMonsterGun", "wallGun", "trapSpike"};
    return {};
}

struct Level {
    pugi::xml_document doc;
    int columns = 0, rows = 0;
    std::vector<std::string> grid;  // rows of '0' and '1'
    std::vector<pugi::xml_node> nodes;

    bool wall(int c, int r) const {
        return r >= 0 && r < rows && c >= 0 && c < columns && grid[r][c] == '1';
    }
    std::vector<pugi::xml_node> of(const std::string& kind) const {
        std::vector<pugi::xml_node> out;
        for (const auto& n : nodes)
            if (kind == n.name()) out.push_back(n);
        return out;
    }
    // Takes the size, the grid and the nodes from the parsed document.
    void index() {
        pugi::xml_node root = doc.document_element();
        columns = root.attribute("width").as_int() / kTile;
        rows = root.attribute("height").as_int() / kTile;
        std::string text = root.child("Solids").first_child().value();
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            grid.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        for (const char* group : {"Entities", "BackgroundEntities"})
            for (auto g : root.children(group))
                for (auto n : g.children()) nodes.push_back(n);
    }
};

// Every level file the game's asset list names, by file name.
std::vector<std::string> listedLevelFiles() {
    std::vector<std::string> names;
    const std::string prefix = "levels/";
    for (const auto& id : Assets::idsOfType("levels")) {
        EXPECT_EQ(id.rfind(prefix, 0), 0u) << id;
        names.push_back(id.substr(prefix.size()));
    }
    return names;
}

// The tile cell of a node placed by its pixel corner.
std::pair<int, int> cellOf(const pugi::xml_node& n) {
    return {n.attribute("x").as_int() / kTile, n.attribute("y").as_int() / kTile};
}

class LevelRules : public ::testing::TestWithParam<std::string> {
protected:
    Level level;

    void SetUp() override {
        const std::string path = kLevels + GetParam();
        ASSERT_TRUE(std::filesystem::exists(path)) << path << " is listed but not written";
        // Grid lines end in a bare line feed: a carriage return would take a cell.
        auto parsed = level.doc.load_file(path.c_str(), pugi::parse_default & ~pugi::parse_eol);
        ASSERT_TRUE(parsed) << path << ": " << parsed.description();
        pugi::xml_node root = level.doc.document_element();
        const int width = root.attribute("width").as_int();
        const int height = root.attribute("height").as_int();
        ASSERT_EQ(width % kTile, 0);
        ASSERT_EQ(height % kTile, 0);
        level.index();
    }

    static std::pair<int, int> cell(const pugi::xml_node& n) { return cellOf(n); }
};

// Pixel boxes, right and bottom edges excluded.
struct Box {
    int left, top, right, bottom;
    Box grown(int by) const { return {left - by, top - by, right + by, bottom + by}; }
};

bool overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The pixels a guide line covers: `width` along its angle (clockwise from
// +x), `height` of thickness on its right-hand side. Only level and upright
// lines are followed.
std::optional<Box> lineBox(const pugi::xml_node& n) {
    const int x = static_cast<int>(std::lround(n.attribute("x").as_double()));
    const int y = static_cast<int>(std::lround(n.attribute("y").as_double()));
    const int w = n.attribute("width").as_int(), h = n.attribute("height").as_int();
    switch (((n.attribute("angle").as_int() % 360) + 360) % 360) {
    case 0: return Box{x, y, x + w, y + h};
    case 90: return Box{x - h, y, x, y + w};
    case 180: return Box{x - w, y - h, x, y};
    case 270: return Box{x, y - w, x + h, y};
    default: return std::nullopt;
    }
}

// Whether some of `part` lies outside the wall tiles, which draw over lines.
bool showsIn(const Level& level, const Box& part) {
    for (int r = part.top / kTile; r * kTile < part.bottom; ++r)
        for (int c = part.left / kTile; c * kTile < part.right; ++c)
            if (!level.wall(c, r)) return true;
    return false;
}

// Nothing shows where a monster node is, and a moving block looks like any
// wall: the guide lines are all that tell a player what a switch driving
// one of them changes. So every switch that drives one has lines, joined
// end to end (through walls too) from the switch, that reach, where a
// player sees them: each node's box, where monsters turn; and each block
// at every tile of its track, along or beside it (within half a tile).
// The faults found, one line each.
std::vector<std::string> guideLineFaults(const Level& level) {
    std::vector<Box> lines;
    for (const auto& n : level.of("LineObject"))
        if (auto box = lineBox(n)) lines.push_back(*box);
    // Lines that touch or cross are one wire.
    std::vector<size_t> wire(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) wire[i] = i;
    auto root = [&](size_t i) {
        while (wire[i] != i) i = wire[i] = wire[wire[i]];
        return i;
    };
    for (size_t i = 0; i < lines.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (overlap(lines[i].grown(1), lines[j])) wire[root(i)] = root(j);

    std::map<int, pugi::xml_node> targets;
    for (const auto& n : level.nodes)
        if (n.attribute("switchID") && n.attribute("switchID").as_int() != -1)
            targets[n.attribute("switchID").as_int()] = n;

    std::vector<std::string> faults;
    for (const auto& sw : level.nodes) {
        if (targetsOf(sw).empty()) continue;
        const int x = sw.attribute("x").as_int(), y = sw.attribute("y").as_int();
        const std::string kind = sw.name();
        const Box swBox{x, y, x + (kind == "pressureSwitch" ? 2 : 1) * kTile, y + kTile};
        const std::string name = kind + " at " + std::to_string(x) + ", " + std::to_string(y);
        std::set<size_t> ours;  // the wires that leave the switch
        for (size_t i = 0; i < lines.size(); ++i)
            if (overlap(lines[i].grown(1), swBox)) ours.insert(root(i));
        auto reaches = [&](const Box& zone) {
            for (size_t i = 0; i < lines.size(); ++i) {
                if (!ours.count(root(i)) || !overlap(lines[i], zone)) continue;
                const Box part{std::max(lines[i].left, zone.left), std::max(lines[i].top, zone.top),
                               std::min(lines[i].right, zone.right), std::min(lines[i].bottom, zone.bottom)};
                if (showsIn(level, part)) return true;
            }
            return false;
        };
        const int start = sw.attribute("switchIDstart").as_int(), end = sw.attribute("switchIDend").as_int();
        for (auto it = targets.lower_bound(start); it != targets.end() && it->first <= end; ++it) {
            const pugi::xml_node& t = it->second;
            const std::string tKind = t.name();
            const int tx = t.attribute("x").as_int(), ty = t.attribute("y").as_int();
            const std::string what = tKind + " at " + std::to_string(tx) + ", " + std::to_string(ty);
            if (tKind == "monsterNode") {
                // Its box is a tile and 2 pixels all round.
                if (!reaches(Box{tx, ty, tx + kTile, ty + kTile}.grown(2)))
                    faults.push_back(name + ": no guide line of it reaches the " + what);
            } else if (tKind == "movingWall") {
                const int rangeX = t.attribute("rangeX").as_int(), rangeY = t.attribute("rangeY").as_int();
                const int steps = std::max({std::abs(rangeX), std::abs(rangeY), 0});
                for (int k = 0; k <= steps; ++k) {
                    const int bx = tx + (steps ? rangeX * kTile * k / steps : 0);
                    const int by = ty + (steps ? rangeY * kTile * k / steps : 0);
                    if (!reaches(Box{bx, by, bx + kTile, by + kTile}.grown(kTile / 2))) {
                        faults.push_back(name + ": no guide line of it runs by the " + what +
                                         " where its track passes " + std::to_string(bx) + ", " +
                                         std::to_string(by));
                        break;
                    }
                }
            }
        }
    }
    return faults;
}

// A gap narrower than this between a guide line and a wall face does not
// show: the line reads as a lit edge of the wall.
constexpr int kSeenGap = 4;

// Guide lines run clear of the wall faces they pass. A line may run into a
// wall end on, or pass a corner; what it may not do is run along a face,
// so every line is allowed no more than kSeenGap of its length, where it
// shows, beside a wall. The faults found, one line each.
std::vector<std::string> wallHuggingFaults(const Level& level) {
    std::vector<std::string> faults;
    for (const auto& n : level.of("LineObject")) {
        auto box = lineBox(n);
        if (!box) continue;
        const bool flat = box->right - box->left >= box->bottom - box->top;
        // Its length and its thickness, as pixel ranges.
        const int from = flat ? box->left : box->top, to = flat ? box->right : box->bottom;
        const int side0 = flat ? box->top : box->left, side1 = flat ? box->bottom : box->right;
        auto wallAt = [&](int at, int across) {
            const int px = flat ? at : across, py = flat ? across : at;
            return px >= 0 && py >= 0 && level.wall(px / kTile, py / kTile);
        };
        // Pixels along the line that show and have a wall beside them.
        int along = 0;
        for (int at = from; at < to; ++at) {
            bool shows = false, beside = false;
            for (int c = side0; c < side1; ++c) shows = shows || !wallAt(at, c);
            for (int d = 1; d <= kSeenGap; ++d)
                beside = beside || wallAt(at, side0 - d) || wallAt(at, side1 - 1 + d);
            if (shows && beside) ++along;
        }
        if (along > kSeenGap)
            faults.push_back("line at " + std::string(n.attribute("x").value()) + ", " +
                             n.attribute("y").value() + " runs " + std::to_string(along) +
                             " px along a wall face");
    }
    return faults;
}

// The floor cells a placed monster can walk: from its cell along its row,
// over walls or plates, to the node that turns it for good (one no switch
// drives) or a wall. Switched nodes may be off, so the beat runs past them.
struct Beat {
    int row, first, last;  // columns
};

std::vector<Beat> monsterBeats(const Level& level) {
    std::set<std::pair<int, int>> plates, fixedNodes;
    for (const auto& p : level.of("pressureSwitch")) {
        auto [c, r] = cellOf(p);
        plates.insert({c, r});
        plates.insert({c + 1, r});
    }
    for (const auto& n : level.of("monsterNode"))
        if (n.attribute("switchID").as_int() == -1) fixedNodes.insert(cellOf(n));
    auto walkable = [&](int c, int r) {
        return !level.wall(c, r) && (level.wall(c, r + 1) || plates.count({c, r + 1}));
    };
    std::vector<Beat> beats;
    for (const auto& m : level.of("theMonster")) {
        auto [c, r] = cellOf(m);
        Beat b{r, c, c};
        while (!fixedNodes.count({b.first, r}) && walkable(b.first - 1, r)) --b.first;
        while (!fixedNodes.count({b.last, r}) && walkable(b.last + 1, r)) ++b.last;
        beats.push_back(b);
    }
    return beats;
}

// Nothing shows a node, so a lever's line marks the one it switches by
// meeting the floor of the monster's beat upright where that node turns
// the monster, at its nose. Any other upright line meeting a beat's floor
// reads as a turning spot too, and a player plans by it: every one must
// be at a spot where a node of that row turns a monster. A node's box runs
// from 2 px left of its cell to 2 px right of it, so a monster walking
// right turns with its nose at the box's left pixel and one walking left
// with its nose at the box's right pixel. The faults found, one line each.
std::vector<std::string> turningSpotFaults(const Level& level) {
    constexpr int kNear = 3;
    std::vector<std::string> faults;
    const auto beats = monsterBeats(level);
    for (const auto& n : level.of("LineObject")) {
        auto box = lineBox(n);
        if (!box || box->right - box->left >= box->bottom - box->top) continue;
        for (const Beat& b : beats) {
            const int floorTop = (b.row + 1) * kTile;
            if (box->top >= floorTop || box->bottom < floorTop) continue;
            if (box->left < b.first * kTile || box->right > (b.last + 1) * kTile) continue;
            // Over a plate it is the plate's own line.
            if (!level.wall(box->left / kTile, b.row + 1) && !level.wall((box->right - 1) / kTile, b.row + 1))
                continue;
            bool atSpot = false;
            for (const auto& node : level.of("monsterNode")) {
                auto [c, r] = cellOf(node);
                if (r != b.row) continue;
                for (int nose : {c * kTile - 2, c * kTile + kTile + 1})
                    atSpot = atSpot || (box->left - kNear <= nose && nose < box->right + kNear);
            }
            if (!atSpot)
                faults.push_back("line at " + std::string(n.attribute("x").value()) + ", " +
                                 n.attribute("y").value() + " meets the floor of a monster's beat in row " +
                                 std::to_string(b.row) + " where no node turns it");
        }
    }
    return faults;
}

}  // namespace

TEST_P(LevelRules, GridIsWholeAndEnclosedWithTheTopTwoRowsFree) {
    ASSERT_EQ(static_cast<int>(level.grid.size()), level.rows);
    for (int r = 0; r < level.rows; ++r) {
        ASSERT_EQ(static_cast<int>(level.grid[r].size()), level.columns) << "row " << r;
        EXPECT_EQ(level.grid[r].find_first_not_of("01"), std::string::npos) << "row " << r;
    }
    // The strobe display sits behind the walls at the top of the view.
    for (int r : {0, 1}) EXPECT_EQ(level.grid[r].find('1'), std::string::npos) << "row " << r;
    for (int r = 2; r < level.rows; ++r) {
        EXPECT_TRUE(level.wall(0, r) && level.wall(level.columns - 1, r)) << "open side, row " << r;
    }
    EXPECT_EQ(level.grid[level.rows - 1].find('0'), std::string::npos) << "open bottom";
}

TEST_P(LevelRules, EveryNodeCarriesEveryAttributeItsObjectReads) {
    for (const auto& n : level.nodes) {
        auto kind = kindAttributes().find(n.name());
        ASSERT_NE(kind, kindAttributes().end()) << "kind " << n.name() << " is not one of the levels'";
        std::set<std::string> have;
        for (auto a : n.attributes()) have.insert(a.name());
        EXPECT_EQ(have, kind->second) << n.name() << " at " << n.attribute("x").value() << ", "
                                      << n.attribute("y").value();
    }
}

TEST_P(LevelRules, OnePlayerInTheOpenAndTheRescuePointSafe) {
    // One main player; a twin level adds one mirror.
    std::vector<pugi::xml_node> main, mirrors;
    for (const auto& p : level.of("thePlayer")) {
        const std::string isMirror = p.attribute("isMirror").value();
        EXPECT_TRUE(isMirror == "True" || isMirror == "False") << isMirror;
        (isMirror == "True" ? mirrors : main).push_back(p);
        auto [pc, pr] = cell(p);
        EXPECT_FALSE(level.wall(pc, pr)) << "player in a wall at " << pc << ", " << pr;
    }
    ASSERT_EQ(main.size(), 1u);
    EXPECT_LE(mirrors.size(), 1u);

    // A player pushed into a wall lands at (305, 225): open there, and the
    // fall from it ends on a wall, not on spikes.
    std::set<std::pair<int, int>> spikes;
    for (const auto& s : level.of("theSpike")) spikes.insert(cell(s));
    const int c = 305 / kTile;
    int r = 225 / kTile;
    EXPECT_FALSE(level.wall(c, r) || level.wall(c, r + 1));
    while (r < level.rows && !level.wall(c, r)) {
        EXPECT_FALSE(spikes.count({c, r})) << "spikes below the rescue point at row " << r;
        ++r;
    }
    EXPECT_LT(r, level.rows);
}

TEST_P(LevelRules, PortalsAndCheckpointsAreUsable) {
    auto portals = level.of("levelPortal");
    EXPECT_FALSE(portals.empty());
    for (const auto& p : portals) {
        const int id = p.attribute("levelID").as_int();
        EXPECT_FALSE(TheWorld::levelPath(id).empty()) << "portal to level " << id;
    }
    std::set<int> spawnNumbers;
    for (const auto& cp : level.of("Checkpoint")) {
        const std::string spawn = cp.attribute("spawnHere").value();
        EXPECT_TRUE(spawn == "True" || spawn == "False") << spawn;
        const int n = cp.attribute("checkpointNo").as_int();
        if (spawn != "True") continue;
        EXPECT_GE(n, 2) << "checkpoint 1 is the start, never a spawn point";
        EXPECT_TRUE(spawnNumbers.insert(n).second) << "two spawn checkpoints numbered " << n;
        auto [c, r] = cell(cp);
        EXPECT_FALSE(level.wall(c, r)) << "spawn checkpoint " << n << " in a wall";
        EXPECT_TRUE(level.wall(c, r + 1)) << "spawn checkpoint " << n << " stands on nothing";
    }
}

TEST_P(LevelRules, SwitchesReachWholeRangesOfTargetsThatAnswerThem) {
    std::map<int, std::string> targets;  // switch id -> kind
    for (const auto& n : level.nodes) {
        if (!kSwitchable.count(n.name())) continue;
        const int id = n.attribute("switchID").as_int();
        if (id == -1) continue;
        EXPECT_GE(id, 0) << n.name();
        EXPECT_TRUE(targets.emplace(id, n.name()).second) << "two targets with switch id " << id;
    }
    for (const auto& sw : level.nodes) {
        const auto allowed = targetsOf(sw);
        if (allowed.empty()) continue;
        const int start = sw.attribute("switchIDstart").as_int();
        const int end = sw.attribute("switchIDend").as_int();
        const std::string name = std::string(sw.name()) + " " + std::to_string(start) + "-" +
                                 std::to_string(end);
        if (sw.attribute("defaultState")) {
            const std::string state = sw.attribute("defaultState").value();
            EXPECT_TRUE(state == "True" || state == "False") << name;
        }
        if (start == -1 && end == -1) continue;
        ASSERT_LE(start, end) << name;
        ASSERT_GE(start, 0) << name;
        ASSERT_LT(end - start, 1000) << name;
        for (int id = start; id <= end; ++id) {
            auto t = targets.find(id);
            if (t == targets.end()) {
                ADD_FAILURE() << name << ": nothing has switch id " << id;
                continue;
            }
            EXPECT_TRUE(allowed.count(t->second)) << name << " cannot drive the " << t->second
                                                  << " with switch id " << id;
        }
    }
}

TEST_P(LevelRules, EveryLaserBeamIsCappedByGateEndsInTheWalls) {
    // The 4 x 4 pixel boxes of the gate ends, by their top-left corner.
    std::set<std::pair<int, int>> ends;
    for (const auto& n : level.nodes) {
        const std::string kind = n.name();
        int x = n.attribute("x").as_int(), y = n.attribute("y").as_int();
        if (kind == "gateEndTop") y += 26;
        else if (kind == "gateEndLeft") x += 26;
        else if (kind != "gateEndBottom") continue;
        ends.insert({x, y});
        EXPECT_TRUE(level.wall(x / kTile, y / kTile) && level.wall((x + 3) / kTile, (y + 3) / kTile))
            << kind << " at " << x << ", " << y << " stands out of the walls";
    }
    auto gateAt = [&](const char* kind, int c, int r) {
        for (const auto& g : level.of(kind))
            if (cell(g) == std::make_pair(c, r)) return true;
        return false;
    };
    for (const auto& g : level.of("laserGate")) {
        auto [c, r] = cell(g);
        // A stack of beams shares one end at each side.
        if (!gateAt("laserGate", c, r - 1)) {
            EXPECT_TRUE(level.wall(c, r - 1)) << "beam at " << c << "," << r;
            EXPECT_TRUE(ends.count({c * kTile, r * kTile - 4})) << "no top end at " << c << "," << r;
        }
        if (!gateAt("laserGate", c, r + 1)) {
            EXPECT_TRUE(level.wall(c, r + 1)) << "beam at " << c << "," << r;
            EXPECT_TRUE(ends.count({c * kTile, (r + 1) * kTile})) << "no bottom end at " << c << "," << r;
        }
    }
    for (const auto& g : level.of("laserGateHori")) {
        auto [c, r] = cell(g);
        if (!gateAt("laserGateHori", c - 1, r)) {
            EXPECT_TRUE(level.wall(c - 1, r)) << "beam at " << c << "," << r;
            EXPECT_TRUE(ends.count({c * kTile - 4, r * kTile})) << "no left end at " << c << "," << r;
        }
        if (!gateAt("laserGateHori", c + 1, r)) {
            EXPECT_TRUE(level.wall(c + 1, r)) << "beam at " << c << "," << r;
            EXPECT_TRUE(ends.count({(c + 1) * kTile, r * kTile})) << "no right end at " << c << "," << r;
        }
    }
}

TEST_P(LevelRules, PlatesLieInTheOpen) {
    // A plate is two tiles wide: both must be free of walls.
    for (const auto& plate : level.of("pressureSwitch")) {
        auto [c, r] = cell(plate);
        EXPECT_FALSE(level.wall(c, r) || level.wall(c + 1, r)) << "plate at " << c << ", " << r;
    }
}

TEST_P(LevelRules, GuideLinesLeadToTheNodesAndMovingBlocksTheirSwitchesDrive) {
    for (const std::string& fault : guideLineFaults(level)) ADD_FAILURE() << fault;
}

TEST_P(LevelRules, GuideLinesMeetTheFloorsOfMonsterBeatsOnlyWhereMonstersTurn) {
    for (const std::string& fault : turningSpotFaults(level)) ADD_FAILURE() << fault;
}

TEST_P(LevelRules, GuideLinesRunClearOfWallFaces) {
    for (const std::string& fault : wallHuggingFaults(level)) ADD_FAILURE() << fault;
}

TEST_P(LevelRules, LoadsInTheGameWithoutAnErrorLine) {
    std::vector<std::string> traced;
    platform::setTraceHandler([&traced](const std::string& file, int line, const std::string& message) {
        traced.push_back(file + ":" + std::to_string(line) + ": " + message);
    });
    {
        replay::Driver game;
        game.step();  // the hub
        const auto& log = tessel::TSL::getConsole()->LOG;
        size_t before = log.size();
        const std::string file = "levels/" + GetParam();
        int id = -1;
        for (int i = 0; i <= 40 && id < 0; ++i)
            if (TheWorld::levelPath(i) == file) id = i;
        if (id >= 0) {
            // As a portal or the hub starts it.
            EXPECT_NO_THROW(game.startLevel(id));
        } else {
            bool started = false;
            EXPECT_NO_THROW(started = game.startLevelFile(file));
            EXPECT_TRUE(started);
            // The file's level is made as level 0 before its bytes load,
            // which says that 0 is no level id.
            ASSERT_GT(log.size(), before);
            EXPECT_EQ(log[before], "Invalid levelID!(0)");
            ++before;
        }
        // A few steps, so that every object has acted once in its world.
        for (int i = 0; i < 5; ++i) EXPECT_NO_THROW(game.step());
        auto* world = tessel::TSL::getWorld().get();
        ASSERT_NE(dynamic_cast<TheWorld*>(world), nullptr) << "the level is not current";
        ASSERT_TRUE(TheWorld::player);
        EXPECT_EQ(TheWorld::player->getWorld(), world) << "the level has no player of its own";
        for (size_t i = before; i < log.size(); ++i) {
            for (const char* word : {"Error", "Exception", "Invalid", "unknown"})
                EXPECT_EQ(log[i].find(word), std::string::npos) << "console: " << log[i];
        }
    }
    platform::setTraceHandler(nullptr);
    EXPECT_TRUE(traced.empty()) << traced.front();
}

INSTANTIATE_TEST_SUITE_P(GameLevels, LevelRules, ::testing::ValuesIn(listedLevelFiles()),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

// Each main level from Level1 to Level11 (ids 12 to 22) holds the portal into
// its bonus room, draftLevelN (id N).
class BonusRoom : public ::testing::TestWithParam<int> {};

TEST_P(BonusRoom, ItsMainLevelHoldsAPortalIntoIt) {
    const int n = GetParam();
    const std::string main = TheWorld::levelPath(11 + n);
    ASSERT_EQ(main, "levels/Level" + std::to_string(n) + ".oel");
    EXPECT_EQ(TheWorld::levelPath(n), "levels/draftLevel" + std::to_string(n) + ".oel");
    pugi::xml_document doc;
    const std::string path = std::string(QUORVAIN_ASSET_ROOT) + "/" + main;
    ASSERT_TRUE(doc.load_file(path.c_str())) << path;
    int portals = 0;
    for (auto group : doc.document_element().children("Entities"))
        for (auto node : group.children("levelPortal"))
            if (node.attribute("levelID").as_int() == n) ++portals;
    EXPECT_GE(portals, 1) << main << " has no portal to level " << n;
}

INSTANTIATE_TEST_SUITE_P(Levels1To11, BonusRoom, ::testing::Range(1, 12),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

namespace {

// A room 12 tiles wide and 6 high with a floor on the bottom row and one
// wall tile at (8, 4), holding the switches and targets given and the
// guide lines given.
std::string guideRoom(const std::string& entities, const std::string& lines) {
    return "<level width=\"360\" height=\"180\"><Entities>" + entities +
           "</Entities><BackgroundEntities>" + lines +
           "</BackgroundEntities><Solids>000000000000\n000000000000\n000000000000\n"
           "000000000000\n000000001000\n111111111111\n</Solids></level>";
}

// Reads the guide room of `entities` and `lines` into `level` as the rules
// read a level file.
void loadGuideRoom(Level& level, const std::string& entities, const std::string& lines) {
    const std::string xml = guideRoom(entities, lines);
    ASSERT_TRUE(level.doc.load_string(xml.c_str(), pugi::parse_default & ~pugi::parse_eol));
    level.index();
    ASSERT_EQ(level.rows, 6);
    ASSERT_TRUE(level.wall(8, 4));
}

// The faults, a line each, for a failure's message.
std::string listed(const std::vector<std::string>& faults) {
    std::string said;
    for (const auto& f : faults) said += "\n  " + f;
    return said;
}

std::string line(int x, int y, int length, int angle) {
    return "<LineObject x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
           std::to_string(length) + "\" height=\"2\" angle=\"" + std::to_string(angle) + "\"/>";
}

// A plate on the floor driving a shuttle of two blocks whose track runs
// from x 120 to 270, a tile above the floor.
const std::string kPlateAndShuttle =
    R"(<pressureSwitch x="30" y="120" switchIDstart="1" switchIDend="2"/>)"
    R"(<movingWall x="120" y="120" rangeX="3" rangeY="0" switchID="1"/>)"
    R"(<movingWall x="150" y="120" rangeX="3" rangeY="0" switchID="2"/>)";
// A lever on the floor switching a node that stands on the wall tile.
const std::string kLeverAndNode =
    R"(<theSwitch x="30" y="120" switchIDstart="3" switchIDend="3"/>)"
    R"(<monsterNode x="240" y="90" switchID="3"/>)";
// The plate's line out of its middle, 12 pixels above the floor.
const std::string kPlateStub = line(62, 108, 12, 90);
const std::string kLeverStub = line(47, 108, 12, 90);

struct GuideCase {
    const char* what;
    std::string entities, lines;
    size_t faults;
};

class GuideLines : public ::testing::TestWithParam<GuideCase> {};

TEST_P(GuideLines, AreFollowedFromTheSwitchToWhatItDrives) {
    const GuideCase& c = GetParam();
    Level level;
    ASSERT_NO_FATAL_FAILURE(loadGuideRoom(level, c.entities, c.lines));
    const auto faults = guideLineFaults(level);
    EXPECT_EQ(faults.size(), c.faults) << c.what << listed(faults);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, GuideLines,
    ::testing::Values(
        GuideCase{"a plate's line over the whole track", kPlateAndShuttle,
                  kPlateStub + line(60, 108, 210, 0), 0},
        GuideCase{"a plate's dash to where the blocks start", kPlateAndShuttle,
                  kPlateStub + line(60, 108, 60, 0), 2},
        GuideCase{"a plate's line stopping halfway along the track", kPlateAndShuttle,
                  kPlateStub + line(60, 108, 120, 0), 2},
        GuideCase{"a line over the track that leaves no plate", kPlateAndShuttle,
                  line(110, 108, 160, 0), 2},
        GuideCase{"a lever's line to the node", kLeverAndNode, kLeverStub + line(45, 108, 197, 0), 0},
        GuideCase{"the same line drawn from the node back to the lever", kLeverAndNode,
                  line(242, 110, 197, 180) + line(45, 120, 12, 270), 0},
        GuideCase{"a lever's line that meets the node inside the wall under it", kLeverAndNode,
                  line(45, 135, 212, 0) + line(257, 121, 16, 90), 1},
        GuideCase{"a lever's line broken short of the node", kLeverAndNode,
                  kLeverStub + line(45, 108, 100, 0) + line(150, 108, 92, 0), 1},
        GuideCase{"a lever's line down the whole shaft of its lift",
                  R"(<theSwitch x="300" y="120" switchIDstart="4" switchIDend="4"/>)"
                  R"(<movingWall x="330" y="0" rangeX="0" rangeY="3" switchID="4"/>)",
                  line(332, 15, 120, 90), 0},
        GuideCase{"a lever with no line to the door it drives: the door shows itself",
                  R"(<theSwitch x="30" y="120" switchIDstart="5" switchIDend="5"/>)"
                  R"(<theDoor x="150" y="90" switchID="5"/>)",
                  "", 0}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// A monster in row 4 of the room, on the floor, whose beat runs from the
// node in column 1 to the one in column 6: those turn it with its nose at
// x 61 (walking left) and 178 (walking right).
const std::string kBeat =
    R"(<theMonster x="90" y="120"/><monsterNode x="30" y="120" switchID="-1"/>)"
    R"(<monsterNode x="180" y="120" switchID="-1"/>)";

struct LayoutCase {
    const char* what;
    std::string entities, lines;
    size_t alongWalls, offTurningSpots;
};

class GuideLineLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(GuideLineLayout, KeepsClearOfWallFacesAndOfFalseTurningSpots) {
    const LayoutCase& c = GetParam();
    Level level;
    ASSERT_NO_FATAL_FAILURE(loadGuideRoom(level, c.entities, c.lines));
    const auto walls = wallHuggingFaults(level);
    const auto spots = turningSpotFaults(level);
    const std::string said = listed(walls) + listed(spots);
    EXPECT_EQ(walls.size(), c.alongWalls) << c.what << said;
    EXPECT_EQ(spots.size(), c.offTurningSpots) << c.what << said;
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, GuideLineLayout,
    ::testing::Values(
        LayoutCase{"a line 10 px above the floor", "", line(30, 138, 200, 0), 0, 0},
        LayoutCase{"a line flush on the floor", "", line(30, 148, 200, 0), 1, 0},
        LayoutCase{"a line 2 px above the floor", "", line(30, 146, 200, 0), 1, 0},
        LayoutCase{"a line flush up the face of the wall tile", "", line(240, 90, 55, 90), 1, 0},
        LayoutCase{"a line up beside the wall tile with a gap", "", line(232, 90, 55, 90), 0, 0},
        LayoutCase{"a line running end on into the wall tile", "", line(100, 130, 140, 0), 0, 0},
        LayoutCase{"a line crossing the wall tile", "", line(200, 134, 120, 0), 0, 0},
        LayoutCase{"a line hidden inside the floor", "", line(30, 160, 300, 0), 0, 0},
        LayoutCase{"a line dropping to the beat's floor where a node turns the monster", kBeat,
                   line(180, 138, 12, 90), 0, 0},
        LayoutCase{"the same drop where the monster walking left turns", kBeat, line(62, 138, 12, 90), 0, 0},
        LayoutCase{"a line rising through the floor to where a node turns the monster", kBeat,
                   line(180, 138, 42, 90), 0, 0},
        LayoutCase{"a line dropping to the beat's floor half a tile past the turn", kBeat,
                   line(195, 138, 12, 90), 0, 1},
        LayoutCase{"a line dropping to the beat's floor in mid-beat", kBeat, line(120, 100, 50, 90), 0, 1},
        LayoutCase{"a line dropping to the floor beyond the beat", kBeat, line(300, 138, 12, 90), 0, 0},
        LayoutCase{"a line crossing the beat above its floor", kBeat, line(120, 100, 30, 90), 0, 0},
        LayoutCase{"a line along the beat above its floor", kBeat, line(30, 138, 150, 0), 0, 0}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
