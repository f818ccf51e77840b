// What a player sees along every recorded playthrough, sampled as a player
// would glance at it: the strobe indicator drawn whole in its corner (no
// wall, lesson or flash over it) and a view that stays inside its level.

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/TheWorld.h"
#include "gui/StrobeHud.h"
#include "platform/BitmapData.h"
#include "playthrough_support.h"
#include "tessel/TSL.h"

using namespace playthrough;

namespace {

constexpr int kSampleEvery = 40;
constexpr int kViewWidth = 639;
constexpr int kViewHeight = 480;
// More than one tile of what lies outside the level on show is a fault.
constexpr double kSlack = 30;

std::vector<std::string> everyScript() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dataDir()))
        if (e.path().extension() == ".txt") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The indicator's own pixels: its picture drawn alone on a clear screen.
platform::BitmapDataPtr indicatorAlone(gui::StrobeHud& hud) {
    auto saved = tessel::TSL::buffer;
    auto alone = tessel::TSL::createBitmap(saved->width(), saved->height(), true, 0);
    tessel::TSL::buffer = alone;
    hud.render();
    tessel::TSL::buffer = saved;
    return alone;
}

// A level's size: its walls enclose it, so the far edges of the walls.
std::pair<double, double> levelSize() {
    double width = 0, height = 0;
    for (const auto& wall : entitiesOf("TheWall")) {
        width = std::max(width, wall->x + 30);
        height = std::max(height, wall->y + 30);
    }
    return {width, height};
}

class ViewAlongScript : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(ViewAlongScript, IndicatorWholeAndViewInsideTheLevel) {
    AssetsWithStandIns assets;
    Playthrough play(GetParam());
    // The camera room's script leaves loading the room to its test.
    if (GetParam() == "cameraTest.txt") {
        ASSERT_TRUE(play.driver().startLevelFile("levels/cameraTest.oel"));
    }
    // Keyed by the picture on show: the indicator's pixels do not change
    // while its picture stays the same.
    std::map<const void*, platform::BitmapDataPtr> alone;
    std::map<const tessel::World*, std::pair<double, double>> sizes;
    int sampled = 0, hidden = 0, outside = 0;
    long long lastStep = 0;
    while (auto s = play.playUntil([](const Snapshot& s) { return s.step % kSampleEvery == 0; }, play.lastStep())) {
        lastStep = s->step;
        auto world = std::dynamic_pointer_cast<TheWorld>(tessel::TSL::getWorld());
        if (!world || !s->hasPlayer) continue;
        ++sampled;

        auto hud = TheWorld::strobeHud;
        ASSERT_TRUE(hud && hud->getWorld() == world.get()) << "no indicator at step " << s->step;
        auto picture = hud->getGraphic();
        ASSERT_TRUE(picture && hud->visible) << "indicator without a picture at step " << s->step;
        auto& own = alone[picture.get()];
        if (!own) own = indicatorAlone(*hud);
        const auto& screen = tessel::TSL::buffer;
        int covered = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 70; ++x)
                if ((own->getPixel32(x, y) >> 24) == 0xFF && screen->getPixel32(x, y) != own->getPixel32(x, y))
                    ++covered;
        if (covered) {
            ++hidden;
            ADD_FAILURE() << covered << " pixels of the indicator covered at step " << s->step;
        }

        auto& size = sizes[world.get()];
        if (size.first == 0) size = levelSize();
        const auto [width, height] = size;
        const bool wide = width >= kViewWidth, tall = height >= kViewHeight;
        const bool inX = !wide || (s->camX >= -kSlack && s->camX + kViewWidth <= width + kSlack);
        const bool inY = !tall || (s->camY >= -kSlack && s->camY + kViewHeight <= height + kSlack);
        if (!inX || !inY) {
            ++outside;
            ADD_FAILURE() << "the view (" << s->camX << ", " << s->camY << ") leaves the " << width << " x "
                          << height << " level at step " << s->step << " (player at " << s->x << ", " << s->y
                          << ")";
        }
        if (hidden + outside > 5) break;  // enough to find the place
    }
    EXPECT_GT(sampled, 0) << "no level frame sampled up to step " << lastStep;
}

INSTANTIATE_TEST_SUITE_P(EveryScript, ViewAlongScript, ::testing::ValuesIn(everyScript()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = fs::path(info.param).stem().string();
                             std::replace_if(name.begin(), name.end(),
                                             [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
                                             '_');
                             return name;
                         });
