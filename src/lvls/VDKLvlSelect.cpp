#include "lvls/VDKLvlSelect.h"

#include "game/LevelSelectButton.h"
#include "game/Warmup.h"
#include "game/objects/TutorialGraphic.h"
#include "platform/Lib.h"
#include "tessel/utils/Input.h"

using tessel::utils::Input;

namespace lvls {

namespace {

struct ButtonPlace {
    int column, row, levelNo;
};

// Levels 15 and 17, the draft levels and the end level have no button.
constexpr ButtonPlace kButtons[] = {
    {0, 4, 12},  {2, 4, 13},  {4, 4, 14},  {6, 4, 16}, {8, 4, 18}, {10, 4, 19},
    {12, 4, 20}, {14, 4, 21}, {0, 6, 22},  {2, 6, 23}, {4, 6, 24},
};

constexpr int kAlt = 18;
constexpr int kQuitKey = 115;

}  // namespace

TESSEL_DEFINE_CLASS(VDKLvlSelect, "lvls.VDKLvlSelect", tessel::World) {}

VDKLvlSelect::VDKLvlSelect() {
    // The background, at its own size, behind the buttons.
    add(std::make_shared<TutorialGraphic>(0.0, 0.0, 30, 30, "level_select", 11));
    for (const ButtonPlace& b : kButtons)
        add(std::make_shared<LevelSelectButton>(b.column, b.row, b.levelNo));
    platform::Mouse::show();
}

void VDKLvlSelect::update() {
    World::update();
    if (Input::check(kAlt) && Input::released(kQuitKey)) platform::Lib::close();
    // The hub is on show and idle until the player clicks: time for the work
    // the first level would otherwise do.
    Warmup::step();
}

}  // namespace lvls
