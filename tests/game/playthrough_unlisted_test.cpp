// The level files that the asset list carries but no level id reaches, each
// started by its file: the small rooms, left through their portals to
// Level1, and Level10's two variants, left through Level10's exit portal.

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "game/objects/MovingMonsterGun.h"
#include "game/objects/TheDoor.h"
#include "game/objects/TheMonster.h"
#include "playthrough_levels.h"
#include "playthrough_support.h"

using namespace playthrough;

namespace {

struct Room {
    const char* file;    // the asset
    const char* script;  // its playthrough
};

void PrintTo(const Room& r, std::ostream* os) { *os << r.file; }

class UnlistedRoom : public ::testing::TestWithParam<Room> {};

}  // namespace

TEST_P(UnlistedRoom, LoadsByItsFileAndEndsOnThePortalToLevel1) {
    const Room& room = GetParam();
    // Listed, yet no id of the level table names it.
    EXPECT_TRUE(Assets::getBytes(room.file)) << room.file;
    for (int id = -1; id <= 40; ++id) EXPECT_NE(TheWorld::levelPath(id), room.file) << "id " << id;

    AssetsWithStandIns assets;
    Playthrough play(room.script);
    EXPECT_EQ(play.stepOf("file", room.file), 1);
    auto inRoom = play.playUntil([](const Snapshot& s) { return s.hasPlayer; }, 5);
    ASSERT_TRUE(inRoom) << "the room has no player";
    EXPECT_EQ(inRoom->level, 0) << "no level id";
    const tessel::World* world = inRoom->world;
    EXPECT_EQ(entitiesOf("LevelPortal").size(), 1u);
    play.playAll();
    // One screen: the view never moves.
    for (const auto& s : play.timeline()) {
        if (s.world != world) continue;
        EXPECT_EQ(s.camX, 0) << "at step " << s.step;
        EXPECT_EQ(s.camY, 0) << "at step " << s.step;
    }

    const long long e = play.stepOf("tap", "E");
    const Snapshot& before = play.at(e - 1);
    EXPECT_EQ(before.world, world);
    EXPECT_EQ(before.portalUnder, 12);
    // The player stood on the floor, or on the step below the portal.
    EXPECT_EQ(before.ySpeed, 0);
    EXPECT_EQ(play.at(e).level, 12);
}

INSTANTIATE_TEST_SUITE_P(Rooms, UnlistedRoom,
                         ::testing::Values(Room{"levels/UnsavedLevel.oel", "UnsavedLevel.txt"},
                                           Room{"levels/UnsavedLevel2.oel", "UnsavedLevel2.txt"},
                                           Room{"levels/UnsavedLevel3.oel", "UnsavedLevel3.txt"}),
                         [](const auto& info) {
                             std::string name = info.param.script;
                             return name.substr(0, name.find('.'));
                         });

// ---- Level10's variants -----------------------------------------------------------

namespace {

void expectNoIdReaches(const std::string& file) {
    EXPECT_TRUE(Assets::getBytes(file)) << file;
    for (int id = -1; id <= 40; ++id) EXPECT_NE(TheWorld::levelPath(id), file) << "id " << id;
}
struct LevelFile {
    pugi::xml_document doc;
    std::vector<std::string> rows;
    std::map<std::string, int> kinds;  // node kind -> how many
    std::multiset<int> portals;        // their level ids
    // Camera nodes: position, whether they stop horizontal scrolling, and
    // the view's left edge their timed move goes to.
    std::multiset<std::tuple<int, int, std::string, double>> cameras;

    explicit LevelFile(const std::string& name) {
        const std::string path = std::string(QUORVAIN_ASSET_ROOT) + "/levels/" + name;
        EXPECT_TRUE(doc.load_file(path.c_str(), pugi::parse_default & ~pugi::parse_eol)) << path;
        std::string text = doc.document_element().child("Solids").first_child().value();
        for (size_t start = 0, end; start < text.size(); start = end + 1) {
            end = std::min(text.find('\n', start), text.size());
            rows.push_back(text.substr(start, end - start));
        }
        for (auto n : doc.document_element().child("Entities").children()) {
            ++kinds[n.name()];
            if (std::string(n.name()) == "levelPortal") portals.insert(n.attribute("levelID").as_int());
            if (std::string(n.name()) == "CameraNode")
                cameras.emplace(n.attribute("x").as_int(), n.attribute("y").as_int(),
                                n.attribute("disableXScroll").value(), n.attribute("moveToX").as_double());
        }
    }
};

}  // namespace

TEST(Level10Variants, TheMirroredFileIsLevel10TurnedRound) {
    LevelFile level10("Level10.oel"), mirrored("Level10weirdVer.oel");
    ASSERT_EQ(mirrored.rows.size(), level10.rows.size());
    for (size_t r = 0; r < level10.rows.size(); ++r) {
        EXPECT_EQ(mirrored.rows[r], std::string(level10.rows[r].rbegin(), level10.rows[r].rend())) << "row " << r;
    }
    // The same objects, Level10's camera nodes among them; they are what
    // holds the view inside the level, so the mirrored level keeps them.
    EXPECT_EQ(mirrored.kinds, level10.kinds);
    EXPECT_EQ(mirrored.portals, level10.portals);

    // Each camera node stands on its mirrored cell and moves the view to the
    // mirrored place: the view over [x, x + 639] turns into the one over
    // [1281 - x, 1920 - x]. A target of 0 is no move; 1 stands for the left
    // wall, as 1 does for the right wall turned round.
    ASSERT_GT(level10.cameras.size(), 0u);
    const auto turned = [](double to) { return to == 0 ? 0 : std::max(1.0, 1281 - (to == 1 ? 0 : to)); };
    std::multiset<std::tuple<int, int, std::string, double>> expected;
    for (const auto& [x, y, stops, to] : level10.cameras) expected.emplace(1920 - 30 - x, y, stops, turned(to));
    EXPECT_EQ(mirrored.cameras, expected);
}

TEST(Level10Variants, NoDeathLevelHasNothingThatKillsAndEndsOnLevel10sExit) {
    expectNoIdReaches("levels/Level10noDeath.oel");
    AssetsWithStandIns assets;
    Playthrough play("Level10noDeath.txt");
    EXPECT_EQ(play.stepOf("file", "levels/Level10noDeath.oel"), 1);
    auto start = play.playUntil([](const Snapshot& s) { return s.hasPlayer; }, 5);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->level, 0) << "no level id";
    const tessel::World* level = start->world;

    for (const char* killer : {"TheSpike", "TrapSpike", "MovingSpike", "LaserGate", "LaserGateHori",
                               "ProjectileGun", "MovingProjectileGun", "TheMonster"})
        EXPECT_TRUE(entitiesOf(killer).empty()) << killer;
    EXPECT_EQ(entitiesOf("GateEnd").size(), 0u) << "the laser's ends went with it";
    auto guns = entitiesOf("MovingMonsterGun");
    ASSERT_EQ(guns.size(), 1u);
    auto gun = std::static_pointer_cast<MovingMonsterGun>(guns[0]);
    auto doors = entitiesOf("TheDoor");
    ASSERT_EQ(doors.size(), 1u);
    auto door = std::static_pointer_cast<TheDoor>(doors[0]);
    EXPECT_EQ(entitiesOf("PressureSwitch").size(), 1u);

    double gunLeft = gun->x, gunRight = gun->x;
    long long closedSteps = 0, monsterSteps = 0, inLevel = 0;
    bool closedAtStart = door->objState, closedAtTheDoor = false, reachedTheDoor = false;
    play.playUntil(
        [&](const Snapshot& s) {
            if (s.world != level) return false;
            ++inLevel;
            gunLeft = std::min(gunLeft, gun->x);
            gunRight = std::max(gunRight, gun->x);
            if (door->objState) ++closedSteps;
            if (!reachedTheDoor && s.x + 13 >= door->x - 30) {
                reachedTheDoor = true;
                closedAtTheDoor = door->objState;
            }
            if (TheWorld::monsterCount != 0 || !entitiesOf("TheMonster").empty()) ++monsterSteps;
            return false;
        },
        play.lastStep());
    expectNoDeath(play, level);

    // The gun rode its rail for many of its release periods and let no
    // monster out; the door stood closed until the lever was pulled on the
    // way, and open when the player came to it.
    EXPECT_GT(inLevel, 3 * 180);
    EXPECT_EQ(monsterSteps, 0);
    EXPECT_EQ(gunRight - gunLeft, 90) << "the rail is three tiles";
    EXPECT_TRUE(closedAtStart);
    EXPECT_GT(closedSteps, 0);
    EXPECT_TRUE(reachedTheDoor);
    EXPECT_FALSE(closedAtTheDoor);

    // The player stood in the pit where Level10's spikes are, and walked on.
    auto inPit = play.first([&](const Snapshot& s) {
        return s.world == level && s.x >= 930 && s.x + 13 <= 990 && s.y == 394 && s.ySpeed == 0;
    });
    ASSERT_TRUE(inPit) << "the route never stood in the pit";
    EXPECT_GE(inPit->checkpoint, 2);

    // The first E pulls the lever; the last, the script's last command,
    // takes the portal.
    EXPECT_LT(play.stepOf("tap", "E"), inPit->step);
    const long long e = play.lastStep();
    EXPECT_EQ(play.at(e - 1).world, level);
    EXPECT_EQ(play.at(e - 1).portalUnder, 22);
    EXPECT_EQ(play.at(e).level, 22);
}

TEST(Level10Variants, MirroredLevelPlaysRightToLeftToLevel10sExit) {
    expectNoIdReaches("levels/Level10weirdVer.oel");
    AssetsWithStandIns assets;
    Playthrough play("Level10weirdVer.txt");
    EXPECT_EQ(play.stepOf("file", "levels/Level10weirdVer.oel"), 1);
    auto start = play.playUntil([](const Snapshot& s) { return s.hasPlayer; }, 5);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->level, 0) << "no level id";
    const tessel::World* level = start->world;
    // The view opens on the level's right end, the player in it.
    auto framed = play.playUntil([](const Snapshot& s) { return s.camX != 0; }, start->step + 3);
    ASSERT_TRUE(framed) << "the view stayed on the left end";
    EXPECT_EQ(framed->camX, 1920 - 639);
    EXPECT_GT(framed->x - framed->camX, 0);
    EXPECT_LT(framed->x + 13 - framed->camX, 639);

    auto placed = entitiesOf("TheMonster");
    ASSERT_EQ(placed.size(), static_cast<size_t>(LevelFile("Level10.oel").kinds["theMonster"]));
    const double pitRight = 990;  // the pit's right edge, where the node turned the monster
    std::shared_ptr<TheMonster> pitMonster, boxMonster;
    for (const auto& e : placed) {
        auto m = std::static_pointer_cast<TheMonster>(e);
        if (m->startY == 360 && m->startX > pitRight && m->strobeMode == 0) pitMonster = m;
        if (m->startY == 240) boxMonster = m;
    }
    ASSERT_TRUE(pitMonster && boxMonster);
    auto doors = entitiesOf("TheDoor");
    ASSERT_EQ(doors.size(), 1u);
    auto door = std::static_pointer_cast<TheDoor>(doors[0]);
    auto plates = entitiesOf("PressureSwitch");
    ASSERT_EQ(plates.size(), 1u);
    const double plateX = plates[0]->x, plateY = plates[0]->y;
    auto lasers = entitiesOf("LaserGate");
    ASSERT_EQ(lasers.size(), 3u);
    const double laserX = lasers[0]->x;

    const long long lever = play.stepOf("tap", "E");
    double pitMonsterLeft = pitMonster->x, pitMonsterLast = pitMonster->x;
    long long pitMonsterGone = -1;
    HeldDoorWatch held;
    long long intoDoor = -1;
    bool openThen = false;
    std::vector<std::shared_ptr<TheMonster>> released;
    std::map<TheMonster*, double> releasedLastX;
    std::set<TheMonster*> releasedDied;

    play.playUntil(
        [&](const Snapshot& s) {
            if (s.world != level) return false;
            if (pitMonster->getWorld()) {
                pitMonsterLast = pitMonster->x;
                if (s.step < lever) pitMonsterLeft = std::min(pitMonsterLeft, pitMonster->x);
            } else if (pitMonsterGone < 0) {
                pitMonsterGone = s.step;
            }
            held.observe(*boxMonster, door->objState, plateX, plateY);
            if (intoDoor < 0 && s.x < door->x + 30) {
                intoDoor = s.step;
                openThen = !door->objState;
            }
            for (const auto& e : entitiesOf("TheMonster")) {
                auto m = std::static_pointer_cast<TheMonster>(e);
                if (m->startY != 150) continue;  // released on the shelf
                if (std::find(released.begin(), released.end(), m) == released.end()) released.push_back(m);
            }
            for (const auto& m : released) {
                if (m->getWorld()) releasedLastX[m.get()] = m->x;
                else releasedDied.insert(m.get());
            }
            return false;
        },
        play.lastStep());
    expectNoDeath(play, level);

    // Turned round, the monster walks left: short of the pit before the
    // lever, into it after, before the player jumps it.
    EXPECT_GT(pitMonsterLeft, pitRight - 3);
    ASSERT_GT(pitMonsterGone, lever) << "the monster never died";
    EXPECT_LT(pitMonsterLast, pitMonsterLeft - 20);
    EXPECT_LE(pitMonsterLast, pitRight + 1) << "it died short of the pit";
    auto jumpedPit = play.first([&](const Snapshot& s) { return s.world == level && s.x + 13 < 930; });
    ASSERT_TRUE(jumpedPit);
    EXPECT_LT(pitMonsterGone, jumpedPit->step);

    EXPECT_EQ(held.mismatches, 0);
    EXPECT_GT(held.openSteps, 0);
    EXPECT_GT(held.closedSteps, 0);
    ASSERT_GT(intoDoor, 0) << "the player never reached the door";
    EXPECT_TRUE(openThen) << "the player walked into a closed door";

    // The gun's monsters walk left, into the laser.
    EXPECT_GE(released.size(), 2u);
    EXPECT_GE(releasedDied.size(), 1u);
    for (TheMonster* m : releasedDied) {
        EXPECT_GE(releasedLastX[m] + 28, laserX);
        EXPECT_LE(releasedLastX[m], laserX + 4);
    }

    const long long e = play.lastStep();
    EXPECT_EQ(play.at(e - 1).world, level);
    EXPECT_EQ(play.at(e - 1).portalUnder, 22);
    EXPECT_EQ(play.at(e).level, 22);
}
