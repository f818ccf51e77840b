// The game's tests get the asset hooks the program's entry installs, since
// every world that starts the game (the hub first) is made of pictures.

#include <gtest/gtest.h>

#include "game/Assets.h"
#include "tessel/TSL.h"

namespace {

class GameAssetHooks : public ::testing::Environment {
public:
    void SetUp() override {
        tessel::TSL::bitmapSource = [](const std::string& id) { return Assets::getBitmapData(id); };
        tessel::TSL::fontSource = [](const std::string& id) { return Assets::getFont(id); };
    }
};

const ::testing::Environment* const kHooks =
    ::testing::AddGlobalTestEnvironment(new GameAssetHooks);

}  // namespace
