// The last room (level id 30, no hub button) played from its start to the
// portal that leads back to the first level.

#include "playthrough_support.h"

using namespace playthrough;

TEST(EndLevelPlaythrough, WalksUnderTheLettersToThePortalBackToLevel1) {
    AssetsWithStandIns assets;
    Playthrough play("EndLevel.txt");
    auto start = play.playUntil([](const Snapshot& s) { return s.level == 30; }, 5);
    ASSERT_TRUE(start) << "level 30 did not start";
    const double startY = TheWorld::player->y;
    ASSERT_EQ(entitiesOf("LevelPortal").size(), 1u);

    play.playAll();

    // One floor all the way: the walk never climbs, falls or dies.
    for (const auto& s : play.timeline()) {
        if (s.level != 30 || s.step < 20) continue;
        EXPECT_EQ(s.y, startY + 4) << "at step " << s.step;
    }
    const long long e = play.stepOf("tap", "E");
    EXPECT_EQ(play.at(e - 1).portalUnder, 12);
    EXPECT_EQ(play.at(e).level, 12);
}
