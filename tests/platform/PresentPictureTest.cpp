// When the display list is one opaque bitmap placed by a scale and a move,
// the loop hands that bitmap to the host to scale instead of composing the
// whole window, and shows nothing again while nothing changed.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/Graphics.h"
#include "platform/Lib.h"
#include "platform/headless/HeadlessBackend.h"

using platform::Bitmap;
using platform::BitmapData;
using platform::Lib;
using platform::Matrix;
using platform::Sprite;

namespace {

// A host that scales pictures itself and records what it was given.
class ScalingHost : public platform::headless::HeadlessBackend {
public:
    ScalingHost() : HeadlessBackend(1280, 960) {}
    bool presentPicture(const BitmapData& picture, const Matrix& placement, uint32_t background,
                        const platform::Rectangle* changed) override {
        if (!accept) return false;
        shown.push_back({&picture, placement, background, changed != nullptr,
                         changed ? *changed : platform::Rectangle()});
        repaint = false;
        return true;
    }
    bool needsRepaint() const override { return repaint; }
    bool wantsFrames() const override { return true; }
    struct Shown {
        const BitmapData* picture;
        Matrix placement;
        uint32_t background;
        bool partial;                // only `changed` differs from what was shown before
        platform::Rectangle changed;
    };
    std::vector<Shown> shown;
    bool accept = true;
    bool repaint = false;
};

class PresentPicture : public ::testing::Test {
protected:
    void SetUp() override {
        Lib::reset();
        host = std::make_shared<ScalingHost>();
        Lib::setBackend(host);
        ASSERT_TRUE(Lib::open(nullptr, 640, 480, 60, 0x336699, Lib::RESIZABLE, "Test"));
        // The engine's arrangement: a sprite scaled into the window holding
        // two screen buffers, one of them hidden, and an empty scratch sprite.
        screen = std::make_shared<Sprite>();
        screen->setMatrix(Matrix(2.001, 0, 0, 2, 0, 0));
        shownBuffer = std::make_shared<Bitmap>(BitmapData::create(639, 480, false, 0xFF202020));
        hiddenBuffer = std::make_shared<Bitmap>(BitmapData::create(639, 480, false, 0xFF202020));
        hiddenBuffer->visible = false;
        screen->addChild(shownBuffer);
        screen->addChild(hiddenBuffer);
        scratch = std::make_shared<Sprite>();
        Lib::current()->addChild(screen);
        Lib::current()->addChild(scratch);
    }
    void TearDown() override { Lib::reset(); }

    // Runs the loop until its next stage frame.
    void frame() {
        host->advance(17);
        Lib::poll();
    }

    std::shared_ptr<ScalingHost> host;
    std::shared_ptr<Sprite> screen, scratch;
    std::shared_ptr<Bitmap> shownBuffer, hiddenBuffer;
};

}  // namespace

TEST_F(PresentPicture, TheVisibleBufferGoesToTheHostWithItsPlacement) {
    frame();
    ASSERT_EQ(host->shown.size(), 1u);
    EXPECT_EQ(host->shown[0].picture, shownBuffer->bitmapData.get());
    EXPECT_EQ(host->shown[0].placement, Matrix(2.001, 0, 0, 2, 0, 0));
    EXPECT_EQ(host->shown[0].background, 0x336699u);
    EXPECT_EQ(host->presentCount(), 0);  // no window-sized frame composed

    // Nothing changed: nothing shown again.
    frame();
    frame();
    EXPECT_EQ(host->shown.size(), 1u);

    // New pixels in the shown bitmap: all of it is shown again (what was on
    // show is gone from it).
    shownBuffer->bitmapData->setPixel32(3, 3, 0xFFFFFFFF);
    frame();
    ASSERT_EQ(host->shown.size(), 2u);
    EXPECT_FALSE(host->shown[1].partial);
    // The other buffer shown: only where it differs from the one on show.
    shownBuffer->visible = false;
    hiddenBuffer->visible = true;
    frame();
    ASSERT_EQ(host->shown.size(), 3u);
    EXPECT_EQ(host->shown[2].picture, hiddenBuffer->bitmapData.get());
    EXPECT_TRUE(host->shown[2].partial);
    EXPECT_EQ(host->shown[2].changed, platform::Rectangle(3, 3, 1, 1));
    // A moved screen, a lost window: each shows all of it again.
    screen->setMatrix(Matrix(1, 0, 0, 1, 5, 0));
    frame();
    ASSERT_EQ(host->shown.size(), 4u);
    EXPECT_FALSE(host->shown[3].partial);
    host->repaint = true;
    frame();
    ASSERT_EQ(host->shown.size(), 5u);
    EXPECT_FALSE(host->shown[4].partial);

    // The other buffer redrawn with exactly the pixels on show: nothing to
    // show, and then nothing either when the first is drawn the same again.
    shownBuffer->bitmapData->fillRect(shownBuffer->bitmapData->rect(), 0xFF202020);
    shownBuffer->visible = true;
    hiddenBuffer->visible = false;
    frame();
    EXPECT_EQ(host->shown.size(), 5u);
    hiddenBuffer->bitmapData->fillRect(hiddenBuffer->bitmapData->rect(), 0xFF202020);
    shownBuffer->visible = false;
    hiddenBuffer->visible = true;
    frame();
    EXPECT_EQ(host->shown.size(), 5u);
    // Drawn into after it went on show, a bitmap no longer tells what the
    // window shows: the next picture is shown whole.
    hiddenBuffer->bitmapData->setPixel32(0, 0, 0xFF000000);
    shownBuffer->visible = true;
    hiddenBuffer->visible = false;
    frame();
    ASSERT_EQ(host->shown.size(), 6u);
    EXPECT_FALSE(host->shown[5].partial);
}

TEST_F(PresentPicture, OnlyTheChangedPartOfANewRenderIsHandedOn) {
    frame();
    ASSERT_EQ(host->shown.size(), 1u);
    // The engine's way: the hidden buffer is redrawn and then shown.
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> pixels;  // set to white in the new render
        platform::Rectangle changed;
    } cases[] = {
        {"one pixel at the top left", {{0, 0}}, {0, 0, 1, 1}},
        {"one pixel at the bottom right", {{638, 479}}, {638, 479, 1, 1}},
        {"two far apart", {{10, 400}, {600, 20}}, {10, 20, 591, 381}},
        {"a column at each side", {{0, 100}, {638, 100}}, {0, 100, 639, 1}},
    };
    std::shared_ptr<Bitmap> shown = shownBuffer, next = hiddenBuffer;
    for (const Case& c : cases) {
        // The new render: what was on show, with the pixels of this case changed.
        next->bitmapData->fillRect(next->bitmapData->rect(), 0xFF202020);
        for (auto [x, y] : c.pixels) next->bitmapData->setPixel32(x, y, 0xFFFFFFFF);
        next->visible = true;
        shown->visible = false;
        const size_t before = host->shown.size();
        frame();
        ASSERT_EQ(host->shown.size(), before + 1) << c.what;
        EXPECT_TRUE(host->shown.back().partial) << c.what;
        EXPECT_EQ(host->shown.back().changed, c.changed) << c.what;
        std::swap(shown, next);
        // Back to the plain picture, for the next case to start from.
        next->bitmapData->fillRect(next->bitmapData->rect(), 0xFF202020);
        next->visible = true;
        shown->visible = false;
        frame();
        std::swap(shown, next);
    }
}

TEST_F(PresentPicture, AnythingElseOnTheStageIsComposedAsBefore) {
    host->setComposeFrames(true);
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"vector drawing", [&] { scratch->graphics().beginFill(0xFF0000); scratch->graphics().drawRect(0, 0, 4, 4); }},
        {"a turned screen", [&] { screen->setMatrix(Matrix(0, 1, -1, 0, 100, 0)); }},
        {"a half-transparent screen", [&] { screen->alpha = 0.5; }},
        {"a second bitmap", [&] { scratch->addChild(std::make_shared<Bitmap>(BitmapData::create(4, 4, false, 0))); }},
        {"a transparent bitmap", [&] { shownBuffer->bitmapData = BitmapData::create(639, 480, true, 0x80FFFFFF); }},
        {"a smoothed screen", [&] { shownBuffer->smoothing = true; }},
    };
    for (const Case& c : cases) {
        SetUp();
        host->setComposeFrames(true);
        c.change();
        frame();
        EXPECT_TRUE(host->shown.empty()) << c.what;
        EXPECT_EQ(host->presentCount(), 1) << c.what;
        // Composed every frame, changed or not.
        frame();
        EXPECT_EQ(host->presentCount(), 2) << c.what;
        TearDown();
    }
}

TEST_F(PresentPicture, AHostThatCannotScaleGetsTheComposedWindow) {
    host->accept = false;
    host->setComposeFrames(true);
    frame();
    EXPECT_EQ(host->presentCount(), 1);
    ASSERT_NE(host->lastFrame(), nullptr);
    EXPECT_EQ(host->lastFrame()->width(), 1280);
    // The picture lies scaled at the top left, the stage colour beyond it.
    EXPECT_EQ(host->lastFrame()->getPixel32(10, 10), 0xFF202020u);
    EXPECT_EQ(host->lastFrame()->getPixel32(1279, 10), 0xFF336699u);
}

TEST_F(PresentPicture, ANewRenderIsShownAtOnceNotAtTheNextStageFrame) {
    int frames = 0;
    Lib::current()->addEventListener(platform::Event::ENTER_FRAME, [&](platform::Event&) { ++frames; });
    frame();
    ASSERT_EQ(host->shown.size(), 1u);
    const int framesBefore = frames;
    // A timer draws between two stage frames.
    platform::Timer drawer(1, 1);
    drawer.run = [&] { shownBuffer->bitmapData->setPixel32(7, 7, 0xFF00FF00); };
    drawer.start();
    host->advance(2);
    Lib::poll();
    EXPECT_EQ(host->shown.size(), 2u);
    EXPECT_EQ(frames, framesBefore);  // the frame event keeps its own schedule
    // The stage frame that follows finds nothing new to show.
    frame();
    EXPECT_EQ(host->shown.size(), 2u);
    EXPECT_EQ(frames, framesBefore + 1);
}
