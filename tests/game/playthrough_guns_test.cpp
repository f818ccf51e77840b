// Every playthrough script, played with an eye on the guns: no gun of a
// shipped level comes near the bound on what one gun has out at once, so the
// bound never changes how a shipped level plays.

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "game/objects/MovingMonsterGun.h"
#include "game/objects/MovingProjectileGun.h"
#include "game/objects/MovingWallGun.h"
#include "game/objects/ProjectileGun.h"
#include "game/objects/SentOut.h"
#include "game/objects/WallGun.h"
#include "playthrough_support.h"

using namespace playthrough;

namespace {

// The most things any one gun of the current world has out.
template <class Gun>
std::size_t mostOut(tessel::World& world) {
    std::vector<tessel::EntityPtr> guns;
    world.getClass(Gun::staticClassInfo(), guns);
    std::size_t most = 0;
    for (const auto& g : guns) most = std::max(most, static_cast<Gun&>(*g).sent.count());
    return most;
}

std::size_t mostOutOfAnyGun() {
    auto world = tessel::TSL::getWorld();
    if (!world) return 0;
    return std::max({mostOut<ProjectileGun>(*world), mostOut<MovingProjectileGun>(*world),
                     mostOut<WallGun>(*world), mostOut<MovingWallGun>(*world),
                     mostOut<MovingMonsterGun>(*world)});
}

}  // namespace

TEST(PlaythroughGuns, NoShippedGunComesNearTheBoundOnWhatItHasOut) {
    AssetsWithStandIns assets;
    std::vector<std::string> scripts;
    for (const auto& e : std::filesystem::directory_iterator(dataDir()))
        if (e.path().extension() == ".txt") scripts.push_back(e.path().filename().string());
    std::sort(scripts.begin(), scripts.end());
    ASSERT_FALSE(scripts.empty());
    std::size_t mostOverall = 0;
    for (const std::string& name : scripts) {
        Playthrough play(name);
        std::size_t most = 0;
        play.playUntil(
            [&](const Snapshot&) {
                most = std::max(most, mostOutOfAnyGun());
                return false;
            },
            play.lastStep());
        std::cout << "  " << name << ": at most " << most << " out of one gun\n";
        EXPECT_LE(most, kMostOutPerGun / 4) << name;
        mostOverall = std::max(mostOverall, most);
    }
    std::cout << "  all scripts: at most " << mostOverall << " of " << kMostOutPerGun << "\n";
}
