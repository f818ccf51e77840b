/*
 * Checks TheSpike: its picture turns about the tile centre by direction while its box stays the
 * whole 30-pixel tile, and its update kills players or removes monsters by the strobe table. Each
 * case places its own spike and body, sets TheWorld's strobe statics, calls update, then removes
 * both and flushes the lists so the next case starts empty.
 */
#include <gtest/gtest.h>

#include <memory>

#include "blocks_fixture.h"
#include "game/objects/TheSpike.h"

namespace blockstest {
namespace {

TEST_F(BlockLevel, SpikePictureTurnsAboutItsCentreByDirection) {
    struct Case {
        int spikeDir;
        double angle;
    };
    // Directions 0 to 3 give quarter turns; 4 and -1 leave the picture unturned.
    const Case cases[] = {{0, 90}, {1, 0}, {2, 270}, {3, 180}, {4, 0}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spikeDir);
        TheSpike spike(2, 3, 0, c.spikeDir, 7);
        ASSERT_NE(spike.img, nullptr);
        EXPECT_EQ(spike.getGraphic(), spike.img);
        EXPECT_DOUBLE_EQ(spike.img->angle, c.angle);
        // (15, 15) is the centre of a 30-pixel tile, so any turn keeps the picture on its own
        // tile.
        EXPECT_EQ(spike.img->originX, 15);
        EXPECT_EQ(spike.img->originY, 15);
        // The box is the whole tile whatever the direction.
        EXPECT_EQ(spike.width, 30);
        EXPECT_EQ(spike.height, 30);
        EXPECT_EQ(spike.originX, 0);
        EXPECT_EQ(spike.originY, 0);
    }
}

TEST_F(BlockLevel, TurnedSpikeStillCoversItsOwnTile) {
    TSL::buffer = TSL::createBitmap(120, 120, true, 0);
    auto spike = place(std::make_shared<TheSpike>(1, 1, 0, 0, 7));
    spike->render();
    // Nothing drawn outside the tile [30, 60) × [30, 60); something inside.
    bool inside = false;
    for (int py = 0; py < 120; ++py) {
        for (int px = 0; px < 120; ++px) {
            // Alpha is the top byte of the 32-bit pixel, and the buffer starts fully transparent,
            // so a non-zero alpha means the spike drew there.
            uint32_t a = TSL::buffer->getPixel32(px, py) >> 24;
            bool inTile = px >= 30 && px < 60 && py >= 30 && py < 60;
            if (!inTile) {
                ASSERT_EQ(a, 0u) << px << "," << py;
            } else if (a != 0) {
                inside = true;
            }
        }
    }
    EXPECT_TRUE(inside);
}

// Kill or spare, by the spike's mode, the body's mode and the pulse.
struct StrobeCase {
    int spikeMode, bodyMode;
    bool pulse, kills;
};
// Every pulse row kills. Between pulses the result depends on both modes: for example, spike 0
// spares body 1 but kills bodies 0 and 2.
const StrobeCase strobeCases[] = {
    {0, 0, true, true},  {0, 0, false, true},  {0, 1, true, true},  {0, 1, false, false},
    {0, 2, false, true}, {1, 0, false, true},  {1, 1, true, true},  {1, 1, false, false},
    {2, 0, true, true},  {2, 0, false, false}, {2, 1, true, true},  {2, 1, false, false},
    {2, 2, false, false}, {5, 0, false, true}, {5, 1, false, false},
};

::testing::Message describe(const StrobeCase& c) {
    return ::testing::Message() << "spike " << c.spikeMode << ", body " << c.bodyMode
                                << (c.pulse ? ", pulse" : ", between pulses");
}

TEST_F(BlockLevel, SpikeKillsPlayersByTheStrobeRule) {
    for (const StrobeCase& c : strobeCases) {
        SCOPED_TRACE(describe(c));
        // Cell (4, 4) is the tile [120, 150) on both axes, so a body at (125, 125) is inside it.
        auto spike = place(std::make_shared<TheSpike>(4, 4, c.spikeMode, 1, 7));
        auto p = player(125, 125, c.bodyMode);
        TheWorld::strobeState = c.pulse;
        spike->update();
        // A killed player is back at its start, (0, 0).
        EXPECT_EQ(p->x == 0 && p->y == 0, c.kills);
        world->remove(spike);
        world->remove(p);
        // Removals are applied only by updateLists, so the next case meets no spike or body from
        // this one.
        world->updateLists();
    }
}

TEST_F(BlockLevel, SpikeRemovesMonstersByTheStrobeRule) {
    for (const StrobeCase& c : strobeCases) {
        SCOPED_TRACE(describe(c));
        auto spike = place(std::make_shared<TheSpike>(4, 4, c.spikeMode, 1, 7));
        auto m = monster(121, 125, c.bodyMode);
        // Reset on each case so that a kill shows as exactly one less, 3 to 2.
        TheWorld::monsterCount = 3;
        TheWorld::strobeState = c.pulse;
        spike->update();
        EXPECT_EQ(m->getWorld() == nullptr, c.kills);
        EXPECT_DOUBLE_EQ(TheWorld::monsterCount, c.kills ? 2 : 3);
        world->updateLists();
        // getWorld is cleared at once, but the monster leaves the added list only at updateLists.
        EXPECT_EQ(m->isAdded(), !c.kills);
        world->remove(spike);
        world->remove(m);
        world->updateLists();
    }
}

TEST_F(BlockLevel, SpikeKillsEveryoneWhileTheCycleIsOff) {
    // Switching the cycle off leaves the pulse raised.
    TheWorld::strobeMode = false;
    TheWorld::strobeState = true;
    // In the table, body mode 1 between pulses is spared by spike modes 0, 1 and 2; with the cycle
    // off, each of them kills it.
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        auto spike = place(std::make_shared<TheSpike>(4, 4, mode, 1, 7));
        auto p = player(125, 125, 1);
        spike->update();
        EXPECT_DOUBLE_EQ(p->x, 0);
        world->remove(spike);
        world->remove(p);
        world->updateLists();
    }
}

TEST_F(BlockLevel, SpikeCatchesMonstersOnItsTopEdgeButNotPlayers) {
    // Spike tile [120, 150) × [120, 150).
    auto spike = place(std::make_shared<TheSpike>(4, 4, 0, 1, 7));
    // Both boxes end at 120, the spike's top edge, yet only the monster is caught.
    auto p = player(125, 94);   // box bottom 120
    auto m = monster(121, 99);  // box bottom 120
    TheWorld::monsterCount = 1;
    spike->update();
    EXPECT_DOUBLE_EQ(p->x, 125);
    EXPECT_DOUBLE_EQ(p->y, 94);
    EXPECT_EQ(m->getWorld(), nullptr);
    EXPECT_DOUBLE_EQ(TheWorld::monsterCount, 0);
}

TEST_F(BlockLevel, MonsterOnTwoSpikesIsCountedOutOnce) {
    place(std::make_shared<TheSpike>(4, 4, 0, 1, 7));
    place(std::make_shared<TheSpike>(5, 4, 0, 1, 7));
    auto m = monster(135, 110);  // straddles both raised boxes
    TheWorld::monsterCount = 2;
    // One world step runs both spikes' updates. The count drops by one, not two, even though the
    // monster touches both.
    world->update();
    world->updateLists();
    EXPECT_FALSE(m->isAdded());
    EXPECT_DOUBLE_EQ(TheWorld::monsterCount, 1);
}

}  // namespace
}  // namespace blockstest
