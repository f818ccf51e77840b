// draftLevel8 (level id 8), the bonus room behind Level8, played from its
// start to the exit portal: through the trap spikes' rhythms, then under the
// slow crusher, which stands in the way until the reset switch sends it up.

#include <cmath>
#include <memory>

#include "game/objects/MovingSpike.h"
#include "playthrough_support.h"

using namespace playthrough;

TEST(DraftLevel8Playthrough, ThroughTheTrapsAndUnderTheResetCrusher) {
    AssetsWithStandIns assets;
    Playthrough play("draftLevel8.txt");
    ASSERT_TRUE(play.playUntil([](const Snapshot& s) { return s.level == 8; }, 5));
    auto spikes = entitiesOf("MovingSpike");
    ASSERT_EQ(spikes.size(), 1u);
    auto crusher = std::dynamic_pointer_cast<MovingSpike>(spikes[0]);

    const long long reset = play.stepOf("tap", "E");
    play.playTo(reset - 1);
    // Before the switch the crusher hangs low enough to touch a walking
    // player's box (player boxes are 26 pixels tall on a floor at 390).
    EXPECT_GE(crusher->y + crusher->height, 390 - 26);
    play.playTo(reset);
    EXPECT_EQ(crusher->y, crusher->initPosY) << "the reset switch did not send the crusher up";
    play.playAll();

    expectNoDeath(play, 8);
    const auto& t = play.timeline();
    const long long e = t.back().step;
    EXPECT_EQ(play.at(e - 1).portalUnder, 20);
    EXPECT_EQ(play.at(e).level, 20);
}
