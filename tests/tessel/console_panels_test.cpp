// The console's overlay: its layout by window width, the log panel's window
// of lines and scroll bar, the backdrop, the readouts, and a session in a
// running world: pause, select by dragging, step, move and pan.

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "game/Assets.h"
#include "platform/BitmapData.h"
#include "platform/Lib.h"
#include "support/HeadlessApp.h"
#include "tessel/Engine.h"
#include "tessel/Entity.h"
#include "tessel/Screen.h"
#include "tessel/TSL.h"
#include "tessel/World.h"
#include "tessel/debug/Console.h"
#include "tessel/graphics/Image.h"
#include "tessel/utils/Input.h"

using platform::RawEvent;
using tessel::TSL;
using tessel::debug::Console;
using tessel::utils::Input;

namespace {

// Counts its updates, so a test sees whether the world stepped.
struct Counted : tessel::Entity {
    Counted(double x, double y, uint32_t color) : Entity(x, y) {
        setGraphic(std::make_shared<tessel::graphics::Image>(
            platform::BitmapData::create(20, 20, true, color)));
        setHitbox(20, 20);
    }
    void update() override { ++updates; }
    int updates = 0;
};

// A running engine in a window of the given size, with the game's asset list
// behind the engine, a console made by the first step, and input scripted
// through the host's events.
struct Session {
    testsupport::HeadlessApp<tessel::Engine> app;
    int64_t now = 0;

    Session(int w, int h) : app(w, h, w, h, 60.0, true) {
        TSL::bitmapSource = [](const std::string& id) { return Assets::getBitmapData(id); };
        TSL::fontSource = [](const std::string& id) { return Assets::getFont(id); };
        step();
    }
    ~Session() {
        TSL::bitmapSource = nullptr;
        TSL::fontSource = nullptr;
        Input::resetAll();
    }

    std::shared_ptr<Console> console() { return TSL::getConsole(); }

    void step() {
        now += 17;
        app.tickAt(now);
    }
    void send(RawEvent::Kind kind, double x = 0, double y = 0, int key = 0) {
        RawEvent e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        e.keyCode = key;
        app.backend->pushEvent(e);
        platform::Lib::poll();
    }
    void key(int code, bool down) { send(down ? RawEvent::Kind::KeyDown : RawEvent::Kind::KeyUp, 0, 0, code); }
    // A press of `code` seen by one step.
    void tap(int code) {
        key(code, true);
        step();
        key(code, false);
        step();
    }
    void mouse(RawEvent::Kind kind, double x, double y) {
        send(kind, x, y);
        step();
    }
    void resize(int w, int h) {
        app.backend->resizeWindow(w, h);
        platform::Lib::poll();
    }
};

std::string lines(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += "line " + std::to_string(i) + "\n";
    return s;
}

int channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

}  // namespace

TEST(ConsolePanels, TheWindowWidthAtEnableChoosesTheLayout) {
    struct Case {
        int w, h;
        bool wide;
        int logLines;
        double logTextSize;
    };
    const Case cases[] = {{640, 480, true, 25, 16}, {320, 240, false, 21, 8}, {480, 300, true, 14, 16},
                          {479, 300, false, 28, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        Session s(c.w, c.h);
        auto con = s.console();
        con->enable();
        EXPECT_EQ(con->wide(), c.wide);
        EXPECT_EQ(con->_logLines, c.logLines);
        EXPECT_EQ(con->_logReadText1->defaultTextFormat().size, c.logTextSize);
        EXPECT_EQ(con->_fpsInfo->parent() != nullptr, c.wide);
        EXPECT_EQ(con->_logHeight, c.h - 60);
        EXPECT_EQ(con->_logBar, platform::Rectangle(8, 24, 16, c.h - 68));
        EXPECT_EQ(con->_logBarGlobal, platform::Rectangle(8, 64, 16, c.h - 68));
        EXPECT_EQ(con->_memReadText->x(), 75 + 120 + 5);
        EXPECT_EQ(con->_debRead->y(), c.h - (24 + static_cast<int>(c.h * 0.25)));
        // Back to front, as the overlay stacks them.
        std::vector<platform::DisplayObjectPtr> order{con->_back, con->_entScreen, con->_entRead,
                                                      con->_fpsRead};
        if (c.wide) order.push_back(con->_fpsInfo);
        order.insert(order.end(), {con->_logRead, con->_debRead, con->_butRead});
        EXPECT_EQ(con->_sprite->children(), order);
        EXPECT_EQ(con->_sprite->parent(), TSL::engine);
    }
}

TEST(ConsolePanels, EnablingShowsTheBannerInDebugModeRunningOnce) {
    Session s(640, 480);
    auto con = s.console();
    TSL::logItems("before");
    con->enable();
    EXPECT_TRUE(con->enabled());
    EXPECT_TRUE(con->getDebug());
    EXPECT_FALSE(con->getPaused());
    EXPECT_TRUE(con->getVisible());
    EXPECT_EQ(con->LOG, (std::vector<std::string>{"before", "-- Tessel v1.6.7 --"}));
    // Running: the log's last line shows; the debug panel waits for a pause.
    EXPECT_FALSE(con->_debRead->visible);
    EXPECT_TRUE(con->_logRead->visible);
    EXPECT_EQ(con->_logReadText1->text(), "-- Tessel v1.6.7 --");
    EXPECT_FALSE(con->_back->visible);
    con->enable();
    EXPECT_EQ(con->LOG.size(), 2u);

    // From now on the platform's trace lines go to the log as well.
    testing::internal::CaptureStdout();
    platform::trace("Assets", 12, "hello");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Assets(12): hello\n");
    EXPECT_EQ(con->LOG.back(), "Assets(12): hello");
}

TEST(ConsolePanels, ThePausedLogShowsAWindowOfLinesChosenByTheScroll) {
    Session s(640, 480);
    auto con = s.console();
    con->enable();
    con->setDebug(false);
    con->setPaused(true);
    con->_logLines = 33;
    struct Case {
        int count;
        double scroll;
        std::string shown;
    };
    const Case cases[] = {
        {0, 0, ""},
        {10, 0, lines(0, 9)},
        {10, 1, lines(0, 9)},
        {100, 0, lines(0, 32)},
        {100, 1, lines(67, 99)},
        {100, 0.5, lines(34, 66)},  // round(67 × 0.5)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " lines at " + std::to_string(c.scroll));
        con->LOG.clear();
        for (int i = 0; i < c.count; ++i) con->LOG.push_back("line " + std::to_string(i));
        con->_logScroll = c.scroll;
        con->updateLog();
        EXPECT_EQ(con->_logReadText1->text(), c.shown);
        EXPECT_EQ(con->_logReadText1->height(), 420);
        EXPECT_EQ(con->_logRead->y(), 40);
        EXPECT_TRUE(con->_fpsReadText->selectable);
    }

    // Running, the panel shows the last line at the bottom.
    con->setPaused(false);
    EXPECT_EQ(con->_logRead->y(), 440);
    EXPECT_EQ(con->_logReadText1->text(), "line 99");
    EXPECT_FALSE(con->_fpsReadText->selectable);
    TSL::logItems("a", 1, true);
    EXPECT_EQ(con->_logReadText1->text(), "a 1 true");
}

TEST(ConsolePanels, TheScrollBarFollowsThePointerAndTheResizedWindow) {
    Session s(640, 480);
    auto con = s.console();
    con->enable();
    for (int i = 0; i < 100; ++i) TSL::logItems(i);
    s.tap(con->toggleKey);
    ASSERT_TRUE(con->getPaused());
    con->setDebug(false);

    // A press outside the track does not scroll; one inside drags the handle.
    s.mouse(RawEvent::Kind::MouseDown, 300, 200);
    EXPECT_FALSE(con->_scrolling);
    s.mouse(RawEvent::Kind::MouseUp, 300, 200);
    s.mouse(RawEvent::Kind::MouseDown, 16, 64);
    EXPECT_TRUE(con->_scrolling);
    s.mouse(RawEvent::Kind::MouseMove, 16, 64 + 206);  // half way down a 412-pixel track
    EXPECT_DOUBLE_EQ(con->_logScroll, 0.5);
    s.mouse(RawEvent::Kind::MouseMove, 16, 1000);
    EXPECT_DOUBLE_EQ(con->_logScroll, 1);
    EXPECT_EQ(con->_logReadText1->text().substr(0, 3), "75\n");  // 101 lines, 25 shown
    s.mouse(RawEvent::Kind::MouseUp, 16, 1000);
    EXPECT_FALSE(con->_scrolling);

    // After a resize the track, in the panel and in the window, is the new one.
    s.resize(640, 300);
    EXPECT_EQ(con->_logBar, platform::Rectangle(8, 24, 16, 232));
    EXPECT_EQ(con->_logBarGlobal, platform::Rectangle(8, 64, 16, 232));
    EXPECT_EQ(con->_logLines, 25);  // kept from enable
    s.mouse(RawEvent::Kind::MouseDown, 16, 64 + 232 - 1);
    EXPECT_TRUE(con->_scrolling);
}

TEST(ConsolePanels, EachResizeBuildsANewBackdropOfTheWindowSize) {
    Session s(640, 480);
    auto con = s.console();
    con->enable();
    EXPECT_EQ(con->_back->bitmapData, nullptr);  // no pixels before the first resize
    s.resize(640, 480);
    auto first = con->_back->bitmapData;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width(), 640);
    EXPECT_EQ(first->height(), 480);
    // Outside the logo: black at half alpha. In the logo: lighter.
    uint32_t plain = first->getPixel32(20, 400);
    EXPECT_NEAR(channel(plain, 24), 128, 2);
    EXPECT_EQ(plain & 0xFFFFFFu, 0u);
    bool lighter = false;
    for (int y = 200; y < 280 && !lighter; ++y)
        for (int x = 208; x < 432 && !lighter; ++x)
            lighter = (first->getPixel32(x, y) & 0xFFFFFFu) != 0;
    EXPECT_TRUE(lighter);

    s.resize(320, 200);
    EXPECT_TRUE(first->disposed());
    EXPECT_EQ(con->_back->bitmapData->width(), 320);
    EXPECT_EQ(con->_back->bitmapData->height(), 200);
}

TEST(ConsolePanels, ReadoutsWhileRunning) {
    Session s(640, 480);
    TSL::getWorld()->add(std::make_shared<Counted>(10, 10, 0xFFFF0000));
    TSL::getWorld()->add(std::make_shared<Counted>(50, 10, 0xFF00FF00));
    auto con = s.console();
    con->enable();
    for (int i = 0; i < 3; ++i) s.step();
    EXPECT_EQ(con->_entReadText->text(), "2 Entities");
    EXPECT_EQ(con->_entRead->x(), 640 - 100);
    EXPECT_TRUE(std::regex_match(con->_fpsReadText->text(), std::regex("FPS: [0-9]+")));
    EXPECT_TRUE(std::regex_match(con->_memReadText->text(),
                                 std::regex("Mem: [0-9]+(\\.[0-9]{1,2})?MB")));
    EXPECT_TRUE(std::regex_match(con->_fpsInfoText0->text(),
                                 std::regex("Update: [-0-9.e]+ms\nRender: [-0-9.e]+ms")));
    EXPECT_TRUE(std::regex_match(con->_fpsInfoText1->text(),
                                 std::regex("Game: [-0-9.e]+ms\nFlash: [-0-9.e]+ms")));
    // Once paused, the button bar sits half way between the timing and the
    // entity panels.
    s.tap(con->toggleKey);
    EXPECT_TRUE(con->_butRead->visible);
    EXPECT_EQ(con->_butRead->x(), 195 + (540 - 195) / 2 - 30);
}

TEST(ConsoleSession, PauseSelectByDraggingStepAndCompareTheOverlayWithTheScreen) {
    Session s(640, 480);
    TSL::screen->setColor(0x808080);
    auto a = std::make_shared<Counted>(100, 150, 0xFFFF0000);
    auto b = std::make_shared<Counted>(300, 150, 0xFF0000FF);
    TSL::getWorld()->add(a);
    TSL::getWorld()->add(b);
    s.step();
    auto con = s.console();
    con->enable();
    s.resize(640, 480);  // the backdrop gets its pixels

    s.tap(con->toggleKey);
    ASSERT_TRUE(con->getPaused());
    ASSERT_TRUE(TSL::engine->paused);
    const int updatesWhenPaused = a->updates;
    EXPECT_EQ(con->SCREEN_LIST.size(), 2u);

    // A drag from right to left over a's marker.
    s.mouse(RawEvent::Kind::MouseMove, 120, 170);
    s.mouse(RawEvent::Kind::MouseDown, 120, 170);
    EXPECT_TRUE(con->_selecting);
    s.mouse(RawEvent::Kind::MouseMove, 80, 130);
    EXPECT_EQ(con->_entRect, platform::Rectangle(120, 170, -40, -40));
    s.mouse(RawEvent::Kind::MouseUp, 80, 130);
    EXPECT_FALSE(con->_selecting);
    ASSERT_EQ(con->SELECT_LIST.size(), 1u);
    EXPECT_EQ(con->SELECT_LIST.front(), a);
    EXPECT_EQ(a->updates, updatesWhenPaused);  // paused: the world stood still

    const std::string selectedText = "Mouse: 80, 130\nCamera: 0, 0\n\n- tessel.Entity -\n\ny: 150\nx: 100";
    EXPECT_EQ(con->_debReadText1->text(), selectedText);
    EXPECT_EQ(con->_debReadText1->textFormat().size, 16.0);
    EXPECT_EQ(con->_debRead->y(), 480 - static_cast<int>(con->_debReadText1->height()));

    // The step button advances the world exactly one step.
    const double stepX = con->_butRead->x() + 40 + 10;
    s.mouse(RawEvent::Kind::MouseMove, stepX, 10);
    EXPECT_EQ(con->_butStep->alpha, 1);
    EXPECT_EQ(con->_butPlay->alpha, 0.5);
    s.mouse(RawEvent::Kind::MouseDown, stepX, 10);
    EXPECT_EQ(a->updates, updatesWhenPaused + 1);
    EXPECT_EQ(b->updates, updatesWhenPaused + 1);
    s.mouse(RawEvent::Kind::MouseUp, stepX, 10);
    s.step();
    EXPECT_EQ(a->updates, updatesWhenPaused + 1);
    EXPECT_EQ(con->_entReadText->text(), "2 Entities");
    EXPECT_TRUE(con->_butPlay->visible);
    EXPECT_FALSE(con->_butPause->visible);
    EXPECT_TRUE(con->_butOutput->visible);

    // The window as shown, through a PNG.
    platform::BitmapData frame(640, 480, false, 0);
    TSL::stage->compose(frame);
    const std::string path = ::testing::TempDir() + "console_overlay.png";
    ASSERT_TRUE(frame.savePng(path));
    auto shown = platform::BitmapData::load(path);
    ASSERT_NE(shown, nullptr);
    const platform::BitmapData& screen = *TSL::buffer;
    // Away from the panels and the logo: the screen, darkened by half.
    for (auto [x, y] : {std::pair{560, 300}, std::pair{110, 160}, std::pair{310, 160}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(channel(shown->getPixel32(x, y), shift),
                        channel(screen.getPixel32(x, y), shift) / 2, 2);
    }
    // a's marker is white (selected), b's green; both drawn over the backdrop.
    const uint32_t markA = shown->getPixel32(97, 150), markB = shown->getPixel32(297, 150);
    for (int shift : {16, 8, 0}) EXPECT_GT(channel(markA, shift), 0x60);
    EXPECT_GT(channel(markB, 8), channel(markB, 16) + 0x30);
    EXPECT_GT(channel(markB, 8), channel(markB, 0) + 0x30);
    // The step button's picture covers its spot in the bar.
    EXPECT_NE(shown->getPixel32(static_cast<int>(stepX), 10), screen.getPixel32(static_cast<int>(stepX), 10));

    // Unpausing lets the world run again and forgets the lists.
    s.tap(con->toggleKey);
    EXPECT_FALSE(con->getPaused());
    EXPECT_FALSE(TSL::engine->paused);
    EXPECT_TRUE(con->SELECT_LIST.empty());
    EXPECT_TRUE(con->SCREEN_LIST.empty());
    EXPECT_TRUE(con->ENTITY_LIST.empty());
    EXPECT_FALSE(con->_back->visible);
    EXPECT_GT(a->updates, updatesWhenPaused + 1);
}

TEST(ConsoleSession, ClicksShiftAndControlChooseWhatIsSelectedMovedOrPanned) {
    Session s(640, 480);
    auto a = std::make_shared<Counted>(100, 150, 0xFFFF0000);
    auto b = std::make_shared<Counted>(300, 150, 0xFF0000FF);
    TSL::getWorld()->add(a);
    TSL::getWorld()->add(b);
    s.step();
    auto con = s.console();
    con->enable();
    s.tap(con->toggleKey);
    const int updatesWhenPaused = a->updates;

    // A click without movement selects the marker under the pixel.
    s.mouse(RawEvent::Kind::MouseDown, 302, 152);
    s.mouse(RawEvent::Kind::MouseUp, 302, 152);
    EXPECT_EQ(con->SELECT_LIST, std::deque<tessel::EntityPtr>{b});
    // Control adds to the selection.
    s.key(17, true);
    s.mouse(RawEvent::Kind::MouseDown, 99, 149);
    s.mouse(RawEvent::Kind::MouseUp, 99, 149);
    s.key(17, false);
    EXPECT_EQ(con->SELECT_LIST.size(), 2u);
    EXPECT_EQ(con->_debReadText1->text().substr(con->_debReadText1->text().rfind('\n') + 1),
              "Selected: 2");
    // A click on nothing clears it; A selects everything on screen.
    s.mouse(RawEvent::Kind::MouseDown, 500, 300);
    s.mouse(RawEvent::Kind::MouseUp, 500, 300);
    EXPECT_TRUE(con->SELECT_LIST.empty());
    s.tap(97);
    EXPECT_EQ(con->SELECT_LIST.size(), 2u);
    s.mouse(RawEvent::Kind::MouseDown, 302, 152);
    s.mouse(RawEvent::Kind::MouseUp, 302, 152);
    ASSERT_EQ(con->SELECT_LIST, std::deque<tessel::EntityPtr>{b});

    // Shift and a drag move the selection with the pointer.
    s.key(16, true);
    s.mouse(RawEvent::Kind::MouseDown, 400, 300);
    EXPECT_TRUE(con->_dragging);
    s.mouse(RawEvent::Kind::MouseMove, 405, 297);
    EXPECT_EQ(b->x, 305);
    EXPECT_EQ(b->y, 147);
    s.mouse(RawEvent::Kind::MouseUp, 405, 297);
    EXPECT_FALSE(con->_dragging);
    // Shift and an arrow press move it one pixel per press.
    s.tap(39);
    s.tap(40);
    EXPECT_EQ(b->x, 306);
    EXPECT_EQ(b->y, 148);
    EXPECT_EQ(a->x, 100);

    // With nothing selected, Shift and a drag pan the camera against the pointer.
    s.key(16, false);
    s.mouse(RawEvent::Kind::MouseDown, 500, 400);
    s.mouse(RawEvent::Kind::MouseUp, 500, 400);
    ASSERT_TRUE(con->SELECT_LIST.empty());
    s.key(16, true);
    s.mouse(RawEvent::Kind::MouseDown, 500, 400);
    EXPECT_TRUE(con->_panning);
    s.mouse(RawEvent::Kind::MouseMove, 490, 396);
    EXPECT_EQ(*TSL::camera, platform::Point(10, 4));
    s.mouse(RawEvent::Kind::MouseUp, 490, 396);
    EXPECT_FALSE(con->_panning);
    // Shift and a held arrow pan one pixel per step.
    s.key(39, true);
    s.step();
    s.step();
    s.key(39, false);
    EXPECT_EQ(*TSL::camera, platform::Point(12, 4));
    s.key(16, false);
    // The engine stayed paused throughout.
    EXPECT_EQ(a->updates, updatesWhenPaused);
    EXPECT_TRUE(TSL::engine->paused);
}

TEST(ConsoleSession, WatchedMembersOfTheSelectedEntityAreListedWhenPresent) {
    Session s(640, 480);
    auto a = std::make_shared<Counted>(100, 150, 0xFFFF0000);
    a->setType("player");
    TSL::getWorld()->add(a);
    s.step();
    auto con = s.console();
    con->enable();
    TSL::watch({tessel::Value(std::string("nothingByThatName")), tessel::Value(std::string("width"))});
    s.tap(con->toggleKey);
    s.mouse(RawEvent::Kind::MouseDown, 100, 150);
    s.mouse(RawEvent::Kind::MouseUp, 100, 150);
    ASSERT_EQ(con->SELECT_LIST.size(), 1u);
    const std::string& text = con->_debReadText1->text();
    EXPECT_NE(text.find("\nwidth: 20\ny: 150\nx: 100"), std::string::npos) << text;
    EXPECT_EQ(text.find("nothingByThatName"), std::string::npos);

    // The play button lets the engine run under the paused console.
    const double playX = con->_butRead->x() + 20 + 10;
    s.mouse(RawEvent::Kind::MouseDown, playX, 10);
    EXPECT_FALSE(TSL::engine->paused);
    EXPECT_TRUE(con->getPaused());
    const int before = a->updates;
    s.mouse(RawEvent::Kind::MouseUp, playX, 10);
    EXPECT_GT(a->updates, before);
}

TEST(ConsolePanels, AConsoleWithoutAnEngineOrWindowStillWorksAndLetsGoOfTheTrace) {
    TSL::resetAll();
    Input::resetAll();
    {
        Console con;
        con.enable();
        EXPECT_TRUE(con.getDebug());
        EXPECT_FALSE(con.wide());
        EXPECT_TRUE(con.setPaused(true));
        con.update();
        con.setDebug(false);
        for (int i = 0; i < 50; ++i) con.log({tessel::Value(i)});
        con._logScroll = 1;
        con.updateLog();
        con.update();
        con.onResize();
        EXPECT_FALSE(con.setPaused(false));
        EXPECT_EQ(con.LOG.back(), "49");
    }
    // The console is gone: trace lines go to standard output alone again.
    testing::internal::CaptureStdout();
    platform::trace("Main", 3, "after");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Main:3: after\n");
    TSL::resetAll();
}

TEST(ConsoleSession, TheDebugButtonSwitchesBetweenTheDebugPanelAndTheLog) {
    Session s(640, 480);
    auto con = s.console();
    con->enable();
    s.tap(con->toggleKey);
    ASSERT_TRUE(con->getDebug());
    EXPECT_TRUE(con->_debRead->visible);
    EXPECT_TRUE(con->_butOutput->visible);
    const double x = con->_butRead->x() + 10;
    s.mouse(RawEvent::Kind::MouseDown, x, 10);
    EXPECT_FALSE(con->getDebug());
    EXPECT_FALSE(con->_debRead->visible);
    EXPECT_TRUE(con->_logRead->visible);
    EXPECT_EQ(con->_logRead->y(), 40);  // the paused log fills the window
    EXPECT_FALSE(con->_entScreen->visible);
    s.mouse(RawEvent::Kind::MouseUp, x, 10);
    EXPECT_TRUE(con->_butDebug->visible);
    EXPECT_EQ(con->_butDebug->alpha, 1);
    s.mouse(RawEvent::Kind::MouseMove, x, 100);
    EXPECT_EQ(con->_butDebug->alpha, 0.5);
    s.mouse(RawEvent::Kind::MouseDown, x, 10);
    EXPECT_TRUE(con->getDebug());
    EXPECT_TRUE(con->_debRead->visible);
}
