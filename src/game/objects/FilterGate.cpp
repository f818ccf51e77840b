/*
 * Vertical and horizontal filter gates share one base. The constructor places the box, loads the
 * gate picture for its filter mode and prepares the matching player picture. Each update sets
 * visibility from the strobe pulse, then runs collisionCheck. collisionCheck looks up one body per
 * collision type and hands it to filter. filter writes the new strobe mode and swaps the picture
 * through the member table, using the cached names from pictureFor.
 */
#include "game/objects/FilterGate.h"

#include <cmath>
#include <limits>
#include <vector>

#include "game/TheWorld.h"
#include "game/objects/ThePlayer.h"
#include "game/objects/TilePlacement.h"
#include "tessel/TSL.h"
#include "tessel/debug/Console.h"
#include "util/Picture.h"

using tessel::TSL;
using tessel::Value;

namespace {

void registerFilterGate(tessel::ClassInfo& info) {
    using tessel::reflect::plainField;
    using tessel::reflect::plainMethod;
    plainField(info, "objState", &FilterGateBase::objState);
    plainField(info, "strobeMode", &FilterGateBase::strobeMode);
    plainField(info, "filterStrobeMode", &FilterGateBase::filterStrobeMode);
    plainField(info, "img", &FilterGateBase::img);
    plainMethod(info, "spriteChange", &FilterGateBase::spriteChange);
    plainMethod(info, "toggleObj", &FilterGateBase::toggleObj);
    plainMethod(info, "strobeCheck", &FilterGateBase::strobeCheck);
    plainMethod(info, "collisionCheck", &FilterGateBase::collisionCheck);
}

// Null unless the value holds an object that is an Image, so a missing or non-image img member
// reads as no picture.
std::shared_ptr<tessel::graphics::Image> imageOf(const Value& v) {
    if (auto p = std::get_if<tessel::ObjectPtr>(&v))
        return std::dynamic_pointer_cast<tessel::graphics::Image>(*p);
    return nullptr;
}

int strobeModeOf(tessel::Entity& body) {
    return tessel::reflect::valueToInt(body.getMember("strobeMode"));
}

// A body in strobe mode 1 is left alone between pulses.
bool spared(tessel::Entity& body) {
    // strobeModeOf reads the mode through the member table, so this works for any class exposing a
    // strobeMode member.
    return !TheWorld::strobeState && strobeModeOf(body) == 1;
}

// The MovingWall collision type is shared by several classes; only these exact names are filtered.
bool isMovingBlock(const std::string& cls) {
    return cls == "MovingWallGun" || cls == "OneShotWall" || cls == "MovingWall" ||
           cls == "MovingSpike";
}

// "gfx/name.png" for mode 0, "gfx/name_N.png" for the modes 1 to `lastMode`.
std::string modePicture(const char* base, int mode, int lastMode) {
    // Base "spike" gives "gfx/spike.png" for mode 0 and "gfx/spike_2.png" for mode 2; out-of-range
    // modes give an empty string. One digit suffices while lastMode is at most 9.
    if (mode < 0 || mode > lastMode) return "";
    std::string asset = "gfx/";
    asset += base;
    if (mode > 0) {
        asset += '_';
        asset += static_cast<char>('0' + mode);
    }
    asset += ".png";
    return asset;
}

}  // namespace

TESSEL_DEFINE_CLASS(FilterGate, "FilterGate", tessel::Entity) { registerFilterGate(info); }
TESSEL_DEFINE_CLASS(FilterGateHori, "FilterGateHori", tessel::Entity) {
    registerFilterGate(info);
}

FilterGateBase::FilterGateBase(int x, int y, int filterStrobeMode, int strobeMode, int layer,
                               int boxWidth, int boxHeight, const std::string& pictureBase) {
    objState = true;
    placeOnTile(*this, x, y, boxWidth, boxHeight);
    setLayer(layer);
    this->filterStrobeMode = filterStrobeMode;
    this->strobeMode = strobeMode;
    // Filter modes above 2 have no gate picture, leaving img null.
    std::string asset = modePicture(pictureBase.c_str(), filterStrobeMode, 2);
    if (!asset.empty()) img = util::loadPicture(asset);
    setGraphic(img);
    // The names of the pictures it hands out are made with the level, and
    // the player's picture for its mode is left in the keep.
    if (const std::string& player = pictureFor("ThePlayer", filterStrobeMode); !player.empty())
        util::reusablePicture(player.c_str());
}

FilterGate::FilterGate(int x, int y, int filterStrobeMode, int strobeMode, int layer)
    : FilterGateBase(x, y, filterStrobeMode, strobeMode, layer, 4, TheWorld::tileRes, "filterGate") {}

FilterGateHori::FilterGateHori(int x, int y, int filterStrobeMode, int strobeMode, int layer)
    : FilterGateBase(x, y, filterStrobeMode, strobeMode, layer, TheWorld::tileRes, 4,
                     "filterGateHori") {}

void FilterGateBase::spriteChange() {
    if (objState) setGraphic(img);
    else setGraphic(nullptr);
}

void FilterGateBase::toggleObj() {
    objState = !objState;
    spriteChange();
}

void FilterGateBase::strobeCheck() { visible = !(strobeMode == 1 && !TheWorld::strobeState); }

void FilterGateBase::update() {
    Entity::update();
    strobeCheck();
    collisionCheck();
}

const std::string& FilterGateBase::pictureFor(const std::string& cls, int mode) {
    // Made once: a body crossing a gate asks for its picture in every step.
    struct Kind {
        const char* cls;
        const char* base;
        int lastMode;
        // Five slots cover modes 0 to 4, the highest lastMode in the table.
        std::string names[5];
    };
    // Both gun classes share the wallGun pictures and are the only entries with modes up to 4.
    static Kind kinds[] = {{"ThePlayer", "player", 2, {}},          {"TheMonster", "theMonster", 2, {}},
                           {"MovingWallGun", "wallGun", 4, {}},     {"MovingMonsterGun", "wallGun", 4, {}},
                           {"OneShotWall", "oneShotWall", 2, {}},   {"MovingWall", "wall", 2, {}},
                           {"MovingSpike", "spike", 2, {}},         {"Projectile", "projectile", 2, {}}};
    // Filled on the first call by a static initializer, so each name is built once. The references
    // returned point into this table and stay valid for the program's life.
    static const bool named = [] {
        for (Kind& k : kinds)
            for (int m = 0; m <= k.lastMode; ++m) k.names[m] = modePicture(k.base, m, k.lastMode);
        return true;
    }();
    (void)named;
    static const std::string none;
    for (const Kind& k : kinds)
        if (cls == k.cls) return mode >= 0 && mode <= k.lastMode ? k.names[mode] : none;
    return none;
}

void FilterGateBase::filter(tessel::Entity& body, int mode) {
    const std::string& cls = body.className();
    // Read before setMember overwrites the mode, so it reflects the mode the body arrived with.
    const bool sameMode = strobeModeOf(body) == mode;
    body.setMember("strobeMode", Value(mode));
    std::shared_ptr<tessel::graphics::Image> old = imageOf(body.getMember("img"));
    const std::string& asset = pictureFor(cls, mode);
    // A body that already shows this mode's picture keeps it: it crosses
    // the gate over several steps and would get a fresh picture in each.
    if (!asset.empty() && !(sameMode && old && old->_class == asset)) {
        // A null result leaves the body's img member unchanged.
        if (auto pic = util::reusablePicture(asset.c_str())) {
            // A moving spike's direction lives in its picture's angle.
            if (cls == "MovingSpike" && old) {
                pic->originX = old->originX;
                pic->originY = old->originY;
                pic->angle = old->angle;
            }
            body.setMember("img", Value(std::static_pointer_cast<tessel::Object>(pic)));
        }
    }
    // A mode without a picture keeps the old one; a body that never had one
    // keeps whatever it draws rather than being left with nothing.
    if (auto img = imageOf(body.getMember("img"))) body.setGraphic(img);
}

void FilterGateBase::collisionCheck() {
    // An off gate, or a mode-1 gate between pulses, filters nothing at all.
    if (!objState || (strobeMode == 1 && !TheWorld::strobeState)) return;

    // Each collide yields at most one body of a type, so two overlapping players or monsters are
    // filtered one per step.
    if (auto hit = collide("player", x, y)) {
        auto* p = dynamic_cast<ThePlayer*>(hit.get());
        if (p && !spared(*p)) {
            // Steps the player needs to cross the gate vertically.
            const double t = p->ySpeed == 0 ? std::numeric_limits<double>::infinity()
                                            : (p->height + height) / std::fabs(p->ySpeed);
            // Example: a player 16 high crossing a 4-pixel gate at ySpeed 10 needs t = 2 steps.
            // With strobeInterval 3, a mode-1 player is ignored while world strobing is on, since
            // the crossing fits between pulses. A player with zero ySpeed gets infinite t and is
            // filtered.
            if (TheWorld::strobeInterval <= t || p->strobeMode != 1 || !TheWorld::strobeMode) {
                filter(*p, filterStrobeMode);
            } else {
                TSL::getConsole()->logItems("Ignored Gate Collision!", p->xSpeed,
                                            TheWorld::strobeInterval);
            }
        }
    }
    // Any monster-typed body is filtered, with no class check.
    if (auto hit = collide("monster", x, y)) {
        if (!spared(*hit)) filter(*hit, filterStrobeMode);
    }
    if (auto hit = collide("MovingWall", x, y)) {
        if (isMovingBlock(hit->className()) && !spared(*hit)) filter(*hit, filterStrobeMode);
    }
    if (auto hit = collide("Projectile", x, y)) {
        if (!spared(*hit)) filter(*hit, filterStrobeMode);
    }
    if (auto hit = collide("monsterGun", x, y)) {
        if (!spared(*hit)) filter(*hit, filterStrobeMode);
    }
}
