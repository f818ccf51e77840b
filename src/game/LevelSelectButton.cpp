/*
 * A hub button that sits on a 32-pixel grid and shows a 64-pixel picture. Each update turns the
 * pointer into world pixels by adding the camera offset, and a left-button release inside the
 * button's box replaces the world with a TheWorld for its levelNo.
 */
#include "game/LevelSelectButton.h"

#include "game/TheWorld.h"
#include "platform/convert.h"
#include "tessel/Screen.h"
#include "tessel/TSL.h"
#include "tessel/graphics/Image.h"
#include "tessel/utils/Input.h"

using tessel::TSL;
using tessel::utils::Input;

TESSEL_DEFINE_CLASS(LevelSelectButton, "LevelSelectButton", tessel::Entity) {
    tessel::reflect::plainField(info, "levelNo", &LevelSelectButton::levelNo);
}

LevelSelectButton::LevelSelectButton(int column, int row, int levelNo) {
    setGraphic(std::make_shared<tessel::graphics::Image>("gfx/levelSelectButton.png"));
    width = kSize;
    height = kSize;
    originX = 0;
    originY = 0;
    // With a 32-pixel grid and 64-pixel buttons, neighbouring columns overlap unless buttons are
    // placed two apart.
    x = static_cast<double>(column) * kGrid;
    y = static_cast<double>(row) * kGrid;
    this->levelNo = levelNo;
}

void LevelSelectButton::update() {
    Entity::update();
    // The pointer in world pixels.
    const int px = platform::truncToInt(TSL::screen->getMouseX() + TSL::camera->x);
    const int py = platform::truncToInt(TSL::screen->getMouseY() + TSL::camera->y);
    // Only the release counts, wherever the press began.
    if (collidePoint(x, y, px, py) && Input::mouseReleased) {
        TSL::setWorld(std::make_shared<TheWorld>(levelNo));
    }
}
