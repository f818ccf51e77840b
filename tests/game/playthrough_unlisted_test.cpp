// The small rooms that the asset list carries but no level id reaches,
// each started by its file and left through its portal to Level1.

#include <string>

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
