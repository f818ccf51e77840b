/*
 * Tests the key and the two doors in a bare block level stepped by hand. It covers how each is
 * built from a cell, and how a key joins the player who touches it and follows that player until
 * the player dies. It also covers when a closed door removes both itself and a key that meets it,
 * clearing the player's hasKey. A door shows its state through visibility and solidity, and it
 * stays passable while a player or monster stands in it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "blocks_fixture.h"
#include "game/objects/DoorHori.h"
#include "game/objects/TheDoor.h"
#include "game/objects/TheKey.h"
#include "game/objects/TheSwitch.h"

namespace blockstest {
namespace {

using EntityPtr = std::shared_ptr<tessel::Entity>;

struct KeyLevel : BlockLevel {
    // A key whose box (the lower half of its tile) has its top-left corner at
    // pixel (left, top).
    std::shared_ptr<TheKey> keyAt(double left, double top) {
        // The key's box is 15 high with originY -15, so the box top lies 15 pixels below y.
        // Setting y to top - 15 puts the box top at the given pixel.
        auto k = place(std::make_shared<TheKey>(0, 0, 5));
        k->x = left;
        k->y = top - 15;
        return k;
    }
};

TEST_F(KeyLevel, KeyAndDoorsAreBuiltWithTheirPictureBoxAndType) {
    struct Case {
        std::function<EntityPtr()> make;
        std::string className, asset, type;
        int width, height, originY;
    };
    // Cell (3, 5) gives pixel (90, 150) at 30 pixels a cell. The key keeps only the lower half of
    // its tile, the vertical door is one tile wide and two high, and the horizontal door the
    // reverse.
    const Case cases[] = {
        {[] { return std::make_shared<TheKey>(3, 5, 4); }, "TheKey", "gfx/key.png", "key", 30, 15, -15},
        {[] { return std::make_shared<TheDoor>(3, 5, 4); }, "TheDoor", "gfx/door.png", "wall", 30, 60, 0},
        {[] { return std::make_shared<DoorHori>(3, 5, 4); }, "DoorHori", "gfx/doorHori.png", "wall", 60,
         30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        EntityPtr e = c.make();
        EXPECT_EQ(e->toString(), c.className);
        EXPECT_EQ(assetOf(*e), c.asset);
        EXPECT_EQ(e->getType(), c.type);
        EXPECT_EQ(e->width, c.width);
        EXPECT_EQ(e->height, c.height);
        EXPECT_EQ(e->originX, 0);
        EXPECT_EQ(e->originY, c.originY);
        EXPECT_DOUBLE_EQ(e->x, 90);
        EXPECT_DOUBLE_EQ(e->y, 150);
        EXPECT_EQ(e->getLayer(), 4);
    }
    // The horizontal door is a door in behaviour only.
    EXPECT_FALSE(DoorHori(0, 0, 4).isInstanceOf(TheDoor::staticClassInfo()));
    EXPECT_TRUE(DoorHori(0, 0, 4).hasMember("toggleObj"));
}

// ---- the key ------------------------------------------------------------------------

TEST_F(KeyLevel, KeyFollowsThePlayerThatTookItAndDropsWhenTheKeyIsLost) {
    // With the player at (64, 80), the first step hands the key over and moves it onto the
    // player's position.
    auto p = player(64, 80);
    auto k = keyAt(60, 90);
    step();
    EXPECT_TRUE(k->pickedUp);
    EXPECT_TRUE(p->hasKey);
    EXPECT_DOUBLE_EQ(k->x, 64);
    EXPECT_DOUBLE_EQ(k->y, 80);

    p->x = 200.4;
    p->y = 40;
    step();
    EXPECT_DOUBLE_EQ(k->x, 200);  // whole pixels, the fraction kept for later
    EXPECT_DOUBLE_EQ(k->y, 40);

    p->killPlayer();  // back to (0, 0) without the key
    step();
    EXPECT_FALSE(k->pickedUp);
    EXPECT_DOUBLE_EQ(k->x, 200);
    // It can be taken again where it lies.
    p->x = 205;
    p->y = 40;
    step();
    EXPECT_TRUE(k->pickedUp);
    EXPECT_TRUE(p->hasKey);
}

TEST_F(KeyLevel, APlayerWithAKeyLeavesTheNextOneAndTheMirrorTakesKeysForTheMainPlayer) {
    auto p = player(400, 300);
    // The mirror stands by the key while the main player is far away, yet the key goes to the main
    // player and moves to (400, 300).
    auto mirror = player(64, 80, 0, true);
    auto k = keyAt(60, 90);
    step();
    EXPECT_TRUE(k->pickedUp);
    EXPECT_TRUE(p->hasKey);
    EXPECT_FALSE(mirror->hasKey);
    EXPECT_DOUBLE_EQ(k->x, 400);
    EXPECT_DOUBLE_EQ(k->y, 300);

    // A second key at the same spot stays put, because the main player already holds one.
    auto second = keyAt(60, 90);
    step();
    EXPECT_FALSE(second->pickedUp);
    EXPECT_DOUBLE_EQ(second->x, 60);
}

TEST_F(KeyLevel, KeyWithoutAPlayerInTheLevelLiesStill) {
    auto k = keyAt(60, 90);
    step();
    EXPECT_FALSE(k->pickedUp);
    EXPECT_DOUBLE_EQ(k->x, 60);
}

// ---- doors --------------------------------------------------------------------------

TEST_F(KeyLevel, DoorTakesAKeyThatOverlapsItOrTouchesItsRightEdge) {
    struct Case {
        const char* what;
        double keyLeft;
        bool closed;
        bool taken;
    };
    // The door's box is [150, 180) × [90, 150).
    const Case cases[] = {
        {"overlapping a closed door", 160, true, true},
        {"touching the left edge", 120, true, false},
        {"touching the right edge", 180, true, true},
        {"one pixel right of the right edge", 181, true, false},
        {"overlapping an open door", 160, false, false},
        {"touching the right edge of an open door", 180, false, false},
    };
    // Left 120 gives the key box [120, 150), which ends where the door begins and is not taken.
    // Left 180 starts where the door ends and is taken, but 181 is not. An open door takes
    // nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The player stands away from the door and is handed the key directly, so only the door's
        // take can clear hasKey.
        auto p = player(0, 300);
        p->hasKey = true;
        auto door = place(std::make_shared<TheDoor>(5, 3, 6));
        door->objState = c.closed;
        step();  // the door shows its state
        auto k = keyAt(c.keyLeft, 105);
        step();
        EXPECT_EQ(door->getWorld() == nullptr, c.taken);
        EXPECT_EQ(k->getWorld() == nullptr, c.taken);
        EXPECT_EQ(p->hasKey, !c.taken);
        // Emptying the world gives each case a fresh door, player and key.
        world->removeAll();
        settle();
    }
}

TEST_F(KeyLevel, DoorShowsItsStateAndLetsOutABodyItClosesOn) {
    auto door = place(std::make_shared<DoorHori>(2, 4, 6));  // [60, 120) × [120, 150)
    step();
    EXPECT_TRUE(door->visible);
    EXPECT_TRUE(door->collidable);

    door->toggleObj();
    step();
    EXPECT_FALSE(door->visible);
    EXPECT_FALSE(door->collidable);

    // Closed again over a player and then a monster standing in it.
    auto p = player(70, 125);
    door->toggleObj();
    step();
    EXPECT_TRUE(door->visible);
    // Closed over the player, the door shows again but stays passable until the player has left.
    EXPECT_FALSE(door->collidable);
    p->y = 300;  // it leaves
    step();
    EXPECT_TRUE(door->collidable);
    auto m = monster(90, 125);
    step();
    EXPECT_TRUE(door->visible);
    // A monster standing in the door keeps it passable in the same way.
    EXPECT_FALSE(door->collidable);
    (void)m;
}

TEST_F(KeyLevel, KeyInAnOpenDoorTakesItOnceItHasBeenClosedForAStep) {
    auto p = player(0, 300);
    p->hasKey = true;
    auto door = place(std::make_shared<TheDoor>(5, 3, 6));
    door->objState = false;
    step();  // open: hidden and passable
    auto k = keyAt(160, 105);
    // Three steps in an open door leave both the door and the key in the world.
    step(3);
    EXPECT_NE(door->getWorld(), nullptr);
    door->objState = true;
    step();  // closes: shown and solid again
    EXPECT_NE(door->getWorld(), nullptr);
    // The take comes one step after the close, not in the step the door turned solid.
    step();
    EXPECT_EQ(door->getWorld(), nullptr);
    EXPECT_EQ(k->getWorld(), nullptr);
    EXPECT_FALSE(p->hasKey);
}

TEST_F(KeyLevel, ADoorABodyStoodInLastStepFindsNoKey) {
    auto p = player(0, 300);
    p->hasKey = true;
    auto door = place(std::make_shared<TheDoor>(5, 3, 6));
    auto m = monster(152, 100);
    step();
    EXPECT_FALSE(door->collidable);
    // The door read a body in it during the last step. In the next step it finds no key and turns
    // solid, and only the step after that takes the key.
    m->y = 300;
    auto k = keyAt(160, 105);
    step();  // the stale flag: no key found, the door becomes solid again
    EXPECT_NE(door->getWorld(), nullptr);
    EXPECT_TRUE(door->collidable);
    step();
    EXPECT_EQ(door->getWorld(), nullptr);
    EXPECT_EQ(k->getWorld(), nullptr);
}

TEST_F(KeyLevel, ACarriedKeyOpensTheDoorThePlayerWalksTo) {
    auto p = player(64, 80);
    auto k = keyAt(60, 90);
    auto door = place(std::make_shared<TheDoor>(5, 2, 6));  // [150, 180) × [60, 120)
    // Registering the door at id 0 lets the lever below reach it.
    TheWorld::switchArray.set(0, door);
    step();
    ASSERT_TRUE(p->hasKey);
    p->x = 137;  // against the door's left edge
    step();      // the key comes to the player and overlaps the door
    step();
    EXPECT_EQ(door->getWorld(), nullptr);
    EXPECT_EQ(k->getWorld(), nullptr);
    EXPECT_FALSE(p->hasKey);
    // The registry still holds the door: a lever flips it to no effect.
    TheSwitch lever(0, 0, 0, 0, 6, "False");
    lever.toggleState();
    // The lever's toggle still writes the door's objState, but the door stays out of the world.
    EXPECT_FALSE(door->objState);
    EXPECT_EQ(door->getWorld(), nullptr);
}

}  // namespace
}  // namespace blockstest
