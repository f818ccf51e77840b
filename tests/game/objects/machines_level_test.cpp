// The machines in a loaded level, run by the level's own step: a lever the
// player presses drives the door and the lift the level wired to it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/TheWorld.h"
#include "game/objects/MovingWall.h"
#include "game/objects/TheDoor.h"
#include "game/objects/ThePlayer.h"
#include "game/objects/TheSwitch.h"
#include "support/GameLevel.h"

namespace {

struct MachinesLevel : testsupport::GameLevel {
    std::shared_ptr<TheWorld> level;

    void load(const std::string& text) {
        level = std::make_shared<TheWorld>(0);
        level->loadLevel(std::vector<uint8_t>(text.begin(), text.end()));
        level->updateLists();
    }
    template <class T>
    std::shared_ptr<T> first() {
        std::vector<tessel::EntityPtr> all;
        level->getAll(all);
        for (const auto& e : all)
            if (auto t = std::dynamic_pointer_cast<T>(e)) return t;
        return nullptr;
    }
    void run(int n = 1) {
        for (int i = 0; i < n; ++i) {
            level->update();
            level->updateLists();
            tessel::utils::Input::update();
        }
    }
};

TEST_F(MachinesLevel, LeverPressedByThePlayerOpensTheDoorAndStartsTheLift) {
    load(R"(<l width="300" height="150"><Entities>
        <thePlayer x="60" y="90" strobeMode="0" layer="5" isMirror="False"/>
        <theSwitch x="60" y="90" switchIDstart="0" switchIDend="1" layer="6" defaultState="False"/>
        <theDoor x="150" y="60" layer="5" switchID="0"/>
        <movingWall x="210" y="60" rangeX="0" speedX="0" rangeY="1" speedY="2" dirX="0" dirY="1"
          strobe="0" layer="5" switchID="1"/>
        <theSwitch x="240" y="90" switchIDstart="1" switchIDend="1" layer="6" defaultState="True"/>
      </Entities><Solids>0000000000
0000000000
0000000000
0000000000
1111111111
</Solids></l>)");
    auto player = TheWorld::player;
    auto door = first<TheDoor>();
    auto lift = first<MovingWall>();
    ASSERT_TRUE(player && door && lift);
    // The second lever starts on: the lift is stopped from the start.
    EXPECT_FALSE(lift->objState);

    run(20);
    EXPECT_TRUE(door->visible);
    EXPECT_TRUE(door->collidable);
    EXPECT_DOUBLE_EQ(lift->y, 90);  // at the bottom of its range
    EXPECT_DOUBLE_EQ(player->y, 94);  // standing on the floor

    tap(101);
    run();
    EXPECT_FALSE(door->objState);
    EXPECT_TRUE(lift->objState);
    run(3);
    EXPECT_FALSE(door->visible);
    EXPECT_FALSE(door->collidable);
    // The lift had run before the lever in the step of the press.
    EXPECT_DOUBLE_EQ(lift->y, 90 - 2 * 3);
}

}  // namespace
