// draftLevel7 (level id 7), the bonus room behind Level7, played from its
// start to the exit portal: a relay across the platforms of three wall guns,
// each ridden in turn, without a death.

#include <cmath>
#include <memory>
#include <vector>

#include "game/objects/OneShotWall.h"
#include "playthrough_support.h"

using namespace playthrough;

TEST(DraftLevel7Playthrough, ARelayAcrossThreeGunsPlatformsToTheExit) {
    AssetsWithStandIns assets;
    Playthrough play("draftLevel7.txt");

    // The gun each ridden platform came from (its near end), in the order
    // ridden, with the distance it carried the player.
    std::vector<int> from;
    std::vector<double> carried;
    const OneShotWall* last = nullptr;
    double lastX = 0;
    play.playUntil(
        [&](const Snapshot& s) {
            if (s.level != 7 || !s.hasPlayer) return false;
            const auto& p = TheWorld::player;
            auto w = std::dynamic_pointer_cast<OneShotWall>(p->collide("MovingWall", p->x, p->y + 1));
            if (w && w.get() != last) {
                from.push_back(w->initPosX);
                carried.push_back(0);
            } else if (w) {
                carried.back() += w->x - lastX;
            }
            last = w.get();
            if (w) lastX = w->x;
            return false;
        },
        play.lastStep());

    expectNoDeath(play, 7);

    ASSERT_EQ(from.size(), 3u) << "not three platforms in a row";
    EXPECT_LT(from[0], from[1]);
    EXPECT_LT(from[1], from[2]);
    for (double d : carried) EXPECT_GE(d, 30);

    const long long e = play.stepOf("tap", "E");
    EXPECT_EQ(play.at(e - 1).portalUnder, 19);
    EXPECT_EQ(play.at(e).level, 19);
}
