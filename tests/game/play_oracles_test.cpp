// The level fuzzer's play oracles, driven as the fuzzer drives them (its
// keys, a check after every step) on small levels of their own: each fires
// on a level that shows its fault, stays quiet where the rules hold a body
// inside something, and stays quiet on every shipped level and fuzz seed.
// Faults the game does not have are made by a hand in the level: an entity
// of the test's own that moves a body, as a faulty block would.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/TheWorld.h"
#include "game/objects/CheckGate.h"
#include "game/objects/TheMonster.h"
#include "game/objects/ThePlayer.h"
#include "platform/Lib.h"
#include "support/GameLevel.h"
#include "tessel/Engine.h"
#include "tessel/Error.h"
#include "tessel/TSL.h"
#include "tessel/World.h"
#include "tessel/debug/Console.h"
#include "tessel/utils/Input.h"
#include "tools/oracles/PlayOracles.h"
#include "tools/replay/ReplayDriver.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

namespace fs = std::filesystem;
using oracles::PlayOracles;
using tessel::TSL;

// Runs `act` with the number of each step of the level, before the other
// entities move in that step.
struct Hand : tessel::Entity {
    std::function<void(int)> act;
    int step = 0;
    explicit Hand(std::function<void(int)> a) : act(std::move(a)) { collidable = false; }
    void update() override { act(++step); }
};

// The game as the fuzzer runs it: the fuzz keys, the oracles after every step.
class FuzzPlay {
public:
    FuzzPlay() : driver_(std::make_unique<replay::Driver>()) { driver_->step(); }

    // False when the loader rejects the bytes.
    bool load(const std::vector<uint8_t>& bytes) {
        tessel::TSL::getConsole()->LOG.clear();
        TheWorld::resetStatics();
        level_ = std::make_shared<TheWorld>(0);
        try {
            level_->loadLevel(bytes);
        } catch (const tessel::Error&) {
            return false;
        }
        TSL::setWorld(level_);
        oracles_.reset();
        return true;
    }
    TheWorld& level() { return *level_; }
    // A hand acting from the level's first step on.
    void hand(std::function<void(int)> act) { level_->add(std::make_shared<Hand>(std::move(act))); }

    // The findings of a play of `steps` steps, in order.
    std::vector<std::string> play(int steps = oracles::kPlaySteps) {
        static const auto due = replay::schedule(replay::parseScript(oracles::kPlayKeys));
        std::vector<std::string> seen;
        for (int s = 1; s <= steps && !platform::Lib::closed(); ++s) {
            auto range = due.equal_range(s);
            for (auto it = range.first; it != range.second; ++it)
                for (const auto& e : replay::eventsOf(it->second)) driver_->backend().pushEvent(e);
            platform::Lib::poll();
            const auto keys = PlayOracles::keysNow();
            TSL::engine->update();
            TSL::getConsole()->update();
            tessel::utils::Input::update();
            if (const char* f = oracles_.afterStep(s, keys)) seen.emplace_back(f);
        }
        for (const auto& [s, c] : due) {
            replay::Command up = c;
            up.verb = "up";
            for (const auto& e : replay::eventsOf(up)) driver_->backend().pushEvent(e);
        }
        platform::Lib::poll();
        return seen;
    }
    const PlayOracles& oracles() const { return oracles_; }

private:
    std::unique_ptr<replay::Driver> driver_;
    std::shared_ptr<TheWorld> level_;
    PlayOracles oracles_;
};

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A room 300 x 150: a floor along the bottom, a wall tile pillar at cells
// (5, 2) and (5, 3), that is x 150 to 180 and y 60 to 120; `entities` in it.
std::vector<uint8_t> room(const std::string& entities) {
    return bytesOf(R"(<level width="300" height="150"><Entities>
)" + entities + R"(
</Entities><Solids>0000000000
0000000000
0000010000
0000010000
1111111111</Solids></level>)");
}

const char* const kPlayer = R"(<thePlayer x="30" y="90" strobeMode="0" layer="5" isMirror="False"/>)";

bool mentions(const std::vector<std::string>& seen, const std::string& what) {
    return std::any_of(seen.begin(), seen.end(), [&](const std::string& s) { return s.find(what) != s.npos; });
}

std::string joined(const std::vector<std::string>& seen) {
    std::string all;
    for (const auto& s : seen) all += s + "\n";
    return all;
}

}  // namespace

// A body moved into the pillar where it cannot walk out of it (its box a
// few pixels in, its position outside, so no wall moves it) is found once
// it has stayed past the allowed run, naming the step, the body and both
// places; one let out again within the run is not.
TEST(PlayOracles, ABodyHeldInsideAWallTileIsFound) {
    struct Case {
        const char* name;
        const char* body;  // "player" or "monster"
        double x, y;       // where the hand puts it, 5 px into the pillar
        int from;          // the step it is put there
        int steps;         // how long the hand keeps it there (0: for good)
        bool found;
    };
    const Case cases[] = {
        {"player left of the pillar", "player", 150 - 13 + 5, 120 - 26, 40, 0, true},
        {"player sunk into the pillar's top", "player", 155, 60 - 26 + 5, 40, 0, true},
        {"monster left of the pillar", "monster", 150 - 28 + 5, 120 - 21, 40, 0, true},
        {"player let out within the run", "player", 150 - 13 + 5, 120 - 26, 40, PlayOracles::kInsideSteps, false},
        {"player let out one step late", "player", 150 - 13 + 5, 120 - 26, 40, PlayOracles::kInsideSteps + 1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FuzzPlay game;
        const bool monster = std::string(c.body) == "monster";
        ASSERT_TRUE(game.load(room(std::string(kPlayer) +
                                   (monster ? R"(<theMonster x="240" y="90" strobe="0" layer="6" initDir="0" defSpeed="0"/>)"
                                            : ""))));
        game.hand([&game, c, monster](int step) {
            tessel::EntityPtr body;
            if (monster) {
                body = game.level().typeFirst("monster");
            } else {
                body = TheWorld::player;
            }
            if (!body) return;
            if (step >= c.from && (c.steps == 0 || step < c.from + c.steps)) {
                body->x = c.x;
                body->y = c.y;
            } else if (c.steps != 0 && step == c.from + c.steps) {
                body->x = 60;  // out in the open
            }
        });
        const auto seen = game.play();
        if (!c.found) {
            EXPECT_TRUE(seen.empty()) << joined(seen);
            continue;
        }
        ASSERT_FALSE(seen.empty());
        const std::string cls = monster ? "TheMonster" : "ThePlayer";
        EXPECT_TRUE(mentions(seen, "body inside a solid")) << joined(seen);
        EXPECT_TRUE(mentions(seen, "inside TheWall at 150 ")) << joined(seen);
        EXPECT_TRUE(mentions(seen, cls + " at " + std::to_string(static_cast<int>(c.x)) + " " +
                                       std::to_string(static_cast<int>(c.y))))
            << joined(seen);
        EXPECT_TRUE(mentions(seen, "for " + std::to_string(PlayOracles::kInsideSteps + 1) + " steps"))
            << joined(seen);
    }
}

// The rules keep a body inside something solid to it in ways that are not
// faults: the level put it there (a player starting in a check gate that
// bars its mode: it can neither walk nor jump out, and the stuck check,
// which holds it for long, says nothing either), a check gate closed round a
// monster that walked in while it was open, and a spared mode-1 body
// between pulses, which a block may stop in.
TEST(PlayOracles, WhatTheRulesHoldInsideIsNotFound) {
    {
        SCOPED_TRACE("a player starting inside a gate that bars its mode");
        FuzzPlay game;
        ASSERT_TRUE(game.load(room(std::string(kPlayer) +
                                   R"(<CheckGate x="30" y="90" checkStrobe="1" strobe="0" layer="6"/>)")));
        const double x0 = TheWorld::player->x;
        const auto seen = game.play();
        EXPECT_TRUE(seen.empty()) << joined(seen);
        EXPECT_EQ(TheWorld::player->x, x0);  // held there all along
    }
    {
        SCOPED_TRACE("a gate closing round a monster that walked in");
        FuzzPlay game;
        ASSERT_TRUE(game.load(room(
            R"(<thePlayer x="0" y="90" strobeMode="0" layer="5" isMirror="False"/>
<CheckGate x="240" y="90" checkStrobe="0" strobe="0" layer="6"/>
<theMonster x="270" y="90" strobe="0" layer="6" initDir="0" defSpeed="1"/>)")));
        bool closed = false;
        game.hand([&](int) {
            auto m = game.level().typeFirst("monster");
            auto gate = game.level().classFirst(CheckGate::staticClassInfo());
            // Inside the bar: the main player's mode changes and the gate bars it.
            if (!closed && m && gate && m->x < gate->x + 2 && m->x + m->width > gate->x + 2) {
                TheWorld::player->strobeMode = 1;
                TheWorld::player->strobeModeStore = 1;
                closed = true;
            }
        });
        const auto seen = game.play();
        EXPECT_TRUE(closed) << "the monster never reached the gate";
        EXPECT_TRUE(seen.empty()) << joined(seen);
    }
    // A monster the hand holds in the pillar from step 40 on, with a pulse
    // every 1000 steps once the fuzz keys switch the strobe on (step 10):
    // in mode 1 it is spared till the play's step 190, in mode 0 it is not.
    for (const char* mode : {"1", "0"}) {
        SCOPED_TRACE(std::string("a monster in mode ") + mode + " between pulses");
        FuzzPlay game;
        ASSERT_TRUE(game.load(room(
            std::string(R"(<thePlayer x="30" y="90" strobeMode="0" layer="5" isMirror="False" freq1="1000" fre2="1000" freq3="1000" freq4="1000"/>)") +
            R"(<theMonster x="240" y="90" strobe=")" + mode +
                                   R"(" layer="6" initDir="0" defSpeed="0"/>)")));
        game.hand([&](int step) {
            auto m = game.level().typeFirst("monster");
            if (m && step >= 40) {
                m->x = 150 - 28 + 5;
                m->y = 120 - m->height;
            }
        });
        TheWorld::strobeInterval = 1000;
        const auto seen = game.play(190);
        if (std::string(mode) == "1") {
            EXPECT_TRUE(seen.empty()) << joined(seen);
        } else {
            EXPECT_TRUE(mentions(seen, "TheMonster at 127")) << joined(seen);
        }
    }
}

// A player shut in a pit just its size (gate ends left, right and below, a
// wall tile over its head) walks both ways and jumps as the fuzz keys have
// it, and stays: the stuck oracle finds it once the stuck check's three
// seconds are up. The same pit without sides lets it go: nothing found.
TEST(PlayOracles, APlayerStuckForGoodIsFound) {
    auto pit = [](bool sides) {
        std::string text = R"(<level width="180" height="180"><Entities>
<thePlayer x="60" y="60" strobeMode="0" layer="5" isMirror="False"/>
<gateEndBottom x="60" y="86" layer="7"/><gateEndBottom x="64" y="86" layer="7"/><gateEndBottom x="69" y="86" layer="7"/>
)";
        if (sides) text += R"(<gateEndBottom x="56" y="70" layer="7"/><gateEndBottom x="73" y="70" layer="7"/>)";
        text += R"(</Entities><Solids>000000
011111
000000
111111
000000
000000</Solids></level>)";
        return bytesOf(text);
    };
    {
        FuzzPlay game;
        ASSERT_TRUE(game.load(pit(true)));
        const auto seen = game.play();
        ASSERT_EQ(seen.size(), 1u) << joined(seen);
        EXPECT_NE(seen[0].find("player stuck"), std::string::npos) << seen[0];
        EXPECT_NE(seen[0].find("at 60 60"), std::string::npos) << seen[0];
    }
    {
        FuzzPlay game;
        ASSERT_TRUE(game.load(pit(false)));
        double farthest = 0;
        game.hand([&farthest](int) {
            if (TheWorld::player) farthest = std::max(farthest, std::abs(TheWorld::player->x - 60));
        });
        const auto seen = game.play();
        EXPECT_TRUE(seen.empty()) << joined(seen);
        EXPECT_GT(farthest, 30);
    }
}

// A view that is not a number or infinite is found at once, naming the step.
TEST(PlayOracles, AViewThatIsNotFiniteIsFound) {
    const double inf = std::numeric_limits<double>::infinity();
    for (const double bad : {inf, -inf, std::numeric_limits<double>::quiet_NaN()}) {
        FuzzPlay game;
        ASSERT_TRUE(game.load(room(kPlayer)));
        game.hand([bad](int step) {
            if (step == 30) TSL::camera->y = bad;
        });
        const auto seen = game.play(40);
        ASSERT_FALSE(seen.empty());
        EXPECT_NE(seen[0].find("view not finite"), std::string::npos) << seen[0];
    }
}

// Every shipped level and every fuzz seed plays the fuzz keys without a
// finding: the oracles hold on what the game is known to do well.
TEST(PlayOracles, QuietOnTheShippedLevelsAndTheSeeds) {
    std::vector<fs::path> files;
    for (const char* dir : {QUORVAIN_ASSET_ROOT "/levels", QUORVAIN_TEST_DATA "/../fuzz/seeds"})
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".oel") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 30u);
    int longest = 0;
    for (const auto& f : files) {
        SCOPED_TRACE(f.filename().string());
        FuzzPlay game;
        ASSERT_TRUE(game.load(fileBytes(f)));
        const auto seen = game.play();
        EXPECT_TRUE(seen.empty()) << joined(seen);
        longest = std::max(longest, game.oracles().longestInside());
    }
    RecordProperty("longestInside", longest);
}

// What a level file can make that the oracles leave alone, each a limit
// written down in docs/ARCHITECTURE.md: a moving spike running sideways
// through a monster (its own rule), a spike in a strobe mode that never
// touches bodies, and a gun's wall dropped over a player at its mouth. The
// body is inside the mover for longer than the oracles allow anything else,
// and nothing is found.
TEST(PlayOracles, TheKnownLimitsAreNotFound) {
    for (const char* name :
         {"monster-in-movingspike", "player-in-movingspike-after-respawn", "player-in-oneshotwall"}) {
        SCOPED_TRACE(name);
        FuzzPlay game;
        const fs::path file = fs::path(QUORVAIN_TEST_DATA) / "levels/known_limits" / (std::string(name) + ".oel");
        ASSERT_TRUE(game.load(fileBytes(file)));
        int run = 0, longest = 0;
        std::vector<tessel::EntityPtr> bodies;
        game.hand([&](int) {
            bodies.clear();
            game.level().getType("monster", bodies);
            if (TheWorld::player) bodies.push_back(TheWorld::player);
            bool inside = false;
            for (const auto& b : bodies) {
                const tessel::Entity* in = testsupport::insideSomethingSolid(*b);
                inside = inside || (in && in->getType() == "MovingWall");
            }
            run = inside ? run + 1 : 0;
            longest = std::max(longest, run);
        });
        const auto seen = game.play();
        EXPECT_TRUE(seen.empty()) << joined(seen);
        EXPECT_GT(longest, PlayOracles::kInsideSteps) << "the body was inside the mover only briefly";
    }
}
