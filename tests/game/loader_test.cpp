// Level files into worlds: the tile grid, the fixed order of node kinds, the
// attribute conversions reaching the objects, and the registrations.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/objects/CameraNode.h"
#include "game/objects/Checkpoint.h"
#include "game/LevelLoader.h"
#include "game/objects/LevelPortal.h"
#include "game/objects/LineObject.h"
#include "game/StrobeFX.h"
#include "game/objects/TheMonster.h"
#include "game/objects/ThePlayer.h"
#include "game/TheWorld.h"
#include "game/objects/TutorialGraphic.h"
#include "gui/StrobeHud.h"
#include "loader_fixtures.h"
#include "tessel/TSL.h"
#include "tessel/debug/Console.h"
#include "tessel/utils/Input.h"

using loadertest::bytesOf;
using loadertest::fixtureBytes;
using loadertest::linkedInAddOrder;
using tessel::EntityPtr;
using tessel::TSL;

namespace {

// Builds worlds straight from bytes on top of the LevelStatics resets, and picks entities by class
// name for the comparisons.
struct LoaderTest : loadertest::LevelStatics {
    // A fresh level world (nothing loaded) that then reads `bytes`.
    std::shared_ptr<TheWorld> load(const std::vector<uint8_t>& bytes) {
        // The world is built with 0 and nothing loaded, so everything it holds afterwards comes
        // from the given bytes.
        auto w = std::make_shared<TheWorld>(0);
        w->loadLevel(bytes);
        return w;
    }

    // Keeps the entities whose className matches the name exactly, in the order given.
    static std::vector<EntityPtr> ofClass(const std::vector<EntityPtr>& all, const std::string& name) {
        std::vector<EntityPtr> out;
        for (const auto& e : all)
            if (e->className() == name) out.push_back(e);
        return out;
    }
    // A wall position. The defaulted == lets whole vectors of Spot be compared in one EXPECT_EQ.
    struct Spot {
        double x, y;
        bool operator==(const Spot&) const = default;
    };
    // Positions of every TheWall in the list, in list order. Each wall is also expected on layer
    // 8, so a grid wall on any other layer fails every test that calls this.
    static std::vector<Spot> wallSpots(const std::vector<EntityPtr>& all) {
        std::vector<Spot> out;
        for (const auto& e : ofClass(all, "TheWall")) {
            EXPECT_EQ(e->getLayer(), 8);
            out.push_back({e->x, e->y});
        }
        return out;
    }
};

// Lets gtest print Spot values when a comparison fails.
std::ostream& operator<<(std::ostream& os, const LoaderTest::Spot& s) {
    return os << "(" << s.x << ", " << s.y << ")";
}

}  // namespace

// ---- the tile grid ----------------------------------------------------------------

TEST_F(LoaderTest, GridWithLineFeeds) {
    // levelArray holds one string per grid character, with the line feeds dropped. With 3 columns
    // the fourth cell starts row two, so the '1' at index 4 is the wall at 30, 30.
    auto w = load(fixtureBytes("loader/grid_lf.oel"));
    EXPECT_EQ(w->levelArray, (std::vector<std::string>{"1", "1", "1", "0", "1", "0"}));
    EXPECT_EQ(wallSpots(linkedInAddOrder(*w)),
              (std::vector<Spot>{{0, 0}, {30, 0}, {60, 0}, {30, 30}}));
}

TEST_F(LoaderTest, CarriageReturnsTakeCells) {
    auto w = load(fixtureBytes("loader/grid_crlf.oel"));
    // A carriage return is kept as a cell of its own. Row two therefore reads carriage return,
    // '0', '1', which pushes its wall one column right to 60, 30, and the trailing carriage return
    // is a cell too.
    EXPECT_EQ(w->levelArray, (std::vector<std::string>{"1", "1", "1", "\r", "0", "1", "0", "\r"}));
    EXPECT_EQ(wallSpots(linkedInAddOrder(*w)), (std::vector<Spot>{{0, 0}, {30, 0}, {60, 0}, {60, 30}}));
}

TEST_F(LoaderTest, GridSizeComesFromTheRootInWholeTiles) {
    struct Case {
        const char* what;
        std::string xml;
        std::vector<Spot> walls;
    };
    // Columns and rows are the root's width and height in whole 30-pixel tiles, truncated, so 100
    // gives 3. Characters fill the grid row by row and stop at rows times columns, and only the
    // character '1' makes a wall. A missing or negative size, an empty grid, or a Solids whose
    // first child is an element gives no walls. CDATA text is read like plain text.
    const Case cases[] = {
        {"width 100 is 3 columns", R"(<l width="100" height="30"><Solids>1111</Solids></l>)",
         {{0, 0}, {30, 0}, {60, 0}}},
        {"characters past rows x columns ignored", R"(<l width="60" height="30"><Solids>0111</Solids></l>)",
         {{30, 0}}},
        {"short text leaves the rest empty", R"(<l width="90" height="90"><Solids>0011</Solids></l>)",
         {{60, 0}, {0, 30}}},
        {"only the last Solids counts",
         R"(<l width="60" height="30"><Solids>11</Solids><Solids>01</Solids></l>)", {{30, 0}}},
        {"no Solids", R"(<l width="60" height="30"></l>)", {}},
        {"empty Solids", R"(<l width="60" height="30"><Solids/></l>)", {}},
        {"Solids led by an element", R"(<l width="60" height="30"><Solids><x/>11</Solids></l>)", {}},
        {"CDATA grid", R"(<l width="60" height="30"><Solids><![CDATA[01]]></Solids></l>)", {{30, 0}}},
        {"no size", R"(<l><Solids>11</Solids></l>)", {}},
        {"negative size", R"(<l width="-60" height="-30"><Solids>11</Solids></l>)", {}},
        {"only 1 is a wall", R"(<l width="150" height="30"><Solids>1x2 1</Solids></l>)", {{0, 0}, {120, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wallSpots(linkedInAddOrder(*load(bytesOf(c.xml)))), c.walls);
    }
}

TEST_F(LoaderTest, AbsurdRootSizeVisitsOnlyTheTextPresent) {
    // A root of 2147483647 by 2147483647 pixels would mean far too many cells to visit. Only the
    // four characters present are walked, so the call returns, and the '1' at index 3 gives a wall
    // at 90, 0. The hex spelling of the same size behaves alike.
    auto w = load(bytesOf(R"(<l width="2147483647" height="2147483647"><Solids>0001</Solids></l>)"));
    EXPECT_EQ(wallSpots(linkedInAddOrder(*w)), (std::vector<Spot>{{90, 0}}));
    auto hex = load(bytesOf(R"(<l width="0x7FFFFFFF" height="0x7FFFFFFF"><Solids>1</Solids></l>)"));
    EXPECT_EQ(wallSpots(linkedInAddOrder(*hex)), (std::vector<Spot>{{0, 0}}));
}

// ---- kinds, order and conversions ----------------------------------------------------

TEST_F(LoaderTest, KindsInTableOrderNotFileOrder) {
    // The adds follow the kind table, not the file, and the grid walls come after every node kind.
    // Three gate-end kinds all make GateEnd entities. The second LevelPortal comes from a second
    // Entities element in the same file.
    auto w = load(fixtureBytes("loader/kinds.oel"));
    auto all = linkedInAddOrder(*w);
    std::vector<std::string> classes;
    for (const auto& e : all) classes.push_back(e->className());
    EXPECT_EQ(classes, (std::vector<std::string>{
                           "gui.StrobeHud", "ThePlayer", "LineObject", "TutorialGraphic", "TheSpring",
                           "MovingWall", "TheSpike", "Checkpoint", "GateEnd", "GateEnd", "GateEnd",
                           "TheFence", "TheLadder", "CameraNode", "LevelPortal", "LevelPortal",
                           "TheWall", "StrobeFX"}));
    ASSERT_EQ(all.size(), 18u);
    // The display and the effect in the list are the very objects TheWorld keeps in its statics,
    // and the effect sits on layer 0.
    EXPECT_EQ(all.front(), std::static_pointer_cast<tessel::Entity>(TheWorld::strobeHud));
    EXPECT_EQ(all.back(), std::static_pointer_cast<tessel::Entity>(TheWorld::strobe));
    EXPECT_EQ(TheWorld::strobe->getLayer(), 0);
    EXPECT_EQ(all[1], std::static_pointer_cast<tessel::Entity>(TheWorld::player));

    // Grid kinds snap pixels to tiles; gate ends keep pixels, one axis 26 in.
    struct Place {
        size_t index;
        double x, y;
        int layer;
    };
    // Grid kinds divide pixels by 30 toward zero, so the player's 45, 59 lands on 30, 30. Gate
    // ends keep pixels and add 26 on one axis, so the top end without y has y 26 and the left end
    // at x 100 has x 126.
    const Place places[] = {
        {1, 30, 30, 5},      // player: 45, 59 px
        {5, 0, 0, 0},        // moving wall without a layer
        {8, 10, 26, 6},      // top gate end without "y"
        {9, 20, 30, 6},      // bottom gate end
        {10, 126, 40, 6},    // left gate end: x 100
        {11, 180, 0, 7},     // fence
        {12, 90, 30, 7},     // ladder
        {14, 300, 60, 9},    // first portal
        {15, 30, 0, 9},      // portal of the second "Entities"
        {16, 30, 0, 8},      // wall of the grid "01"
    };
    for (const Place& p : places) {
        SCOPED_TRACE(all[p.index]->className() + " #" + std::to_string(p.index));
        EXPECT_EQ(all[p.index]->x, p.x);
        EXPECT_EQ(all[p.index]->y, p.y);
        EXPECT_EQ(all[p.index]->getLayer(), p.layer);
    }
    EXPECT_EQ(std::static_pointer_cast<LevelPortal>(all[14])->levelNo, 13);
    EXPECT_EQ(std::static_pointer_cast<LevelPortal>(all[15])->levelNo, 14);
    // The moving wall at index 5 is the entity registered under switch id 2.
    EXPECT_EQ(TheWorld::switchArray.get(2), all[5]);
}

TEST_F(LoaderTest, DecorationsKeepFractionalPixelsAndDefaults) {
    // LineObject and TutorialGraphic keep fractional pixel positions such as 0.5 and -3.25 instead
    // of snapping to tiles.
    auto all = linkedInAddOrder(*load(fixtureBytes("loader/kinds.oel")));
    auto line = std::dynamic_pointer_cast<LineObject>(all[2]);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->x, 0.5);
    EXPECT_EQ(line->y, 2);
    EXPECT_EQ(line->getLayer(), 11);
    auto picture = std::dynamic_pointer_cast<TutorialGraphic>(all[3]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->x, 12.5);
    EXPECT_EQ(picture->y, -3.25);
    EXPECT_EQ(picture->getLayer(), 11);
    // The picture is scaled by its size over 30: width 45 gives 1.5, and an absent height counts
    // as 30, giving 1.
    ASSERT_NE(picture->img, nullptr);
    EXPECT_EQ(picture->img->scaleX, 1.5);  // width 45
    EXPECT_EQ(picture->img->scaleY, 1.0);  // height absent: 30
}

TEST_F(LoaderTest, CameraNodeGetsNotANumberForAbsentFloats) {
    // Floats the node lacks stay NaN rather than 0, while the integer limits and the boolean take
    // their given values or defaults.
    auto all = linkedInAddOrder(*load(fixtureBytes("loader/kinds.oel")));
    auto node = std::dynamic_pointer_cast<CameraNode>(ofClass(all, "CameraNode").at(0));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->x, 150);
    EXPECT_EQ(node->moveToX, 12.5);
    EXPECT_TRUE(std::isnan(node->moveToY));
    EXPECT_TRUE(std::isnan(node->moveTime));
    EXPECT_TRUE(std::isnan(node->xScrollFactor));
    EXPECT_EQ(node->cameraLimitLeftX, 1);
    EXPECT_EQ(node->cameraLimitBottomY, 4);
    EXPECT_FALSE(node->disableXScroll);  // absent: "False"
}

// Camera numbers no view can use, as a level file writes them: the level
// loads, each is refused with a log line naming the node and the attribute,
// and the node keeps the player's own setting.
TEST_F(LoaderTest, CameraNodeNumbersNoViewCanUseAreRefusedAndTheLevelLoads) {
    // Each case adds camera attributes to an otherwise fixed level: a player and one camera node
    // above a floor row, in a 300 by 90 pixel grid.
    struct Case {
        const char* attributes;
        const char* refused;
    };
    // The refused values are scroll factors overflowing to infinity or as large as 1e308, and a
    // negative move time or the smallest positive double 4e-324. Targets far outside the area
    // around the grid are refused too, whether finite or infinite.
    const Case cases[] = {
        {R"(xScrollFactor="1e999")", "xScrollFactor"},
        {R"(yScrollFactor="1e308")", "yScrollFactor"},
        {R"(moveToX="300" moveTime="-1")", "moveTime"},
        {R"(moveToX="300" moveTime="4e-324")", "moveTime"},
        // Targets: the grid is 300 x 90 pixels, its area a screen more all round.
        {R"(moveToX="-1e308" moveTime="0")", "moveToX"},
        {R"(moveToX="1e308" moveTime="0")", "moveToX"},
        {R"(moveToX="1e999")", "moveToX"},
        {R"(moveToX="941" moveTime="1")", "moveToX"},
        {R"(moveToY="-1e999" moveTime="1")", "moveToY"},
        {R"(moveToY="571" moveTime="1")", "moveToY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // The log is cleared for each case, so the line found below belongs to this case alone.
        TSL::getConsole()->LOG.clear();
        const std::string text = std::string(R"(<level width="300" height="90"><Entities>
  <thePlayer x="30" y="30" strobeMode="0" layer="5" isMirror="False"/>
  <CameraNode x="60" y="30" cameraLeftX="-1" cameraRightX="-1" cameraTopY="-1" cameraBottomY="-1" )") +
                                 c.attributes + R"(/>
</Entities><Solids>0000000000
0000000000
1111111111</Solids></level>)";
        auto all = linkedInAddOrder(*load(bytesOf(text)));
        auto node = std::dynamic_pointer_cast<CameraNode>(ofClass(all, "CameraNode").at(0));
        ASSERT_NE(node, nullptr);
        const auto& log = TSL::getConsole()->LOG;
        // A matching line names the node by class and by its pixel position 60 30, and also names
        // the refused attribute.
        const bool told = std::any_of(log.begin(), log.end(), [&](std::string_view l) {
            return l.find("CameraNode at 60 30") != std::string_view::npos &&
                   l.find(c.refused) != std::string_view::npos;
        });
        EXPECT_TRUE(told);
        const std::string refused = c.refused;
        // What a refusal leaves depends on the attribute. A refused time sets timeRefused, a
        // refused target becomes 0 on that axis, and a refused scroll factor becomes negative.
        if (refused == "moveTime") EXPECT_TRUE(node->timeRefused());
        else if (refused == "moveToX") EXPECT_EQ(node->moveToX, 0);  // no move on that axis
        else if (refused == "moveToY") EXPECT_EQ(node->moveToY, 0);
        else EXPECT_LT(refused == "xScrollFactor" ? node->xScrollFactor : node->yScrollFactor, 0);
        // The player is still loaded, so a refused camera number does not stop the level.
        EXPECT_EQ(ofClass(all, "ThePlayer").size(), 1u);
    }
}

TEST_F(LoaderTest, UnknownTutorialPictureIsReportedAndTheLevelLoads) {
    ::testing::internal::CaptureStdout();
    // Standard output is captured around the load so the missing file's path can be checked. The
    // console log must also quote the picture's name.
    auto w = load(fixtureBytes("loader/unknown_picture.oel"));
    std::string traced = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(traced.find("gfx/gui/instructions/no_such_picture.png"), std::string::npos) << traced;

    const auto& log = TSL::getConsole()->LOG;
    ASSERT_FALSE(log.empty());
    EXPECT_NE(std::find_if(log.begin(), log.end(),
                           [](std::string_view l) {
                               return l.find("\"no_such_picture\"") != std::string_view::npos;
                           }),
              log.end());

    auto pictures = ofClass(linkedInAddOrder(*w), "TutorialGraphic");
    ASSERT_EQ(pictures.size(), 2u);
    // The first picture, whose file is missing, has no graphic, while the second still gets one.
    // The portal and the wall still load as well.
    EXPECT_EQ(pictures[0]->getGraphic(), nullptr);  // draws nothing
    EXPECT_NE(pictures[1]->getGraphic(), nullptr);
    auto all = linkedInAddOrder(*w);
    EXPECT_EQ(ofClass(all, "LevelPortal").size(), 1u);
    EXPECT_EQ(ofClass(all, "TheWall").size(), 1u);
}

// ---- registrations ----------------------------------------------------------------

TEST_F(LoaderTest, PlayerAndMirrorPlayer) {
    // players.oel yields three ThePlayer entities, all in the world in document order at x 30, 60
    // and 90.
    auto w = load(fixtureBytes("loader/players.oel"));
    auto players = ofClass(linkedInAddOrder(*w), "ThePlayer");
    ASSERT_EQ(players.size(), 3u);  // all added, in document order
    EXPECT_EQ(players[0]->x, 30);
    EXPECT_EQ(players[1]->x, 60);
    EXPECT_EQ(players[2]->x, 90);
    // "True" exactly makes the mirror; the last plain player ("true" is one) stays.
    EXPECT_EQ(std::static_pointer_cast<tessel::Entity>(TheWorld::playerMirror), players[0]);
    EXPECT_EQ(std::static_pointer_cast<tessel::Entity>(TheWorld::player), players[2]);
}

TEST_F(LoaderTest, PlayerOutlivesItsLevel) {
    // Copies of the static pointers keep the first level's player and mirror alive after its world
    // is released. The second load is expected to leave both statics pointing at them.
    auto first = load(fixtureBytes("loader/players.oel"));
    std::shared_ptr<ThePlayer> player = TheWorld::player;
    std::shared_ptr<ThePlayer> mirror = TheWorld::playerMirror;
    auto firstHud = TheWorld::strobeHud;
    auto firstFlash = TheWorld::strobe;
    first.reset();

    auto second = load(fixtureBytes("loader/grid_lf.oel"));
    EXPECT_EQ(TheWorld::player, player);
    EXPECT_EQ(TheWorld::playerMirror, mirror);
    // x 90 is the last plain player's position from players.oel, read through the kept pointer
    // after its world is gone.
    EXPECT_EQ(TheWorld::player->x, 90);  // still a whole object
    // The display and the flash belong to every level.
    EXPECT_NE(TheWorld::strobeHud, firstHud);
    EXPECT_NE(TheWorld::strobe, firstFlash);
}

// Every Checkpoint joins the world, but only those marked with the exact text "True" are
// registered, under their number or 0 when they have none. A later one with the same number
// replaces the earlier one, and the length is the highest number plus one, here 4.
TEST_F(LoaderTest, SpawnCheckpointsByNumber) {
    auto w = load(fixtureBytes("loader/checkpoints.oel"));
    auto cps = ofClass(linkedInAddOrder(*w), "Checkpoint");
    ASSERT_EQ(cps.size(), 7u);  // every one is in the world
    EXPECT_EQ(TheWorld::checkpointArray.get(1), cps[3]);  // the later "True" one replaces
    EXPECT_EQ(TheWorld::checkpointArray.get(2), nullptr);  // "true" is not "True"
    EXPECT_EQ(TheWorld::checkpointArray.get(3), cps[2]);
    EXPECT_EQ(TheWorld::checkpointArray.get(0), cps[4]);  // no number: 0
    EXPECT_EQ(TheWorld::checkpointArray.get(4), nullptr);  // not a spawn point
    EXPECT_EQ(TheWorld::checkpointArray.get(-7), nullptr);
    EXPECT_EQ(TheWorld::checkpointArray.length(), 4);
}

TEST_F(LoaderTest, SwitchIdRegistration) {
    // registerObject is called directly here, so the array is emptied first rather than relying on
    // a load to do it.
    TheWorld::switchArray.clear();
    pugi::xml_document doc;
    // Parses the node into the shared document and registers a bare Entity under the Switch
    // registration, returning the entity for comparison.
    auto registerNode = [&](const char* xml) {
        EXPECT_TRUE(doc.load_string(xml));
        auto obj = std::make_shared<tessel::Entity>();
        LevelLoader::registerObject(LevelLoader::Registration::Switch,
                                    LevelLoader::Attributes(doc.first_child()), obj);
        return obj;
    };
    // Id -1 takes no slot. An absent or unreadable id counts as 0, and each later entity under an
    // id replaces the one before.
    auto none = registerNode(R"(<movingWall switchID="-1"/>)");
    EXPECT_EQ(TheWorld::switchArray.length(), 0);
    auto absent = registerNode(R"(<movingWall/>)");
    EXPECT_EQ(TheWorld::switchArray.get(0), absent);
    auto unreadable = registerNode(R"(<movingWall switchID="abc"/>)");
    EXPECT_EQ(TheWorld::switchArray.get(0), unreadable);
    auto spike = registerNode(R"(<movingSpike switchID="3"/>)");
    auto wall = registerNode(R"(<movingWall switchID="3"/>)");
    EXPECT_EQ(TheWorld::switchArray.get(3), wall);
    EXPECT_EQ(TheWorld::switchArray.length(), 4);
    // Id -2 is also left out, keeping the length at 4.
    registerNode(R"(<movingWall switchID="-2"/>)");
    EXPECT_EQ(TheWorld::switchArray.length(), 4);
    // The array grows to the highest id plus one even for an id of two billion, so its length
    // becomes 2000000001.
    auto huge = registerNode(R"(<movingWall switchID="2000000000"/>)");
    EXPECT_EQ(TheWorld::switchArray.get(2000000000), huge);
    EXPECT_EQ(TheWorld::switchArray.length(), 2000000001);
    (void)none;
    (void)spike;
}

TEST_F(LoaderTest, NodeTableHoldsTheThirtySixKindsInOrder) {
    // The kind table is read directly: 36 names in load order, 17 of them registered as switch
    // targets. Only LineObject and TutorialGraphic are marked as background.
    const auto& kinds = LevelLoader::nodeKinds();
    std::vector<std::string> names;
    int switchable = 0;
    for (const auto& k : kinds) {
        names.push_back(k.name);
        if (k.registration == LevelLoader::Registration::Switch) ++switchable;
        EXPECT_EQ(k.background, k.name == "LineObject" || k.name == "TutorialGraphic") << k.name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{
                         "thePlayer", "LineObject", "TutorialGraphic", "theSpring", "theKey",
                         "movingSpike", "movingWall", "projectileGun", "movingProjectileGun", "theSpike",
                         "wallGun", "movingWallGun", "theDoor", "DoorHori", "laserGate", "laserGateHori",
                         "filterGate", "CheckGate", "CheckGateHori", "filterGateHori", "Checkpoint",
                         "movingMonsterGun", "trapSpike", "gateEndTop", "gateEndBottom", "gateEndLeft",
                         "theFence", "theLadder", "theSwitch", "resetSwitch", "strobeSwitch",
                         "pressureSwitch", "theMonster", "CameraNode", "monsterNode", "levelPortal"}));
    EXPECT_EQ(switchable, 17);
}

TEST_F(LoaderTest, LoadingEmptiesTheWorldFirst) {
    // After a first load, the same world reads a second level, and nothing of the first level may
    // survive.
    auto w = load(fixtureBytes("loader/grid_lf.oel"));
    // updateLists brings the pending adds in, so getCount reflects the first level.
    w->updateLists();
    ASSERT_GT(w->getCount(), 0);
    w->loadLevel(bytesOf(R"(<l width="60" height="30"><Solids>01</Solids></l>)"));
    auto all = linkedInAddOrder(*w);
    EXPECT_EQ(w->levelArray, (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(wallSpots(all), (std::vector<Spot>{{30, 0}}));
    // The three entities are the new display, the one wall and the new effect.
    EXPECT_EQ(all.size(), 3u);  // display, wall, flash
}

TEST_F(LoaderTest, MonstersAreCountedAndNodesRegisteredAfterTheOtherKinds) {
    // The kind table puts theMonster before monsterNode and both before levelPortal, so the file's
    // mixed order is regrouped. Each monster counts toward monsterCount.
    auto w = load(bytesOf(R"(<l width="30" height="30"><Entities>
        <monsterNode x="90" y="0" switchID="4"/>
        <theMonster x="45" y="30" strobe="1" layer="3" initDir="1" defSpeed="2.5"/>
        <levelPortal x="0" y="0" levelID="1"/>
        <theMonster x="0" y="0"/>
        <monsterNode x="0" y="30"/>
        <theMonster x="-15" y="60"/>
        <monsterNode x="30" y="30" switchID="-1"/>
      </Entities></l>)"));
    EXPECT_EQ(TheWorld::monsterCount, 3);

    auto all = linkedInAddOrder(*w);
    std::vector<std::string> classes;
    for (const auto& e : all) classes.push_back(e->className());
    EXPECT_EQ(classes, (std::vector<std::string>{"gui.StrobeHud", "TheMonster", "TheMonster", "TheMonster",
                                                 "MonsterNode", "MonsterNode", "MonsterNode", "LevelPortal",
                                                 "StrobeFX"}));
    ASSERT_EQ(all.size(), 9u);
    // Monsters take cells as whole numbers, in document order.
    EXPECT_EQ(all[1]->x, 30);
    EXPECT_EQ(all[1]->y, 30);
    EXPECT_EQ(all[1]->getLayer(), 3);
    EXPECT_EQ(std::static_pointer_cast<TheMonster>(all[1])->defSpeed, 2.5);
    EXPECT_EQ(all[3]->x, 0);
    EXPECT_EQ(all[3]->y, 60);

    // Monster nodes are switch targets: by id, an absent id as 0, -1 not at all.
    EXPECT_EQ(TheWorld::switchArray.get(4), all[4]);
    // An absent id registers under 0. The length of 5 is id 4 plus one.
    EXPECT_EQ(TheWorld::switchArray.get(0), all[5]);
    EXPECT_EQ(TheWorld::switchArray.length(), 5);
    // The node with id -1 must sit in none of the slots from 0 to 4.
    for (int id = 0; id < 5; ++id) EXPECT_NE(TheWorld::switchArray.get(id), all[6]) << id;
}
