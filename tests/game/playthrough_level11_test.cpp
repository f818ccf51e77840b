// Level11 (level id 22, the hub's ninth button), the twin level, played from
// the hub to its exit portal and to its bonus portal. Both twins obey every
// key: the mirror's key flies to the main player, one press of E throws the
// lever under each twin, and the mirror standing on the plate holds the
// main lane's last door open.

#include <cmath>
#include <map>
#include <memory>

#include "game/objects/PressureSwitch.h"
#include "game/objects/TheDoor.h"
#include "game/objects/TheKey.h"
#include "game/objects/TheSwitch.h"
#include "playthrough_support.h"

using namespace playthrough;

namespace {

constexpr int kLevel = 22;

// What the level's machines did after each step.
struct Machines {
    double keyX = 0, keyY = 0;
    bool keyCarried = false, keyInWorld = false, keyDoorInWorld = false, hasKey = false;
    bool mainLever = false, mirrorLever = false;
    bool door1 = false, door2 = false, door3 = false;  // objState: true is closed
    bool strobeOn = false;
};

struct Level11Playthrough : ::testing::Test {
    AssetsWithStandIns assets;
    std::map<long long, Machines> machines;
    std::shared_ptr<TheKey> key;
    std::shared_ptr<TheDoor> keyDoor, door1, door2, door3;
    std::shared_ptr<TheSwitch> mainLever, mirrorLever;  // in the upper and the lower lane
    std::shared_ptr<PressureSwitch> plate;

    // Plays up to the first step in level 22, started by the ninth button,
    // and finds the level's machines.
    void start(Playthrough& play) {
        auto first = play.playUntil([](const Snapshot& s) { return s.level == kLevel; }, 30);
        ASSERT_TRUE(first) << "the ninth hub button did not start level 22";
        EXPECT_EQ(first->step, play.stepOf("click", "32") + 1);
        play.playTo(first->step + 1);
        ASSERT_TRUE(TheWorld::playerMirror);
        EXPECT_TRUE(TheWorld::playerMirror->isMirror);
        EXPECT_FALSE(TheWorld::player->isMirror);
        auto keys = entitiesOf("TheKey");
        ASSERT_EQ(keys.size(), 1u);
        key = std::static_pointer_cast<TheKey>(keys[0]);
        for (const auto& e : entitiesOf("TheSwitch")) {
            auto s = std::static_pointer_cast<TheSwitch>(e);
            (s->y < TheWorld::playerMirror->startY ? mainLever : mirrorLever) = s;
        }
        ASSERT_TRUE(mainLever && mirrorLever) << "a lever in each lane";
        auto plates = entitiesOf("PressureSwitch");
        ASSERT_EQ(plates.size(), 1u);
        plate = std::static_pointer_cast<PressureSwitch>(plates[0]);
        for (const auto& e : entitiesOf("TheDoor")) {
            auto d = std::static_pointer_cast<TheDoor>(e);
            if (d.get() == TheWorld::switchArray.get(1).get()) door1 = d;
            else if (d.get() == TheWorld::switchArray.get(2).get()) door2 = d;
            else if (d.get() == TheWorld::switchArray.get(3).get()) door3 = d;
            else keyDoor = d;
        }
        ASSERT_TRUE(keyDoor && door1 && door2 && door3);
        // The key lies in the mirror's lane, its door in the main one.
        EXPECT_GT(key->y, TheWorld::playerMirror->startY - 30);
        EXPECT_LT(keyDoor->y, TheWorld::player->startY + 30);
        // Each lever drives the door in the other lane; the plate, in the
        // mirror's lane, the last door of the main lane.
        EXPECT_EQ(mainLever->switchIDstart, 2);
        EXPECT_GT(door2->y, TheWorld::player->startY + 30);
        EXPECT_EQ(mirrorLever->switchIDstart, 1);
        EXPECT_LT(door1->y, TheWorld::player->startY + 30);
        EXPECT_GT(plate->y, TheWorld::player->startY + 30);
    }

    // Plays the rest of the script, noting the machines after each step.
    void playOn(Playthrough& play) {
        const tessel::World* level = play.timeline().back().world;
        play.playUntil(
            [&](const Snapshot& s) {
                if (s.world != level) return false;
                Machines m;
                m.keyX = key->x;
                m.keyY = key->y;
                m.keyCarried = key->pickedUp;
                m.keyInWorld = key->getWorld() == level;
                m.keyDoorInWorld = keyDoor->getWorld() == level;
                m.hasKey = TheWorld::player->hasKey;
                m.mainLever = mainLever->switchState;
                m.mirrorLever = mirrorLever->switchState;
                m.door1 = door1->objState;
                m.door2 = door2->objState;
                m.door3 = door3->objState;
                m.strobeOn = TheWorld::strobeMode;
                machines[s.step] = m;
                return false;
            },
            play.lastStep());
    }

    static bool overlaps(double x, double y, const tessel::Entity& e, double raise = 0) {
        return x < e.x + e.width && x + 13 > e.x && y < e.y - raise + e.height && y + 26 > e.y - raise;
    }
};

}  // namespace

TEST_F(Level11Playthrough, FromTheHubButtonToTheExitPortal) {
    Playthrough play("level11.txt");
    start(play);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(spawnPoint(2) && spawnPoint(3)) << "a spawn checkpoint in each lane";
    playOn(play);
    expectNoDeath(play, kLevel);

    // One screen: the camera never moves.
    for (const auto& s : play.timeline()) {
        if (s.level != kLevel) continue;
        EXPECT_EQ(s.camX, 0) << "at step " << s.step;
        EXPECT_EQ(s.camY, 0) << "at step " << s.step;
    }

    // R, pressed once, toggles the strobe once for each twin: it stays off.
    const long long r = play.stepOf("tap", "R");
    EXPECT_EQ(play.at(r).level, kLevel);
    for (const auto& [step, m] : machines) EXPECT_FALSE(m.strobeOn) << "at step " << step;

    // The mirror reaches the key; from then on it rides with the main player,
    // and it is gone together with its door before the main player gets there.
    long long pickedUp = -1;
    for (const auto& [step, m] : machines) {
        if (!m.keyCarried) continue;
        pickedUp = step;
        break;
    }
    ASSERT_GT(pickedUp, 0) << "the key is never picked up";
    // The key tests the twins where the step before left them: the mirror
    // stood on it, the main player in the other lane.
    const Snapshot& reach = play.at(pickedUp - 1);
    const Machines& lying = machines[pickedUp - 1];
    auto onKey = [&](double x, double y) {
        return x < lying.keyX + 30 && x + 13 > lying.keyX && y < lying.keyY + 30 && y + 26 > lying.keyY + 15;
    };
    EXPECT_TRUE(onKey(reach.mirrorX, reach.mirrorY));
    EXPECT_FALSE(onKey(reach.x, reach.y));
    EXPECT_TRUE(machines[pickedUp].hasKey) << "the main player carries the key the mirror found";
    long long opened = -1;
    for (long long s = pickedUp + 1; machines.count(s); ++s) {
        if (!machines[s].keyInWorld) {
            opened = s;
            break;
        }
        // Carried: at the main player's position, far above the mirror.
        EXPECT_NEAR(machines[s].keyX, play.at(s - 1).x, 3) << "at step " << s;
        EXPECT_LT(machines[s].keyY, play.at(s).mirrorY - 100) << "at step " << s;
    }
    ASSERT_GT(opened, 0) << "the key never reaches its door";
    EXPECT_FALSE(machines[opened].keyDoorInWorld);
    EXPECT_FALSE(machines[opened].hasKey);
    EXPECT_LT(play.at(opened).x + 13, keyDoor->x + 1) << "the door went before the player touched it";
    for (const auto& s : play.timeline())
        if (s.level == kLevel && s.x + 13 > keyDoor->x) {
            EXPECT_GT(s.step, opened);
        }

    // One press of E throws the lever under each twin in the same step,
    // and each lever opens the door in the other lane.
    const long long e = play.stepOf("tap", "E");
    const Snapshot& before = play.at(e - 1);
    EXPECT_TRUE(overlaps(before.x, before.y + 1, *mainLever));
    EXPECT_TRUE(overlaps(before.mirrorX, before.mirrorY + 1, *mirrorLever));
    EXPECT_FALSE(machines[e - 1].mainLever || machines[e - 1].mirrorLever);
    EXPECT_TRUE(machines[e - 1].door1 && machines[e - 1].door2);
    EXPECT_TRUE(machines[e].mainLever && machines[e].mirrorLever);
    EXPECT_FALSE(machines[e].door1 || machines[e].door2);
    // Each twin stood against the closed door of its lane.
    EXPECT_EQ(before.x + 13, door1->x);
    EXPECT_EQ(before.mirrorX + 13, door2->x);

    // The last door is open exactly while the mirror stands on the plate,
    // and the main player walks through it only then.
    int held = 0, through = 0;
    for (const auto& [step, m] : machines) {
        if (!machines.count(step - 1)) continue;
        const Snapshot& was = play.at(step - 1);
        const bool onPlate = overlaps(was.mirrorX, was.mirrorY, *plate, 1);
        EXPECT_EQ(m.door3, !onPlate) << "at step " << step;
        if (onPlate) ++held;
        const Snapshot& now = play.at(step);
        if (now.x + 13 > door3->x && now.x < door3->x + 30) {
            ++through;
            EXPECT_TRUE(onPlate) << "in the doorway with the mirror off the plate at step " << step;
        }
    }
    EXPECT_GT(held, 30);
    EXPECT_GT(through, 10);

    // On the exit portal in the main lane, E: level 23 follows.
    const long long exitE = play.lastStep();
    EXPECT_EQ(play.at(exitE - 1).portalUnder, 23);
    EXPECT_EQ(play.at(exitE).level, 23);
}

TEST_F(Level11Playthrough, TheMirrorJumpsOverThePlateToTheBonusPortal) {
    Playthrough play("level11_bonus.txt");
    start(play);
    ASSERT_FALSE(HasFatalFailure());
    playOn(play);
    expectNoDeath(play, kLevel);
    const long long exitE = play.lastStep();
    const Snapshot& before = play.at(exitE - 1);
    // The mirror, not the main player, stands on the bonus portal; the main
    // player is still held at the last door, which stayed shut.
    EXPECT_EQ(before.portalUnder, -1);
    EXPECT_LT(before.x + 13, door3->x + 1);
    EXPECT_GT(before.mirrorX, door3->x);
    EXPECT_GT(before.mirrorY, before.y + 100);
    EXPECT_EQ(play.at(exitE).level, 11);
}

TEST_F(Level11Playthrough, EachTwinComesBackAtTheSpawnCheckpointOfItsLane) {
    Playthrough play("level11_spikes.txt");
    start(play);
    ASSERT_FALSE(HasFatalFailure());
    auto mirrorSpawn = spawnPoint(2);
    auto mainSpawn = spawnPoint(3);
    ASSERT_TRUE(mirrorSpawn && mainSpawn);
    EXPECT_GT(mirrorSpawn->second, TheWorld::player->startY + 30) << "checkpoint 2 lies in the mirror's lane";
    EXPECT_LT(mainSpawn->second, TheWorld::playerMirror->startY - 30) << "checkpoint 3 in the main lane";
    play.playAll();

    // Each twin touched only the checkpoint of its own lane.
    const Snapshot& end = play.timeline().back();
    EXPECT_EQ(end.checkpoint, 3);
    EXPECT_EQ(end.mirrorCheckpoint, 2);

    // Three tiles apart, the twins reach the spikes of their lanes in the
    // same step and come back at their own checkpoints; the view stays put.
    int deaths = 0;
    const auto& t = play.timeline();
    for (size_t i = 1; i < t.size(); ++i) {
        if (t[i].level != kLevel || !t[i].hasMirror) continue;
        const bool main = t[i].x == mainSpawn->first && t[i].y == mainSpawn->second &&
                          std::fabs(t[i].x - t[i - 1].x) > 10;
        const bool mirror = t[i].mirrorX == mirrorSpawn->first && t[i].mirrorY == mirrorSpawn->second &&
                            std::fabs(t[i].mirrorX - t[i - 1].mirrorX) > 10;
        EXPECT_EQ(main, mirror) << "at step " << t[i].step;
        if (!main) continue;
        ++deaths;
        EXPECT_EQ(t[i - 1].x - t[i - 1].mirrorX, 90) << "three tiles apart";
        EXPECT_EQ(t[i].camX, 0);
    }
    EXPECT_EQ(deaths, 1);
}
