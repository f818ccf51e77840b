// Level files into the machines, gates and switches: each kind's attributes
// reach its constructor in order, and the switchable ones are registered.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/LevelLoader.h"
#include "game/TheWorld.h"
#include "game/objects/MovingWall.h"
#include "loader_fixtures.h"
#include "tessel/TSL.h"
#include "tessel/utils/Input.h"

using loadertest::bytesOf;
using loadertest::linkedInAddOrder;
using tessel::EntityPtr;
using tessel::TSL;

namespace {

struct MachineLoader : ::testing::Test {
    void SetUp() override {
        TSL::resetAll();
        tessel::utils::Input::resetAll();
        TheWorld::resetStatics();
    }
    void TearDown() override {
        TheWorld::resetStatics();
        TSL::resetAll();
    }

    // The entities a level text makes, less the strobe display and effect.
    std::vector<EntityPtr> load(const std::string& entities) {
        world = std::make_shared<TheWorld>(0);
        world->loadLevel(bytesOf("<l width=\"30\" height=\"30\"><Entities>" + entities +
                                 "</Entities></l>"));
        auto all = linkedInAddOrder(*world);
        return std::vector<EntityPtr>(all.begin() + 1, all.end() - 1);
    }

    std::shared_ptr<TheWorld> world;
};

TEST_F(MachineLoader, MovingWallTakesItsAttributesInOrder) {
    auto all = load(R"(<movingWall x="65" y="95" rangeX="3" speedX="1.5" rangeY="2" speedY="0.5"
                         dirX="1" dirY="0" strobe="2" layer="6" switchID="7"/>
                       <movingWall x="0" y="0" switchID="-1"/>)");
    ASSERT_EQ(all.size(), 2u);
    auto w = std::dynamic_pointer_cast<MovingWall>(all[0]);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->initPosX, 60);
    EXPECT_EQ(w->initPosY, 90);
    EXPECT_EQ(w->moveRangeX, 3);
    EXPECT_EQ(w->moveSpeedX, 1.5);
    EXPECT_EQ(w->moveRangeY, 2);
    EXPECT_EQ(w->moveSpeedY, 0.5);
    EXPECT_EQ(w->x, 60 + 90);  // dirX 1: the far end
    EXPECT_EQ(w->y, 90);
    EXPECT_EQ(w->strobeMode, 2);
    EXPECT_EQ(w->getLayer(), 6);
    EXPECT_EQ(TheWorld::switchArray.get(7), w);
    EXPECT_EQ(TheWorld::switchArray.length(), 8);
    // Absent speeds read as no number: the block stands still.
    auto bare = std::dynamic_pointer_cast<MovingWall>(all[1]);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->moveSpeedX, 0);
    EXPECT_EQ(bare->moveSpeedY, 0);
}

}  // namespace
