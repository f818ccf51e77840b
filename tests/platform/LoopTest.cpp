/*
 * Drives Lib's loop against a headless backend with a virtual clock. Each Lib::poll handles only
 * what is due by the backend's current time, set through setTime, advance or a scripted event's
 * due time. The tests check how open builds the stage, how poll orders raw events, timers,
 * added-to-stage notices and frame events, how listeners are ordered and may change or die during
 * a dispatch, and how run, reset and the error and trace helpers behave. The fixture resets Lib
 * before and after each test, so tests share no state.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Lib.h"
#include "platform/headless/HeadlessBackend.h"

using platform::Event;
using platform::KeyboardEvent;
using platform::Lib;
using platform::RawEvent;
using platform::Sprite;
using platform::Timer;
using platform::headless::HeadlessBackend;

namespace {

class Loop : public ::testing::Test {
protected:
    // The order is needed: reset clears any earlier state and backend, and open then uses the
    // backend set just before it.
    void SetUp() override {
        Lib::reset();
        backend = std::make_shared<HeadlessBackend>(320, 240);
        Lib::setBackend(backend);
        // The requested 640×480 is recorded in the backend's settings, while the stage takes the
        // 320×240 headless window.
        ASSERT_TRUE(Lib::open(nullptr, 640, 480, 60, 0x336699, Lib::RESIZABLE | Lib::HARDWARE, "Test"));
    }
    void TearDown() override { Lib::reset(); }

    // Builds a raw key event, leaving every other field at its default.
    static RawEvent key(RawEvent::Kind kind, int code) {
        RawEvent e;
        e.kind = kind;
        e.keyCode = code;
        return e;
    }
    static RawEvent simple(RawEvent::Kind kind) {
        RawEvent e;
        e.kind = kind;
        return e;
    }

    // The fixture keeps its own pointer to the backend so that tests can move its clock and push
    // events after handing it to Lib.
    std::shared_ptr<HeadlessBackend> backend;
    // Listeners append to log, and tests compare it with the expected order.
    std::vector<std::string> log;
};

}  // namespace

TEST_F(Loop, OpenMakesTheStageWithTheRootAndTheSettings) {
    ASSERT_NE(Lib::stage(), nullptr);
    ASSERT_NE(Lib::current(), nullptr);
    EXPECT_EQ(Lib::current()->parent(), Lib::stage());
    EXPECT_EQ(Lib::current()->stage(), Lib::stage());
    // The headless window keeps the size the test gave it.
    EXPECT_EQ(Lib::stage()->stageWidth, 320);
    // The stage reports the backend window's size, not the size passed to open.
    EXPECT_EQ(Lib::stage()->stageHeight, 240);
    EXPECT_EQ(Lib::stage()->color, 0x336699u);
    EXPECT_EQ(backend->settings().width, 640);
    // The open flags reach the backend as passed; the test expects RESIZABLE | HARDWARE to be 12.
    EXPECT_EQ(backend->settings().flags, 12);
    EXPECT_EQ(backend->settings().title, "Test");
}

TEST_F(Loop, OpenCallsTheCallbackOnceWithTheStageReady) {
    // SetUp has already opened Lib, so it is reset and the backend is set again before reopening
    // with a callback.
    Lib::reset();
    Lib::setBackend(backend);
    int calls = 0;
    bool stageThere = false;
    Lib::open([&] {
        ++calls;
        // Inside the callback, the stage, the root and the root's link to the stage must already
        // exist.
        stageThere = Lib::stage() && Lib::current() && Lib::current()->stage();
    }, 640, 480, 60, 0, 0, "x");
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(stageThere);
    Lib::poll();
    // Later polls never call the callback again.
    EXPECT_EQ(calls, 1);
}

// An interval of 4 started at time 0 is first due at 4.
TEST_F(Loop, TimerFiresAtMostOncePerPollAndItsDueTimeMovesByOneInterval) {
    auto t = std::make_shared<Timer>(4);
    int fired = 0;
    t->run = [&] { ++fired; };
    t->start();
    EXPECT_DOUBLE_EQ(t->due(), 4);
    Lib::poll();
    EXPECT_EQ(fired, 0);  // not due yet

    // Due times 4, 8, 12, 16 and 20 are all at or before 20, but each poll fires the timer once
    // and moves its due time by one interval; after the i-th poll it is due at 4 + 4i.
    backend->setTime(20);  // five intervals late
    for (int i = 1; i <= 5; ++i) {
        Lib::poll();
        EXPECT_EQ(fired, i);
        EXPECT_DOUBLE_EQ(t->due(), 4 + 4 * i);
    }
    Lib::poll();  // due 24 > now 20: caught up
    EXPECT_EQ(fired, 5);
    // Due 24 at time 24 fires, because a due time equal to now counts as due.
    backend->setTime(24);
    Lib::poll();
    EXPECT_EQ(fired, 6);

    t->stop();
    // Once stopped, even a large jump in time fires nothing.
    backend->setTime(100);
    Lib::poll();
    EXPECT_EQ(fired, 6);
}

TEST_F(Loop, TimerWithRepeatCountStopsAndTimersMayStopEachOther) {
    // A repeat count of 2: the timer fires at 10 and 20, then stops itself and reports not
    // running.
    Timer limited(10, 2);
    int a = 0;
    limited.run = [&] { ++a; };
    limited.start();
    auto victim = std::make_unique<Timer>(10);
    int b = 0;
    victim->run = [&] { ++b; };
    Timer killer(10);
    killer.run = [&] { victim.reset(); };  // destroys a timer that may still be due
    killer.start();
    // The victim starts after the killer, so at time 10 the killer runs first. Each later poll
    // must also pass over the destroyed timer without calling it.
    victim->start();
    for (int t = 10; t <= 50; t += 10) {
        backend->setTime(t);
        Lib::poll();
    }
    EXPECT_EQ(a, 2);
    EXPECT_FALSE(limited.running());
    EXPECT_EQ(b, 0);  // started after the killer, destroyed before its turn
}

TEST_F(Loop, EventsAreDispatchedInOrderBeforeTimers) {
    Timer t(5);
    t.run = [&] { log.push_back("timer"); };
    t.start();
    auto* stage = Lib::stage();
    stage->addEventListener(KeyboardEvent::KEY_DOWN, [&](Event& e) {
        log.push_back("down " + std::to_string(static_cast<KeyboardEvent&>(e).keyCode));
    });
    stage->addEventListener(KeyboardEvent::KEY_UP, [&](Event& e) {
        log.push_back("up " + std::to_string(static_cast<KeyboardEvent&>(e).keyCode));
    });
    backend->pushEvent(key(RawEvent::Kind::KeyDown, 65), 10);
    backend->pushEvent(key(RawEvent::Kind::KeyUp, 65), 10);
    backend->pushEvent(key(RawEvent::Kind::KeyDown, 66), 10);
    // Due at 30, so the poll at 10 leaves this event queued.
    backend->pushEvent(key(RawEvent::Kind::KeyDown, 67), 30);  // not yet due
    backend->setTime(10);
    Lib::poll();
    // The three events due at 10 arrive in push order, and the timer, due since 5, fires only
    // after them.
    EXPECT_EQ(log, (std::vector<std::string>{"down 65", "up 65", "down 66", "timer"}));
}

TEST_F(Loop, KeyEventCarriesItsFields) {
    // An empty type; the listener overwrites the whole event with a copy of the dispatched one.
    KeyboardEvent seen("");
    Lib::stage()->addEventListener(KeyboardEvent::KEY_DOWN, [&](Event& e) {
        seen = static_cast<KeyboardEvent&>(e);
    });
    RawEvent e = key(RawEvent::Kind::KeyDown, 97);
    e.charCode = 'A';
    e.shift = true;
    e.repeat = true;
    backend->pushEvent(e);
    Lib::poll();
    EXPECT_EQ(seen.keyCode, 97);
    EXPECT_EQ(seen.charCode, 'A');
    EXPECT_TRUE(seen.shiftKey);
    EXPECT_FALSE(seen.altKey);
    EXPECT_TRUE(seen.repeat);
    // The listener sits on the stage and the event is dispatched there.
    EXPECT_EQ(seen.target, Lib::stage());
}

namespace {

// Adds a child to the root from its set-up code, as the engine does from
// its constructor, and notes when it hears of the stage.
struct Probe : Sprite {
    // Null until listen is called, and the listener dereferences it, so listen must come before
    // the probe can be announced.
    std::vector<std::string>* log = nullptr;
    void listen(std::vector<std::string>& l, const std::string& name) {
        log = &l;
        // Records the name, flagging it if the event's target is not this probe or if the probe
        // has no stage when told.
        addEventListener(Event::ADDED_TO_STAGE, [this, name](Event& e) {
            log->push_back(name + (e.target == this ? "" : " (wrong target)") +
                           (stage() ? "" : " (off stage)"));
        });
    }
};

}  // namespace

TEST_F(Loop, AddedToStageArrivesAtTheNextPollNotDuringAddChild) {
    auto outer = std::make_shared<Probe>();
    outer->listen(log, "outer");
    auto inner = std::make_shared<Probe>();
    inner->listen(log, "inner");
    // The inner probe is added while its parent is off stage.
    outer->addChild(inner);  // off stage: nothing to announce yet
    Lib::poll();
    EXPECT_TRUE(log.empty());

    Lib::current()->addChild(outer);
    // addChild itself announces nothing; the notice waits for poll.
    EXPECT_TRUE(log.empty());
    Lib::poll();
    // The parent is announced before its child.
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner"}));
    Lib::poll();
    EXPECT_EQ(log.size(), 2u);  // once only
}

TEST_F(Loop, AddedToStageIsNotAnnouncedForAnObjectTakenOffAgain) {
    auto p = std::make_shared<Probe>();
    p->listen(log, "p");
    Lib::current()->addChild(p);
    // Added and removed before the poll, so no notice is due.
    Lib::current()->removeChild(p);
    Lib::poll();
    EXPECT_TRUE(log.empty());
}

TEST_F(Loop, AddedToStageQueuedByAListenerWaitsForTheFollowingPoll) {
    auto first = std::make_shared<Probe>();
    auto second = std::make_shared<Probe>();
    second->listen(log, "second");
    first->addEventListener(Event::ADDED_TO_STAGE, [&](Event&) {
        log.push_back("first");
        // This addChild runs during a poll; its notice belongs to the next poll, not the current
        // one.
        Lib::current()->addChild(second);
    });
    Lib::current()->addChild(first);
    Lib::poll();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    Lib::poll();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

TEST_F(Loop, ResizeSetsTheStageSizeBeforeTheListenersRun) {
    int seenW = 0, seenH = 0;
    Lib::stage()->addEventListener(Event::RESIZE, [&](Event&) {
        seenW = Lib::stage()->stageWidth;
        seenH = Lib::stage()->stageHeight;
    });
    // The resize is due at 5, so the poll at time 0 leaves the stage size alone.
    backend->resizeWindow(1280, 720, 5);
    Lib::poll();
    EXPECT_EQ(seenW, 0);
    backend->setTime(5);
    Lib::poll();
    // By the time the listener runs, the stage already holds the new size, and the backend window
    // has changed too.
    EXPECT_EQ(seenW, 1280);
    EXPECT_EQ(seenH, 720);
    EXPECT_EQ(backend->windowWidth(), 1280);
}

TEST_F(Loop, FocusAndQuit) {
    auto* stage = Lib::stage();
    stage->addEventListener(Event::ACTIVATE, [&](Event&) { log.push_back("activate"); });
    stage->addEventListener(Event::DEACTIVATE, [&](Event&) { log.push_back("deactivate"); });
    // The two focus events are handled in push order, and Quit then marks Lib closed.
    backend->pushEvent(simple(RawEvent::Kind::FocusLost));
    backend->pushEvent(simple(RawEvent::Kind::FocusGained));
    Lib::poll();
    EXPECT_EQ(log, (std::vector<std::string>{"deactivate", "activate"}));
    EXPECT_FALSE(Lib::closed());
    backend->pushEvent(simple(RawEvent::Kind::Quit));
    Lib::poll();
    EXPECT_TRUE(Lib::closed());
}

TEST_F(Loop, ListenersRunByPriorityThenInOrderAdded) {
    auto* stage = Lib::stage();
    // A higher priority runs first. Equal priorities keep the order added, so b2 comes before d2
    // and a0 before e0.
    for (auto [name, prio] : {std::pair{"a0", 0}, {"b2", 2}, {"c1", 1}, {"d2", 2}, {"e0", 0}})
        stage->addEventListener(Event::ACTIVATE, [&, n = std::string(name)](Event&) { log.push_back(n); },
                                false, prio);
    Event e(Event::ACTIVATE);
    stage->dispatchEvent(e);
    EXPECT_EQ(log, (std::vector<std::string>{"b2", "d2", "c1", "a0", "e0"}));
}

TEST_F(Loop, ListenerChangesDuringADispatchTakeEffectFromTheNext) {
    auto* stage = Lib::stage();
    // Starts at 0 and is set once the second listener is added; the first listener reads it by
    // reference only when it runs, by which time it holds the real id.
    platform::ListenerId second = 0;
    stage->addEventListener("ping", [&](Event&) {
        log.push_back("first");
        stage->removeEventListener("ping", second);
        // Each run of the first listener adds another late listener. On the second dispatch it
        // adds one more, but only the one added during the first dispatch runs, as the log shows.
        stage->addEventListener("ping", [&](Event&) { log.push_back("late"); });
    });
    second = stage->addEventListener("ping", [&](Event&) { log.push_back("second"); });
    Event e("ping");
    stage->dispatchEvent(e);
    // second still runs in the dispatch that removed it, and late is not reached yet.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    log.clear();
    Event again("ping");
    stage->dispatchEvent(again);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "late"}));
    EXPECT_TRUE(stage->hasEventListener("ping"));
    EXPECT_FALSE(stage->hasEventListener("pong"));
}

TEST_F(Loop, AListenerMayRemoveItselfAndDropItsObject) {
    auto s = std::make_shared<Sprite>();
    platform::ListenerId id = 0;
    // id is assigned after the lambda is made but before it can run, so the removal gets the real
    // id.
    id = s->addEventListener("x", [&](Event&) {
        s->removeEventListener("x", id);
        s.reset();  // the last owner: the sprite dies inside its own dispatch
        log.push_back("ran");
    });
    Event e("x");
    s->dispatchEvent(e);
    // The listener runs to its end after the sprite's last owner is gone.
    EXPECT_EQ(log, (std::vector<std::string>{"ran"}));
}

TEST_F(Loop, EnterFrameReachesEveryListenerOnTheFrameSchedule) {
    // The frame event reaches listeners both on and off the stage.
    auto onStage = std::make_shared<Sprite>();
    Lib::current()->addChild(onStage);
    auto offStage = std::make_shared<Sprite>();
    int a = 0, b = 0;
    onStage->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++a; });
    offStage->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++b; });
    Lib::poll();  // t = 0: the first frame is due at once
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    Lib::poll();
    // At 60 frames per second the next frame is due about 16.67 ms later, so a second poll at time
    // 0 gives no frame, and time 17 does.
    EXPECT_EQ(a, 1);  // next frame at 16.67 ms
    backend->setTime(17);
    Lib::poll();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(backend->presentCount(), 0);  // headless frames are not composed by default
}

// The frame event goes only to objects that listen, but still in the order
// the objects were made, whenever they started listening.
TEST_F(Loop, EnterFrameFollowsCreationOrderAsListenersComeAndGo) {
    auto first = std::make_shared<Sprite>();
    auto second = std::make_shared<Sprite>();
    auto third = std::make_shared<Sprite>();
    // Each call polls once and then moves the clock 17 ms, so every call sees exactly one frame.
    auto frame = [&] {
        log.clear();
        Lib::poll();
        backend->advance(17);
        return log;
    };
    // third listens before first, yet first runs first because it was made first.
    third->addEventListener(Event::ENTER_FRAME, [&](Event&) { log.push_back("third"); });
    auto idFirst = first->addEventListener(Event::ENTER_FRAME, [&](Event&) { log.push_back("first"); });
    // Listening to another type does not put second into the frame's list.
    second->addEventListener("other", [&](Event&) { log.push_back("other"); });
    EXPECT_EQ(frame(), (std::vector<std::string>{"first", "third"}));

    first->removeEventListener(Event::ENTER_FRAME, idFirst);
    EXPECT_EQ(frame(), (std::vector<std::string>{"third"}));

    // Listening again puts it back in its place, before later objects.
    first->addEventListener(Event::ENTER_FRAME, [&](Event&) {
        log.push_back("first again");
        third.reset();  // an object later in the same frame dies before its turn
    });
    // third is destroyed during first's listener, so it is skipped in that frame and in every
    // later one.
    EXPECT_EQ(frame(), (std::vector<std::string>{"first again"}));
    EXPECT_EQ(frame(), (std::vector<std::string>{"first again"}));
}

TEST_F(Loop, PresentsComposedFramesWhenAsked) {
    // With composing turned on, each poll's frame is drawn and presented; pixels read back as the
    // stage colour 0x336699 with full alpha, at the window's 320 width.
    backend->setComposeFrames(true);
    Lib::poll();
    EXPECT_EQ(backend->presentCount(), 1);
    ASSERT_NE(backend->lastFrame(), nullptr);
    EXPECT_EQ(backend->lastFrame()->width(), 320);
    EXPECT_EQ(backend->lastFrame()->getPixel32(10, 10), 0xFF336699u);
}

// run jumps the virtual clock to each next due time instead of sleeping, so the timer fires at 4,
// 8 and 12 and closes Lib on its third firing.
TEST_F(Loop, RunSleepsUntilTheNextDueTimeAndEndsOnClose) {
    Timer t(4);
    int fired = 0;
    t.run = [&] {
        ++fired;
        if (fired == 3) Lib::close();
    };
    t.start();
    Lib::run();
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(Lib::getTimer(), 12);  // the virtual clock moved from due time to due time
}

TEST_F(Loop, RunWakesForAScriptedEvent) {
    Lib::stage()->addEventListener(KeyboardEvent::KEY_DOWN, [&](Event&) {
        log.push_back("key at " + std::to_string(Lib::getTimer()));
        Lib::close();
    });
    // run wakes at the event's due time, 7, and the listener's close ends it.
    backend->pushEvent(key(RawEvent::Kind::KeyDown, 32), 7);
    Lib::run();
    EXPECT_EQ(log, (std::vector<std::string>{"key at 7"}));
}

TEST_F(Loop, MousePositionAndLocalCoordinates) {
    auto holder = std::make_shared<Sprite>();
    // Scale 2 and 4, offset (10, 20): local coordinates undo the offset first and then the scale.
    holder->setMatrix(platform::Matrix(2, 0, 0, 4, 10, 20));
    Lib::current()->addChild(holder);
    platform::MouseEvent seen("");
    Lib::stage()->addEventListener(platform::MouseEvent::MOUSE_DOWN,
                                   [&](Event& e) { seen = static_cast<platform::MouseEvent&>(e); });
    RawEvent m;
    m.kind = RawEvent::Kind::MouseDown;
    m.x = 30;
    m.y = 60;
    backend->pushEvent(m);
    Lib::poll();
    EXPECT_DOUBLE_EQ(seen.stageX, 30);
    EXPECT_TRUE(seen.buttonDown);
    EXPECT_DOUBLE_EQ(Lib::stage()->pointerX, 30);
    EXPECT_DOUBLE_EQ(Lib::stage()->mouseX(), 30);
    EXPECT_DOUBLE_EQ(holder->mouseX(), 10);  // (30 - 10) / 2
    EXPECT_DOUBLE_EQ(holder->mouseY(), 10);  // (60 - 20) / 4

    RawEvent wheel;
    wheel.kind = RawEvent::Kind::MouseWheel;
    // The wheel's delta reaches the listener unchanged.
    wheel.delta = -3;
    int delta = 0;
    Lib::stage()->addEventListener(platform::MouseEvent::MOUSE_WHEEL, [&](Event& e) {
        delta = static_cast<platform::MouseEvent&>(e).delta;
    });
    backend->pushEvent(wheel);
    Lib::poll();
    EXPECT_EQ(delta, -3);
    EXPECT_DOUBLE_EQ(Lib::stage()->pointerX, 30);  // the wheel does not move the pointer
}

TEST_F(Loop, JoystickAxisEventsCarryEveryAxisOfTheDevice) {
    std::vector<platform::JoystickEvent> seen;
    Lib::stage()->addEventListener(platform::JoystickEvent::AXIS_MOVE, [&](Event& e) {
        seen.push_back(static_cast<platform::JoystickEvent&>(e));
    });
    int buttons = 0;
    Lib::stage()->addEventListener(platform::JoystickEvent::BUTTON_DOWN, [&](Event& e) {
        buttons = static_cast<platform::JoystickEvent&>(e).id;
    });
    RawEvent a;
    a.kind = RawEvent::Kind::JoyAxis;
    a.device = 3;
    a.id = 1;
    // The first event moves only axis 1, so its x is still 0.
    a.value = -0.6;
    backend->pushEvent(a);
    // The second event moves axis 0; its y keeps the -0.6 from before, because each event carries
    // the device's whole axis state.
    a.id = 0;
    a.value = 0.04;
    backend->pushEvent(a);
    RawEvent b;
    b.kind = RawEvent::Kind::JoyButtonDown;
    b.device = 3;
    b.id = 9;
    // The button event's id is the button number.
    backend->pushEvent(b);
    Lib::poll();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].device, 3);
    EXPECT_DOUBLE_EQ(seen[0].x, 0);
    EXPECT_DOUBLE_EQ(seen[0].y, -0.6);
    EXPECT_DOUBLE_EQ(seen[1].x, 0.04);
    EXPECT_DOUBLE_EQ(seen[1].y, -0.6);
    EXPECT_EQ(seen[1].axis, (std::vector<double>{0.04, -0.6}));
    EXPECT_EQ(buttons, 9);
}

TEST_F(Loop, ResetForgetsEverything) {
    Timer t(1);
    int fired = 0;
    t.run = [&] { ++fired; };
    t.start();
    // reset stops running timers, drops the stage, root and backend, and sets the clock back to 0.
    Lib::reset();
    EXPECT_EQ(Lib::stage(), nullptr);
    EXPECT_EQ(Lib::current(), nullptr);
    EXPECT_EQ(Lib::backend(), nullptr);
    EXPECT_FALSE(t.running());
    EXPECT_EQ(Lib::getTimer(), 0);
    Lib::poll();  // nothing to poll: harmless
    EXPECT_EQ(fired, 0);
}

TEST_F(Loop, MouseShowHideReachTheBackend) {
    // Hide and show are passed straight to the backend's cursor state.
    platform::Mouse::hide();
    EXPECT_FALSE(backend->cursorVisible());
    platform::Mouse::show();
    EXPECT_TRUE(backend->cursorVisible());
}

TEST_F(Loop, ShowErrorWithoutADisplayGoesToStandardError) {
    testing::internal::CaptureStderr();
    // The message goes to standard error with a newline, and also to the backend as an "Error"
    // title and message pair.
    platform::showError("Invalid source image.");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Invalid source image.\n");
    ASSERT_EQ(backend->messages().size(), 1u);
    EXPECT_EQ(backend->messages()[0].first, "Error");
    EXPECT_EQ(backend->messages()[0].second, "Invalid source image.");
}

TEST(Trace, WritesOneLinePerCall) {
    testing::internal::CaptureStdout();
    // Each call writes one line of the form file:line: message to standard output.
    platform::trace("Assets.cpp", 342, "no such asset");
    platform::trace("a", 1, "b");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Assets.cpp:342: no such asset\na:1: b\n");
}
