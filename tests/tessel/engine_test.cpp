/*
 * Drives the engine's main loop through a headless app and checks its timing rules. tickAt moves
 * the clock and runs one timer callback. CountingEngine counts the update and render calls it
 * passes on, and JournalWorld and JournalEntity append their hook names to one shared journal. The
 * tests cover how time is banked into fixed steps, how a stall is capped, resizing, pausing, world
 * switching, frame-rate averaging and the per-frame mode. The TSL statics are global, so tests
 * that change them reset or restore them, and the journal is cleared before each fixture test.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/Lib.h"
#include "support/HeadlessApp.h"
#include "tessel/Engine.h"
#include "tessel/Entity.h"
#include "tessel/Screen.h"
#include "tessel/TSL.h"
#include "tessel/World.h"
#include "tessel/debug/Console.h"
#include "tessel/utils/Input.h"

using tessel::TSL;

namespace {

// Shared by every JournalWorld and JournalEntity, so the journal shows hook calls from all of them
// in the order they happened. EngineTest::SetUp clears it, and tests without the fixture clear it
// themselves.
std::vector<std::string> journal;

// Counts first and then calls the base method, so the engine's own stepping and drawing run
// unchanged.
struct CountingEngine : tessel::Engine {
    using Engine::Engine;
    int updates = 0;
    int renders = 0;
    void update() override {
        ++updates;
        Engine::update();
    }
    void render() override {
        ++renders;
        Engine::render();
    }
};

// Each hook logs "name.hook" before calling the base, so the journal records entry order even when
// the base method calls further hooks.
struct JournalWorld : tessel::World {
    std::string name;
    explicit JournalWorld(std::string n) : name(std::move(n)) {}
    void begin() override { journal.push_back(name + ".begin"); }
    void end() override { journal.push_back(name + ".end"); }
    void update() override {
        journal.push_back(name + ".update");
        World::update();
    }
    void render() override {
        journal.push_back(name + ".render");
        World::render();
    }
};

struct JournalEntity : tessel::Entity {
    std::string name;
    explicit JournalEntity(std::string n) : name(std::move(n)) {}
    void added() override { journal.push_back(name + ".added"); }
};

struct EngineTest : ::testing::Test {
    // The 60.0 is the step rate that kPeriod mirrors. The last argument true gives the engine a
    // fixed-step timer; the per-frame test passes false and gets no timer.
    testsupport::HeadlessApp<CountingEngine> app{640, 480, 640, 480, 60.0, true};
    CountingEngine& engine() { return *app.engine; }
    void SetUp() override { journal.clear(); }
};

// One fixed step at 60 Hz: 1000 / 60, about 16.667 ms.
constexpr double kPeriod = 1000.0 / 60;

}  // namespace

TEST_F(EngineTest, StageSetUpStartsTheFixedClockOnce) {
    EXPECT_EQ(TSL::stage, platform::Lib::stage());
    ASSERT_NE(engine().timer(), nullptr);
    EXPECT_TRUE(engine().timer()->running());
    EXPECT_DOUBLE_EQ(engine().timer()->delay(), 4);
    EXPECT_NEAR(engine().frameRateMs(), kPeriod, 1e-12);
    // Default maxFrameSkip 5: the bank holds at most six periods.
    EXPECT_NEAR(engine().skip(), 6 * kPeriod, 1e-9);
    EXPECT_NE(TSL::buffer, nullptr);
    // The random seed is picked at stage set-up and must lie in [1, 2147483646], never zero.
    EXPECT_NE(TSL::randomSeed, 0);
    EXPECT_GE(TSL::randomSeed, 1);
    EXPECT_LE(TSL::randomSeed, 2147483646);
    EXPECT_NE(TSL::entity, nullptr);
}

TEST_F(EngineTest, TickBelowOnePeriodBanksWithoutStepping) {
    app.tickAt(10);
    EXPECT_EQ(engine().updates, 0);
    EXPECT_EQ(engine().renders, 0);
    // Nothing has been stepped yet, so the bank equals all the time since start: 10 ms.
    EXPECT_DOUBLE_EQ(engine().delta(), 10);
    app.tickAt(16);
    EXPECT_EQ(engine().updates, 0);
    EXPECT_DOUBLE_EQ(engine().delta(), 16);
    // 17 ms banked: one step, one render, the remainder carried.
    app.tickAt(17);
    EXPECT_EQ(engine().updates, 1);
    EXPECT_EQ(engine().renders, 1);
    // 17 - 16.667 leaves about 0.333 ms banked for the next tick.
    EXPECT_NEAR(engine().delta(), 17 - kPeriod, 1e-9);
}

TEST_F(EngineTest, EveryStepSeesTheSameElapsed) {
    // Ticks at 17, 40, 63 and so on up to 385 ms, 23 ms apart, give about 385 / 16.667 = 23 steps.
    for (int t = 17; t < 400; t += 23) app.tickAt(t);
    EXPECT_GT(engine().updates, 10);
    // Each step reports one period in seconds, about 0.01667, not the 23 ms between ticks.
    EXPECT_DOUBLE_EQ(TSL::elapsed, kPeriod * 0.001);
}

TEST_F(EngineTest, StallRunsAtMostTheCapThenOneRender) {
    app.tickAt(200);  // far more than 6 periods
    // 200 ms is twelve periods, but the bank is cut to six periods, so only five or six steps run,
    // followed by a single render.
    EXPECT_GE(engine().updates, 5);
    EXPECT_LE(engine().updates, 6);
    EXPECT_EQ(engine().renders, 1);
}

namespace {
// maxFrameSkip 1 caps the bank at two periods, about 33.3 ms.
struct SkipOneEngine : CountingEngine {
    using CountingEngine::CountingEngine;
    void init() override { maxFrameSkip = 1; }
};
}  // namespace

TEST(EngineCatchUp, StallWithMaxFrameSkipOneRunsTwoStepsAndEmptiesTheBank) {
    testsupport::HeadlessApp<SkipOneEngine> app{640, 480, 640, 480, 60.0, true};
    // The 100 ms stall is cut to two periods; both are stepped, and nothing is left in the bank.
    app.tickAt(100);
    EXPECT_EQ(app.engine->updates, 2);
    EXPECT_EQ(app.engine->renders, 1);
    EXPECT_EQ(app.engine->delta(), 0);
    // The game then continues from the current time.
    app.tickAt(110);
    // Only 10 ms have passed since the stall, below one period: the clipped time was thrown away,
    // not carried.
    EXPECT_EQ(app.engine->updates, 2);
    app.tickAt(117);
    // 17 ms since the stall reaches one period, so the third step runs.
    EXPECT_EQ(app.engine->updates, 3);
}

TEST_F(EngineTest, ResizeStretchesTheViewAndIgnoresZeroSizes) {
    // The backend's resize becomes an event only when poll() runs, so each size is followed by a
    // poll.
    auto resizeWindow = [this](int w, int h) {
        app.backend->resizeWindow(w, h);
        platform::Lib::poll();
    };
    resizeWindow(1280, 960);
    // 1280 / 640 = 2 and 960 / 480 = 2, while the logical size stays 640 x 480.
    EXPECT_DOUBLE_EQ(TSL::screen->getScaleX(), 2);
    EXPECT_DOUBLE_EQ(TSL::screen->getScaleY(), 2);
    EXPECT_EQ(TSL::width, 640);
    EXPECT_EQ(TSL::height, 480);

    // A minimised window: the view and its scales stay as they were, so the
    // next real size still fits.
    for (auto [w, h] : {std::pair{0, 960}, std::pair{1280, 0}, std::pair{0, 0}}) {
        SCOPED_TRACE(::testing::Message() << w << "x" << h);
        resizeWindow(w, h);
        EXPECT_DOUBLE_EQ(TSL::screen->getScaleX(), 2);
        EXPECT_DOUBLE_EQ(TSL::screen->getScaleY(), 2);
        EXPECT_EQ(TSL::width, 640);
        EXPECT_EQ(TSL::height, 480);
        EXPECT_EQ(TSL::buffer->width(), 640);
    }

    resizeWindow(320, 240);
    // 320 / 640 = 0.5: the view shrinks as well, while the logical size does not change.
    EXPECT_DOUBLE_EQ(TSL::screen->getScaleX(), 0.5);
    EXPECT_DOUBLE_EQ(TSL::screen->getScaleY(), 0.5);
    EXPECT_EQ(TSL::width, 640);
    EXPECT_EQ(TSL::height, 480);
}

TEST_F(EngineTest, AverageStepRateMatchesTheFrameRate) {
    // Ticks every 4 ms for about 10 s: the bank keeps the fractional remainder.
    for (int t = 4; t <= 10008; t += 4) app.tickAt(t);
    // 10008 / 16.667 = 600.48, so 600 steps. With at most one step per 4 ms tick, dropping the
    // remainder each time would need five ticks (20 ms) per step and give only about 500.
    EXPECT_EQ(engine().updates, 600);
}

TEST_F(EngineTest, PausedStillRunsConsoleAndInputButNotUpdateOrRender) {
    engine().paused = true;
    // Set to -1 so the check below can tell that the paused step still wrote it.
    TSL::_updateTime = -1;
    app.tickAt(40);
    EXPECT_EQ(engine().updates, 0);
    EXPECT_EQ(engine().renders, 0);
    // The console is made by the first step even while paused.
    EXPECT_NE(TSL::_console, nullptr);
    EXPECT_GE(TSL::_updateTime, 0);
    // 40 ms holds two periods. They are taken from the bank even though update and render are
    // skipped, leaving 40 - 33.333 = 6.667 ms.
    EXPECT_NEAR(engine().delta(), 40 - 2 * kPeriod, 1e-9);
}

TEST_F(EngineTest, WorldSwitchRunsItsHooksInOrderAtTheEndOfTheStep) {
    auto a = std::make_shared<JournalWorld>("a");
    TSL::setWorld(a);
    app.tickAt(17);
    ASSERT_EQ(TSL::getWorld(), a);
    // Drops the entries from a's first step so only the switch is compared.
    journal.clear();

    auto b = std::make_shared<JournalWorld>("b");
    b->add(std::make_shared<JournalEntity>("e"));
    TSL::setWorld(b);
    EXPECT_EQ(TSL::getWorld(), a);  // still pending
    // The 0.333 ms left over plus 17 ms makes one step: a updates, then the pending switch runs at
    // the end of that step.
    app.tickAt(34);
    // The old world ends, b's queued entity is added, b begins, and the frame then draws b.
    const std::vector<std::string> expected{"a.update", "a.end", "e.added", "b.begin", "b.render"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(TSL::getWorld(), b);
    // The global camera is taken from the new world.
    EXPECT_EQ(TSL::camera, b->camera);
}

namespace {
struct InitWorldEngine : CountingEngine {
    using CountingEngine::CountingEngine;
    // init runs inside the HeadlessApp constructor, before the test can reach the engine, so the
    // world is passed in through a static. It is reset at the end so it does not keep the world
    // alive into later tests.
    static inline std::shared_ptr<tessel::World> chosen;
    void init() override { TSL::setWorld(chosen); }
};
}  // namespace

TEST(EngineStartUp, WorldAssignedInInitIsPendingDuringTheFirstStep) {
    journal.clear();
    auto w = std::make_shared<JournalWorld>("w");
    InitWorldEngine::chosen = w;
    testsupport::HeadlessApp<InitWorldEngine> app{640, 480, 640, 480, 60.0, true};
    EXPECT_NE(TSL::getWorld(), w);
    // The world set in init is held as pending, not yet current.
    EXPECT_FALSE(TSL::gotoIsNull());
    app.tickAt(17);
    // No w.update appears in the journal: the step's update ran before the swap at its end.
    EXPECT_EQ(TSL::getWorld(), w);
    // The first render already shows the new world.
    EXPECT_EQ(journal, (std::vector<std::string>{"w.begin", "w.render"}));
    InitWorldEngine::chosen.reset();
}

TEST_F(EngineTest, InvisibleWorldStillSwapsClearsAndShows) {
    TSL::screen->setColor(0x0000FF);
    TSL::getWorld()->visible = false;
    app.tickAt(17);
    // An invisible world still lets the frame swap to bitmap 1, clear the buffer to the screen
    // colour and show that bitmap.
    EXPECT_EQ(engine().renders, 1);
    EXPECT_EQ(TSL::screen->current(), 1);
    EXPECT_EQ(TSL::buffer->getPixel32(5, 5), 0xFF0000FFu);
    EXPECT_TRUE(TSL::screen->bitmap(1)->visible);
}

TEST_F(EngineTest, FirstRenderRecordsOnlyItsOwnDuration) {
    // The headless clock stands still while drawing: the first interval is the
    // render's own 0 ms, not the time since start-up.
    app.tickAt(40);
    EXPECT_EQ(engine().frameList(), std::vector<int>{0});
    app.tickAt(60);
    // Intervals of 0 and 20 ms average 10 ms, so frameRate is 1000 / 10 = 100.
    EXPECT_EQ(engine().frameList(), (std::vector<int>{0, 20}));
    EXPECT_NEAR(TSL::frameRate, 100.0, 1e-9);
}

TEST_F(EngineTest, FrameRateAveragesTheLastTenIntervals) {
    // Fifteen ticks 20 ms apart each step and render once, giving intervals 0, 20, 20 and so on.
    for (int i = 1; i <= 15; ++i) app.tickAt(static_cast<int64_t>(i * 20));
    // Only the last ten intervals are kept, so the leading 0 is gone and 1000 / 20 = 50.
    EXPECT_EQ(engine().frameList().size(), 10u);
    EXPECT_NEAR(TSL::frameRate, 50.0, 1e-9);
}

TEST_F(EngineTest, TimerDrivenByTheLoopRunsSixtyStepsASecond) {
    // The real path: the platform's timer fires onTimer from poll().
    for (int i = 0; i < 252; ++i) {
        app.backend->advance(4);
        platform::Lib::poll();
    }
    // 252 × 4 = 1008 ms, and 1008 / 16.667 = 60.48, so 60 steps.
    EXPECT_EQ(engine().updates, 60);
}

namespace {
// Counts updates only. With the final false argument the engine runs one step per enter-frame
// event instead of on a timer.
struct PerFrameEngine : tessel::Engine {
    using Engine::Engine;
    int updates = 0;
    void update() override {
        ++updates;
        Engine::update();
    }
};
}  // namespace

TEST(EnginePerFrame, LongFrameIsClampedToMaxElapsed) {
    testsupport::HeadlessApp<PerFrameEngine> app{640, 480, 640, 480, 60.0, false};
    EXPECT_EQ(app.engine->timer(), nullptr);
    int before = app.engine->updates;
    // 100 ms pass before the frame, but elapsed is clamped to 0.0333 s.
    app.backend->advance(100);
    platform::Event e(platform::Event::ENTER_FRAME);
    app.engine->onEnterFrame(e);
    EXPECT_EQ(app.engine->updates, before + 1);
    EXPECT_DOUBLE_EQ(TSL::elapsed, 0.0333);
}

namespace {
struct NoDropEngine : CountingEngine {
    using CountingEngine::CountingEngine;
    void init() override { maxFrameSkip = 2147483647; }
};
}  // namespace

TEST(EngineCatchUp, LargestMaxFrameSkipStillGivesAPositiveCap) {
    testsupport::HeadlessApp<NoDropEngine> app{640, 480, 640, 480, 60.0, true};
    // The cap is (maxFrameSkip + 1) periods, worked out as a double: 2147483648 periods, so the +
    // 1 does not wrap to a negative int.
    EXPECT_DOUBLE_EQ(app.engine->skip(), app.engine->frameRateMs() * 2147483648.0);
    // Nothing is dropped: a 1 s stall is caught up in full.
    app.tickAt(1000);
    // 1000 / 16.667 = 60 steps, all of them run, then one render.
    EXPECT_EQ(app.engine->updates, 60);
    EXPECT_EQ(app.engine->renders, 1);
}

TEST_F(EngineTest, WithoutACurrentWorldStepsAndFramesStillRun) {
    // Swapping with nothing pending leaves no current world.
    TSL::swapWorld();
    ASSERT_EQ(TSL::getWorld(), nullptr);
    TSL::screen->setColor(0x00FF00);
    // With no world the step still runs, makes the console and clears the buffer to the screen
    // colour.
    app.tickAt(17);
    EXPECT_EQ(engine().updates, 1);
    EXPECT_EQ(engine().renders, 1);
    EXPECT_NE(TSL::_console, nullptr);
    EXPECT_EQ(TSL::buffer->getPixel32(3, 3), 0xFF00FF00u);
    EXPECT_TRUE(TSL::screen->bitmap(TSL::screen->current())->visible);
    // A switch needs a current world to leave: it stays pending.
    auto w = std::make_shared<JournalWorld>("w");
    TSL::setWorld(w);
    // One more step passes but no switch happens: no world is current, _goto still holds w, and w
    // logged no begin.
    app.tickAt(34);
    EXPECT_EQ(engine().updates, 2);
    EXPECT_EQ(TSL::getWorld(), nullptr);
    EXPECT_EQ(TSL::_goto, w);
    EXPECT_TRUE(journal.empty());
}
