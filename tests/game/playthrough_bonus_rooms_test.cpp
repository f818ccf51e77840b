// Every bonus room in one run from its level: LevelN started by its id
// (11 + N), its bonus route (levelN_bonus.txt) played from the step at which
// the level starts, into draftLevelN (id N) through the bonus portal; then
// the room's own script (draftLevelN.txt) from the step at which the room
// starts, out through its exit into the next main level (12 + N). The
// scripts are the ones each level's own test plays, moved to the steps at
// which their levels start here, so a bonus portal that leads elsewhere, or
// a room that plays differently when entered through its portal, breaks
// the run.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "playthrough_chain.h"

using namespace playthrough;
using namespace playthrough::chain;

namespace {

class BonusRoomRun : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(BonusRoomRun, FromItsLevelThroughTheBonusPortalAndTheRoomToTheNextLevel) {
    const int n = GetParam();
    const int level = 11 + n, room = n, next = 12 + n;
    const std::string route = "level" + std::to_string(n) + "_bonus.txt";
    const std::string roomScript = "draftLevel" + std::to_string(n) + ".txt";
    AssetsWithStandIns assets;
    const Alone toRoom = playAlone(route, level, room);
    const Alone inRoom = playAlone(roomScript, room, next);
    if (HasFailure()) return;

    replay::Driver driver;
    driver.startLevel(level);
    std::vector<Step> run;
    std::multimap<long long, replay::Command> due;
    long long began = 0, entered = 0, left = 0;
    const long long limit = 10000;
    while (driver.steps() < limit && left == 0) {
        const long long now = driver.steps() + 1;
        std::vector<platform::RawEvent> events;
        auto range = due.equal_range(now);
        for (auto it = range.first; it != range.second; ++it) {
            ASSERT_TRUE(it->second.verb != "level" && it->second.verb != "file")
                << "a script starts a level past its start, line " << it->second.line;
            for (const auto& e : replay::eventsOf(it->second)) events.push_back(e);
        }
        driver.step(events);
        run.push_back(observe(driver));
        const Step& s = run.back();
        if (began == 0 && s.level == level) {
            began = now;
            follow(due, toRoom, now);
        } else if (began != 0 && entered == 0 && s.level != level) {
            ASSERT_EQ(s.level, room) << route << " left level " << level << " for another level at step " << now;
            entered = now;
            follow(due, inRoom, now);
        } else if (entered != 0 && s.level != room) {
            ASSERT_EQ(s.level, next) << roomScript << " left the room for another level at step " << now;
            left = now;
        }
    }
    ASSERT_NE(began, 0) << "level " << level << " never started";
    ASSERT_NE(entered, 0) << "the bonus room never started; the run stopped in level " << run.back().level;
    ASSERT_NE(left, 0) << "the room was never left";

    auto at = [&](long long step) -> const Step& { return run.at(static_cast<size_t>(step - 1)); };
    // The level from its start to the bonus portal, step for step as alone.
    EXPECT_EQ(at(began).x, toRoom.x);
    EXPECT_EQ(at(began).y, toRoom.y);
    EXPECT_EQ(entered - began, toRoom.exit - toRoom.start);
    EXPECT_EQ(at(entered - 1).level, level);
    EXPECT_EQ(at(entered - 1).portalUnder, room);
    // The room entered where it puts its player, played out as alone, and
    // left from its exit portal into the next main level.
    ASSERT_TRUE(at(entered).hasPlayer);
    EXPECT_EQ(at(entered).x, inRoom.x);
    EXPECT_EQ(at(entered).y, inRoom.y);
    EXPECT_EQ(left - entered, inRoom.exit - inRoom.start);
    EXPECT_EQ(at(left - 1).level, room);
    EXPECT_EQ(at(left - 1).portalUnder, next);
    EXPECT_EQ(at(left).level, next);
}

INSTANTIATE_TEST_SUITE_P(EveryBonusRoom, BonusRoomRun, ::testing::Range(1, 12),
                         [](const auto& info) { return "draftLevel" + std::to_string(info.param); });
