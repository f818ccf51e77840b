// The rules every level file of the game keeps, checked on the files
// themselves: the physics and the loader give no warning when one is broken
// (a missing attribute loads as 0 or NaN, a player outside the walls falls
// forever), so a hand edit could spoil a level without any playthrough
// noticing until a player walks there.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>
#include <map>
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
        level.columns = width / kTile;
        level.rows = height / kTile;
        std::string text = root.child("Solids").first_child().value();
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            level.grid.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        for (const char* group : {"Entities", "BackgroundEntities"})
            for (auto g : root.children(group))
                for (auto n : g.children()) level.nodes.push_back(n);
    }

    static std::pair<int, int> cell(const pugi::xml_node& n) {
        return {n.attribute("x").as_int() / kTile, n.attribute("y").as_int() / kTile};
    }
};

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
