// The whole game in one run from the hub: Level1 to Level13 through their
// main exit portals, then the end room and its portal back to Level1.
// Level1's script plays from the hub click, then each next level's own
// script from the step at which that level starts. Only Level1 is chosen in
// the hub; every later level is entered through the exit portal of the one
// before it, so a level that can no longer be finished, whose exit leads
// elsewhere, or that plays differently when entered from a portal, breaks
// the run.

#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "playthrough_chain.h"

using namespace playthrough;
using namespace playthrough::chain;

namespace {

struct Leg {
    const char* script;
    int level;
    int next;  // where its exit portal leads
};

constexpr Leg kTrack[] = {{"level1.txt", 12, 13},  {"level2.txt", 13, 14},  {"level3.txt", 14, 15},
                          {"level4.txt", 15, 16},  {"level5.txt", 16, 17},  {"level6.txt", 17, 18},
                          {"level7.txt", 18, 19},  {"level8.txt", 19, 20},  {"level9.txt", 20, 21},
                          {"level10.txt", 21, 22}, {"level11.txt", 22, 23}, {"level12.txt", 23, 24},
                          {"level13.txt", 24, 30}, {"EndLevel.txt", 30, 12}};

}  // namespace

TEST(MainTrackPlaythrough, FromTheHubThroughEveryLevelPortalByPortal) {
    AssetsWithStandIns assets;
    std::vector<Alone> alone;
    for (const Leg& leg : kTrack) alone.push_back(playAlone(leg.script, leg.level, leg.next));
    if (HasFailure()) return;

    replay::Driver driver;
    std::vector<Step> run;
    std::vector<long long> began;  // the run's step after which each leg's level is current
    // Level1's script plays as it is, hub click included.
    std::multimap<long long, replay::Command> due = alone[0].due;
    // Room for every leg as it played alone, and the hub.
    long long limit = 1000;
    for (const Alone& a : alone) limit += a.exit - a.start;
    size_t leg = 0;
    bool started = false;
    while (driver.steps() < limit) {
        const long long now = driver.steps() + 1;
        std::vector<platform::RawEvent> events;
        auto range = due.equal_range(now);
        for (auto it = range.first; it != range.second; ++it)
            for (const auto& e : replay::eventsOf(it->second)) events.push_back(e);
        driver.step(events);
        run.push_back(observe(driver));
        const Step& s = run.back();
        if (!started && s.level == kTrack[0].level) {
            started = true;
            began.push_back(now);
        } else if (started && s.level != kTrack[leg].level) {
            ASSERT_EQ(s.level, kTrack[leg].next) << "left " << kTrack[leg].script << "'s level at step " << now;
            if (++leg == std::size(kTrack)) break;
            began.push_back(now);
            follow(due, alone[leg], now);
        }
    }
    ASSERT_EQ(leg, std::size(kTrack)) << "the run stopped in level " << run.back().level;
    ASSERT_EQ(began.size(), std::size(kTrack));

    // The hub only before Level1; then each level in turn, none twice, and
    // from the end room back into Level1.
    std::vector<int> visited, expected{0};
    for (const Step& s : run)
        if (visited.empty() || visited.back() != s.level) visited.push_back(s.level);
    for (const Leg& l : kTrack) expected.push_back(l.level);
    expected.push_back(kTrack[std::size(kTrack) - 1].next);
    EXPECT_EQ(visited, expected);

    auto at = [&](long long step) -> const Step& { return run.at(static_cast<size_t>(step - 1)); };
    for (size_t k = 0; k < std::size(kTrack); ++k) {
        SCOPED_TRACE(kTrack[k].script);
        const long long first = began[k];
        const long long last = k + 1 < began.size() ? began[k + 1] : run.back().step;
        // Entered where the level puts its player, whichever way it came.
        ASSERT_TRUE(at(first).hasPlayer);
        EXPECT_EQ(at(first).x, alone[k].x);
        EXPECT_EQ(at(first).y, alone[k].y);
        // Played out step for step as alone, and left from the exit portal.
        EXPECT_EQ(last - first, alone[k].exit - alone[k].start);
        EXPECT_EQ(at(last - 1).level, kTrack[k].level);
        EXPECT_EQ(at(last - 1).portalUnder, kTrack[k].next);
    }
}
