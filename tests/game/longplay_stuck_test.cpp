// The long-play tool's stuck check on tiny levels: a player shut in a pit it
// cannot leave, with walking keys held both ways and jump pressed, is found;
// a player in the same pit standing still, pushing only one way, never
// jumping, climbing or dying over and over, or a player free to walk, is not.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/TheWorld.h"
#include "game/objects/ThePlayer.h"
#include "tools/longplay/LongPlay.h"
#include "tools/replay/ReplayDriver.h"

namespace {

// The player at (60, 60) in a pit just its size: 4-pixel wall pieces left
// and right of it and under its feet, a wall tile over its head (so it
// cannot jump either), and `extra` entities in the pit with it. With
// `open`, the pit has no sides.
std::vector<uint8_t> pitLevel(const std::string& extra, bool open = false) {
    std::string text = R"(<level width="180" height="180">
  <Entities>
    <thePlayer x="60" y="60" strobeMode="0" layer="5" isMirror="False"/>
    <gateEndBottom x="60" y="86" layer="7"/>
    <gateEndBottom x="64" y="86" layer="7"/>
    <gateEndBottom x="69" y="86" layer="7"/>
)";
    if (!open) {
        text += R"(    <gateEndBottom x="56" y="70" layer="7"/>
    <gateEndBottom x="73" y="70" layer="7"/>
)";
    }
    text += extra;
    text += R"(  </Entities>
  <Solids>000000
011111
000000
111111
000000
000000</Solids>
</level>
)";
    return {text.begin(), text.end()};
}

enum class Keys { None, RightOnly, BothWays, BothWaysAndJumps, UpThenBothWays };
// What the fixture does to the player, checked so that a case cannot pass
// on a level that plays otherwise.
enum class Fixture { Holds, Kills, Climbs, LetsGo };

struct Case {
    const char* name;
    std::string extra;
    Fixture fixture;
    Keys keys;
    bool stuck;
};

struct Outcome {
    int found = 0;
    double moved = 0;  // the farthest the player got from where it began
    int deaths = 0;
    bool climbed = false;
};

constexpr int kLeft = 37, kUp = 38, kRight = 39, kSpace = 32;

// Six seconds: the keys of the case, then the check after every step.
Outcome play(const Case& c) {
    longplay::LongPlay game(longplay::Options{});
    Outcome out;
    if (!game.startBytes(pitLevel(c.extra, c.fixture == Fixture::LetsGo))) {
        ADD_FAILURE() << c.name << ": the fixture does not load";
        return out;
    }
    const auto& player = TheWorld::player;
    if (!player) {
        ADD_FAILURE() << c.name << ": no player";
        return out;
    }
    const double x0 = player->x, y0 = player->y;
    longplay::StuckCheck check;
    bool left = false, right = false;
    for (int s = 1; s <= 360; ++s) {
        std::vector<platform::RawEvent> events;
        if (c.keys == Keys::UpThenBothWays && s == 1) events.push_back(replay::keyEvent(true, kUp));
        if (c.keys == Keys::UpThenBothWays && s == 10) events.push_back(replay::keyEvent(false, kUp));
        const bool bothWays = c.keys == Keys::BothWays || c.keys == Keys::BothWaysAndJumps ||
                              (c.keys == Keys::UpThenBothWays && s > 10);
        // A jump pressed twice a second, let go the step after.
        const bool jumps = c.keys == Keys::BothWaysAndJumps;
        const bool jumped = jumps && s % 30 == 5;
        if (jumped) events.push_back(replay::keyEvent(true, kSpace));
        if (jumps && s % 30 == 6) events.push_back(replay::keyEvent(false, kSpace));
        if (c.keys == Keys::RightOnly && s == 1) {
            events.push_back(replay::keyEvent(true, kRight));
            right = true;
        }
        if (bothWays && s % 60 == 1) {
            // Turns round every second.
            const bool toRight = (s / 60) % 2 == 0;
            if (left || right) events.push_back(replay::keyEvent(false, left ? kLeft : kRight));
            events.push_back(replay::keyEvent(true, toRight ? kRight : kLeft));
            right = toRight;
            left = !toRight;
        }
        game.step(events);
        out.moved = std::max({out.moved, std::abs(player->x - x0), std::abs(player->y - y0)});
        out.climbed = out.climbed || player->onFence;
        if (check.observe(game.sample(left, right, jumped))) ++out.found;
    }
    out.deaths = player->deaths;
    return out;
}

class StuckCheckOnLevels : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(StuckCheckOnLevels, FindsOnlyAPlayerThatCannotLeave) {
    const Case& c = GetParam();
    const Outcome out = play(c);
    switch (c.fixture) {
    case Fixture::LetsGo:
        EXPECT_GT(out.moved, 30) << c.name << ": the player should walk away";
        break;
    case Fixture::Kills:
        EXPECT_GT(out.deaths, 10) << c.name << ": the spike should kill the player again and again";
        break;
    case Fixture::Climbs:
        EXPECT_TRUE(out.climbed) << c.name;
        [[fallthrough]];
    case Fixture::Holds:
        EXPECT_LE(out.moved, longplay::StuckCheck::kSlack) << c.name << ": the pit should hold the player";
        break;
    }
    // Reported once for the one stretch, or not at all.
    EXPECT_EQ(out.found, c.stuck ? 1 : 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Pit, StuckCheckOnLevels,
    ::testing::Values(
        Case{"stuck", "", Fixture::Holds, Keys::BothWaysAndJumps, true},
        Case{"never jumping", "", Fixture::Holds, Keys::BothWays, false},
        Case{"standing still", "", Fixture::Holds, Keys::None, false},
        Case{"pushing one way", "", Fixture::Holds, Keys::RightOnly, false},
        Case{"climbing", "    <theLadder x=\"60\" y=\"60\" layer=\"6\"/>\n", Fixture::Climbs,
             Keys::UpThenBothWays, false},
        Case{"dying", "    <theSpike x=\"60\" y=\"60\" strobe=\"0\" spikeDir=\"0\" layer=\"6\"/>\n",
             Fixture::Kills, Keys::BothWaysAndJumps, false},
        Case{"free to walk", "", Fixture::LetsGo, Keys::BothWaysAndJumps, false}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST(StuckCheck, CountsAgainOnlyAfterThePlayerMoved) {
    longplay::StuckCheck check;
    longplay::StuckCheck::Sample s;
    s.left = s.right = s.jumped = true;
    int found = 0;
    for (int i = 0; i < 3 * longplay::StuckCheck::kSteps; ++i) found += check.observe(s);
    EXPECT_EQ(found, 1);
    // A step away, then stuck there: a second stretch.
    s.x += 10;
    for (int i = 0; i < 2 * longplay::StuckCheck::kSteps; ++i) found += check.observe(s);
    EXPECT_EQ(found, 2);
    // Shifting within the slack is still standing in place.
    longplay::StuckCheck again;
    found = 0;
    for (int i = 0; i < 2 * longplay::StuckCheck::kSteps; ++i) {
        s.x += (i % 2 ? 1.0 : -1.0) * longplay::StuckCheck::kSlack * 0.9;
        found += again.observe(s);
    }
    EXPECT_EQ(found, 1);
}

TEST(StuckCheck, StepsTheRulesHoldStillOrClimbingNeverMakeAStretch) {
    longplay::StuckCheck::Sample s;
    s.left = s.right = s.jumped = true;
    // Held still by the rules for ever: never stuck.
    longplay::StuckCheck frozen;
    longplay::StuckCheck::Sample held = s;
    held.frozen = true;
    int found = 0;
    for (int i = 0; i < 10 * longplay::StuckCheck::kSteps; ++i) found += frozen.observe(held);
    EXPECT_EQ(found, 0);
    // One step free in every twenty, in place: the free steps make up the
    // stretch, however many held steps lie between them.
    longplay::StuckCheck mixed;
    long long steps = 0;
    while (found == 0 && steps < 40LL * longplay::StuckCheck::kSteps) {
        found += mixed.observe(++steps % 20 == 0 ? s : held);
    }
    EXPECT_EQ(found, 1);
    EXPECT_GE(steps, 20LL * longplay::StuckCheck::kSteps);
    // Climbing, all keys tried: never stuck.
    longplay::StuckCheck climbing;
    longplay::StuckCheck::Sample onLadder = s;
    onLadder.climbing = true;
    found = 0;
    for (int i = 0; i < 3 * longplay::StuckCheck::kSteps; ++i) found += climbing.observe(onLadder);
    EXPECT_EQ(found, 0);
    // A held player carried off (a platform moves it) starts a new stretch.
    longplay::StuckCheck carried;
    found = 0;
    for (int i = 0; i < longplay::StuckCheck::kSteps - 1; ++i) found += carried.observe(s);
    held.x += 10;
    found += carried.observe(held);
    for (int i = 0; i < longplay::StuckCheck::kSteps - 1; ++i) found += carried.observe(s);
    EXPECT_EQ(found, 0);
}

namespace {

// The deaths column: a level that restarts through a portal has a new
// player, counting from 0 again; what the ones before it counted is kept.
TEST(LongPlayDeaths, CountsEveryPlayerOfTheRunAndNoneTwice) {
    replay::Driver game;  // the pictures a player loads
    auto makePlayer = [] { return std::make_shared<ThePlayer>(0, 0, 0, 10, 5, 6, 10, 14, "false"); };
    longplay::DeathCount count;
    count.observe(nullptr);
    EXPECT_EQ(count.total(), 0);

    auto first = makePlayer();
    count.observe(first);
    first->deaths = 2;
    count.observe(first);
    first->deaths = 5;
    count.observe(first);
    count.observe(first);  // seen again: not counted again
    EXPECT_EQ(count.total(), 5);

    // The level starts again: a new player, and for a step none at all.
    count.observe(nullptr);
    auto second = makePlayer();
    count.observe(second);
    EXPECT_EQ(count.total(), 5);
    second->deaths = 2;
    count.observe(second);
    EXPECT_EQ(count.total(), 7);

    // The first one gone from memory changes nothing.
    first.reset();
    second->deaths = 3;
    count.observe(second);
    EXPECT_EQ(count.total(), 8);
}

}  // namespace
