// What the guns send out, and monsters, do not pile up: one that has left the
// level's area (its grid with a screen's margin) is gone and goes back to the
// spares, a gun has at most kMostOutPerGun of its own things out at once, and
// a projectile gun without a speed fires shots that stand still instead of
// shots whose position is no number. Each level below once added an entity
// with every shot.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/TheWorld.h"
#include "game/objects/LevelArea.h"
#include "game/objects/MovingMonsterGun.h"
#include "game/objects/MovingProjectileGun.h"
#include "game/objects/OneShotWall.h"
#include "game/objects/Projectile.h"
#include "game/objects/ProjectileGun.h"
#include "game/objects/SentOut.h"
#include "game/objects/TheMonster.h"
#include "game/objects/ThePlayer.h"
#include "game/objects/WallGun.h"
#include "support/GameLevel.h"

namespace {

// A level of `columns` × `rows` empty tiles around `entities`; `floorRow`
// (when not negative) is a row of walls, closed at both ends by walls up to
// the top.
std::string level(const std::string& entities, int columns = 10, int rows = 8, int floorRow = -1) {
    std::string solids;
    for (int r = 0; r < rows; ++r) {
        std::string row(static_cast<size_t>(columns), r == floorRow ? '1' : '0');
        if (r < floorRow) row.front() = row.back() = '1';
        solids += row + '\n';
    }
    return "<l width=\"" + std::to_string(columns * 30) + "\" height=\"" + std::to_string(rows * 30) +
           "\"><Entities>" + entities + "</Entities><Solids>" + solids + "</Solids></l>";
}

struct SentOutLevel : testsupport::GameLevel {
    std::shared_ptr<TheWorld> lvl;

    SentOutLevel() {
        // What other tests left there would be taken first.
        Projectile::spares().clear();
        OneShotWall::spares().clear();
        TheMonster::spares().clear();
    }

    void load(const std::string& text) {
        lvl = std::make_shared<TheWorld>(0);
        lvl->loadLevel(std::vector<uint8_t>(text.begin(), text.end()));
        lvl->updateLists();
    }
    void run(int n = 1) {
        for (int i = 0; i < n; ++i) {
            lvl->update();
            lvl->updateLists();
            tessel::utils::Input::update();
        }
    }
    int sentOut() const {
        return lvl->classCount("Projectile") + lvl->classCount("OneShotWall") + lvl->classCount("TheMonster");
    }
    template <class T>
    std::vector<std::shared_ptr<T>> every() {
        std::vector<tessel::EntityPtr> all;
        lvl->getClass(T::staticClassInfo(), all);
        std::vector<std::shared_ptr<T>> out;
        for (const auto& e : all) out.push_back(std::static_pointer_cast<T>(e));
        return out;
    }
    template <class T>
    std::shared_ptr<T> first() {
        std::vector<tessel::EntityPtr> all;
        lvl->getAll(all);
        for (const auto& e : all)
            if (auto t = std::dynamic_pointer_cast<T>(e)) return t;
        return nullptr;
    }
    // Every entity of the level stands somewhere.
    ::testing::AssertionResult allFinite() {
        std::vector<tessel::EntityPtr> all;
        lvl->getAll(all);
        for (const auto& e : all) {
            if (!std::isfinite(e->x) || !std::isfinite(e->y))
                return ::testing::AssertionFailure() << e->className() << " at " << e->x << ", " << e->y;
        }
        return ::testing::AssertionSuccess();
    }
    // Runs `steps` steps; the level never holds more than `most` things sent
    // out, nor anything whose position is no number. Checked as it goes, so
    // that a pile-up stops the run at once.
    void runBounded(int steps, int most) {
        const int base = lvl->getCount() - sentOut();
        for (int i = 0; i < steps; ++i) {
            run();
            ASSERT_LE(sentOut(), most) << "after step " << i + 1;
            ASSERT_EQ(lvl->getCount() - sentOut(), base) << "after step " << i + 1;
            if (i % 1000 == 0) {
                ASSERT_TRUE(allFinite()) << "after step " << i + 1;
            }
        }
        ASSERT_TRUE(allFinite());
    }
};

constexpr int kMost = static_cast<int>(kMostOutPerGun);
// Long enough for every gun below to reach its bound many times over.
constexpr int kLongRun = 20000;

// Guns whose things never leave by themselves, one per level: each fires
// every step (or every other) for the whole run.
struct PileUpCase {
    const char* name;
    std::string entities;
    int floorRow;
};

class GunPileUp : public SentOutLevel, public ::testing::WithParamInterface<PileUpCase> {};

TEST_P(GunPileUp, KeepsItsThingsOutBoundedAndWhereTheyStand) {
    const PileUpCase& c = GetParam();
    load(level(c.entities, 10, 8, c.floorRow));
    runBounded(kLongRun, kMost);
    // It does fire: the bound is reached, not avoided.
    EXPECT_EQ(sentOut(), kMost);
}

INSTANTIATE_TEST_SUITE_P(
    SentOut, GunPileUp,
    ::testing::Values(
        PileUpCase{"ShotGunWithoutSpeed",
                   R"(<projectileGun x="60" y="60" spawnRate="0" endX="5" endY="0" strobe="0"
                       platformStrobe="0" layer="5" initialTimer="0" switchID="-1"/>)",
                   -1},
        PileUpCase{"ShotGunWithSpeedZero",
                   R"(<projectileGun x="60" y="60" spawnRate="0" endX="5" endY="0" speed="0" strobe="0"
                       platformStrobe="0" layer="5" initialTimer="0" switchID="-1"/>)",
                   -1},
        PileUpCase{"MovingShotGunWithoutSpeed",
                   R"(<movingProjectileGun x="60" y="60" spawnRate="1" endX="5" endY="0" strobe="0"
                       platformStrobe="0" layerNo="5" gunEndX="0" gunEndY="0" gunSpeed="0"
                       initialTimer="0" switchID="-1"/>)",
                   -1},
        PileUpCase{"WallGunWithSpeedZero",
                   R"(<wallGun x="60" y="60" spawnRate="1" spawnDir="2" rangeX="3" speedX="0" rangeY="0"
                       speedY="0" strobe="0" platformStrobe="0" layer="5" initialTimer="0" switchID="-1"/>)",
                   -1},
        PileUpCase{"MovingWallGunWithoutSpeeds",
                   R"(<movingWallGun x="60" y="60" spawnRate="1" spawnDir="0" rangeX="3" rangeY="0"
                       strobe="0" platformStrobe="0" layer="5" gunEndX="0" gunEndY="0" gunSpeed="0"
                       initialTimer="0" switchID="-1"/>)",
                   -1},
        // Monsters walking on a floor between the level's side walls: nothing
        // kills them, and the gun has no limit.
        PileUpCase{"MonsterGunWithoutLimitOnAFloor",
                   R"(<movingMonsterGun x="120" y="120" spawnRate="1" spawnDir="1" monsterSpeed="2"
                       strobe="0" platformStrobe="0" layer="5" gunEndX="0" gunEndY="0" gunSpeed="0"
                       monsterLimit="0" initialTimer="0" switchID="-1"/>)",
                   6}),
    [](const ::testing::TestParamInfo<PileUpCase>& info) { return std::string(info.param.name); });

// Monsters released over a shaft with no floor fall out of the level's area
// and are gone, counted out, so the gun goes on releasing as a gun whose
// monsters die does; none falls for ever.
TEST_F(SentOutLevel, MonstersFallingDownAShaftLeaveTheLevel) {
    for (const char* limit : {"0", "1", "3"}) {
        SCOPED_TRACE(limit);
        load(level(std::string(R"(<movingMonsterGun x="120" y="30" spawnRate="1" spawnDir="1" monsterSpeed="1"
                       strobe="0" platformStrobe="0" layer="5" gunEndX="0" gunEndY="0" gunSpeed="0"
                       monsterLimit=")") + limit + R"(" initialTimer="0" switchID="-1"/>)"));
        auto gun = first<MovingMonsterGun>();
        ASSERT_TRUE(gun);
        // From y 30 a monster falls the 210 px left of the grid and the 480
        // of the margin in about 70 steps, and at most one step's fall more.
        runBounded(kLongRun, kMost);
        EXPECT_EQ(TheWorld::monsterCount, lvl->classCount("TheMonster"));
        for (const auto& m : every<TheMonster>()) EXPECT_LT(m->y, 8 * 30 + LevelArea::kMarginY + 100);
        // Still releasing.
        run(2);
        EXPECT_GT(lvl->classCount("TheMonster"), 0);
        EXPECT_LE(gun->sent.count(), kMostOutPerGun);
    }
}

// The grid is what the file lays down, whatever size its root claims: a root
// of the largest size over eight rows of text keeps the shaft as short as
// those rows, so what falls out of it is gone as soon.
TEST_F(SentOutLevel, ARootClaimingTheLargestSizeKeepsTheAreaToItsGrid) {
    std::string text = level(R"(<movingMonsterGun x="120" y="30" spawnRate="1" spawnDir="1" monsterSpeed="1"
                   strobe="0" platformStrobe="0" layer="5" gunEndX="0" gunEndY="0" gunSpeed="0"
                   monsterLimit="0" initialTimer="0" switchID="-1"/>)");
    const std::string root = "<l width=\"300\" height=\"240\">";
    ASSERT_EQ(text.rfind(root, 0), 0u);
    // Ten columns a row, as the original root says, so the grid is the same.
    text.replace(0, root.size(), "<l width=\"300\" height=\"2147483647\">");
    load(text);
    runBounded(kLongRun, kMost);
    for (const auto& m : every<TheMonster>()) EXPECT_LT(m->y, 8 * 30 + LevelArea::kMarginY + 100);

    // A root as wide as there is lays the text out in one row.
    text.replace(0, text.find('>') + 1, "<l width=\"2147483647\" height=\"2147483647\">");
    load(text);
    runBounded(kLongRun, kMost);
    for (const auto& m : every<TheMonster>()) EXPECT_LT(m->y, 30 + LevelArea::kMarginY + 100);
}

// A shot with no speed is one that stands still, like a wall or spike
// without one.
TEST_F(SentOutLevel, ShotGunWithoutASpeedFiresShotsThatStandStill) {
    load(level(R"(<projectileGun x="60" y="60" spawnRate="0" endX="5" endY="0" strobe="0" platformStrobe="0"
                  layer="5" initialTimer="0" switchID="-1"/>
                  <movingProjectileGun x="60" y="120" spawnRate="1" endX="5" endY="0" strobe="0"
                  platformStrobe="0" layerNo="5" gunEndX="0" gunEndY="0" gunSpeed="0" initialTimer="0"
                  switchID="-1"/>)"));
    auto gun = first<ProjectileGun>();
    auto moving = first<MovingProjectileGun>();
    ASSERT_TRUE(gun && moving);
    EXPECT_EQ(gun->moveSpeed, 0);
    EXPECT_EQ(moving->moveSpeed, 0);
    run(3);
    auto shot = first<Projectile>();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->moveSpeed, 0);
    EXPECT_EQ(shot->x, shot->startX);
    EXPECT_EQ(shot->y, shot->startY);
}

// At its bound a gun does not fire and its timer starts again, as after a
// shot; once one of its things is gone it fires again on its rhythm.
TEST_F(SentOutLevel, GunAtItsBoundSkipsItsShotUntilOneIsGone) {
    load(level(R"(<projectileGun x="60" y="60" spawnRate="2" endX="5" endY="0" speed="0" strobe="0"
                  platformStrobe="0" layer="5" initialTimer="0" switchID="-1"/>)"));
    auto gun = first<ProjectileGun>();
    ASSERT_TRUE(gun);
    run(2 * kMost);
    ASSERT_EQ(lvl->classCount("Projectile"), kMost);
    run(2);
    EXPECT_EQ(lvl->classCount("Projectile"), kMost);
    EXPECT_EQ(gun->frameCounter, 0);
    // A laser takes one away: the next firing step sends one again.
    lvl->remove(first<Projectile>());
    lvl->updateLists();
    EXPECT_EQ(lvl->classCount("Projectile"), kMost - 1);
    run(1);
    EXPECT_EQ(lvl->classCount("Projectile"), kMost - 1);
    run(1);
    EXPECT_EQ(lvl->classCount("Projectile"), kMost);
}

// Each gun counts only its own: two guns side by side each reach the bound,
// and a spare that one gun's shot left and the other's reuses counts for the
// one that sent it last.
TEST_F(SentOutLevel, EachGunCountsOnlyItsOwn) {
    load(level(R"(<projectileGun x="60" y="60" spawnRate="0" endX="0" endY="0" speed="3" strobe="0"
                  platformStrobe="0" layer="5" initialTimer="0" switchID="-1"/>
                  <projectileGun x="60" y="120" spawnRate="0" endX="5" endY="0" speed="0" strobe="0"
                  platformStrobe="0" layer="5" initialTimer="0" switchID="-1"/>)"));
    auto guns = every<ProjectileGun>();
    ASSERT_EQ(guns.size(), 2u);
    if (guns[0]->destX != 2) std::swap(guns[0], guns[1]);
    const ProjectileGun& arriving = *guns[0];
    const ProjectileGun& standing = *guns[1];
    run(3 * kMost);
    // The first gun's shots arrive on their first step and go back to the
    // spares, which the second gun's shots take up.
    EXPECT_LE(arriving.sent.count(), 1u);
    EXPECT_EQ(standing.sent.count(), kMostOutPerGun);
    EXPECT_EQ(lvl->classCount("Projectile"), kMost + static_cast<int>(arriving.sent.count()));
}

// ---- the level's area ------------------------------------------------------

struct AreaCase {
    const char* name;
    double x;
    double y;
    bool stays;
};

class LevelAreaEdge : public SentOutLevel, public ::testing::WithParamInterface<AreaCase> {};

// A level of 10 × 8 tiles is 300 × 240 px; its area reaches 640 px to either
// side and 480 above and below.
TEST_P(LevelAreaEdge, ShotWallAndMonsterOutsideAreGoneAndThePlayerIsNot) {
    const AreaCase& c = GetParam();
    // Still things, harmless to the player between pulses: no speed, shot
    // and monster in mode 1.
    load(level(R"(<thePlayer x="60" y="60" strobeMode="0" layer="5" isMirror="False"/>)"));
    auto shot = Projectile::fire(0, 0, 0, 0, 0, 1, 5);
    auto wall = OneShotWall::send(0, 0, 0, 0, 0, 0, 0, 0, 0, 5);
    auto monster = TheMonster::release(0, 0, 1, 5, 0, 0);
    TheWorld::monsterCount += 1;
    for (const tessel::EntityPtr& e : std::vector<tessel::EntityPtr>{shot, wall, monster}) lvl->add(e);
    lvl->updateLists();
    for (tessel::Entity* e : std::vector<tessel::Entity*>{shot.get(), wall.get(), monster.get()}) {
        e->x = c.x;
        e->y = c.y;
    }
    if (std::isfinite(c.x)) {
        TheWorld::player->x = c.x;
        TheWorld::player->y = c.y;
    }
    // The shot would arrive where it stands, and die on the wall.
    shot->endX = 100000;
    wall->collidable = false;
    TheWorld::strobeState = false;
    run(1);
    EXPECT_EQ(shot->getWorld() != nullptr, c.stays);
    EXPECT_EQ(wall->getWorld() != nullptr, c.stays);
    EXPECT_EQ(monster->getWorld() != nullptr, c.stays);
    EXPECT_EQ(TheWorld::monsterCount, c.stays ? 1 : 0);
    EXPECT_EQ(TheWorld::player->getWorld(), lvl.get());
}

INSTANTIATE_TEST_SUITE_P(
    SentOut, LevelAreaEdge,
    ::testing::Values(AreaCase{"InsideTheGrid", 100, 100, true}, AreaCase{"AtTheLeftMargin", -640, 100, true},
                      AreaCase{"PastTheLeftMargin", -641, 100, false},
                      AreaCase{"AtTheRightMargin", 300 + 640, 100, true},
                      AreaCase{"PastTheRightMargin", 300 + 641, 100, false},
                      AreaCase{"AtTheTopMargin", 100, -480, true}, AreaCase{"PastTheTopMargin", 100, -481, false},
                      AreaCase{"AtTheBottomMargin", 100, 240 + 480, true},
                      AreaCase{"PastTheBottomMargin", 100, 240 + 481, false},
                      AreaCase{"NoNumber", std::nan(""), 100, false}),
    [](const ::testing::TestParamInfo<AreaCase>& info) { return std::string(info.param.name); });

// A shot that has flown out of the level is a spent one: the next shot fired
// is the same shot set up again, not a new one.
TEST_F(SentOutLevel, ShotThatLeftTheLevelIsReusedByTheNextShot) {
    load(level(""));
    auto shot = Projectile::fire(60, 60, 1000, 2, 30, 0, 5);
    lvl->add(shot);
    lvl->updateLists();
    Projectile* const raw = shot.get();
    run(40);
    ASSERT_EQ(shot->getWorld(), nullptr);
    EXPECT_LT(shot->x, 300 + LevelArea::kMarginX + 31);
    shot.reset();
    EXPECT_EQ(Projectile::fire(60, 60, 4, 2, 3, 0, 5).get(), raw);
}

// A bare world (no level loaded) has no area: nothing is taken away there.
TEST_F(SentOutLevel, BareWorldKeepsWhatIsFarOut) {
    auto shot = place(Projectile::fire(0, 0, 0, 0, 0, 0, 5));
    shot->x = 1e9;
    shot->endX = 2000000000;
    step();
    EXPECT_EQ(shot->getWorld(), world.get());
}

}  // namespace
