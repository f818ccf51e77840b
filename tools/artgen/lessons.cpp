// The lesson pictures that levels place as tutorial signs. Each shows the
// real sprites (drawn by the same functions as the sprite files), key caps
// and a few words in the pixel font on a dark translucent board.

#include "art.h"

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace artgen {

namespace {

class Board {
public:
    Board(int w, int h, const PixelFont& font) : c_(w, h), font_(font) {
        c_.fill(1, 0, w - 2, h, pal::night.withAlpha(215));
        c_.fill(0, 1, 1, h - 2, pal::night.withAlpha(215));
        c_.fill(w - 1, 1, 1, h - 2, pal::night.withAlpha(215));
        c_.hline(1, 0, w - 2, pal::steelDark);
        c_.hline(1, h - 1, w - 2, pal::steelDark);
        c_.vline(0, 1, h - 2, pal::steelDark);
        c_.vline(w - 1, 1, h - 2, pal::steelDark);
    }

    Canvas& canvas() { return c_; }
    Canvas take() { return std::move(c_); }

    void text(int x, int y, const std::string& s, Colour col = pal::white) {
        // A line that runs off the board would be cut without a word.
        if (x + PixelFont::inkWidth(s, 16) > c_.width() - 4 ||
            y + PixelFont::capHeight(16) > c_.height() - 4)
            throw std::logic_error("lesson text off its board: " + s);
        font_.draw(c_, s, x, y, 16, col);
    }
    void sprite(const Canvas& s, int x, int y, double alpha = 1.0) { c_.blit(s, x, y, alpha); }
    int cap(int x, int y, const std::string& label) { return drawKeyCap(c_, font_, x, y, label); }
    void capChoice(int x, int y, Arrow a, Arrow b, const std::string& keyA, const std::string& keyB) {
        drawCapChoice(c_, font_, x, y, a, b, keyA, keyB);
    }
    void arrow(int cx, int cy, Arrow a, Colour col = pal::steelLight) { drawArrow(c_, cx, cy, a, col); }
    // A stretch of guide line as a level draws one: `len` pixels rightwards
    // from (x, y), or downwards when `down`.
    void guide(int x, int y, int len, bool down = false) {
        const Colour col = guideLine().get(0, 0);
        if (down)
            c_.fill(x, y, 2, len, col);
        else
            c_.fill(x, y, len, 2, col);
    }
    // Dotted path from a to b.
    void dots(int x0, int y0, int x1, int y1, int steps, Colour col = pal::steelLight) {
        for (int i = 0; i <= steps; ++i)
            c_.fill(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, 2, 2, col);
    }

private:
    Canvas c_;
    const PixelFont& font_;
};

Canvas moveLesson(const PixelFont& f) {
    Board b(188, 64, f);
    b.arrow(8, 32, Arrow::Left);
    b.sprite(playerSprite(0), 15, 19);
    b.arrow(35, 32, Arrow::Right);
    b.capChoice(50, 10, Arrow::Left, Arrow::Right, "A", "D");
    b.text(50, 40, "move");
    return b.take();
}

Canvas jumpLesson(const PixelFont& f) {
    Board b(176, 72, f);
    // A hop: from the ground up to where the hero hangs in the air.
    for (int i = 0; i < 6; ++i) {
        const int x = 6 + i * 3, y = 60 - (i * (12 - i)) * 2 / 3;
        b.canvas().fill(x, y, 2, 2, pal::steelLight);
    }
    b.canvas().hline(4, 66, 44, pal::steel);
    b.sprite(playerSprite(0), 26, 10);
    b.cap(62, 14, "Space");
    b.text(62, 44, "jump");
    return b.take();
}

Canvas climbLesson(const PixelFont& f) {
    Board b(244, 100, f);
    const Canvas ladder = ladderTile();
    for (int i = 0; i < 3; ++i) b.sprite(ladder, 8, 5 + 30 * i);
    b.sprite(playerSprite(0), 17, 38);
    b.capChoice(52, 8, Arrow::Up, Arrow::Down, "W", "S");
    b.text(52, 36, "climb ladders");
    b.text(52, 52, "and fences");
    const int w = b.cap(52, 72, "Space");
    b.text(52 + w + 8, 76, "lets go");
    return b.take();
}

Canvas portalLesson(const PixelFont& f) {
    Board b(232, 76, f);
    b.sprite(portalDoor(), 8, 8);
    b.arrow(44, 22, Arrow::Left, pal::goldLight);
    b.sprite(playerSprite(0), 52, 12);
    b.canvas().hline(6, 38, 62, pal::steel);
    b.cap(76, 14, "E");
    b.text(104, 18, "enter a portal");
    const int w = b.cap(8, 48, "Esc");
    b.text(8 + w + 8, 52, "back to level select");
    return b.take();
}

Canvas strobeLesson(const PixelFont& f) {
    Board b(252, 84, f);
    const int w = b.cap(8, 8, "R");
    b.text(8 + w + 8, 12, "strobe on / off");
    b.sprite(strobeIndicator(1, false, 3), 8, 44);
    b.arrow(82, 58, Arrow::Right);
    b.sprite(strobeIndicator(1, true, 3), 92, 44);
    b.text(164, 46, "the lamp");
    b.text(164, 62, "top left");
    return b.take();
}

// Level2's first flashing things are lasers, drawn red like the lasers that
// always kill: the lesson shows one blinking beside the cyan pieces, so a
// player knows both by what they see.
Canvas cyanLesson(const PixelFont& f) {
    Board b(236, 108, f);
    b.text(8, 6, "blinking or cyan:", pal::cyanLight);
    b.text(8, 20, "only in the flash", pal::cyanLight);
    const Canvas wall = wallTile(1), spike = spikeTile(1), nub = gateEndNub();
    // In the flash: the beam is lit between its ends.
    b.sprite(nub, 12, 34);
    b.sprite(laserBeam(false), 12, 38);
    b.sprite(nub, 12, 68);
    b.sprite(wall, 24, 38);
    b.sprite(spike, 56, 38);
    b.text(10, 74, "flash");
    // Between flashes: the ends stay, the beam is gone.
    b.sprite(nub, 132, 34);
    b.sprite(nub, 132, 68);
    b.sprite(wall, 144, 38, 0.15);
    b.sprite(spike, 176, 38, 0.15);
    b.text(130, 74, "dark", pal::steel);
    b.text(8, 90, "seen and deadly then");
    return b.take();
}

Canvas rateLesson(const PixelFont& f) {
    Board b(216, 76, f);
    int x = 8;
    for (const char* d : {"1", "2", "3", "4"}) x += b.cap(x, 8, d) + 2;
    b.text(x + 8, 12, "flash rate");
    b.sprite(strobeIndicator(1, true, 3), 8, 38);
    b.text(78, 40, "the lamp shows");
    b.text(78, 56, "the rate in use");
    return b.take();
}

Canvas orangeLesson(const PixelFont& f) {
    Board b(236, 100, f);
    b.text(8, 8, "orange: moves only", pal::orangeLight);
    b.text(8, 24, "in the flash", pal::orangeLight);
    // A block that jumps from place to place, one hop per flash.
    const Canvas block = wallTile(2);
    b.sprite(block, 10, 48, 0.3);
    b.arrow(50, 63, Arrow::Right, pal::orange);
    b.sprite(block, 60, 48, 0.6);
    b.arrow(100, 63, Arrow::Right, pal::orange);
    b.sprite(block, 110, 48);
    b.sprite(playerSprite(2), 160, 50);
    b.sprite(monsterSprite(2), 190, 55);
    return b.take();
}

Canvas spikeLesson(const PixelFont& f) {
    Board b(236, 84, f);
    b.sprite(spikeTile(0), 10, 46);
    b.sprite(playerSprite(0), 19, 14, 0.5);
    b.arrow(25, 8, Arrow::Down, pal::red);
    b.text(52, 12, "spikes kill", pal::redLight);
    b.text(52, 38, "you restart at");
    b.text(52, 54, "the last checkpoint");
    return b.take();
}

Canvas leverLesson(const PixelFont& f) {
    Board b(212, 64, f);
    b.sprite(leverSwitch(false), 8, 18);
    const int w = b.cap(42, 23, "E");
    b.sprite(leverSwitch(true), 42 + w + 4, 18);
    b.text(104, 18, "pull levers");
    b.text(104, 34, "with E");
    return b.take();
}

Canvas keyLesson(const PixelFont& f) {
    Board b(212, 80, f);
    b.sprite(keyTile(), 6, 2);
    b.arrow(42, 27, Arrow::Right, pal::gold);
    b.sprite(doorShutter(false), 52, 10);
    b.text(96, 16, "take the key");
    b.text(96, 32, "to a door");
    b.text(96, 48, "to open it");
    return b.take();
}

Canvas springLesson(const PixelFont& f) {
    Board b(196, 96, f);
    b.sprite(springTile(), 8, 51);
    b.sprite(playerSprite(0), 16, 14);
    b.dots(22, 46, 22, 62, 4);
    b.arrow(11, 8, Arrow::Up, pal::goldLight);
    b.arrow(35, 8, Arrow::Up, pal::goldLight);
    b.text(52, 24, "springs");
    b.text(52, 40, "bounce you");
    b.text(52, 56, "up high");
    return b.take();
}

// The blocks a plate drives look like any wall: the lesson shows one under
// way, and the guide line that runs from the plate along its whole track
// (12 pixels above the floor, as the levels draw it), so a player looks for
// what a plate drives along its line.
Canvas plateLesson(const PixelFont& f) {
    Board b(252, 112, f);
    b.text(8, 6, "stand on a plate to hold it");
    b.text(8, 22, "down: blocks along its line");
    b.text(8, 38, "start or stop moving");
    constexpr int floor = 80, wire = floor - 12;
    const Canvas wall = wallTile(0);
    // The wire comes up out of the plate and runs to the track's far end.
    b.guide(64, wire, 12, true);
    b.guide(64, wire, 152);
    b.sprite(wall, 6, floor);
    b.sprite(pressurePlate(), 36, floor);
    b.sprite(wall, 96, floor);
    b.sprite(wall, 216, floor);
    b.sprite(playerSprite(0), 42, floor - 26);
    // The block over the gap, with where it was a moment ago.
    b.sprite(wall, 128, floor, 0.25);
    for (int dy : {7, 14, 21}) b.canvas().hline(150, floor + dy, 8, pal::steelLight);
    b.sprite(wall, 162, floor);
    b.arrow(204, floor + 15, Arrow::Right);
    return b.take();
}

// A lever leaves the beam it switched off shining, just as it was: the
// lesson shows the hero walking through a lit beam beside a pulled lever,
// so a player knows the beam is harmless by what they did, not by its look.
Canvas laserLesson(const PixelFont& f) {
    Board b(236, 118, f);
    const Canvas nub = gateEndNub(), beam = laserBeam(false);
    b.sprite(nub, 10, 8);
    b.sprite(beam, 10, 12);
    b.sprite(nub, 10, 42);
    // Lasers also lie flat across shafts.
    b.sprite(nub, 22, 14);
    b.sprite(laserBeam(true), 26, 14);
    b.sprite(nub, 56, 14);
    b.text(72, 12, "lasers kill", pal::redLight);
    // The lever pulled: the beam still shines, and the hero walks through it.
    b.sprite(leverSwitch(true), 4, 66);
    b.cap(36, 76, "E");
    b.sprite(nub, 72, 54);
    b.sprite(beam, 72, 58);
    b.sprite(beam, 72, 80);
    b.sprite(nub, 72, 110);
    b.sprite(playerSprite(0), 67, 84);
    b.arrow(91, 97, Arrow::Right);
    b.text(104, 42, "pull its lever:");
    b.text(104, 58, "it still shines");
    b.text(104, 74, "but lets you");
    b.text(104, 90, "through", pal::greenLight);
    return b.take();
}

// A player who starts cyan or leaves a cyan filter: what spares it and what
// does not.
Canvas cyanHeroLesson(const PixelFont& f) {
    Board b(200, 92, f);
    b.sprite(playerSprite(1), 17, 12);
    b.sprite(spikeTile(0), 8, 44);
    b.text(52, 8, "you in cyan:", pal::cyanLight);
    b.text(52, 24, "spikes, lasers and");
    b.text(52, 40, "shots spare you");
    b.text(52, 56, "between flashes");
    b.text(52, 74, "monsters never do", pal::redLight);
    return b.take();
}

Canvas gatesLesson(const PixelFont& f) {
    Board b(260, 104, f);
    // Filter: the hero walks through and comes out cyan.
    b.sprite(playerSprite(0), 8, 12);
    b.sprite(filterCurtain(1, false), 30, 10);
    b.sprite(playerSprite(1), 42, 12);
    b.text(68, 12, "filter gates");
    b.text(68, 28, "give you their colour");
    // Check: only an orange hero may pass the orange bar.
    b.sprite(playerSprite(0), 8, 64);
    b.sprite(checkBar(0, 2), 30, 62);
    b.sprite(playerSprite(2), 42, 64);
    b.text(68, 62, "check gates let only");
    b.text(68, 78, "their colour pass");
    return b.take();
}

Canvas launcherLesson(const PixelFont& f) {
    Board b(236, 80, f);
    b.sprite(wallGunBlock(0), 8, 42);
    b.sprite(oneShotPlatform(0), 40, 42);
    b.sprite(playerSprite(0), 64, 16);
    b.text(112, 18, "launchers");
    b.text(112, 34, "send platforms");
    b.text(112, 50, "ride them");
    return b.take();
}

Canvas turretLesson(const PixelFont& f) {
    Board b(236, 76, f);
    b.sprite(wallGunBlock(0), 8, 24);
    b.sprite(projectileOrb(0), 36, 24, 0.35);
    b.sprite(projectileOrb(0), 54, 24, 0.65);
    b.sprite(projectileOrb(0), 72, 24);
    b.text(108, 22, "turrets shoot");
    b.text(108, 38, "dodge the shots");
    return b.take();
}

// Nothing marks where a monster turns, but a lever that switches such a
// spot has a guide line that runs there and drops to the floor (as the
// levels draw it): the lesson shows a monster turning with its nose on the
// drop, and walking on past it once the lever is pulled.
Canvas monsterLesson(const PixelFont& f) {
    Board b(256, 120, f);
    b.text(8, 6, "monsters kill on touch");
    b.text(8, 22, "and turn back at unseen spots");
    constexpr int floor = 80, wire = floor - 12;
    auto scene = [&](int x, bool pulled) {
        b.canvas().hline(x - 2, floor, pulled ? 122 : 92, pal::steel);
        // The line leaves the lever and ends in a drop to the floor at the spot.
        b.guide(x + 15, wire, 67);
        b.guide(x + 80, wire, 12, true);
        b.sprite(leverSwitch(pulled), x, floor - 30);
        if (pulled) {
            // Walked on past the spot.
            b.sprite(monsterSprite(0), x + 88, floor - 21);
            b.arrow(x + 102, floor - 28, Arrow::Right);
        } else {
            // Its nose at the line's end: it turns back.
            b.sprite(monsterSprite(0), x + 53, floor - 21);
            b.arrow(x + 66, floor - 28, Arrow::Left);
        }
    };
    scene(6, false);
    b.cap(102, floor - 22, "E");
    scene(128, true);
    b.text(8, 88, "a lever's line leads to one:");
    b.text(8, 104, "pulled, it lets them pass");
    return b.take();
}

Canvas keyHatchLesson(const PixelFont& f) {
    Board b(236, 84, f);
    b.sprite(keyTile(), 30, 2);
    b.sprite(playerSprite(0), 18, 14);
    b.sprite(doorShutter(true), 8, 40);
    b.arrow(38, 76, Arrow::Down, pal::gold);
    b.text(80, 14, "a hatch opens");
    b.text(80, 30, "when you stand");
    b.text(80, 46, "on it with");
    b.text(80, 62, "the key");
    return b.take();
}

Canvas flatGatesLesson(const PixelFont& f) {
    Board b(224, 84, f);
    const Canvas floor = checkBar(0, 1).rotated(1);
    // The white hero stands on the cyan bar; the cyan one drops through.
    b.sprite(playerSprite(0), 17, 18);
    b.sprite(floor, 8, 44);
    b.sprite(floor, 50, 44);
    b.sprite(playerSprite(1), 59, 50);
    b.arrow(82, 62, Arrow::Down, pal::cyanLight);
    b.text(100, 14, "check floors");
    b.text(100, 30, "let only their");
    b.text(100, 46, "colour drop");
    b.text(100, 62, "through");
    return b.take();
}

// An orange hero with the strobe on moves only in the flashes but takes
// every Space press between them: the presses add up to one high jump.
Canvas stackedJumpLesson(const PixelFont& f) {
    // Small enough for the three-tile corridor it hangs in in the bonus room
    // behind Level6. It names no rate: a slower one leaves more time for the
    // second press, but at a very slow one the jump rises less (at Level6's
    // rate 4, a flash a second, two presses lift about four tiles).
    Board b(200, 86, f);
    b.canvas().hline(4, 80, 30, pal::steel);
    b.sprite(playerSprite(2), 12, 54);
    b.dots(18, 48, 18, 16, 5, pal::orange);
    b.arrow(18, 8, Arrow::Up, pal::orangeLight);
    const int w = b.cap(38, 6, "Space");
    b.cap(38 + w + 4, 6, "Space");
    b.text(38, 32, "strobe on:", pal::orangeLight);
    b.text(38, 48, "jumps between");
    b.text(38, 64, "flashes add up");
    return b.take();
}

// One row per colour of gun: the gun, what it sends, and what that does.
void gunRow(Board& b, int y, const Canvas& gun, const Canvas& sent, int sentX,
            const std::string& what, Colour col) {
    b.sprite(gun, 8, y);
    b.sprite(sent, sentX, y);
    b.text(sentX + sent.width() + 8, y + 10, what, col);
}

Canvas launcherColoursLesson(const PixelFont& f) {
    Board b(260, 110, f);
    gunRow(b, 6, wallGunBlock(1), oneShotPlatform(1), 40, "hidden but solid", pal::cyanLight);
    gunRow(b, 40, wallGunBlock(2), oneShotPlatform(2), 40, "moves in flash", pal::orangeLight);
    // Green and violet launchers send the plain platform of the grey one.
    b.sprite(wallGunBlock(3), 8, 74);
    b.sprite(wallGunBlock(4), 40, 74);
    b.sprite(oneShotPlatform(0), 72, 74, 0.9);
    b.text(140, 84, "plain ones");
    return b.take();
}

// The mark that a trap spike's cell carries in the level, on a floor tile.
Canvas trappedFloor(int dir) {
    Canvas c(kTile, kTile);
    c.blit(wallTile(0), 0, 0);
    c.blit(trapMark(dir), 0, 0);
    return c;
}

Canvas trapLesson(const PixelFont& f) {
    Board b(240, 92, f);
    b.sprite(trappedFloor(1), 8, 56);
    b.arrow(50, 71, Arrow::Right, pal::red);
    b.sprite(trappedFloor(1), 60, 56);
    b.sprite(spikeTile(0), 60, 26);
    b.text(104, 10, "slits in a floor", pal::redLight);
    b.text(104, 26, "or ceiling:");
    b.text(104, 42, "a spike shoots");
    b.text(104, 58, "out on a beat");
    return b.take();
}

Canvas movingSpikeLesson(const PixelFont& f) {
    Board b(236, 96, f);
    // A shuttling spike, points down: its flat back carries the hero.
    b.sprite(playerSprite(0), 23, 10);
    b.sprite(spikeFacing(3), 14, 36);
    b.arrow(8, 51, Arrow::Left);
    b.arrow(50, 51, Arrow::Right);
    // A crusher under a ceiling.
    b.sprite(wallTile(0), 66, 6);
    b.sprite(spikeFacing(3), 66, 36);
    b.arrow(100, 42, Arrow::Up);
    b.arrow(100, 60, Arrow::Down);
    b.text(116, 10, "moving spikes", pal::redLight);
    b.text(116, 26, "ride the flat");
    b.text(116, 42, "back; pass a");
    b.text(116, 58, "crusher while");
    b.text(116, 74, "it is up");
    return b.take();
}

Canvas resetLesson(const PixelFont& f) {
    Board b(220, 92, f);
    b.sprite(leverSwitch(false), 8, 40);
    b.cap(14, 70, "E");
    // A lift sent back up to where it started.
    b.sprite(wallTile(0), 54, 8, 0.35);
    b.dots(69, 56, 69, 40, 4, pal::steelLight);
    b.arrow(69, 38, Arrow::Up);
    b.sprite(wallTile(0), 54, 58);
    b.text(96, 10, "a reset lever");
    b.text(96, 26, "puts what it");
    b.text(96, 42, "drives back");
    b.text(96, 58, "where it began");
    return b.take();
}

Canvas turretColoursLesson(const PixelFont& f) {
    Board b(248, 92, f);
    gunRow(b, 3, wallGunBlock(1), projectileOrb(1), 40, "safe between flashes", pal::cyanLight);
    gunRow(b, 31, wallGunBlock(2), projectileOrb(2), 40, "hang between flashes", pal::orangeLight);
    // Green and violet turrets shoot the plain shot of the grey one.
    b.sprite(wallGunBlock(3), 8, 59);
    b.sprite(wallGunBlock(4), 40, 59);
    b.sprite(projectileOrb(0), 72, 59);
    b.text(110, 69, "plain shots");
    return b.take();
}

Canvas monsterGunLesson(const PixelFont& f) {
    Board b(244, 88, f);
    b.sprite(wallGunBlock(0), 8, 8);
    b.arrow(44, 30, Arrow::Down);
    b.sprite(monsterSprite(0), 30, 40);
    b.sprite(monsterSprite(0), 70, 40);
    b.sprite(pressurePlate(), 60, 58, 0.9);
    b.text(140, 10, "guns send");
    b.text(140, 26, "monsters;");
    b.text(140, 42, "monsters");
    b.text(140, 58, "press plates");
    return b.take();
}

// Two lanes, one hero in each, both walking the same way.
Canvas twinsLesson(const PixelFont& f) {
    Board b(176, 120, f);
    for (int lane : {0, 1}) {
        const int floor = 32 + lane * 32;
        b.canvas().hline(6, floor, 28, pal::steel);
        b.sprite(playerSprite(0), 10, floor - 26);
        b.arrow(30, floor - 13, Arrow::Right);
    }
    b.text(44, 8, "your twin");
    b.text(44, 24, "copies you;");
    b.text(44, 40, "E acts for both");
    const int w = b.cap(8, 68, "R");
    b.text(8 + w + 8, 72, "acts once for");
    b.text(8, 90, "each twin, so the");
    b.text(8, 104, "strobe stays off", pal::orangeLight);
    return b.take();
}

Canvas strobeSwitchLesson(const PixelFont& f) {
    Board b(200, 110, f);
    b.sprite(leverSwitch(false), 8, 6);
    b.cap(42, 11, "E");
    b.sprite(spikeTile(0), 66, 6);
    b.arrow(104, 21, Arrow::Right, pal::cyan);
    b.sprite(spikeTile(1), 112, 6);
    b.text(8, 44, "some levers give");
    b.text(8, 60, "what they drive,");
    b.text(8, 76, "or its shots,");
    b.text(8, 92, "a new colour", pal::cyanLight);
    return b.take();
}

}  // namespace

namespace {

using LessonTable = std::map<std::string, std::function<Canvas(const PixelFont&)>>;

const LessonTable& lessons() {
    static const LessonTable kLessons{
        {"1_1", moveLesson},    {"1_2", jumpLesson},     {"1_3", climbLesson},
        {"1_4", portalLesson},  {"2_1", strobeLesson},   {"2_2", cyanLesson},
        {"2_3", rateLesson},    {"2_4", orangeLesson},   {"2_5", spikeLesson},
        {"3_1", leverLesson},   {"3_2", keyLesson},      {"4_1", springLesson},
        {"4_2", plateLesson},   {"5_1", laserLesson},    {"6_1", gatesLesson},
        {"7_1", launcherLesson}, {"9_1", turretLesson},  {"10_1", monsterLesson},
        {"3_3", keyHatchLesson}, {"5_2", cyanHeroLesson}, {"6_2", flatGatesLesson},
        {"6_3", stackedJumpLesson},
        {"7_2", launcherColoursLesson}, {"8_1", trapLesson}, {"8_2", movingSpikeLesson},
        {"8_3", resetLesson}, {"9_2", turretColoursLesson}, {"10_2", monsterGunLesson},
        {"11_1", twinsLesson}, {"12_1", strobeSwitchLesson},
    };
    return kLessons;
}

}  // namespace

Canvas lesson(const std::string& id, const PixelFont& font) {
    const auto it = lessons().find(id);
    if (it == lessons().end()) throw std::invalid_argument("no lesson " + id);
    return it->second(font);
}

const std::vector<std::string>& lessonIds() {
    static const std::vector<std::string> kIds = [] {
        std::vector<std::string> ids;
        for (const auto& entry : lessons()) ids.push_back(entry.first);
        // In level order ("2_1" before "10_1"), as the review sheet shows them.
        auto key = [](const std::string& id) {
            const auto cut = id.find('_');
            return std::pair{std::stoi(id.substr(0, cut)), std::stoi(id.substr(cut + 1))};
        };
        std::sort(ids.begin(), ids.end(),
                  [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
        return ids;
    }();
    return kIds;
}

}  // namespace artgen
