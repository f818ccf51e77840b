// What a level's objects would otherwise make in play, the first time they
// fade, fire, are thrown by a lever or respawn, is made with the level: the
// test levels below check each kind of it, and that play then takes what
// was made instead of making more.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/Assets.h"
#include "game/TheWorld.h"
#include "game/objects/MovingSpike.h"
#include "game/objects/OneShotWall.h"
#include "game/objects/Projectile.h"
#include "game/objects/ProjectileGun.h"
#include "game/objects/StrobeSwitch.h"
#include "game/objects/TheMonster.h"
#include "game/objects/ThePlayer.h"
#include "game/objects/WallGun.h"
#include "tessel/TSL.h"
#include "tessel/graphics/Image.h"
#include "tessel/utils/Input.h"
#include "util/Picture.h"

using tessel::TSL;
using tessel::graphics::Image;
using tessel::graphics::ImagePtr;

namespace {

struct StockedAtLoad : ::testing::Test {
    void SetUp() override {
        TSL::resetAll();
        tessel::utils::Input::resetAll();
        TheWorld::resetStatics();
        TSL::bitmapSource = [](const std::string& id) { return Assets::getBitmapData(id); };
        clearSpares();
    }
    void TearDown() override {
        held.clear();
        world.reset();
        clearSpares();
        TheWorld::resetStatics();
        TSL::resetAll();
    }
    static void clearSpares() {
        Projectile::spares().clear();
        OneShotWall::spares().clear();
        TheMonster::spares().clear();
    }

    void load(const std::string& entities) {
        world = std::make_shared<TheWorld>(0);
        // A grid of open cells the size the root gives: the level's area.
        const std::string text = "<l width=\"900\" height=\"600\"><Entities>" + entities +
                                 "</Entities><Solids>" + std::string(30 * 20, '0') + "</Solids></l>";
        world->loadLevel(std::vector<uint8_t>(text.begin(), text.end()));
        world->updateLists();
    }
    // Steps as the frame loop does.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            world->update();
            world->updateLists();
            tessel::utils::Input::update();
        }
    }
    std::vector<tessel::EntityPtr> all() {
        std::vector<tessel::EntityPtr> v;
        world->getAll(v);
        return v;
    }
    template <class T>
    std::shared_ptr<T> first() {
        for (const auto& e : all())
            if (auto t = std::dynamic_pointer_cast<T>(e)) return t;
        return nullptr;
    }
    int countOf(const std::string& cls) {
        const auto v = all();
        return static_cast<int>(std::count_if(v.begin(), v.end(), [&](const auto& e) { return e->className() == cls; }));
    }

    // Holds every picture of `asset` waiting in the keep (left by earlier
    // tests), so that what is counted there is what this test's level left.
    // `placed`: those centred and turned otherwise too (a moving spike's).
    void drain(const char* asset, bool placed = false) {
        while (util::keptPictures(asset, false, placed) > 0)
            held.push_back(util::reusablePicture(asset, false, placed));
    }
    static size_t kept(const char* asset, bool placed = false) { return util::keptPictures(asset, false, placed); }

    std::shared_ptr<TheWorld> world;
    std::vector<ImagePtr> held;
};


ImagePtr imgOf(tessel::Entity& e) {
    return std::dynamic_pointer_cast<Image>(std::get<std::shared_ptr<tessel::Object>>(e.getMember("img")));
}

}  // namespace

// A lever's target takes the picture of its new mode from the keep; the
// level leaves one there for each way the lever is thrown (the mode it
// starts in too: its first picture is its own, not the keep's).
TEST_F(StockedAtLoad, WhatALeverThrowsFindsItsPictureWaiting) {
    const struct {
        const char* name;
        std::string target;
        const char* on;
        const char* off;
        bool placed;  // the target takes pictures it then centres and turns
    } cases[] = {
        {"projectile gun",
         R"(<projectileGun x="60" y="60" spawnRate="50" endX="0" endY="3" speed="2" strobe="0"
             platformStrobe="0" layer="7" initialTimer="0" isOff="True" switchID="1"/>)",
         WallGun::spriteFor(1), WallGun::spriteFor(0), false},
        {"wall gun",
         R"(<wallGun x="60" y="60" spawnRate="60" spawnDir="2" rangeX="6" speedX="2" rangeY="0" speedY="0"
             strobe="0" platformStrobe="0" layer="7" initialTimer="0" isOff="True" switchID="1"/>)",
         WallGun::spriteFor(1), WallGun::spriteFor(0), false},
        {"moving spike",
         R"(<movingSpike x="60" y="60" rangeX="0" speedX="0" rangeY="3" speedY="0.25" dirX="0" dirY="0"
             strobe="0" spikeDir="0" layer="7" switchID="1"/>)",
         MovingSpike::spriteFor(1), MovingSpike::spriteFor(0), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drain(c.on, c.placed);
        drain(c.off, c.placed);
        load(c.target + R"(<strobeSwitch x="0" y="0" switchIDstart="1" switchIDend="1" layer="9"
                              strobeOn="1" strobeOff="0" platformStrobeOn="-1" platformStrobeOff="-1"/>)");
        auto lever = first<StrobeSwitch>();
        auto target = TheWorld::switchArray.get(1);
        ASSERT_TRUE(lever && target);
        const size_t on = kept(c.on, c.placed), off = kept(c.off, c.placed);
        EXPECT_GE(on, 1u);
        EXPECT_GE(off, 1u);
        const ImagePtr own = imgOf(*target);

        lever->toggleState();
        ASSERT_NE(imgOf(*target), nullptr);
        EXPECT_EQ(imgOf(*target)->_class, c.on);
        EXPECT_EQ(kept(c.on, c.placed), on - 1);  // taken from the keep, not made
        lever->toggleState();
        EXPECT_EQ(imgOf(*target)->_class, c.off);
        EXPECT_NE(imgOf(*target), own);
        EXPECT_EQ(kept(c.off, c.placed), off - 1);
        held.clear();
    }
}

// A lever that gives a gun's shots another mode: shots of that mode are
// made with the level, and firing them after the throw makes none.
TEST_F(StockedAtLoad, ALeverThatChangesTheShotsModeFindsThoseShotsMade) {
    // From cell (1, 1) to six cells right at 3 px a step: 60 steps a flight,
    // a shot every 20 steps, so 4 out at once, of either mode.
    load(R"(<projectileGun x="30" y="30" spawnRate="20" endX="6" endY="0" speed="3" strobe="0"
            platformStrobe="0" layer="7" initialTimer="0" isOff="False" switchID="1"/>
            <strobeSwitch x="0" y="0" switchIDstart="1" switchIDend="1" layer="9" strobeOn="0"
            strobeOff="0" platformStrobeOn="1" platformStrobeOff="0"/>)");
    EXPECT_EQ(Projectile::spares().size(), 8u);
    first<StrobeSwitch>()->toggleState();
    int mostOut = 0;
    for (int i = 0; i < 300; ++i) {
        step();
        for (const auto& e : all()) {
            if (auto p = std::dynamic_pointer_cast<Projectile>(e)) {
                EXPECT_EQ(p->strobeMode, 1);
                EXPECT_EQ(p->img->_class, Projectile::spriteFor(1));
            }
        }
        mostOut = std::max(mostOut, countOf("Projectile"));
    }
    EXPECT_GE(mostOut, 3);
    EXPECT_EQ(Projectile::spares().size(), 8u);
}

// Guns alike made apart share the shots they stock; the guns of one level
// fire side by side, so a level stocks what all of them have out together.
TEST_F(StockedAtLoad, TheGunsOfALevelHaveTheirShotsAndWallsOutTogether) {
    load(R"(<projectileGun x="30" y="30" spawnRate="20" endX="6" endY="0" speed="3" strobe="0"
            platformStrobe="0" layer="7" initialTimer="0" isOff="False" switchID="-1"/>
            <projectileGun x="30" y="300" spawnRate="20" endX="4" endY="0" speed="3" strobe="0"
            platformStrobe="0" layer="7" initialTimer="10" isOff="False" switchID="-1"/>
            <wallGun x="600" y="30" spawnRate="60" spawnDir="2" rangeX="6" speedX="2" rangeY="0" speedY="0"
            strobe="0" platformStrobe="0" layer="7" initialTimer="0" isOff="False" switchID="-1"/>
            <wallGun x="600" y="300" spawnRate="60" spawnDir="2" rangeX="4" speedX="2" rangeY="0" speedY="0"
            strobe="0" platformStrobe="0" layer="7" initialTimer="30" isOff="False" switchID="-1"/>)");
    // Shots: 4 and 3 out at once; walls (there and back): 4 and 3.
    EXPECT_EQ(Projectile::spares().size(), 7u);
    EXPECT_EQ(OneShotWall::spares().size(), 7u);
    int shotsOut = 0, wallsOut = 0;
    for (int i = 0; i < 600; ++i) {
        step();
        shotsOut = std::max(shotsOut, countOf("Projectile"));
        wallsOut = std::max(wallsOut, countOf("OneShotWall"));
    }
    EXPECT_GE(shotsOut, 5);
    EXPECT_GE(wallsOut, 4);
    EXPECT_EQ(Projectile::spares().size(), 7u);
    EXPECT_EQ(OneShotWall::spares().size(), 7u);
}

// A monster gun's monsters are made with the level, as many as it may have
// out at once: its limit, at most 8 (also without a limit); none for a gun
// that never releases one.
TEST_F(StockedAtLoad, AMonsterGunsMonstersAreMadeWithTheLevel) {
    const struct {
        int spawnRate, limit;
        size_t made;
    } cases[] = {{180, 3, 3}, {180, 6, 6}, {180, 0, 8}, {180, 20, 8}, {180, -1, 0}, {0, 3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.spawnRate << " limit " << c.limit);
        clearSpares();
        load(R"(<movingMonsterGun x="60" y="60" spawnRate=")" + std::to_string(c.spawnRate) +
             R"(" spawnDir="1" monsterSpeed="1" strobe="1" platformStrobe="0" layer="7" gunEndX="0"
                gunEndY="0" gunSpeed="1" monsterLimit=")" + std::to_string(c.limit) +
             R"(" initialTimer="0" isOff="False" switchID="-1"/>)");
        EXPECT_EQ(TheMonster::spares().size(), c.made);
    }
    // Releasing them all makes none.
    clearSpares();
    load(R"(<movingMonsterGun x="60" y="60" spawnRate="20" spawnDir="1" monsterSpeed="1" strobe="1"
            platformStrobe="0" layer="7" gunEndX="0" gunEndY="0" gunSpeed="1" monsterLimit="3"
            initialTimer="0" isOff="False" switchID="-1"/>)");
    ASSERT_EQ(TheMonster::spares().size(), 3u);
    step(100);
    EXPECT_EQ(countOf("TheMonster"), 3);
    EXPECT_EQ(TheMonster::spares().size(), 3u);
    for (const auto& e : all()) {
        if (auto m = std::dynamic_pointer_cast<TheMonster>(e)) {
            EXPECT_EQ(m->img->_class, TheMonster::spriteFor(1));
        }
    }
}

// A respawn gives the player the picture of the mode it stored (its own,
// or a checkpoint's), and it may be holding that very picture when it dies:
// two of each wait in the keep.
TEST_F(StockedAtLoad, ARespawnFindsItsPictureWaiting) {
    const char* white = ThePlayer::spriteFor(0);
    const char* cyan = ThePlayer::spriteFor(1);
    drain(white);
    drain(cyan);
    load(R"(<thePlayer x="60" y="60" strobeMode="0" layer="5" freq1="5" fre2="10" freq3="20" freq4="60"
            isMirror="False"/>
            <Checkpoint x="120" y="60" checkpointNo="2" strobeStore="1" spawnHere="True"/>)");
    EXPECT_GE(kept(white), 2u);
    EXPECT_GE(kept(cyan), 2u);

    // Given the cyan picture by a gate, it dies after the checkpoint.
    auto player = TheWorld::player;
    ASSERT_NE(player, nullptr);
    const size_t before = kept(cyan);
    player->strobeMode = 1;
    player->img = util::reusablePicture(cyan);
    player->setGraphic(player->img);
    const ImagePtr gate = player->img;
    EXPECT_EQ(kept(cyan), before - 1);
    player->strobeModeStore = 1;
    player->killPlayer();
    EXPECT_EQ(player->img->_class, cyan);
    EXPECT_NE(player->img, gate);
    EXPECT_EQ(kept(cyan), before - 2);  // taken from the keep; the gate's is still held here
}

// The faded pictures of what fades between pulses are made with the level
// (the hub's warm-up makes them earlier still), and the first fade shares them.
TEST_F(StockedAtLoad, TheFadedPicturesAreMadeWithTheLevel) {
    // Pictures decoded afresh, so that faded copies made by earlier tests
    // (kept by picture state) do not count here. Nothing made here goes
    // into the keep of pictures, where later tests would find these.
    TSL::bitmapSource = [](const std::string& id) { return Assets::getBitmapData(id, false); };
    const char* faders[] = {ThePlayer::spriteFor(1), TheMonster::spriteFor(1), Projectile::spriteFor(1)};
    for (const char* asset : faders) ASSERT_EQ(Image::tintedCopy(TSL::getBitmap(asset), TheWorld::fadedAlpha), nullptr);
    load(R"(<theMonster x="60" y="60" strobe="1" layer="6" initDir="0" defSpeed="1"/>)");
    for (const char* asset : faders) {
        SCOPED_TRACE(asset);
        auto copy = Image::tintedCopy(TSL::getBitmap(asset), TheWorld::fadedAlpha);
        ASSERT_NE(copy, nullptr);
        Image faded(TSL::getBitmap(asset), nullptr, asset);
        faded.setAlpha(TheWorld::fadedAlpha);
        EXPECT_EQ(faded._buffer->version(), copy->version());
    }
    auto monster = first<TheMonster>();
    ASSERT_NE(monster, nullptr);
    TheWorld::strobeState = false;
    monster->update();
    EXPECT_EQ(monster->img->getAlpha(), TheWorld::fadedAlpha);
    EXPECT_EQ(monster->img->_buffer->version(),
              Image::tintedCopy(TSL::getBitmap(TheMonster::spriteFor(1)), TheWorld::fadedAlpha)->version());
}
