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
#include <optional>
#include <string>
#include <vector>

#include "game/TheWorld.h"
#include "game/objects/CheckGate.h"
#include "game/objects/DoorHori.h"
#include "game/objects/MovingSpike.h"
#include "game/objects/MovingWall.h"
#include "game/objects/OneShotWall.h"
#include "game/objects/PushedBody.h"
#include "game/objects/SentOut.h"
#include "game/objects/TheDoor.h"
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
using oracles::CrushRoom;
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
    PlayOracles& oracles() { return oracles_; }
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

// A box as a crush records it: left, top, width, height.
struct Rect {
    double left, top, width, height;
};

// A crush record as the game would write it: `body` (null: a monster since
// gone) died at `at`, killed by `block` (null: one since gone) standing at
// `blockAt` with the push (pushX, pushY).
pushed::Crush crushOf(const tessel::EntityPtr& body, Rect at, const tessel::EntityPtr& block, Rect blockAt,
                      double pushX, double pushY) {
    pushed::Crush c;
    c.body = body;
    c.block = block;
    c.left = at.left, c.top = at.top, c.width = at.width, c.height = at.height;
    c.blockLeft = blockAt.left, c.blockTop = blockAt.top, c.blockWidth = blockAt.width,
    c.blockHeight = blockAt.height;
    c.pushX = pushX;
    c.pushY = pushY;
    return c;
}

std::string placeText(const std::optional<CrushRoom::Place>& p) {
    if (!p) return "none";
    return std::to_string(p->dx) + " " + std::to_string(p->dy);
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
                     fileBytes(QUORVAIN_TEST_DATA "/bounds/monster_guns_32_unlimited.oel"), 32});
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
        ASSERT_TRUE(game.load(fileBytes(QUORVAIN_TEST_DATA "/bounds/monster_guns_32_unlimited.oel")));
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
// gun's wall in strobe mode 1 moving sideways through a player that walked
// into its way: it touches the player on pulses only, carrying it along
// on them but never out of it. The body is inside the mover for longer
// than the oracles allow anything else, and nothing is found.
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

// Room for a crushed body along the block's push, judged from hand-made
// crush records in the room (floor at y 120, pillar x 150 to 180 from y 60)
// with what each case adds: a door or a check gate at x 120 (the gate 4 px
// thin), a moving wall standing still. The nearest free place that the body
// could reach within the block's size either way along the push's axes, or
// none: a true crush.
TEST(PlayOracles, RoomAlongAPushIsAFreePlaceTheBodyCouldReach) {
    const std::string door = R"(<theDoor x="120" y="60" layer="6" switchID="-1"/>)";
    const std::string barringGate = R"(<CheckGate x="120" y="90" checkStrobe="1" strobe="0" layer="6"/>)";
    const std::string openGate = R"(<CheckGate x="120" y="90" checkStrobe="0" strobe="0" layer="6"/>)";
    auto still = [](int x, int y) {
        return R"(<movingWall x=")" + std::to_string(x) + R"(" y=")" + std::to_string(y) +
               R"(" rangeX="0" speedX="0" rangeY="0" speedY="0" dirX="0" dirY="0" strobe="0" layer="7" switchID="-1"/>)";
    };
    enum class Door { None, Closed, ClosedLettingOut, Open };
    struct Case {
        const char* name;
        std::string entities;
        Door door;
        bool monster;             // a monster since gone, else the player
        Rect body, block;
        double pushX, pushY;
        bool blockIsTheStillWall;  // the record names the standing wall, at `block`
        std::optional<CrushRoom::Place> room;
    };
    const Case cases[] = {
        {"a block rising under the body, free just above", "", Door::None, false, {60, 64, 13, 26},
         {55, 87, 30, 30}, 0, -3, false, CrushRoom::Place{0, -3}},
        {"a block sinking onto the body on the floor", "", Door::None, false, {60, 94, 13, 26}, {55, 70, 30, 30},
         0, 2, false, std::nullopt},
        {"a diagonal block 1 px into the body, the pillar 1 px beyond", "", Door::None, false,
         {136, 94, 13, 26}, {107, 70, 30, 30}, 2, 2, false, CrushRoom::Place{1, 0}},
        {"a diagonal block 2 px into the body, the pillar 1 px beyond", "", Door::None, false,
         {136, 94, 13, 26}, {108, 70, 30, 30}, 2, 2, false, std::nullopt},
        {"a closed door beyond", door, Door::Closed, false, {107, 94, 13, 26}, {79, 90, 30, 30}, 2, 0, false,
         std::nullopt},
        {"a closed door beyond that lets a body out now", door, Door::ClosedLettingOut, false,
         {107, 94, 13, 26}, {79, 90, 30, 30}, 2, 0, false, std::nullopt},
        {"an open door beyond", door, Door::Open, false, {107, 94, 13, 26}, {79, 90, 30, 30}, 2, 0, false,
         CrushRoom::Place{2, 0}},
        {"a thin gate barring the player, room beyond it", barringGate, Door::None, false, {107, 94, 13, 26},
         {79, 90, 30, 30}, 2, 0, false, std::nullopt},
        {"a thin gate open to the player's mode", openGate, Door::None, false, {107, 94, 13, 26},
         {79, 90, 30, 30}, 2, 0, false, CrushRoom::Place{2, 0}},
        {"out of the pillar the body already overlapped where it died", "", Door::None, false,
         {140, 94, 13, 26}, {125, 70, 30, 26}, -2, 2, false, CrushRoom::Place{-28, 0}},
        {"a standing block in the way bars it as a wall does", still(60, 90), Door::None, false,
         {47, 94, 13, 26}, {-11, 90, 60, 30}, 2, 0, false, std::nullopt},
        {"the crushing block itself is crossed, out by its far face", "", Door::None, false, {47, 94, 13, 26},
         {30, 90, 30, 30}, -2, 0, false, CrushRoom::Place{13, 0}},
        {"the crushing block judged where it stood, not where it is now", still(60, 60), Door::None, false,
         {60, 64, 13, 26}, {55, 87, 30, 30}, 0, -3, true, CrushRoom::Place{0, -3}},
        {"just inside the level's area", "", Door::None, false, {-630, 94, 13, 26}, {-620, 90, 30, 30}, -2, 0,
         false, CrushRoom::Place{-3, 0}},
        {"the only room outside the level's area", "", Door::None, false, {-640, 94, 13, 26},
         {-630, 90, 30, 30}, -2, 0, false, std::nullopt},
        {"a monster since gone, free just above", "", Door::None, true, {60, 69, 28, 21}, {55, 87, 30, 30}, 0,
         -3, false, CrushRoom::Place{0, -3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FuzzPlay game;
        ASSERT_TRUE(game.load(room(std::string(kPlayer) + c.entities)));
        // The gates take their state from their first update, in the
        // level's second step (its first adds what the file holds).
        game.play(2);
        if (c.door != Door::None) {
            auto d = std::dynamic_pointer_cast<TheDoor>(game.level().classFirst(TheDoor::staticClassInfo()));
            ASSERT_TRUE(d);
            ASSERT_TRUE(d->objState && d->collidable);
            // Open, as its next step would show it; or closed with a body in
            // it, which makes it let bodies out.
            d->objState = c.door != Door::Open;
            d->collidable = c.door == Door::Closed;
        }
        const tessel::EntityPtr block =
            c.blockIsTheStillWall ? game.level().classFirst(MovingWall::staticClassInfo()) : nullptr;
        const tessel::EntityPtr body = c.monster ? nullptr : tessel::EntityPtr(TheWorld::player);
        CrushRoom room;
        const auto found = room.along(game.level(), crushOf(body, c.body, block, c.block, c.pushX, c.pushY));
        EXPECT_EQ(placeText(found), placeText(c.room));
    }
}

// Room for a player crushed just after it respawned: a free place anywhere
// within its own width sideways and height up or down, reachable or not.
// The level: a floor at y 120, a wall tile x 60 to 90, y 60 to 90.
TEST(PlayOracles, RoomAroundARespawnIsAnyFreePlaceWithinTheBodysSize) {
    const std::vector<std::string> tiles = {"0000000000", "0000000000", "0010000000", "0000000000",
                                            "1111111111"};
    const std::string still =
        R"(<movingWall x="180" y="60" rangeX="0" speedX="0" rangeY="0" speedY="0" dirX="0" dirY="0" strobe="0" layer="7" switchID="-1"/>)";
    struct Case {
        const char* name;
        std::string entities;
        Rect body, block;
        std::optional<CrushRoom::Place> room;
    };
    const Case cases[] = {
        {"on the block's top, exactly the player's height up", "", {200, 94, 13, 26}, {195, 94, 30, 30},
         CrushRoom::Place{0, -26}},
        {"the block a pixel taller", "", {200, 94, 13, 26}, {195, 93, 30, 31}, std::nullopt},
        {"a wall tile over the block's top", "", {64, 94, 13, 26}, {59, 94, 30, 30}, std::nullopt},
        {"beside the block, within the player's width", "", {200, 94, 13, 26}, {190, 80, 20, 44},
         CrushRoom::Place{10, 0}},
        {"beside the block, a pixel past the player's width", "", {200, 94, 13, 26}, {190, 80, 24, 44},
         std::nullopt},
        {"another block over the top: up and aside", still, {200, 94, 13, 26}, {195, 94, 30, 30},
         CrushRoom::Place{10, -26}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FuzzPlay game;
        ASSERT_TRUE(game.load(levelOf(std::string(kPlayer) + c.entities, tiles)));
        game.play(1);
        CrushRoom room;
        // A push along x only: the search does not follow the push.
        const auto found = room.around(game.level(), crushOf(TheWorld::player, c.body, nullptr, c.block, 2, 0));
        EXPECT_EQ(placeText(found), placeText(c.room));
    }
}


// A block sinking onto a player held on the floor under it pins it between
// the two: a true crush, which the game records (where the player died, the
// block, its push down) and the oracles leave alone.
TEST(PlayOracles, ATrueCrushIsNoFinding) {
    FuzzPlay game;
    // A wall over the floor right of the pillar, from y 0 down to the floor
    // and back, 2 px a step.
    ASSERT_TRUE(game.load(room(
        std::string(kPlayer) +
        R"(<movingWall x="180" y="0" rangeX="0" speedX="0" rangeY="3" speedY="2" dirX="0" dirY="0" strobe="0" layer="7" switchID="-1"/>)")));
    std::vector<pushed::Crush> crushes;
    game.hand([&](int step) {
        for (const auto& c : pushed::crushesOf(game.level())) crushes.push_back(c);
        const auto& p = TheWorld::player;
        if (step >= 5 && p->deaths == 0) {
            p->x = 190;
            p->y = 94;
        }
    });
    const auto seen = game.play();
    EXPECT_TRUE(seen.empty()) << joined(seen);
    ASSERT_GE(TheWorld::player->deaths, 1);
    ASSERT_FALSE(crushes.empty());
    const pushed::Crush& c = crushes.front();
    EXPECT_EQ(c.body.lock(), tessel::EntityPtr(TheWorld::player));
    EXPECT_EQ(c.block.lock(), game.level().classFirst(MovingWall::staticClassInfo()));
    EXPECT_EQ(c.left, 190);
    EXPECT_EQ(c.top, 94);
    EXPECT_EQ(c.pushX, 0);
    EXPECT_GT(c.pushY, 0);
    // Room for it neither along the push nor anywhere near.
    CrushRoom room;
    EXPECT_EQ(placeText(room.along(game.level(), c)), "none");
    EXPECT_EQ(placeText(room.around(game.level(), c)), "none");
}

namespace {

// Crushes a test hands the oracles in one step, as the game would record
// them: in the step the main player's deaths reach `deaths` (the game
// records a crushed player as it kills it), or with no death, at the
// oracles' step `at`.
struct HandedCrushes {
    static inline std::vector<pushed::Crush> records;
    static inline int deaths = 0, at = 0;
    static inline int steps = 0, handedAt = 0, lastDeaths = 0;

    static void set(std::vector<pushed::Crush> r, int onDeath, int step) {
        records = std::move(r);
        deaths = onDeath;
        at = step;
        steps = handedAt = lastDeaths = 0;
    }
    static std::span<const pushed::Crush> source(const tessel::World&) {
        ++steps;
        const int now = TheWorld::player ? TheWorld::player->deaths : 0;
        const bool died = now != lastDeaths;
        lastDeaths = now;
        if (deaths ? !(died && now == deaths) : steps != at) return {};
        handedAt = steps;
        return records;
    }
};

}  // namespace

// The oracles judge each crush of a step: one with room along its push is
// found, naming the step, the body and the block and where each stood, and
// the room; one with room only near its body is found when the player
// respawned in the step before, and only then; a true crush never; nor a
// record the world's step did not make (the player did not die in it).
TEST(PlayOracles, EachCrushOfAStepIsJudged) {
    // A wall standing still, far off: the block the records name.
    const std::string level =
        std::string(kPlayer) +
        R"(<movingWall x="240" y="0" rangeX="0" speedX="0" rangeY="0" speedY="0" dirX="0" dirY="0" strobe="0" layer="7" switchID="-1"/>)";
    enum Body { Player, GoneMonster };
    enum Block { StillWall, Gone };
    struct Case {
        const char* name;
        Body body;
        Rect diedAt;
        Block block;
        Rect blockAt;
        double pushX, pushY;
        std::vector<int> kills;  // the hand's steps that kill the player
        int onDeath;             // the crush is handed in the step of this death,
        int step;                // or, if 0, at this step of the oracles'
        const char* found;       // the finding, its step a '#'; null: none
    };
    // Rising under the body, room 3 px up; sinking onto it on the floor, no
    // room; sinking, room 10 px to its right only (not along the push).
    const Rect rising{55, 87, 30, 30}, floorSink{55, 70, 30, 30}, narrowSink{50, 80, 20, 38};
    const Case cases[] = {
        {"room along the push", Player, {60, 64, 13, 26}, StillWall, rising, 0, -3, {50}, 1, 0,
         "crush with room: step #, ThePlayer at 60 64 killed by MovingWall at 55 87, free 3 px up"},
        {"a true crush", Player, {60, 94, 13, 26}, StillWall, floorSink, 0, 2, {50}, 1, 0, nullptr},
        {"room along the push, in a step the player did not die", Player, {60, 64, 13, 26}, StillWall, rising, 0,
         -3, {}, 0, 50, nullptr},
        {"a monster and a block since gone, room along the push", GoneMonster, {60, 69, 28, 21}, Gone, rising, 0,
         -3, {}, 0, 50,
         "crush with room: step #, TheMonster at 60 69 killed by a block since gone at 55 87, free 3 px up"},
        {"room near the body the step after a respawn", Player, {60, 94, 13, 26}, StillWall, narrowSink, 0, 2,
         {40, 41}, 2, 0,
         "crushed after a respawn with room: step #, ThePlayer at 60 94, respawned the step before, killed by "
         "MovingWall at 50 80, free 10 px right"},
        {"room near the body two steps after a respawn", Player, {60, 94, 13, 26}, StillWall, narrowSink, 0, 2,
         {40, 42}, 2, 0, nullptr},
        {"room near the body, no respawn before", Player, {60, 94, 13, 26}, StillWall, narrowSink, 0, 2, {50}, 1,
         0, nullptr},
        {"room along the push and near the body after a respawn", Player, {60, 64, 13, 26}, StillWall, rising, 0,
         -3, {40, 41}, 2, 0,
         "crushed after a respawn with room: step #, ThePlayer at 60 64, respawned the step before, killed by "
         "MovingWall at 55 87, free 3 px up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FuzzPlay game;
        ASSERT_TRUE(game.load(room(level)));
        game.oracles().setCrushSource(&HandedCrushes::source);
        game.play(1);
        const tessel::EntityPtr body = c.body == Player ? tessel::EntityPtr(TheWorld::player) : nullptr;
        const tessel::EntityPtr block =
            c.block == StillWall ? game.level().classFirst(MovingWall::staticClassInfo()) : nullptr;
        HandedCrushes::set({crushOf(body, c.diedAt, block, c.blockAt, c.pushX, c.pushY)}, c.onDeath, c.step);
        game.hand([&](int step) {
            if (std::find(c.kills.begin(), c.kills.end(), step) != c.kills.end()) TheWorld::player->killPlayer();
        });
        const auto seen = game.play(100);
        ASSERT_GT(HandedCrushes::handedAt, 0) << "never handed in";
        if (!c.found) {
            EXPECT_TRUE(seen.empty()) << joined(seen);
            continue;
        }
        std::string found = c.found;
        found.replace(found.find('#'), 1, std::to_string(HandedCrushes::handedAt));
        ASSERT_EQ(seen.size(), 1u) << joined(seen);
        EXPECT_EQ(seen[0], found);
    }
}

namespace {

void setClosed(tessel::Entity& door, bool closed) {
    if (auto* d = dynamic_cast<TheDoor*>(&door)) d->objState = closed;
    if (auto* d = dynamic_cast<DoorHori*>(&door)) d->objState = closed;
}

bool overlapping(const tessel::Entity& a, const tessel::Entity& b) {
    return a.x - a.originX < b.x - b.originX + b.width && b.x - b.originX < a.x - a.originX + a.width &&
           a.y - a.originY < b.y - b.originY + b.height && b.y - b.originY < a.y - a.originY + a.height;
}

}  // namespace

// A closed door lets out a body inside it, whichever way it came in, by
// making itself not solid. A door that closed on a body must; but a body
// that came into a door closed and shut to bodies the step before (what a
// push that ignores doors does) is held inside something solid for as long
// as the door stays closed, and is found past the allowed run. A hand plays
// the faulty push, and the switch (the door's objState).
TEST(PlayOracles, ABodyPutIntoAClosedDoorIsFound) {
    const std::string door = R"(<theDoor x="90" y="60" layer="6" switchID="-1"/>)";       // x 90-120, y 60-120
    const std::string hatch = R"(<DoorHori x="60" y="90" layer="6" switchID="-1"/>)";     // x 60-120, y 90-120
    const std::string monster = R"(<theMonster x="240" y="90" strobe="0" layer="6" initDir="0" defSpeed="0"/>)";
    const int in = PlayOracles::kInsideSteps;
    struct Case {
        const char* name;
        std::string entities;
        int openFrom;     // the hand opens the door at this step (0: never)
        int closeAt;      // and closes it again at this one (0: never)
        int putFrom;      // the step from which it holds the player in the doorway
        int openAgainAt;  // it opens the door at this step (0: never)
        int monsterFrom;  // the step from which it holds the monster in the doorway (0: never)
        const char* found;
    };
    const Case cases[] = {
        {"a player put into a door closed all along", door, 0, 0, 40, 0, 0, "inside TheDoor at 90 60"},
        {"a player put into a hatch closed all along", hatch, 0, 0, 40, 0, 0, "inside DoorHori at 60 90"},
        {"a door closing on a player standing in it", door, 2, 40, 20, 0, 0, nullptr},
        {"a player put in the step the door closes", door, 2, 40, 40, 0, 0, nullptr},
        {"a player put into a closed door that opens within the run", door, 0, 0, 40, 40 + in, 0, nullptr},
        {"a player put into a closed door that opens a step late", door, 0, 0, 40, 41 + in, 0,
         "inside TheDoor at 90 60"},
        {"a player put into a door that closed on a monster", door + monster, 2, 30, 40, 0, 20, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FuzzPlay game;
        ASSERT_TRUE(game.load(room(std::string(kPlayer) + c.entities)));
        int closedInside = 0;  // steps the player ended inside the door while it was closed
        game.hand([&](int step) {
            tessel::EntityPtr d = game.level().classFirst(TheDoor::staticClassInfo());
            if (!d) d = game.level().classFirst(DoorHori::staticClassInfo());
            const auto& p = TheWorld::player;
            if (!d || !p) return;
            const bool closed = dynamic_cast<TheDoor*>(d.get()) ? static_cast<TheDoor&>(*d).objState
                                                                : static_cast<DoorHori&>(*d).objState;
            if (closed && overlapping(*p, *d)) ++closedInside;
            if (step == c.openFrom || step == c.openAgainAt) setClosed(*d, false);
            if (step == c.closeAt) setClosed(*d, true);
            if (step >= c.putFrom) {
                p->x = 100;
                p->y = 94;
            }
            if (auto m = game.level().typeFirst("monster"); m && c.monsterFrom && step >= c.monsterFrom) {
                m->x = 91;
                m->y = 99;
            }
        });
        const auto seen = game.play();
        if (c.found) {
            EXPECT_TRUE(mentions(seen, "body inside a solid")) << joined(seen);
            EXPECT_TRUE(mentions(seen, std::string("ThePlayer at ")) && mentions(seen, c.found)) << joined(seen);
            continue;
        }
        EXPECT_TRUE(seen.empty()) << joined(seen);
        // The door held the player for longer than anything else may.
        if (!c.openAgainAt) {
            EXPECT_GT(closedInside, in);
        }
    }
}

// A door a pressure plate closes, when a monster walks onto the plate, on
// the player standing in its doorway is a door closed on a body: it lets
// the player out, and is no finding however long it stays closed.
TEST(PlayOracles, ADoorAPlateClosesOnAStandingPlayerIsNoFinding) {
    // 600 x 150: the door at x 90 to 120, the plate in the floor at x 300 to
    // 360, a monster walking left onto it from x 570.
    const std::vector<std::string> tiles = {"00000000000000000000", "00000000000000000000", "00000000000000000000",
                                            "00000000000000000000", "11111111110011111111"};
    FuzzPlay game;
    ASSERT_TRUE(game.load(levelOf(
        std::string(kPlayer) + R"(<theDoor x="90" y="60" layer="6" switchID="1"/>
<pressureSwitch x="300" y="120" switchIDstart="1" switchIDend="1" layer="6" defaultState="False" strobeMode="0"/>
<theMonster x="570" y="90" strobe="0" layer="6" initDir="0" defSpeed="1"/>)",
        tiles)));
    int openInside = 0, closedInside = 0;
    game.hand([&](int step) {
        auto d = std::dynamic_pointer_cast<TheDoor>(game.level().classFirst(TheDoor::staticClassInfo()));
        const auto& p = TheWorld::player;
        if (!d || !p) return;
        if (overlapping(*p, *d)) ++(d->objState ? closedInside : openInside);
        if (step >= 20) {
            p->x = 100;
            p->y = 94;
        }
    });
    const auto seen = game.play();
    EXPECT_TRUE(seen.empty()) << joined(seen);
    EXPECT_GT(openInside, 0) << "the door was never open round the player";
    EXPECT_GT(closedInside, PlayOracles::kInsideSteps) << "the plate never closed the door on the player";
}

// A block pushing the player at a closed door stops it at the door's face
// and crushes it there: the player never ends a step inside the closed door,
// and the crush, with no room along the push, is no finding.
TEST(PlayOracles, APushAtAClosedDoorCrushesThePlayerWithNoFinding) {
    const std::vector<std::string> tiles = {"0000000000", "0000000000", "1111110111", "1000000100", "1111111111"};
    FuzzPlay game;
    ASSERT_TRUE(game.load(levelOf(
        R"(<thePlayer x="90" y="90" strobeMode="0" layer="5" isMirror="False"/>
<theDoor x="180" y="60" layer="6" switchID="-1"/>
<movingWall x="30" y="90" rangeX="4" speedX="2" rangeY="0" speedY="0" dirX="0" dirY="0" strobe="0" layer="7" switchID="-1"/>)",
        tiles)));
    int longest = 0, run = 0;
    game.hand([&](int) {
        auto d = std::dynamic_pointer_cast<TheDoor>(game.level().classFirst(TheDoor::staticClassInfo()));
        const auto& p = TheWorld::player;
        if (!d || !p) return;
        run = d->objState && overlapping(*p, *d) ? run + 1 : 0;
        longest = std::max(longest, run);
    });
    const auto seen = game.play();
    EXPECT_EQ(longest, 0) << "the player stood inside the closed door";
    EXPECT_GT(TheWorld::player->deaths, 0) << "pinned at the door's face and not crushed";
    EXPECT_TRUE(seen.empty()) << joined(seen);
}

// A crush is judged against the world it happened in. In a corridor one
// tile high, a block pins the player against a wall tile, which the step of
// the crush takes out (as a gun's wall is taken out when it ends): once the
// step is over there is room where the tile stood, but at the crush there
// was none, the crush followed the rules, and it is no finding.
TEST(PlayOracles, ACrushIsJudgedAsTheWorldStoodWhenItHappened) {
    const std::vector<std::string> corridor = {"0000000000", "0000000000", "1111111111", "0000010000",
                                               "1111111111"};
    const auto level = levelOf(
        std::string(kPlayer) +
            R"(<movingWall x="0" y="90" rangeX="4" speedX="2" rangeY="0" speedY="0" dirX="0" dirY="0" strobe="0" layer="7" switchID="-1"/>)",
        corridor);
    auto lowerTile = [](TheWorld& world) -> tessel::EntityPtr {
        std::vector<tessel::EntityPtr> walls;
        world.getType("wall", walls);
        for (const auto& w : walls)
            if (dynamic_cast<TheWall*>(w.get()) && w->x == 150 && w->y == 90) return w;
        return nullptr;
    };
    // The step the player is crushed in while the tile stands.
    int crushStep = 0;
    {
        FuzzPlay game;
        ASSERT_TRUE(game.load(level));
        game.hand([&](int step) {
            if (!crushStep && TheWorld::player->deaths > 0) crushStep = step - 1;
        });
        EXPECT_TRUE(game.play(200).empty());
        ASSERT_GT(crushStep, 0) << "the block never pinned the player";
    }
    FuzzPlay game;
    ASSERT_TRUE(game.load(level));
    std::optional<CrushRoom::Place> roomAfter;
    int deathsAtCrush = -1;
    bool removed = false;
    game.hand([&](int step) {
        if (step == crushStep) {
            const tessel::EntityPtr tile = lowerTile(game.level());
            removed = tile != nullptr;
            if (tile) game.level().remove(tile);
        }
        // Before this step's end replaces them: the crushes of the step before.
        if (step == crushStep + 1) {
            deathsAtCrush = TheWorld::player->deaths;
            const auto crushes = pushed::crushesOf(game.level());
            if (!crushes.empty()) roomAfter = CrushRoom().along(game.level(), crushes.front());
        }
    });
    const auto seen = game.play(200);
    ASSERT_TRUE(removed);
    EXPECT_EQ(deathsAtCrush, 1) << "crushed against the tile in the same step";
    ASSERT_TRUE(roomAfter.has_value()) << "the world after the step has room where the tile stood";
    EXPECT_GT(roomAfter->dx, 0);
    EXPECT_TRUE(seen.empty()) << joined(seen);
}
