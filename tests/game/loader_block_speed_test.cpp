// Block speeds from a level file: held to the bound in magnitude, a
// speed beyond that refused with one console line naming the node, where it
// stands and the attribute, and the level loading on. Shot and monster
// speeds are not block speeds and pass as they are.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/StepBound.h"
#include "game/TheWorld.h"
#include "game/objects/MovingMonsterGun.h"
#include "game/objects/MovingProjectileGun.h"
#include "game/objects/MovingSpike.h"
#include "game/objects/MovingWall.h"
#include "game/objects/MovingWallGun.h"
#include "game/objects/OneShotWall.h"
#include "game/objects/ProjectileGun.h"
#include "game/objects/TheLadder.h"
#include "game/objects/WallGun.h"
#include "loader_fixtures.h"
#include "tessel/TSL.h"
#include "tessel/World.h"
#include "tessel/debug/Console.h"
#include "tessel/utils/Input.h"
#include "tools/replay/ReplayDriver.h"

using loadertest::bytesOf;
using loadertest::linkedInAddOrder;
using tessel::EntityPtr;
using tessel::TSL;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<std::string> logLines() {
    std::vector<std::string> out;
    for (std::string_view l : TSL::getConsole()->LOG) out.emplace_back(l);
    return out;
}

bool sameSpeed(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

struct BlockSpeedLoader : loadertest::LevelStatics {
    // The one block among what a level made.
    static EntityPtr blockIn(const std::vector<EntityPtr>& all) {
        EntityPtr found;
        for (const auto& e : all) {
            if (std::dynamic_pointer_cast<MovingWall>(e) || std::dynamic_pointer_cast<MovingSpike>(e) ||
                std::dynamic_pointer_cast<WallGun>(e)) {
                EXPECT_EQ(found, nullptr) << "two blocks";
                found = e;
            }
        }
        return found;
    }

    template <class T>
    static std::vector<std::shared_ptr<T>> ofType(const std::vector<EntityPtr>& all) {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& e : all)
            if (auto t = std::dynamic_pointer_cast<T>(e)) out.push_back(t);
        return out;
    }

};

// One attribute that moves a block, and every speed the made object keeps
// from it (a moving gun's body speed on each axis and the gun's own copies).
struct SpeedAttribute {
    const char* kind;
    const char* attribute;
    const char* rest;  // the node's other attributes
    std::vector<double> (*kept)(const EntityPtr&);
};

// One speed field of the made object.
template <class T, double T::*field>
std::vector<double> one(const EntityPtr& e) {
    auto t = std::dynamic_pointer_cast<T>(e);
    EXPECT_NE(t, nullptr);
    return t ? std::vector<double>{(*t).*field} : std::vector<double>{};
}

// Moving guns take their body speed from "gunSpeed" on each axis whose gun end
// is not 0; both ends are set so that both axes show it.
template <class Gun>
std::vector<double> gunBodySpeeds(const EntityPtr& e) {
    auto g = std::dynamic_pointer_cast<Gun>(e);
    EXPECT_NE(g, nullptr);
    if (!g) return {};
    return {g->moveSpeedX, g->moveSpeedY, g->gunSpeedX, g->gunSpeedY};
}

const char* const kRanges = R"(rangeX="3" rangeY="3")";
const char* const kWallGun = R"(spawnRate="40" rangeX="3" rangeY="3")";
const char* const kMovingWallGun =
    R"(spawnRate="40" rangeX="3" rangeY="3" gunEndX="2" gunEndY="-2" gunSpeed="1")";

const SpeedAttribute kSpeedAttributes[] = {
    {"movingWall", "speedX", kRanges, one<MovingWall, &MovingWall::moveSpeedX>},
    {"movingWall", "speedY", kRanges, one<MovingWall, &MovingWall::moveSpeedY>},
    {"movingSpike", "speedX", kRanges, one<MovingSpike, &MovingSpike::moveSpeedX>},
    {"movingSpike", "speedY", kRanges, one<MovingSpike, &MovingSpike::moveSpeedY>},
    {"wallGun", "speedX", kWallGun, one<WallGun, &WallGun::moveSpeedX>},
    {"wallGun", "speedY", kWallGun, one<WallGun, &WallGun::moveSpeedY>},
    {"movingWallGun", "speedX", kMovingWallGun, one<MovingWallGun, &MovingWallGun::gunMoveSpeedX>},
    {"movingWallGun", "speedY", kMovingWallGun, one<MovingWallGun, &MovingWallGun::gunMoveSpeedY>},
    {"movingWallGun", "gunSpeed", R"(spawnRate="40" rangeX="3" speedX="1" gunEndX="2" gunEndY="-2")",
     gunBodySpeeds<MovingWallGun>},
    {"movingProjectileGun", "gunSpeed", R"(spawnRate="40" endX="4" speed="2" gunEndX="2" gunEndY="-2")",
     gunBodySpeeds<MovingProjectileGun>},
    {"movingMonsterGun", "gunSpeed", R"(spawnRate="40" monsterSpeed="1" gunEndX="2" gunEndY="-2")",
     gunBodySpeeds<MovingMonsterGun>},
};

struct SpeedValue {
    const char* text;
    double kept;         // NaN: as with the attribute absent
    const char* logged;  // the value as the line writes it; null: no line
};

const SpeedValue kSpeedValues[] = {
    {"0", 0, nullptr},
    {"5", 5, nullptr},
    {"-2.5", -2.5, nullptr},
    {"13", 13, nullptr},
    {"-13", -13, nullptr},
    {"13.25", 13, "13.25"},
    {"-13.25", -13, "-13.25"},
    {"30", 13, "30"},
    {"5000", 13, "5000"},
    {"-5000", -13, "-5000"},
    {"1e308", 13, "1e+308"},
    {"-1e308", -13, "-1e+308"},
    // Beyond a double's range: infinity.
    {"1e999", 13, "Infinity"},
    {"-1e999", -13, "-Infinity"},
    // No number at all: left to the object, unreported.
    {"fast", kNaN, nullptr},
    {"Infinity", kNaN, nullptr},
    {"", kNaN, nullptr},
};

TEST_F(BlockSpeedLoader, EveryBlockSpeedIsHeldToTheBoundAndARefusalIsOneLine) {
    static_assert(stepbound::kMaxBlockSpeed == 13, "the lines below spell the bound out");
    for (const SpeedAttribute& attr : kSpeedAttributes) {
        // What the object keeps without the attribute: a speed that is no
        // number must give the same.
        const std::string node = std::string("<") + attr.kind + R"( x="575" y="965" )" + attr.rest;
        auto bare = blockIn(loadEntities(node + "/>"));
        ASSERT_NE(bare, nullptr);
        const std::vector<double> absent = attr.kept(bare);
        ASSERT_FALSE(absent.empty());
        EXPECT_TRUE(logLines().empty());

        for (const SpeedValue& v : kSpeedValues) {
            SCOPED_TRACE(std::string(attr.kind) + " " + attr.attribute + "=\"" + v.text + "\"");
            auto all = loadEntities(node + " " + attr.attribute + "=\"" + v.text + "\"/>" +
                            R"(<theLadder x="60" y="0"/>)");
            // The level loads on: the block, and the kind made after it.
            auto ladders = ofType<TheLadder>(all);
            EXPECT_EQ(ladders.size(), 1u);
            auto block = blockIn(all);
            ASSERT_NE(block, nullptr);

            const std::vector<double> kept = attr.kept(block);
            ASSERT_EQ(kept.size(), absent.size());
            for (size_t i = 0; i < kept.size(); ++i) {
                SCOPED_TRACE("speed " + std::to_string(i));
                const double want = std::isnan(v.kept) ? absent[i] : v.kept;
                EXPECT_TRUE(sameSpeed(kept[i], want)) << kept[i] << " wanted " << want;
            }

            const auto lines = logLines();
            if (v.logged) {
                ASSERT_EQ(lines.size(), 1u);
                EXPECT_EQ(lines[0], std::string(attr.kind) + " at 575 965 refuses " + attr.attribute + " " +
                                        v.logged + " - a block moves at most 13 px a step");
            } else {
                EXPECT_TRUE(lines.empty()) << lines.front();
            }
        }
    }
}

TEST_F(BlockSpeedLoader, ANodeWithSeveralRefusedSpeedsLogsEachInTheOrderTheLoaderReadsThem) {
    // Attribute order in the file is not the order of the lines.
    auto all = loadEntities(R"(<movingWallGun gunSpeed="-99" speedY="1e999" x="-45" speedX="31" y="0x20"
                         gunEndX="-1" rangeX="1" rangeY="1"/>
                       <movingWall speedY="-40" speedX="40" x="90" y="30" rangeX="1" rangeY="1"/>)");
    auto gun = ofType<MovingWallGun>(all);
    ASSERT_EQ(gun.size(), 1u);
    EXPECT_EQ(gun[0]->gunMoveSpeedX, 13);
    EXPECT_EQ(gun[0]->gunMoveSpeedY, 13);
    EXPECT_EQ(gun[0]->gunSpeedX, -13);
    EXPECT_EQ(gun[0]->moveSpeedX, -13);
    EXPECT_EQ(gun[0]->moveSpeedY, 0);  // gun end 0 along y: its body does not move that way
    // Positions as the file gives them, whatever the tile they fall in; the
    // wall kind is read before the gun kind.
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{
                  "movingWall at 90 30 refuses speedX 40 - a block moves at most 13 px a step",
                  "movingWall at 90 30 refuses speedY -40 - a block moves at most 13 px a step",
                  "movingWallGun at -45 32 refuses speedX 31 - a block moves at most 13 px a step",
                  "movingWallGun at -45 32 refuses speedY Infinity - a block moves at most 13 px a step",
                  "movingWallGun at -45 32 refuses gunSpeed -99 - a block moves at most 13 px a step",
              }));
}

TEST_F(BlockSpeedLoader, ShotAndMonsterSpeedsAreNotBlockSpeeds) {
    auto all = loadEntities(R"(<projectileGun x="0" y="0" spawnRate="40" endX="4" speed="5000"/>
                       <movingProjectileGun x="30" y="0" spawnRate="40" endX="4" speed="-5000" gunEndX="1"
                         gunSpeed="2"/>
                       <movingMonsterGun x="60" y="0" monsterSpeed="5000" gunEndY="1" gunSpeed="2"/>)");
    auto shots = ofType<ProjectileGun>(all);
    auto moving = ofType<MovingProjectileGun>(all);
    auto monsters = ofType<MovingMonsterGun>(all);
    ASSERT_EQ(shots.size(), 1u);
    ASSERT_EQ(moving.size(), 1u);
    ASSERT_EQ(monsters.size(), 1u);
    EXPECT_EQ(shots[0]->moveSpeed, 5000);
    EXPECT_EQ(moving[0]->moveSpeed, -5000);
    EXPECT_EQ(moving[0]->moveSpeedX, 2);
    EXPECT_EQ(monsters[0]->monsterSpeed, 5000);
    EXPECT_EQ(monsters[0]->moveSpeedY, 2);
    EXPECT_TRUE(logLines().empty()) << logLines().front();
}

TEST_F(BlockSpeedLoader, ShippedLevelsKeepTheirSpeedsSilently) {
    namespace fs = std::filesystem;
    int levels = 0;
    for (const auto& f : fs::directory_iterator(std::string(QUORVAIN_ASSET_ROOT) + "/levels")) {
        if (f.path().extension() != ".oel") continue;
        SCOPED_TRACE(f.path().filename().string());
        ++levels;
        world = std::make_shared<TheWorld>(0);
        TSL::getConsole()->LOG.clear();
        std::ifstream in(f.path(), std::ios::binary);
        world->loadLevel(
            std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        for (const auto& line : logLines())
            EXPECT_EQ(line.find("a block moves at most"), std::string::npos) << line;
        world.reset();
        TheWorld::resetStatics();
    }
    EXPECT_GT(levels, 20);
}

// ---- what a block does with its speed once loaded ---------------------------------

// A level whose grid is open cells all the way (30 x 10 tiles), so that
// nothing stands in a block's way.
std::vector<uint8_t> openLevel(const std::string& entities) {
    return bytesOf(R"(<l width="900" height="300"><Entities>)" + entities + "</Entities><Solids>" +
                   std::string(300, '0') + "</Solids></l>");
}

struct Track {
    const char* node;
    const char* className;
    bool alongY;
    double nearEnd, farEnd;  // pixels along that axis
};

TEST(BlockSpeedPlay, ARefusedSpeedMovesTheBlockAtTheBoundAlongItsRange) {
    constexpr double kBound = stepbound::kMaxBlockSpeed;
    const Track tracks[] = {
        {R"(<movingWall x="300" y="90" rangeX="3" speedX="5000"/>)", "MovingWall", false, 300, 390},
        {R"(<movingSpike x="300" y="90" rangeY="3" speedY="1e308"/>)", "MovingSpike", true, 90, 180},
        {R"(<movingWallGun x="300" y="90" gunEndX="3" gunSpeed="1e999"/>)", "MovingWallGun", false, 300,
         390},
        {R"(<movingProjectileGun x="300" y="90" endX="2" speed="1" gunEndY="-3" gunSpeed="5000"/>)",
         "MovingProjectileGun", true, 90, 180},
        {R"(<movingMonsterGun x="300" y="90" gunEndX="3" gunSpeed="5000"/>)", "MovingMonsterGun", false,
         300, 390},
    };
    for (const Track& t : tracks) {
        SCOPED_TRACE(t.node);
        replay::Driver game;
        auto level = std::make_shared<TheWorld>(0);
        level->loadLevel(openLevel(t.node));
        TSL::setWorld(level);
        game.step();  // the switch into the level
        ASSERT_EQ(TSL::getWorld(), level);

        std::vector<EntityPtr> all;
        level->getAll(all);
        EntityPtr block;
        for (const auto& e : all)
            if (e->className() == t.className) block = e;
        ASSERT_NE(block, nullptr);
        // There and back more than once at the bound; a block turns on the
        // step after it passed an end, so it overshoots by less than a step.
        double pos = t.alongY ? block->y : block->x;
        int turns = 0;
        double lastMove = 0;
        for (int i = 0; i < 20; ++i) {
            game.step();
            const double now = t.alongY ? block->y : block->x;
            const double move = now - pos;
            ASSERT_EQ(std::fabs(move), kBound) << "step " << i << " from " << pos;
            ASSERT_GT(now, t.nearEnd - kBound);
            ASSERT_LT(now, t.farEnd + kBound);
            if (lastMove != 0 && move != lastMove) ++turns;
            lastMove = move;
            pos = now;
        }
        EXPECT_GE(turns, 2);
    }
}

TEST(BlockSpeedPlay, AWallGunSendsWallsAtTheRefusedSpeedsBound) {
    constexpr double kBound = stepbound::kMaxBlockSpeed;
    replay::Driver game;
    auto level = std::make_shared<TheWorld>(0);
    // It fires on its first step; the wall then crosses the gun's range of
    // three tiles towards the near end and goes.
    level->loadLevel(openLevel(R"(<wallGun x="300" y="90" spawnRate="40" initialTimer="39" spawnDir="0"
                                    rangeX="3" speedX="5000"/>)"));
    TSL::setWorld(level);
    game.step();
    ASSERT_EQ(TSL::getWorld(), level);

    std::shared_ptr<OneShotWall> wall;
    for (int i = 0; i < 5; ++i) {
        std::vector<EntityPtr> all;
        level->getAll(all);
        for (const auto& e : all)
            if (auto w = std::dynamic_pointer_cast<OneShotWall>(e)) wall = w;
        if (wall) break;
        game.step();
    }
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->moveSpeedX, kBound);
    std::vector<double> moves;
    double x = wall->x;
    for (int i = 0; i < 12 && wall->getWorld(); ++i) {
        game.step();
        if (wall->x != x) moves.push_back(wall->x - x);
        x = wall->x;
    }
    // 90 pixels from the gun to the range's near end, at the bound a step:
    // seven steps, the last past the end, where the wall goes.
    EXPECT_EQ(moves, std::vector<double>(7, -kBound));
    EXPECT_EQ(x, 300 - 7 * kBound);
}

}  // namespace
