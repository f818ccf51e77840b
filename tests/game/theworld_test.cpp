// The level world: the reset on construction, the level table, the strobe
// cycle and the two registries.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/objects/LevelPortal.h"
#include "game/TheWorld.h"
#include "loader_fixtures.h"
#include "tessel/Error.h"
#include "tessel/TSL.h"
#include "tessel/debug/Console.h"

using tessel::TSL;

namespace {

// Both resets run before and after each test because TheWorld keeps its level state in statics
// that outlive any one instance. Without the TearDown reset, values a test leaves behind would
// become the next test's starting point.
struct TheWorldTest : ::testing::Test {
    void SetUp() override {
        TSL::resetAll();
        TheWorld::resetStatics();
    }
    void TearDown() override {
        TheWorld::resetStatics();
        TSL::resetAll();
    }
    // The placeholder is a function-local static, so the returned string_view still points at live
    // text when the console log is empty.
    std::string_view lastLogLine() {
        static const std::string none = "<no log>";
        const auto& log = TSL::getConsole()->LOG;
        return log.empty() ? none : log.back();
    }
};

// Records the pulse as the world's entities see it during each step.
class PulseProbe : public tessel::Entity {
public:
    std::vector<bool> seen;
    // Each world step calls update on this entity, so entry k of seen is the pulse value during
    // step k+1.
    void update() override { seen.push_back(TheWorld::strobeState); }
};

}  // namespace

// ---- construction and the level table -----------------------------------------

TEST_F(TheWorldTest, ConstructionResetsTheLevelState) {
    // Every static is set to a value its reset must change, so each expectation below can only
    // pass if construction itself resets that static.
    TheWorld::timeRate = 0.5;
    TheWorld::tileRes = 7;
    TheWorld::strobeState = false;
    TheWorld::strobeMode = true;
    TheWorld::frameCounter = 3;
    TheWorld::strobeInterval = 14;
    TheWorld::monsterCount = 4;
    auto stale = std::make_shared<tessel::Entity>();
    TheWorld::switchArray.set(2, stale);
    TheWorld::checkpointArray.set(5, stale);
    auto oldHub = std::make_shared<tessel::World>();
    TheWorld::hubWorld = oldHub;

    // 25 is one of the ids the level table leaves without a file, so this checks that the reset
    // happens even when no level is loaded.
    auto w = std::make_shared<TheWorld>(25);

    EXPECT_EQ(TheWorld::timeRate, 1.0);
    EXPECT_EQ(TheWorld::tileRes, 30);
    EXPECT_TRUE(TheWorld::strobeState);
    EXPECT_FALSE(TheWorld::strobeMode);
    EXPECT_EQ(TheWorld::frameCounter, 0);
    EXPECT_EQ(TheWorld::strobeInterval, 5);
    EXPECT_EQ(TheWorld::monsterCount, 0);
    EXPECT_EQ(TheWorld::switchArray.length(), 0);
    EXPECT_EQ(TheWorld::switchArray.get(2), nullptr);
    EXPECT_EQ(TheWorld::checkpointArray.length(), 0);
    EXPECT_EQ(TheWorld::checkpointArray.get(5), nullptr);
    // Construction always builds a new hub world rather than keeping whatever instance was there
    // before.
    ASSERT_NE(TheWorld::hubWorld, nullptr);
    EXPECT_NE(TheWorld::hubWorld, oldHub);
    EXPECT_EQ(TheWorld::hubWorld->className(), "lvls.VDKLvlSelect");
    EXPECT_EQ(w->className(), "TheWorld");
    EXPECT_TRUE(w->levelArray.empty());
}

// The table maps 1 to 11 to draftLevelN and 12 to 24 to LevelN with N being the id minus 11 (23
// gives Level12). 30 maps to EndLevel. Every other id maps to an empty path, including 25 to 29,
// negatives and both int extremes.
TEST_F(TheWorldTest, LevelTable) {
    struct Case {
        int id;
        const char* path;
    };
    const Case cases[] = {
        {1, "levels/draftLevel1.oel"},   {9, "levels/draftLevel9.oel"},
        {10, "levels/draftLevel10.oel"}, {11, "levels/draftLevel11.oel"},
        {12, "levels/Level1.oel"},       {13, "levels/Level2.oel"},
        {23, "levels/Level12.oel"},      {24, "levels/Level13.oel"},
        {30, "levels/EndLevel.oel"},     {0, ""},
        {25, ""},                        {29, ""},
        {31, ""},                        {-1, ""},
        {INT_MIN, ""},                   {INT_MAX, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(TheWorld::levelPath(c.id), c.path);
    }
}

TEST_F(TheWorldTest, LevelIdsLoadTheirFiles) {
    // The fixture root makes level loading read the files under the "table" fixtures. Each
    // fixture's grid text is expected to equal its file's base name, which shows which file a
    // given id opened.
    loadertest::FixtureLevelRoot root("table");
    struct Case {
        int id;
        const char* grid;
    };
    const Case cases[] = {{1, "draftLevel1"}, {11, "draftLevel11"}, {12, "Level1"},
                          {13, "Level2"},     {24, "Level13"},      {30, "EndLevel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto w = std::make_shared<TheWorld>(c.id);
        EXPECT_EQ(loadertest::gridText(*w), c.grid);
    }
}

// An unknown id is only logged, with the id in the message. Construction still completes, builds
// the hub, and leaves the world without entities.
TEST_F(TheWorldTest, InvalidIdLogsAndLeavesTheWorldEmpty) {
    for (int id : {0, 25, 29, 31, -3}) {
        SCOPED_TRACE(id);
        auto w = std::make_shared<TheWorld>(id);
        EXPECT_EQ(lastLogLine(), "Invalid levelID!(" + std::to_string(id) + ")");
        // updateLists runs first, so any entity queued during construction would be counted and a
        // nonzero count would show.
        w->updateLists();
        EXPECT_EQ(w->getCount(), 0);
        ASSERT_NE(TheWorld::hubWorld, nullptr);
        EXPECT_EQ(TheWorld::hubWorld->className(), "lvls.VDKLvlSelect");
    }
}

TEST_F(TheWorldTest, StaticsAreResetBeforeTheFileIsRead) {
    // The stale tileRes of 7 would place the portal elsewhere (45 px at tile size 7 is tile 6, 42
    // px). So an x of 30 shows the file was read after the reset to 30.
    loadertest::FixtureLevelRoot root("table");
    TheWorld::tileRes = 7;
    auto w = std::make_shared<TheWorld>(14);  // levels/Level3.oel: one portal
    std::shared_ptr<LevelPortal> portal;
    // The loop keeps the last LevelPortal in add order; this fixture holds only one.
    for (const auto& e : loadertest::linkedInAddOrder(*w))
        if (auto p = std::dynamic_pointer_cast<LevelPortal>(e)) portal = p;
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(portal->x, 30);  // 45 px → tile 1 → 30 px, at the reset tile size
    EXPECT_EQ(portal->y, 0);   // -15 px → tile 0
    EXPECT_EQ(portal->width, 30);
    EXPECT_EQ(portal->getLayer(), 3);
    EXPECT_EQ(portal->levelNo, 7);
}

// ---- load failures ----------------------------------------------------------------

TEST_F(TheWorldTest, MalformedLevelFileNamesFileReasonAndPlace) {
    // The error message must carry four things: the quoted path, the words "not well-formed XML",
    // the parser's own reason, and the line and column of the fault.
    loadertest::FixtureLevelRoot root("table");
    try {
        TheWorld w(2);  // levels/draftLevel2.oel: an element left open
        FAIL() << "no error";
    } catch (const tessel::Error& e) {
        std::string msg = e.what();
        EXPECT_NE(msg.find("\"levels/draftLevel2.oel\""), std::string::npos) << msg;
        EXPECT_NE(msg.find("not well-formed XML"), std::string::npos) << msg;
        EXPECT_NE(msg.find("mismatch"), std::string::npos) << msg;
        EXPECT_NE(msg.find("line 4, column"), std::string::npos) << msg;
    }
}

TEST_F(TheWorldTest, UnreadableLevelFileIsAnError) {
    // A file that cannot be opened raises an error with this exact text rather than leaving the
    // world empty.
    loadertest::FixtureLevelRoot root("table");  // holds no draftLevel3.oel
    try {
        TheWorld w(3);
        FAIL() << "no error";
    } catch (const tessel::Error& e) {
        EXPECT_EQ(std::string(e.what()), "Level file \"levels/draftLevel3.oel\" could not be read.");
    }
}

TEST_F(TheWorldTest, BytesThatAreNotALevelAreErrors) {
    // Id 0 loads nothing, so this world serves only as a host for feeding raw bytes to loadLevel.
    auto w = std::make_shared<TheWorld>(0);
    struct Case {
        const char* what;
        std::string text;
        std::string expect;
    };
    const Case cases[] = {
        {"empty", "", "no document element"},
        {"declaration only", "<?xml version=\"1.0\"?>\n", "no document element"},
        {"bad attribute", "<level>\n <Entities><theWall x=3/></Entities>\n</level>", "line 2, column"},
        {"cut short", "<level><Entities>", "line 1, column"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            w->loadLevel(loadertest::bytesOf(c.text));
            ADD_FAILURE() << "no error";
        } catch (const tessel::Error& e) {
            std::string msg = e.what();
            // rfind at position 0 checks that the message begins with "Level file ".
            EXPECT_EQ(msg.rfind("Level file ", 0), 0u) << msg;
            std::string lower;
            // The reason is matched case-insensitively. Each char goes through unsigned char
            // before tolower because a negative char value is undefined for tolower.
            for (char ch : msg) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            EXPECT_NE(lower.find(c.expect), std::string::npos) << msg;
        }
    }
}

// ---- the strobe cycle -------------------------------------------------------------

namespace {

struct StrobeRun {
    std::vector<bool> seen;      // the pulse during each step, as entities see it
    std::vector<int> counters;   // the counter at the end of each step
};

StrobeRun runCycle(int interval, double timeRate, int steps, bool cycleOn = true) {
    auto w = std::make_shared<TheWorld>(0);
    auto probe = std::make_shared<PulseProbe>();
    w->add(probe);
    w->updateLists();
    TheWorld::strobeInterval = interval;
    TheWorld::timeRate = timeRate;
    TheWorld::strobeMode = cycleOn;
    StrobeRun run;
    for (int i = 0; i < steps; ++i) {
        w->update();
        // The counter is sampled after each update, so counters[k] is its value at the end of step
        // k+1.
        run.counters.push_back(TheWorld::frameCounter);
    }
    run.seen = probe->seen;
    return run;
}

}  // namespace

TEST_F(TheWorldTest, CycleOfFiveSteps) {
    // With interval 5 and rate 1, the counter climbs 1 to 4 and wraps to 0 on the fifth step. The
    // pulse is seen on steps 1, 6, 11 and 16, the steps that begin with the counter at 0.
    StrobeRun run = runCycle(5, 1.0, 16);
    EXPECT_EQ(run.counters, (std::vector<int>{1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1}));
    std::vector<bool> expected(16, false);
    for (int step : {1, 6, 11, 16}) expected[step - 1] = true;
    EXPECT_EQ(run.seen, expected);
}

// The period is interval divided by timeRate, rounded up, and at least 1. For example, 5/0.3 =
// 16.7 gives 17, 3/0.7 = 4.3 gives 5, and 4/2.0 gives 2. An interval of zero or below pulses every
// step.
TEST_F(TheWorldTest, PulsePeriodIsTheThresholdRoundedUp) {
    struct Case {
        int interval;
        double timeRate;
        int period;
    };
    const Case cases[] = {
        {5, 1.0, 5},  {5, 0.5, 10}, {6, 0.5, 12}, {5, 0.3, 17}, {3, 0.7, 5},
        {4, 2.0, 2},  {1, 1.0, 1},  {0, 1.0, 1},  {-3, 1.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "interval " << c.interval << ", timeRate " << c.timeRate);
        // Running three periods plus one step gives four pulses: step 1, then one at the start of
        // each later period.
        StrobeRun run = runCycle(c.interval, c.timeRate, 3 * c.period + 1);
        for (size_t i = 0; i < run.seen.size(); ++i)
            EXPECT_EQ(run.seen[i], i % c.period == 0) << "step " << i + 1;
    }
}

TEST_F(TheWorldTest, ThresholdThatIsNeverReachedStopsThePulse) {
    // timeRate 0: an infinite threshold (interval 5) or not a number (interval 0).
    for (int interval : {5, 0}) {
        SCOPED_TRACE(interval);
        // The counter never wraps, so after 30 steps it reads 30. Only the pulse left on by
        // construction shows, on step 1.
        StrobeRun run = runCycle(interval, 0.0, 30);
        EXPECT_TRUE(run.seen[0]);
        for (size_t i = 1; i < run.seen.size(); ++i) EXPECT_FALSE(run.seen[i]) << "step " << i + 1;
        EXPECT_EQ(run.counters.back(), 30);
    }
}

TEST_F(TheWorldTest, CycleOffLeavesCounterAndPulseAlone) {
    for (bool pulse : {true, false}) {
        SCOPED_TRACE(pulse);
        auto w = std::make_shared<TheWorld>(0);
        TheWorld::strobeMode = false;
        TheWorld::strobeState = pulse;
        TheWorld::frameCounter = 3;
        // Twelve steps span more than two periods of 5, so a running cycle would have moved both
        // the counter and the pulse.
        for (int i = 0; i < 12; ++i) w->update();
        EXPECT_EQ(TheWorld::frameCounter, 3);
        EXPECT_EQ(TheWorld::strobeState, pulse);
        // Switched on again, the count goes on from where it stood.
        TheWorld::strobeMode = true;
        w->update();
        EXPECT_EQ(TheWorld::frameCounter, 4);
    }
}

// ---- registries --------------------------------------------------------------------

TEST_F(TheWorldTest, RegistryKeepsTheLastEntryPerId) {
    // length is the highest id set plus one, not the number of entries. Unset ids read as nullptr,
    // setting an id again replaces its entry, and clear brings length back to 0.
    Registry r;
    auto a = std::make_shared<tessel::Entity>();
    auto b = std::make_shared<tessel::Entity>();
    EXPECT_EQ(r.length(), 0);
    EXPECT_EQ(r.get(0), nullptr);
    r.set(3, a);
    EXPECT_EQ(r.length(), 4);
    EXPECT_EQ(r.get(3), a);
    EXPECT_EQ(r.get(0), nullptr);
    EXPECT_EQ(r.get(2), nullptr);
    r.set(3, b);
    EXPECT_EQ(r.get(3), b);
    r.set(1, a);
    EXPECT_EQ(r.length(), 4);  // a lower id does not shrink it
    EXPECT_EQ(r.get(1), a);
    r.clear();
    EXPECT_EQ(r.length(), 0);
    EXPECT_EQ(r.get(3), nullptr);
}

TEST_F(TheWorldTest, RegistryIdsFromLevelFilesCannotHurt) {
    Registry r;
    auto a = std::make_shared<tessel::Entity>();
    // Length is compared as int64_t because INT_MAX + 1 overflows int.
    r.set(INT_MAX, a);  // no array of two thousand million entries
    EXPECT_EQ(r.length(), int64_t(INT_MAX) + 1);
    EXPECT_EQ(r.get(INT_MAX), a);
    EXPECT_EQ(r.get(INT_MAX - 1), nullptr);
    // Negative ids are dropped: they are not stored, they read back as nullptr, and they leave
    // length unchanged.
    for (int id : {-1, -2, INT_MIN}) {
        r.set(id, a);
        EXPECT_EQ(r.get(id), nullptr);
    }
    EXPECT_EQ(r.length(), int64_t(INT_MAX) + 1);
}

// A range from a level file may span every id: only the entries are visited,
// in id order, the ends included.
TEST_F(TheWorldTest, RegistryRangesVisitOnlyTheirEntries) {
    Registry r;
    std::vector<std::shared_ptr<tessel::Entity>> e;
    for (int i = 0; i < 4; ++i) e.push_back(std::make_shared<tessel::Entity>());
    r.set(0, e[0]);
    r.set(5, e[1]);
    r.set(9, e[2]);
    r.set(INT_MAX, e[3]);
    const struct {
        int start, end;
        std::vector<int> want;
    } cases[] = {{INT_MIN, INT_MAX, {0, 1, 2, 3}}, {5, 9, {1, 2}}, {6, 8, {}}, {9, 5, {}},
                 {-3, 0, {0}},                     {10, INT_MAX, {3}}};
    for (const auto& c : cases) {
        std::vector<int> got;
        // forEachIn includes both ends of the range and visits in id order. A reversed range such
        // as 9..5 visits nothing.
        r.forEachIn(c.start, c.end, [&](tessel::Entity& t) {
            // Each visited entity is turned back into its index in e by address, so the result
            // names which entries were visited and in what order.
            got.push_back(static_cast<int>(std::find_if(e.begin(), e.end(), [&](const auto& p) { return p.get() == &t; }) -
                                           e.begin()));
        });
        EXPECT_EQ(got, c.want) << c.start << ".." << c.end;
    }
}
