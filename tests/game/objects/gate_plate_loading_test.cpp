// The gate and plate kinds of a level file: their attributes reach the
// constructors, they are registered by switch id, and a plate acts on its
// targets while the level loads.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/objects/CheckGate.h"
#include "game/objects/FilterGate.h"
#include "game/objects/PressureSwitch.h"
#include "gates_fixture.h"

namespace gatestest {
namespace {

// Each test loads a level from text and reads back what the loader built. load wraps the entity
// elements in a 300 by 300 level and parses it from bytes. It then calls updateLists, so the new
// entities are linked into the world before any test looks them up.
struct LoadLevel : GateLevel {
    std::shared_ptr<TheWorld> load(const std::string& entities) {
        const std::string text = "<level width=\"300\" height=\"300\"><Entities>" + entities +
                                 "</Entities></level>";
        auto w = std::make_shared<TheWorld>(0);
        w->loadLevel(std::vector<uint8_t>(text.begin(), text.end()));
        w->updateLists();
        return w;
    }
    // The world's objects of class T, in the order they were added.
    template <class T>
    static std::vector<std::shared_ptr<T>> all(tessel::World& w) {
        // getAll's list is read from its end so the result comes in the order promised above.
        // Entities of other classes fail the cast and are skipped.
        std::vector<tessel::EntityPtr> entities;
        w.getAll(entities);
        std::vector<std::shared_ptr<T>> out;
        for (auto it = entities.rbegin(); it != entities.rend(); ++it)
            if (auto t = std::dynamic_pointer_cast<T>(*it)) out.push_back(t);
        return out;
    }
    template <class T>
    static std::shared_ptr<T> registered(int id) {
        // Looks the id up in the static switch registry. The result is null when the slot is empty
        // or holds another class, which the ASSERT_NE checks below catch.
        return std::dynamic_pointer_cast<T>(TheWorld::switchArray.get(id));
    }
};

TEST_F(LoadLevel, GateKindsReachTheirConstructorsAndAreRegistered) {
    // Four gate kinds, one per element. The last one carries switchID -1, so it is built but not
    // registered.
    auto w = load(R"(
        <filterGate x="65" y="95" filterStrobe="1" strobe="1" layer="4" switchID="1"/>
        <filterGateHori x="30" y="30" filterStrobe="2" strobe="0" layer="5" switchID="2"/>
        <CheckGate x="120" y="60" checkStrobe="2" strobe="1" layer="6" switchID="3"/>
        <CheckGateHori x="60" y="90" checkStrobe="1" strobe="0" layer="7" switchID="-1"/>)");
    auto filter = registered<FilterGate>(1);
    ASSERT_NE(filter, nullptr);
    // The element's 65 and 95 come out as 60 and 90, the multiples of 30 at or below them; the
    // check gate's 120 and 60 stay as they are.
    EXPECT_EQ(filter->x, 60);
    EXPECT_EQ(filter->y, 90);
    EXPECT_EQ(filter->filterStrobeMode, 1);
    EXPECT_EQ(filter->strobeMode, 1);
    EXPECT_EQ(filter->getLayer(), 4);

    auto filterHori = registered<FilterGateHori>(2);
    ASSERT_NE(filterHori, nullptr);
    EXPECT_EQ(filterHori->filterStrobeMode, 2);
    // The expected picture names follow the strobe attributes: filterStrobe 2 with strobe 0 gives
    // the suffix _2, and checkStrobe 2 with strobe 1 below gives _12.
    EXPECT_EQ(assetOf(*filterHori), "gfx/filterGateHori_2.png");

    auto check = registered<CheckGate>(3);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->x, 120);
    EXPECT_EQ(check->y, 60);
    EXPECT_EQ(check->checkStrobeMode, 2);
    EXPECT_EQ(check->strobeMode, 1);
    EXPECT_EQ(assetOf(*check), "gfx/checkGate_12.png");

    // Not registered, but in the level.
    EXPECT_EQ(TheWorld::switchArray.length(), 4);
    auto horis = all<CheckGateHori>(*w);
    ASSERT_EQ(horis.size(), 1u);
    auto hori = horis[0];
    // The horizontal check gate sits 4 pixels below its element's y of 90.
    EXPECT_EQ(hori->y, 94);
    EXPECT_EQ(hori->getLayer(), 7);
}

TEST_F(LoadLevel, PlatesActOnTheGatesAndDoorsMadeBeforeThem) {
    // Plate one covers ids 1 to 2 (the check and filter gates) with defaultState False. Plate two
    // covers id 3 (the horizontal check gate) with True. The plates come first in the text, yet
    // the checks below find the gates already switched once load returns.
    load(R"(
        <pressureSwitch x="30" y="240" switchIDstart="1" switchIDend="2" layer="7"
                        defaultState="False" strobeMode="1"/>
        <pressureSwitch x="120" y="240" switchIDstart="3" switchIDend="3" layer="7"
                        defaultState="True" strobeMode="0"/>
        <CheckGate x="120" y="60" checkStrobe="1" strobe="0" layer="6" switchID="1"/>
        <filterGate x="150" y="60" filterStrobe="1" strobe="0" layer="6" switchID="2"/>
        <CheckGateHori x="60" y="90" checkStrobe="1" strobe="0" layer="7" switchID="3"/>)");
    auto check = registered<CheckGate>(1);
    auto filter = registered<FilterGate>(2);
    auto hori = registered<CheckGateHori>(3);
    ASSERT_TRUE(check && filter && hori);
    // Default off: the gates are off and hidden at once.
    EXPECT_FALSE(check->objState);
    EXPECT_EQ(check->getGraphic(), nullptr);
    EXPECT_FALSE(filter->objState);
    EXPECT_EQ(filter->getGraphic(), nullptr);
    // Default "True": on, picture kept, logged once.
    EXPECT_TRUE(hori->objState);
    EXPECT_EQ(hori->getGraphic(), hori->img);
    // Only the plate with defaultState True writes this line, and it writes it once.
    EXPECT_EQ(countLog("Default State is on"), 1u);
}

TEST_F(LoadLevel, PlateAttributesReachTheConstructor) {
    auto w = load(R"(
        <pressureSwitch x="45" y="270" switchIDstart="-1" switchIDend="-1" layer="3"
                        defaultState="True" strobeMode="2"/>
        <pressureSwitch x="0" y="0"/>)");
    auto plates = all<PressureSwitch>(*w);
    ASSERT_EQ(plates.size(), 2u);
    auto first = plates[0];
    auto bare = plates[1];
    // The x of 45 lands on 30, the same rounding down to a multiple of 30 as for the gates; the y
    // of 270 is already a multiple.
    EXPECT_EQ(first->x, 30);
    EXPECT_EQ(first->y, 270);
    EXPECT_EQ(first->switchIDstart, -1);
    EXPECT_EQ(first->switchIDend, -1);
    EXPECT_EQ(first->getLayer(), 3);
    EXPECT_EQ(first->strobeMode, 2);
    EXPECT_FALSE(first->defaultState);
    // Absent attributes: ids 0 to 0, default off, mode 0; id 0 is empty.
    EXPECT_EQ(bare->switchIDstart, 0);
    EXPECT_EQ(bare->switchIDend, 0);
    EXPECT_EQ(bare->strobeMode, 0);
    EXPECT_FALSE(bare->defaultState);
    // Only the bare plate logs this, because its range 0 to 0 points at an empty id. The first
    // plate's -1 range logs nothing.
    EXPECT_EQ(countLog("Exception! Switch is referencing an unused switchID."), 1u);
    EXPECT_EQ(countLog("Default State is on"), 0u);
}

}  // namespace
}  // namespace gatestest
