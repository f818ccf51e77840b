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
#include "game/objects/MovingSpike.h"
#include "game/objects/OneShotWall.h"
#include "game/objects/SentOut.h"
#include "game/objects/TheMonster.h"
#include "game/objects/ThePlayer.h"
#include "game/objects/TheWall.h"
#include "platform/Lib.h"
#include "support/GameLevel.h"
#include "tessel/Engine.h"
#include "tessel/Error.h"
#include "tessel/TSL.h"
#include "tessel/World.h"
#include "tessel/debug/Console.h"
#include "tessel/utils/Input.h"
#include "tools/oracles/EntityGain.h"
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
        growth_.reset();
        return true;
    }
    TheWorld& level() { return *level_; }
    // A hand acting from the level's first step on.
    void hand(std::function<void(int)> act) { level_->add(std::make_shared<Hand>(std::move(act))); }

    // The findings of a play of `steps` steps, in order.
    std::vector<std::string> play(int steps = oracles::kPlaySteps) {
        static const auto due = replay::schedule(replay::parseScript(oracles::kPlayKeys));
        std::vector<std::string> seen;
        bool grown = false;
        for (int s = 1; s <= steps && !platform::Lib::closed(); ++s) {
            auto range = due.equal_range(s);
            for (auto it = range.first; it != range.second; ++it)
                for (const auto& e : replay::eventsOf(it->second)) driver_->backend().pushEvent(e);
            platform::Lib::poll();
            const auto keys = PlayOracles::keysNow();
            TSL::engine->update();
            TSL::getConsole()->update();
            tessel::utils::Input::update();
            // The fuzzer stops at the first; so does this.
            if (const char* g = growth_.afterStep(s); g && !grown) {
                seen.emplace_back(std::string("unbounded growth: ") + g);
                grown = true;
            }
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
    const oracles::EntityGain& growth() const { return growth_; }

private:
    std::unique_ptr<replay::Driver> driver_;
    std::shared_ptr<TheWorld> level_;
    PlayOracles oracles_;
    oracles::EntityGain growth_;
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

// What a body overlaps that its own moves stop at, as the oracles judge it.
std::vector<tessel::EntityPtr> solidsUnder(tessel::Entity& body) {
    static const tessel::Types playerSolids{"wall", "MovingWall", "monsterGun", "ProjectileGun"};
    static const tessel::Types monsterSolids{"wall", "MovingWall", "ProjectileGun"};
    std::vector<tessel::EntityPtr> hits;
    body.collideTypesInto(dynamic_cast<TheMonster*>(&body) ? monsterSolids : playerSolids, body.x, body.y, hits);
    return hits;
}

// A level of `solids` rows (one character a tile of 30 px) with `entities`.
std::vector<uint8_t> levelOf(const std::string& entities, const std::vector<std::string>& solids) {
    std::string text = "<level width=\"" + std::to_string(30 * solids.front().size()) + "\" height=\"" +
                       std::to_string(30 * solids.size()) + "\"><Entities>\n" + entities + "\n</Entities><Solids>";
    for (std::size_t i = 0; i < solids.size(); ++i) text += (i ? "\n" : "") + solids[i];
    return bytesOf(text + "</Solids></level>");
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

// A body the level put inside something solid (at its start, or at the
// wall tiles' fixed point) is excused for every solid until the first step
// it is inside nothing solid: a block that pushes a monster placed in a wall
// tile on into the next one, or whatever moves a player from the fixed point
// along the wall tiles it lies in, moves the level's doing along. Once free,
// the body is judged as any other.
TEST(PlayOracles, ABodyPlacedInsideIsExcusedUntilItIsFirstFree) {
    // 300 x 150: wall tiles at cells 4 to 6 of rows 2 and 3 (x 120 to 210,
    // y 60 to 120) over a floor, a monster placed in the tile at (4, 3).
    const std::vector<std::string> tiles = {"0000000000", "0000000000", "0000111000", "0000111000",
                                            "1111111111"};
    const std::string monster =
        R"(<thePlayer x="270" y="90" strobeMode="0" layer="5" isMirror="False"/>
<theMonster x="120" y="90" strobe="0" layer="6" initDir="0" defSpeed="0"/>)";
    const std::string block =
        R"(<movingWall x="30" y="90" rangeX="6" speedX="1" rangeY="0" speedY="0" dirX="0" dirY="0" strobe="0" layer="7" switchID="-1"/>)";
    // 600 x 300, walled round: the fixed point (305, 225) puts the player's
    // box 11 px into a row of wall tiles at cells 10 to 12 of row 8 (x 300
    // to 390, y 240 to 270), its position point above them.
    const std::vector<std::string> room = {
        "11111111111111111111", "10000000000000000001", "10000000000000000001", "10000000000000000001",
        "10000000000000000001", "10000000000000000001", "10000000000000000001", "10000000000000000001",
        "10000000001110000001", "11111111111111111111"};
    const std::string player = R"(<thePlayer x="30" y="240" strobeMode="0" layer="5" isMirror="False"/>)";
    // Its position point put into a floor tile at step 40: the tile moves
    // it to the fixed point.
    auto toFixedPoint = [](tessel::Entity& p, int step) {
        if (step == 40) {
            p.x = 35;
            p.y = 275;
        }
    };

    struct Case {
        const char* name;
        std::vector<uint8_t> level;
        bool isMonster;
        // The hand's move of the body in a step (before the body's own).
        std::function<void(tessel::Entity&, int)> move;
        // Excused: the x of a wall tile the body reaches, never free since
        // it was placed. Found: what the finding says.
        double nextTileX;
        const char* found;
    };
    const Case cases[] = {
        {"a block pushes a monster placed in a wall tile on into the next ones", levelOf(monster + block, tiles),
         true, [](tessel::Entity&, int) {}, 180, nullptr},
        {"a hand moves a monster placed in a wall tile on into the next", levelOf(monster, tiles), true,
         [](tessel::Entity& m, int step) {
             if (step < 40) return;
             m.x = std::min(120.0 + (step - 40), 150.0);
             m.y = 90;
         },
         150, nullptr},
        {"a monster placed in a wall tile, freed for a step, then held in the next", levelOf(monster, tiles), true,
         [](tessel::Entity& m, int step) {
             if (step < 40) return;
             m.x = step == 40 ? 30 : 150;
             m.y = step == 40 ? 99 : 90;
         },
         0, "TheMonster at 150 90 inside TheWall at 150 90"},
        {"a hand moves a player from the fixed point on along the wall tiles", levelOf(player, room), false,
         [&](tessel::Entity& p, int step) {
             toFixedPoint(p, step);
             if (step < 60) return;
             p.x = std::min(305.0 + (step - 60), 340.0);
             p.y = 225;
         },
         330, nullptr},
        {"a player at the fixed point, freed for a step, then held in the next wall tile", levelOf(player, room),
         false,
         [&](tessel::Entity& p, int step) {
             toFixedPoint(p, step);
             if (step < 60) return;
             p.x = step == 60 ? 200 : 340;
             p.y = step == 60 ? 150 : 225;
         },
         0, "ThePlayer at 340 225 inside TheWall at 330 240"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FuzzPlay game;
        ASSERT_TRUE(game.load(c.level));
        // What the last step left, seen before the hand moves the body.
        bool placed = false, freedOnTheWay = false, reached = false;
        game.hand([&](int step) {
            tessel::EntityPtr body = c.isMonster ? game.level().typeFirst("monster") : TheWorld::player;
            if (!body) return;
            const auto under = solidsUnder(*body);
            if (!reached) {
                placed = placed || !under.empty();
                freedOnTheWay = freedOnTheWay || (placed && under.empty());
                reached = std::any_of(under.begin(), under.end(), [&](const tessel::EntityPtr& e) {
                    return dynamic_cast<TheWall*>(e.get()) && e->x == c.nextTileX;
                });
            }
            c.move(*body, step);
        });
        const auto seen = game.play();
        if (c.found) {
            EXPECT_TRUE(mentions(seen, c.found)) << joined(seen);
            continue;
        }
        EXPECT_TRUE(seen.empty()) << joined(seen);
        EXPECT_TRUE(reached) << "the body never reached the wall tile at " << c.nextTileX;
        EXPECT_FALSE(freedOnTheWay) << "the body was free before it reached the wall tile at " << c.nextTileX;
    }
}

// A one-shot wall has no side push: moving sideways it passes through a
// body in its way, and one a gun drops over a body holds it (the known
// limits' levels). Those overlaps, begun while the wall moves sideways or
// in the step it appears, are all it excuses: a body inside one that moves
// only up or down, or inside one standing still, got there some other way
// (here a hand puts it there, as a faulty push would) and is found.
TEST(PlayOracles, AOneShotWallExcusesOnlyWhatItsOwnMovesMake) {
    // 600 x 210, walled round; a wall gun at cell (10, 5) sends one wall at
    // step 10 and no more in the play.
    const std::vector<std::string> room = {"11111111111111111111", "10000000000000000001", "10000000000000000001",
                                           "10000000000000000001", "10000000000000000001", "10000000000000000001",
                                           "11111111111111111111"};
    auto gun = [](const char* dir, const char* rangeX, const char* speedX, const char* rangeY, const char* speedY,
                  const char* mode) {
        return std::string(R"(<wallGun x="300" y="150" spawnRate="400" spawnDir=")") + dir + R"(" rangeX=")" +
               rangeX + R"(" speedX=")" + speedX + R"(" rangeY=")" + rangeY + R"(" speedY=")" + speedY +
               R"(" strobe=")" + mode +
               R"(" platformStrobe="0" layer="7" initialTimer="390" isOff="False" switchID="-1"/>)";
    };
    enum Moves { Sideways, Up, Still, UpUntouching };
    struct Case {
        const char* name;
        Moves moves;
        bool isMonster;
    };
    const Case cases[] = {
        {"a player inside a wall moving sideways", Sideways, false},
        {"a monster inside a wall moving sideways", Sideways, true},
        {"a player inside a wall moving up", Up, false},
        {"a monster inside a wall moving up", Up, true},
        {"a player inside a wall standing still", Still, false},
        {"a monster inside a wall standing still", Still, true},
        // A mode-1 wall touches bodies on pulses only: between them it
        // moves through them whichever way it goes.
        {"a player inside a mode-1 wall moving up, from between pulses", UpUntouching, false},
        {"a monster inside a mode-1 wall moving up, from between pulses", UpUntouching, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FuzzPlay game;
        ASSERT_TRUE(game.load(levelOf(
            R"(<thePlayer x="30" y="150" strobeMode="0" layer="5" isMirror="False"/>
<theMonster x="510" y="150" strobe="0" layer="6" initDir="0" defSpeed="0"/>)" +
                // Sideways 4 tiles to the right and back; up 2 tiles and
                // back, clear of the ceiling; not at all.
                (c.moves == Sideways     ? gun("2", "4", "1", "0", "0", "0")
                 : c.moves == Up         ? gun("1", "0", "0", "2", "1", "0")
                 : c.moves == UpUntouching ? gun("1", "0", "0", "2", "1", "1")
                                         : gun("2", "0", "0", "0", "0", "0")),
            room)));
        tessel::EntityPtr wall;
        double wallX0 = 0, wallY0 = 0, farthest = 0, highest = 0;
        int run = 0, longest = 0;
        bool inside = false;
        game.hand([&](int step) {
            if (!wall) {
                wall = game.level().classFirst(OneShotWall::staticClassInfo());
                if (wall) wallX0 = wall->x, wallY0 = wall->y;
            }
            tessel::EntityPtr body = c.isMonster ? game.level().typeFirst("monster") : TheWorld::player;
            if (!wall || !wall->getWorld() || !body) return;
            farthest = std::max(farthest, std::abs(wall->x - wallX0));
            highest = std::max(highest, wallY0 - wall->y);
            const auto under = solidsUnder(*body);
            run = std::find(under.begin(), under.end(), wall) != under.end() ? run + 1 : 0;
            longest = std::max(longest, run);
            // Well after the wall appeared, and while it is there; into a
            // mode-1 wall first in a step between pulses.
            if (step < 40) return;
            if (c.moves == UpUntouching && !inside && TheWorld::strobeState) return;
            inside = true;
            body->x = wall->x + 32;  // clear of the gun under the wall's near half
            body->y = wall->y + 3;
        });
        const auto seen = game.play();
        ASSERT_TRUE(wall) << "the gun sent no wall";
        // The wall moved as the case has it, and held the body longer than
        // anything else may.
        EXPECT_EQ(farthest > 30, c.moves == Sideways) << farthest;
        EXPECT_EQ(highest > 30, c.moves == Up || c.moves == UpUntouching) << highest;
        EXPECT_GT(longest, PlayOracles::kInsideSteps);
        if (c.moves == Sideways || c.moves == UpUntouching) {
            EXPECT_TRUE(seen.empty()) << joined(seen);
            continue;
        }
        EXPECT_FALSE(mentions(seen, "inside TheWall")) << joined(seen);
        const std::string found = std::string(c.isMonster ? "TheMonster" : "ThePlayer") + " at ";
        EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](const std::string& f) {
            return f.find(found) != f.npos && f.find("inside OneShotWall at ") != f.npos;
        })) << joined(seen);
    }
}

// A moving spike in strobe mode 1 touches bodies on pulses only: between
// them it moves through a player, and kills it at the next pulse. That is
// its own rule, not a finding; the same spike in mode 0 pushes or kills at
// once, and a player a hand keeps inside it is found.
TEST(PlayOracles, AModeOneSpikeBetweenPulsesIsNoFinding) {
    const std::vector<std::string> room = {"11111111111111111111", "10000000000000000001", "10000000000000000001",
                                           "10000000000000000001", "10000000000000000001", "10000000000000000001",
                                           "11111111111111111111"};
    for (int mode : {1, 0}) {
        SCOPED_TRACE(::testing::Message() << "spike mode " << mode);
        FuzzPlay game;
        // Sideways over the middle of the room, clear of the floor and the
        // player's start.
        ASSERT_TRUE(game.load(levelOf(
            R"(<thePlayer x="30" y="150" strobeMode="0" layer="5" isMirror="False"/>
<movingSpike x="240" y="60" rangeX="6" speedX="1" rangeY="0" speedY="0" dirX="0" dirY="0" strobe=")" +
                std::to_string(mode) + R"(" spikeDir="1" layer="7" switchID="-1"/>)",
            room)));
        tessel::EntityPtr spike;
        int run = 0, longest = 0;
        game.hand([&](int step) {
            if (!spike) spike = game.level().classFirst(MovingSpike::staticClassInfo());
            const auto& p = TheWorld::player;
            if (!spike || !p) return;
            const auto under = solidsUnder(*p);
            const bool inside = std::find(under.begin(), under.end(), spike) != under.end();
            run = inside ? run + 1 : 0;
            longest = std::max(longest, run);
            // From step 40 on, put back into the spike whenever it is out,
            // and only in a step between pulses.
            if (step < 40 || inside || TheWorld::strobeState) return;
            p->x = spike->x + 8;
            p->y = spike->y + 2;
            p->ySpeed = 0;
        });
        const auto seen = game.play();
        ASSERT_TRUE(spike);
        if (mode == 1) {
            EXPECT_GT(longest, PlayOracles::kInsideSteps) << "held inside between pulses";
            EXPECT_TRUE(seen.empty()) << joined(seen);
        } else {
            EXPECT_TRUE(mentions(seen, "inside MovingSpike at ")) << joined(seen);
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

// The fuzzer's bound on entities gained in play has room for what the
// level's own guns keep out at once: the margin, and kMostOutPerGun for each
// gun of every kind that keeps its sendings (counted as the level starts).
TEST(PlayOracles, TheEntityBoundHasRoomForEachGunOfTheLevel) {
    const std::vector<std::string> room = {"0000000000", "0000000000", "0000000000", "0000000000",
                                           "1111111111"};
    const std::string player = R"(<thePlayer x="30" y="90" strobeMode="0" layer="5" isMirror="False"/>)";
    const std::string guns[] = {
        R"(<projectileGun x="60" y="30" spawnRate="60" endX="5" endY="1" speed="2" strobe="0" platformStrobe="0" layer="7" initialTimer="0" isOff="True" switchID="-1"/>)",
        R"(<movingProjectileGun x="90" y="30" spawnRate="60" endX="5" endY="1" speed="2" strobe="0" platformStrobe="0" layerNo="7" gunEndX="0" gunEndY="0" gunSpeed="0" initialTimer="0" isOff="True" switchID="-1"/>)",
        R"(<wallGun x="120" y="30" spawnRate="60" spawnDir="2" rangeX="2" speedX="1" rangeY="0" speedY="0" strobe="0" platformStrobe="0" layer="7" initialTimer="0" isOff="True" switchID="-1"/>)",
        R"(<movingWallGun x="150" y="30" spawnRate="60" spawnDir="2" rangeX="2" speedX="1" rangeY="0" speedY="0" strobe="0" platformStrobe="0" layer="7" gunEndX="0" gunEndY="0" gunSpeed="0" initialTimer="0" isOff="True" switchID="-1"/>)",
        R"(<movingMonsterGun x="180" y="30" spawnRate="60" spawnDir="0" monsterSpeed="1" strobe="0" platformStrobe="0" layer="7" gunEndX="0" gunEndY="0" gunSpeed="0" monsterLimit="1" initialTimer="0" isOff="True" switchID="-1"/>)",
    };
    // Things that send nothing do not widen it.
    const std::string others =
        R"(<theMonster x="240" y="90" strobe="0" layer="6" initDir="0" defSpeed="0"/>
<movingWall x="210" y="30" rangeX="1" speedX="1" rangeY="0" speedY="0" dirX="0" dirY="0" strobe="0" layer="7" switchID="-1"/>
<trapSpike x="270" y="90" spikeDir="1" timeOn="40" timeOff="90" strobe="0" layer="9" switchID="-1"/>)";
    const int perGun = static_cast<int>(kMostOutPerGun);
    struct Case {
        std::string name;
        std::vector<uint8_t> level;
        int guns;
    };
    std::string all = player + others;
    for (const auto& g : guns) all += g;
    std::vector<Case> cases = {{"no gun", levelOf(player + others, room), 0}, {"one of each kind", levelOf(all, room), 5}};
    for (const auto& g : guns) cases.push_back({g.substr(0, g.find(' ')), levelOf(player + g, room), 1});
    cases.push_back({"32 monster guns with no limit",
                     fileBytes(QUORVAIN_TEST_DATA "/../fuzz/seeds/monster_guns_32_unlimited.oel"), 32});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FuzzPlay game;
        ASSERT_TRUE(game.load(c.level));
        game.play(1);
        EXPECT_EQ(oracles::EntityGain::gunsIn(game.level()), c.guns);
        EXPECT_EQ(oracles::EntityGain::boundOf(game.level()), oracles::EntityGain::kMargin + perGun * c.guns);
        EXPECT_EQ(game.growth().bound(), oracles::EntityGain::kMargin + perGun * c.guns);
    }
}

// A level that gains more entities than its bound is found in the step it
// passes it, the message naming the bound; the same growth within the bound
// a level's guns give it is not. A hand adds 7 entities a step from the
// first (whose count is the start), in a level of 0, 1 or 2 wall guns that
// are off; 32 monster guns with no limit fill up to what they keep out and
// stay there, more than the margin alone allows, and are no finding.
TEST(PlayOracles, EntitiesGainedPastTheBoundAreFound) {
    const std::vector<std::string> room = {"0000000000", "0000000000", "0000000000", "0000000000",
                                           "1111111111"};
    const std::string gun =
        R"(<wallGun x="150" y="30" spawnRate="60" spawnDir="2" rangeX="2" speedX="1" rangeY="0" speedY="0" strobe="0" platformStrobe="0" layer="7" initialTimer="0" isOff="True" switchID="-1"/>)";
    struct Case {
        int guns;
        int foundAt;  // 0: not found
        const char* bound;
    };
    // 7 a step: 7 * (step - 1) gained, past 2000 at step 287, past 2064 at 296.
    const Case cases[] = {{0, 287, "bound of 2000 "}, {1, 296, "bound of 2064 "}, {2, 0, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.guns) + " guns");
        FuzzPlay game;
        std::string entities = kPlayer;
        for (int g = 0; g < c.guns; ++g) entities += gun;
        ASSERT_TRUE(game.load(levelOf(entities, room)));
        game.hand([&game](int) {
            for (int i = 0; i < 7; ++i) game.level().add(std::make_shared<tessel::Entity>(-100.0, -100.0));
        });
        const auto seen = game.play();
        if (!c.foundAt) {
            EXPECT_TRUE(seen.empty()) << joined(seen);
            EXPECT_EQ(game.growth().mostGained(), 7 * (oracles::kPlaySteps - 1));
            continue;
        }
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen[0].rfind("unbounded growth: ", 0), 0u) << seen[0];
        EXPECT_NE(seen[0].find("at step " + std::to_string(c.foundAt) + ","), std::string::npos) << seen[0];
        EXPECT_NE(seen[0].find(c.bound), std::string::npos) << seen[0];
    }
    {
        SCOPED_TRACE("32 monster guns with no limit");
        FuzzPlay game;
        ASSERT_TRUE(game.load(fileBytes(QUORVAIN_TEST_DATA "/../fuzz/seeds/monster_guns_32_unlimited.oel")));
        const auto seen = game.play();
        EXPECT_TRUE(seen.empty()) << joined(seen);
        EXPECT_GT(game.growth().mostGained(), oracles::EntityGain::kMargin);
        EXPECT_LE(game.growth().mostGained(), 32 * static_cast<int>(kMostOutPerGun));
        RecordProperty("gained", game.growth().mostGained());
    }
}

// A portal's level counts from its own first step, against a bound of its
// own guns: a level of over 2,100 wall tiles and 3 guns, entered from a
// small one at step 100, gains nothing though it holds far more than the
// small level started with.
TEST(PlayOracles, APortalsLevelCountsFromItsOwnStart) {
    const std::vector<std::string> small = {"0000000000", "0000000000", "0000000000", "0000000000",
                                            "1111111111"};
    std::string entities = kPlayer;
    for (int g = 0; g < 3; ++g)
        entities += R"(<wallGun x=")" + std::to_string(60 + 30 * g) +
                    R"(" y="30" spawnRate="60" spawnDir="2" rangeX="2" speedX="1" rangeY="0" speedY="0" strobe="0" platformStrobe="0" layer="7" initialTimer="0" isOff="True" switchID="-1"/>)";
    std::vector<std::string> full(40, std::string(60, '1'));
    for (int r = 1; r < 5; ++r) full[r] = "1" + std::string(58, '0') + "1";
    const auto big = levelOf(entities, full);
    FuzzPlay game;
    ASSERT_TRUE(game.load(levelOf(kPlayer, small)));
    std::shared_ptr<TheWorld> next;
    game.hand([&](int step) {
        if (step != 100) return;
        next = std::make_shared<TheWorld>(0);
        next->loadLevel(big);
        TSL::setWorld(next);
    });
    const auto seen = game.play();
    EXPECT_TRUE(seen.empty()) << joined(seen);
    ASSERT_EQ(TSL::getWorld(), next);
    EXPECT_GT(next->getCount(), oracles::EntityGain::kMargin + game.level().getCount());
    EXPECT_EQ(game.growth().start(), next->getCount());
    EXPECT_EQ(game.growth().bound(), oracles::EntityGain::kMargin + 3 * static_cast<int>(kMostOutPerGun));
}

// Every shipped level and every fuzz seed plays the fuzz keys without a
// finding, the fuzzer's bound on entities gained included: the oracles
// hold on what the game is known to do well.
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
// of the movers' own rules: a moving spike running sideways
// through a monster (its own rule), a spike in a strobe mode that never
// touches bodies, a gun's wall dropped over a player at its mouth, and a
// gun's wall moving sideways through a player in its way, far from the
// gun. The body is inside the mover for longer than the oracles allow
// anything else, and nothing is found.
TEST(PlayOracles, TheKnownLimitsAreNotFound) {
    for (const char* name :
         {"monster-in-movingspike", "player-in-movingspike-after-respawn", "player-in-oneshotwall",
          "player-in-oneshotwall-sideways"}) {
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
