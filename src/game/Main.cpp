#include "game/Main.h"

#include "lvls/VDKLvlSelect.h"
#include "tessel/Screen.h"
#include "tessel/TSL.h"

using tessel::TSL;

std::shared_ptr<Main> Main::main() {
    return tessel::Engine::start<Main>(kScreenWidth, kScreenHeight, double(kFrameRate), true);
}

void Main::init() {
    TSL::screen->setColor(kClearColor);
    TSL::screen->setScale(1);
    TSL::setWorld(std::make_shared<lvls::VDKLvlSelect>());
    maxFrameSkip = 1;
}

void Main::resize() {
    platform::Stage* stage = TSL::stage;
    if (!stage) return;
    int sw = stage->stageWidth;
    int sh = stage->stageHeight;
    // A minimised window reports a zero size; fitting to it would leave a
    // zero-sized view that no later resize could divide by. Keep the last view.
    if (sw <= 0 || sh <= 0 || TSL::width <= 0 || TSL::height <= 0) return;
    double a = static_cast<double>(sw) / TSL::width;
    double b = static_cast<double>(sh) / TSL::height;
    double r = b >= a ? a : b;
    TSL::screen->setScaleX(r + 0.001);
    TSL::screen->setScaleY(r);
    TSL::resize(sw, sh);
}
