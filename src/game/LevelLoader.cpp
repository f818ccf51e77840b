/*
 * Turns level-file attribute text into numbers and builds the fixed list of entity node kinds that
 * the level loader walks. parseInt and parseFloat convert without throwing. Attributes wraps one
 * pugixml node and applies those conversions per attribute, falling back to a default or NaN when
 * an attribute is absent. makeTable pairs each node name with a factory lambda that reads its
 * attributes and constructs the object, and with a Registration rule that registerObject applies
 * to the result. nodeKinds builds that table once and returns the same one on every call.
 */
#include "game/LevelLoader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "game/Assets.h"
#include "game/StepBound.h"
#include "game/objects/CameraNode.h"
#include "game/objects/CheckGate.h"
#include "game/objects/Checkpoint.h"
#include "game/objects/DoorHori.h"
#include "game/objects/FilterGate.h"
#include "game/objects/GateEnd.h"
#include "game/objects/LaserGate.h"
#include "game/objects/LaserGateHori.h"
#include "game/objects/LevelPortal.h"
#include "game/objects/MonsterNode.h"
#include "game/objects/MovingMonsterGun.h"
#include "game/objects/MovingProjectileGun.h"
#include "game/objects/MovingSpike.h"
#include "game/objects/MovingWall.h"
#include "game/objects/PressureSwitch.h"
#include "game/objects/ResetSwitch.h"
#include "game/objects/StrobeSwitch.h"
#include "game/objects/LineObject.h"
#include "game/objects/TheDoor.h"
#include "game/objects/MovingWallGun.h"
#include "game/objects/LineObject.h"
#include "game/objects/ProjectileGun.h"
#include "game/objects/TheFence.h"
#include "game/objects/TheKey.h"
#include "game/objects/TheLadder.h"
#include "game/objects/TheMonster.h"
#include "game/objects/ThePlayer.h"
#include "game/objects/TheSpike.h"
#include "game/objects/TheSpring.h"
#include "game/objects/TheSwitch.h"
#include "game/objects/TrapSpike.h"
#include "game/TheWorld.h"
#include "game/objects/TutorialGraphic.h"
#include "game/objects/WallGun.h"
#include "platform/convert.h"
#include "tessel/Entity.h"
#include "tessel/TSL.h"

using tessel::TSL;

namespace {

// The same six characters std::isspace accepts in the "C" locale, tested directly so the result
// never depends on the active locale.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of one hex digit in either case, or -1 for any other character, which ends the hex
// scan in parseInt.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// The hex branch skips no leading white space, so " 0x1F" takes the decimal branch, reads the 0
// and stops at 'x', giving 0.
std::optional<int> LevelLoader::parseInt(std::string_view text) {
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        uint32_t v = 0;
        for (size_t i = 2; i < text.size(); ++i) {
            int d = hexValue(text[i]);
            if (d < 0) break;
            // Each digit shifts the earlier ones up four bits, so a ninth digit pushes the oldest
            // out: "0x1FFFFFFFF" keeps FFFFFFFF.
            v = (v << 4) | static_cast<uint32_t>(d);
        }
        // The 32 bits are read back as signed, so "0xFFFFFFFF" gives -1 and "0x80000000" gives the
        // most negative int.
        return static_cast<int>(static_cast<int32_t>(v));
    }
    // Decimal branch: white space, then at most one sign, then digits up to the first other
    // character, so "12.7" and "12px" both read as 12.
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // A sign with no digit after it, or text that starts with anything else, gives no value: "-"
    // and "abc" both give nullopt, and callers then use their default.
    if (i >= text.size() || !isDigit(text[i])) return std::nullopt;
    // Accumulate as a negative number so that the most negative value fits.
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    int64_t v = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        // Once the total has gone below the 32-bit minimum, later digits are ignored, which keeps
        // the int64 far from overflow however long the text is; the clamps below then saturate it.
        if (v > kMin - 1) v = v * 10 - (text[i] - '0');
    }
    // "2147483648" accumulates to -2147483648 and negates to 2147483648, which the next clamp
    // turns into 2147483647; "-2147483648" stays exact.
    if (!negative) v = -v;
    if (v < kMin) v = kMin;
    if (v > kMax) v = kMax;
    return static_cast<int>(v);
}

// The longest number-shaped prefix is measured first and only that slice is converted, so "3.5px"
// reads as 3.5.
double LevelLoader::parseFloat(std::string_view text) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    // The sign is held apart and applied at the end, so from_chars only ever sees an unsigned
    // number, and "-0" yields negative zero.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const size_t start = i;
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    // At least one digit is needed on either side of the point: "." and "+" give NaN, while ".5"
    // and "5." are kept.
    if (digits == 0) return nan;
    // The exponent only counts when at least one digit follows its marker.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) ++j;
            // Only here does the slice grow to take in the exponent, so "2e" and "2e+" convert as
            // 2, while "2.5e+3" gives 2500.
            i = j;
        }
    }
    // Copied into a string so that strtod, used on the out-of-range path, gets null-terminated
    // text.
    std::string number(text.substr(start, i - start));
    double v = 0;
    // Hex text is not understood here: "0x10" stops at the 'x' and reads as 0.
    auto res = std::from_chars(number.data(), number.data() + number.size(), v);
    // from_chars leaves v unset when the value is out of range, hence the second conversion:
    // "1e999" becomes infinity.
    if (res.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: the C library gives the
        // infinity or the zero the value rounds to.
        v = std::strtod(number.c_str(), nullptr);
    } else if (res.ec != std::errc()) {
        return nan;
    }
    return negative ? -v : v;
}

std::optional<std::string> LevelLoader::Attributes::text(const char* name) const {
    // A pugixml attribute converts to false when the node lacks that name, which is what separates
    // absent from present.
    pugi::xml_attribute a = node_.attribute(name);
    if (!a) return std::nullopt;
    return std::string(a.value());
}

// The default applies only when the attribute is absent; present text is returned as it stands.
std::string LevelLoader::Attributes::text(const char* name, const std::string& absent) const {
    return text(name).value_or(absent);
}

// Present but unreadable text such as "abc" falls back to `absent` just like a missing attribute,
// and a numeric prefix is kept, so "12.7" reads as 12.
int LevelLoader::Attributes::integer(const char* name, int absent) const {
    pugi::xml_attribute a = node_.attribute(name);
    if (!a) return absent;
    return parseInt(a.value()).value_or(absent);
}

double LevelLoader::Attributes::floating(const char* name) const {
    pugi::xml_attribute a = node_.attribute(name);
    if (!a) return std::numeric_limits<double>::quiet_NaN();
    return parseFloat(a.value());
}

// With a bound B, B+1 comes back as B and -(B+1) as -B, each with one log line; a value exactly at
// B passes unchanged.
double LevelLoader::Attributes::blockSpeed(const char* name) const {
    const double v = floating(name);
    // Written so that NaN is kept: the constructors already read it as 0.
    if (!(std::fabs(v) > stepbound::kMaxBlockSpeed)) return v;
    // "x" and "y" are logged as raw pixels through integer, so a node lacking them reports 0.
    TSL::logItems(node_.name(), "at", integer("x"), integer("y"), "refuses", name, v,
                  "- a block moves at most", stepbound::kMaxBlockSpeed, "px a step");
    // copysign keeps the requested direction; an infinite speed from parseFloat's overflow path
    // also lands here and is clamped with its sign.
    return std::copysign(static_cast<double>(stepbound::kMaxBlockSpeed), v);
}

int LevelLoader::Attributes::cell(const char* name) const {
    // The division is done in double before truncating, so negative pixels round toward zero
    // rather than down, and an absent attribute reads as 0 pixels and so tile 0.
    return platform::truncToInt(static_cast<double>(integer(name)) / TheWorld::tileRes);
}

int LevelLoader::Attributes::pixelPlus26(const char* name) const {
    // Widened to 64 bits so that adding 26 near the int maximum clamps at the maximum instead of
    // overflowing; x=100 gives 126, and an absent attribute gives 26.
    int64_t v = static_cast<int64_t>(integer(name)) + 26;
    if (v > std::numeric_limits<int32_t>::max()) v = std::numeric_limits<int32_t>::max();
    return static_cast<int>(v);
}

// Called with the object a kind's factory just made; each rule reads its key from the node again
// rather than from the object.
void LevelLoader::registerObject(Registration registration, const Attributes& attrs,
                                 const std::shared_ptr<tessel::Entity>& obj) {
    switch (registration) {
    case Registration::Switch: {
        // -1 is "no switch id"; an absent or unreadable id is 0. The registry
        // keeps no negative id.
        int id = attrs.integer("switchID", 0);
        // A node with no switchID registers under id 0, the same slot a node written with
        // switchID="0" takes.
        if (id != -1) TheWorld::switchArray.set(id, obj);
        break;
    }
    case Registration::Checkpoint:
        // Comparing the optional with "True" is false when the attribute is absent, and the match
        // is case-sensitive, so "true" does not register; checkpointNo defaults to 0.
        if (attrs.text("spawnHere") == "True")
            TheWorld::checkpointArray.set(attrs.integer("checkpointNo"), obj);
        break;
    case Registration::Player:
        // The mirror test works as for checkpoints; dynamic_pointer_cast yields null if the object
        // is not a ThePlayer, and that null is what gets assigned.
        if (attrs.text("isMirror") == "True")
            TheWorld::playerMirror = std::dynamic_pointer_cast<ThePlayer>(obj);
        else
            TheWorld::player = std::dynamic_pointer_cast<ThePlayer>(obj);
        break;
    case Registration::Monster:  // counted before it is made
    case Registration::None:
        break;
    }
}

// For example, "jump" gives "gfx/gui/instructions/jump.png"; TutorialGraphic's factory checks this
// id against the asset list.
std::string LevelLoader::tutorialPicture(const std::string& graphicID) {
    return "gfx/gui/instructions/" + graphicID + ".png";
}

namespace {

using Attributes = LevelLoader::Attributes;
using Registration = LevelLoader::Registration;
using EntityPtr = std::shared_ptr<tessel::Entity>;

// The push_back order is the processing order nodeKinds promises, so moving a row moves when its
// objects are made and registered relative to the other kinds.
std::vector<LevelLoader::NodeKind> makeTable() {
    std::vector<LevelLoader::NodeKind> t;
    // Appends one row; background defaults to false, so only rows that pass true are read from
    // "BackgroundEntities".
    auto kind = [&t](const char* name, Registration reg, LevelLoader::Factory make,
                     bool background = false) {
        t.push_back({name, background, reg, std::move(make)});
    };
    // Kinds whose classes are not part of the game yet have no factory.
    const LevelLoader::Factory none;

    // Pixel positions are stored as tiles through cell; the four strobe frequencies default to 5,
    // 6, 10 and 14.
    kind("thePlayer", Registration::Player, [](const Attributes& a) -> EntityPtr {
        return std::make_shared<ThePlayer>(a.cell("x"), a.cell("y"), a.integer("strobeMode"),
                                           a.integer("layer"), a.integer("freq1", 5),
                                           a.integer("fre2", 6), a.integer("freq3", 10),
                                           a.integer("freq4", 14), a.text("isMirror", "false"));
    });

    // x and y are read as floating pixels, not tiles, so an absent coordinate is NaN; the angle
    // goes through integer, so "12.5" becomes 12.
    kind("LineObject", Registration::None, [](const Attributes& a) -> EntityPtr {
        return std::make_shared<LineObject>(a.floating("x"), a.floating("y"),
                                            a.integer("width", 30), a.integer("height", 30),
                                            static_cast<double>(a.integer("angle", 0)),
                                            a.integer("layer", 11));
    }, true);

    kind("TutorialGraphic", Registration::None, [](const Attributes& a) -> EntityPtr {
        std::string id = a.text("graphicID", "");
        // The picture comes from the level file; one the asset list lacks
        // leaves the decoration blank (the asset list traces the lookup),
        // and the level loads on.
        Assets::initialize();
        auto type = Assets::resourceTypes.find(LevelLoader::tutorialPicture(id));
        // A missing id and one listed under some other type both count as unknown; either way the
        // object is still made, and only the log line differs.
        if (type == Assets::resourceTypes.end() || type->second != "image") {
            TSL::logItems("Level file names an unknown tutorial picture (graphicID \"" + id +
                          "\"); it is not drawn.");
        }
        return std::make_shared<TutorialGraphic>(a.floating("x"), a.floating("y"),
                                                 a.integer("width", 30), a.integer("height", 30),
                                                 id, a.integer("layer", 11));
    }, true);

    // jumpHeight is read as an integer and then widened, so "12.9" gives 12.0; an absent value
    // gives 12.
    kind("theSpring", Registration::None, [](const Attributes& a) -> EntityPtr {
        return std::make_shared<TheSpring>(a.cell("x"), a.cell("y"), a.integer("layer"),
                                           static_cast<double>(a.integer("jumpHeight", 12)));
    });

    kind("theKey", Registration::None, [](const Attributes& a) -> EntityPtr {
        return std::make_shared<TheKey>(a.cell("x"), a.cell("y"), a.integer("layer"));
    });
    kind("movingSpike", Registration::Switch, [](const Attributes& a) -> EntityPtr {
        // Read one by one so that two refusals are logged in attribute order.
        const double speedX = a.blockSpeed("speedX"), speedY = a.blockSpeed("speedY");
        return std::make_shared<MovingSpike>(a.cell("x"), a.cell("y"), a.integer("rangeX"), speedX,
                                             a.integer("rangeY"), speedY, a.integer("dirX"),
                                             a.integer("dirY"), a.integer("strobe"),
                                             a.integer("spikeDir"), a.integer("layer"));
    });
    kind("movingWall", Registration::Switch, [](const Attributes& a) -> EntityPtr {
        // Read before the constructor call for the same reason as movingSpike: C++ leaves the
        // evaluation order of arguments unspecified, so inline calls could log the two refusals in
        // either order.
        const double speedX = a.blockSpeed("speedX"), speedY = a.blockSpeed("speedY");
        return std::make_shared<MovingWall>(a.cell("x"), a.cell("y"), a.integer("rangeX"), speedX,
                                            a.integer("rangeY"), speedY, a.integer("dirX"),
                                            a.integer("dirY"), a.integer("strobe"),
                                            a.integer("layer"));
    });
    kind("projectileGun", Registration::Switch, [](const Attributes& a) -> EntityPtr {
        // "speed" goes through floating, not blockSpeed, so a shot's speed has no bound here and
        // is NaN when absent.
        return std::make_shared<ProjectileGun>(a.cell("x"), a.cell("y"), a.integer("spawnRate"),
                                               a.integer("endX"), a.integer("endY"), a.floating("speed"),
                                               a.integer("strobe"), a.integer("platformStrobe"),
                                               a.integer("layer"), a.integer("initialTimer"),
                                               a.text("isOff", ""));
    });
    kind("movingProjectileGun", Registration::Switch, [](const Attributes& a) -> EntityPtr {
        // This kind names its layer "layerNo". "speed" is its shots', not a
        // block's: only the gun's own body is held to the block bound.
        return std::make_shared<MovingProjectileGun>(
            a.cell("x"), a.cell("y"), a.integer("spawnRate"), a.integer("endX"), a.integer("endY"),
            a.floating("speed"), a.integer("strobe"), a.integer("platformStrobe"), a.integer("layerNo"),
            a.integer("gunEndX"), a.integer("gunEndY"), a.blockSpeed("gunSpeed"), a.integer("initialTimer"),
            a.text("isOff", ""));
    });

    kind("theSpike", Registration::None, [](const Attributes& a) -> EntityPtr {
        return std::make_shared<TheSpike>(a.cell("x"), a.cell("y"), a.integer("strobe"),
                                          a.integer("spikeDir"), a.integer("layer"));
    });

    // A switch target like the other guns, so its "switchID" puts it in TheWorld::switchArray.
    kind("wallGun", Registration::Switch, [](const Attributes& a) -> EntityPtr {
        // The speeds of the walls it sends.
        const double speedX = a.blockSpeed("speedX"), speedY = a.blockSpeed("speedY");
        return std::make_shared<WallGun>(a.cell("x"), a.cell("y"), a.integer("spawnRate"),
                                         a.integer("spawnDir"), a.integer("rangeX"), speedX,
                                         a.integer("rangeY"), speedY, a.integer("strobe"),
                                         a.integer("platformStrobe"), a.integer("layer"),
                                         a.integer("initialTimer"), a.text("isOff", ""));
    });
    kind("movingWallGun", Registration::Switch, [](const Attributes& a) -> EntityPtr {
        // Its walls' speeds, then its own body's.
        const double speedX = a.blockSpeed("speedX"), speedY = a.blockSpeed("speedY"),
                     gunSpeed = a.blockSpeed("gunSpeed");
        return std::make_shared<MovingWallGun>(
            a.cell("x"), a.cell("y"), a.integer("spawnRate"), a.integer("spawnDir"), a.integer("rangeX"),
            speedX, a.integer("rangeY"), speedY, a.integer("strobe"), a.integer("platformStrobe"),
            a.integer("layer"), a.integer("gunEndX"), a.integer("gunEndY"), gunSpeed,
            a.integer("initialTimer"), a.text("isOff", ""));
    });
    // Doors and gates are switch targets, which is why they come before theSwitch and the other
    // switch kinds further down.
    kind("theDoor", Registration::Switch, [](const Attributes& a) -> EntityPtr {
        return std::make_shared<TheDoor>(a.cell("x"), a.cell("y"), a.integer("layer"));
    });
    kind("DoorHori", Registration::Switch, [](const Attributes& a) -> EntityPtr {
        return std::make_shared<DoorHori>(a.cell("x"), a.cell("y"), a.integer("layer"));
    });
    kind("laserGate", Registration::Switch, [](const Attributes& a) -> EntityPtr {
        return std::make_shared<LaserGate>(a.cell("x"), a.cell("y"), a.integer("strobe"),
                                           a.integer("layer"));
    });
    kind("laserGateHori", Registration::Switch, [](const Attributes& a) -> EntityPtr {
        return std::make_shared<LaserGateHori>(a.cell("x"), a.cell("y"), a.integer("strobe"),
                                               a.integer("layer"));
    });
    // "filterStrobe" and "strobe" are separate attributes, both defaulting to 0 when absent.
    kind("filterGate", Registration::Switch, [](const Attributes& a) -> EntityPtr {
        return std::make_shared<FilterGate>(a.cell("x"), a.cell("y"), a.integer("filterStrobe"),
                                            a.integer("strobe"), a.integer("layer"));
    });
    kind("CheckGate", Registration::Switch, [](const Attributes& a) -> EntityPtr {
        return std::make_shared<CheckGate>(a.cell("x"), a.cell("y"), a.integer("checkStrobe"),
                                           a.integer("strobe"), a.integer("layer"));
    });
    kind("CheckGateHori", Registration::Switch, [](const Attributes& a) -> EntityPtr {
        return std::make_shared<CheckGateHori>(a.cell("x"), a.cell("y"), a.integer("checkStrobe"),
                                               a.integer("strobe"), a.integer("layer"));
    });
    kind("filterGateHori", Registration::Switch, [](const Attributes& a) -> EntityPtr {
        return std::make_shared<FilterGateHori>(a.cell("x"), a.cell("y"), a.integer("filterStrobe"),
                                                a.integer("strobe"), a.integer("layer"));
    });

    // Both this factory and registerObject read "checkpointNo", so the stored number and the
    // registry slot always agree.
    kind("Checkpoint", Registration::Checkpoint, [](const Attributes& a) -> EntityPtr {
        return std::make_shared<Checkpoint>(a.cell("x"), a.cell("y"), a.integer("checkpointNo"),
                                            a.integer("strobeStore"));
    });

    kind("movingMonsterGun", Registration::Switch, [](const Attributes& a) -> EntityPtr {
        // "monsterSpeed" is its monsters' walk, which has a bound of its own.
        return std::make_shared<MovingMonsterGun>(
            a.cell("x"), a.cell("y"), a.integer("spawnRate"), a.integer("spawnDir"),
            a.floating("monsterSpeed"), a.integer("strobe"), a.integer("platformStrobe"),
            a.integer("layer"), a.integer("gunEndX"), a.integer("gunEndY"), a.blockSpeed("gunSpeed"),
            a.integer("monsterLimit"), a.integer("initialTimer"), a.text("isOff", ""));
    });
    kind("trapSpike", Registration::Switch, [](const Attributes& a) -> EntityPtr {
        return std::make_shared<TrapSpike>(a.cell("x"), a.cell("y"), a.integer("spikeDir"),
                                           a.integer("timeOn"), a.integer("timeOff"), a.integer("strobe"),
                                           a.integer("layer"));
    });

    // Unlike most kinds, gate ends keep pixel positions: x=64, y=128 gives a top end at (64, 154),
    // and gateEndLeft shifts x instead.
    kind("gateEndTop", Registration::None, [](const Attributes& a) -> EntityPtr {
        return std::make_shared<GateEnd>(a.pixel("x"), a.pixelPlus26("y"), a.integer("layer"));
    });
    kind("gateEndBottom", Registration::None, [](const Attributes& a) -> EntityPtr {
        return std::make_shared<GateEnd>(a.pixel("x"), a.pixel("y"), a.integer("layer"));
    });
    kind("gateEndLeft", Registration::None, [](const Attributes& a) -> EntityPtr {
        return std::make_shared<GateEnd>(a.pixelPlus26("x"), a.pixel("y"), a.integer("layer"));
    });

    kind("theFence", Registration::None, [](const Attributes& a) -> EntityPtr {
        return std::make_shared<TheFence>(a.cell("x"), a.cell("y"), a.integer("layer"));
    });

    kind("theLadder", Registration::None, [](const Attributes& a) -> EntityPtr {
        return std::make_shared<TheLadder>(a.cell("x"), a.cell("y"), a.integer("layer"));
    });

    // From here on come the switch kinds, each naming an id range from "switchIDstart" to
    // "switchIDend", placed after the kinds they target.
    kind("theSwitch", Registration::None, [](const Attributes& a) -> EntityPtr {
        return std::make_shared<TheSwitch>(a.cell("x"), a.cell("y"), a.integer("switchIDstart"),
                                           a.integer("switchIDend"), a.integer("layer"),
                                           a.text("defaultState", ""));
    });
    kind("resetSwitch", Registration::None, [](const Attributes& a) -> EntityPtr {
        return std::make_shared<ResetSwitch>(a.cell("x"), a.cell("y"), a.integer("switchIDstart"),
                                             a.integer("switchIDend"), a.integer("layer"));
    });
    // The four strobe values default to 0 when absent, like every integer read here without an
    // explicit default.
    kind("strobeSwitch", Registration::None, [](const Attributes& a) -> EntityPtr {
        return std::make_shared<StrobeSwitch>(
            a.cell("x"), a.cell("y"), a.integer("switchIDstart"), a.integer("switchIDend"),
            a.integer("layer"), a.integer("strobeOn"), a.integer("strobeOff"),
            a.integer("platformStrobeOn"), a.integer("platformStrobeOff"));
    });
    kind("pressureSwitch", Registration::None, [](const Attributes& a) -> EntityPtr {
        return std::make_shared<PressureSwitch>(
            a.cell("x"), a.cell("y"), a.integer("switchIDstart"), a.integer("switchIDend"),
            a.integer("layer"), a.text("defaultState", ""), a.integer("strobeMode"));
    });
    // Tile coordinates are widened to double for this constructor, so a monster always starts on a
    // whole tile.
    kind("theMonster", Registration::Monster, [](const Attributes& a) -> EntityPtr {
        return std::make_shared<TheMonster>(static_cast<double>(a.cell("x")),
                                            static_cast<double>(a.cell("y")), a.integer("strobe"),
                                            a.integer("layer"), a.integer("initDir"),
                                            a.floating("defSpeed"));
    });

    // The scroll flags stay text and default to "False"; the move and scroll values are floating
    // and are NaN when absent.
    kind("CameraNode", Registration::None, [](const Attributes& a) -> EntityPtr {
        return std::make_shared<CameraNode>(
            a.cell("x"), a.cell("y"), a.integer("cameraLeftX"), a.integer("cameraRightX"),
            a.integer("cameraTopY"), a.integer("cameraBottomY"),
            a.text("disableXScroll", "False"), a.text("disableYScroll", "False"),
            a.floating("moveToX"), a.floating("moveToY"), a.floating("moveTime"),
            a.floating("xScrollFactor"), a.floating("yScrollFactor"));
    });

    // Registered in switchArray by "switchID" yet placed after the switch kinds, so it is the one
    // target that comes after them.
    kind("monsterNode", Registration::Switch, [](const Attributes& a) -> EntityPtr {
        return std::make_shared<MonsterNode>(a.cell("x"), a.cell("y"));
    });

    // An absent "levelID" reads as 0.
    kind("levelPortal", Registration::None, [](const Attributes& a) -> EntityPtr {
        return std::make_shared<LevelPortal>(a.cell("x"), a.cell("y"), a.integer("layer"),
                                             a.integer("levelID"));
    });
    return t;
}

}  // namespace

// A function-local static is built on the first call, with C++ guaranteeing that only one thread
// builds it, and the same vector is returned afterwards, so callers may keep the reference.
const std::vector<LevelLoader::NodeKind>& LevelLoader::nodeKinds() {
    static const std::vector<NodeKind> table = makeTable();
    return table;
}
