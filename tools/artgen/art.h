#pragma once
// One function per picture family. Each returns a finished picture at the
// size the game expects; the lesson pictures reuse them so that what a
// lesson shows is exactly what the level shows.

#include "canvas.h"
#include "pixel_font.h"

#include <string>
#include <vector>

namespace artgen {

constexpr int kTile = 30;

// Static blocks, key, doors, switches, portal (blocks.cpp).
Canvas wallTile(int mode);           // 30 x 30; mode 0 tiles seamlessly
Canvas ladderTile();                 // 30 x 30
Canvas springTile();                 // 30 x 30, art in the lower 15 rows
Canvas spikeTile(int mode);          // 30 x 30, points up
Canvas spikeFacing(int dir);         // 0 left, 1 up, 2 right, 3 down
Canvas gateEndNub();                 // 4 x 4
Canvas keyTile();                    // 30 x 30, key in the lower half
Canvas doorShutter(bool horizontal); // 30 x 60 or 60 x 30
Canvas leverSwitch(bool on);         // 30 x 30
Canvas pressurePlate();              // 60 x 30
Canvas portalDoor();                 // 30 x 30
Canvas trapMark(int dir);            // 30 x 30, over the wall a trap spike of that spikeDir rests in

// Gates (gates.cpp). Vertical pictures are 4 x 30; horizontal ones are the
// same picture turned a quarter counter-clockwise.
Canvas laserBeam(bool horizontal);
Canvas filterCurtain(int mode, bool horizontal);
Canvas checkBar(int flashStyle, int mode);
Canvas laserMark(int dir);           // 30 x 30, over the wall a cyan beam of that direction leaves

// Moving things (movers.cpp).
Canvas oneShotPlatform(int mode);    // 60 x 30
Canvas wallGunBlock(int mode);       // 30 x 30, modes 0..4
Canvas projectileOrb(int mode);      // 30 x 30, orb in pixels 8..22

// Actors (actors.cpp).
Canvas playerSprite(int mode);       // 13 x 26
Canvas monsterSprite(int mode);      // 28 x 21

// Heads-up display and hub (hud.cpp).
Canvas strobeIndicator(int freq, bool on, int unit = 20); // 20 x 10 units
Canvas strobeFlash();                // 640 x 480
Canvas guideLine();                  // 30 x 2
Canvas levelButtonFrame();           // 64 x 64
Canvas levelSelectScreen(const PixelFont& font); // 640 x 480

// Key caps as the lessons and the hub show them.
enum class Arrow { None, Left, Right, Up, Down };
constexpr int kCapHeight = 20;
int keyCapWidth(const std::string& label);
// Draws a cap with its top-left at (x, y); returns its width.
int drawKeyCap(Canvas& c, const PixelFont& font, int x, int y, const std::string& label);
int drawArrowCap(Canvas& c, int x, int y, Arrow arrow);
// Two ways to press a pair of directions: the arrow caps "or" the letter caps.
void drawCapChoice(Canvas& c, const PixelFont& font, int x, int y, Arrow a, Arrow b,
                   const std::string& keyA, const std::string& keyB);
// An 8 x 8 arrow whose head sits near (cx, cy).
void drawArrow(Canvas& c, int cx, int cy, Arrow arrow, Colour col);

// Lesson pictures (lessons.cpp); `id` is e.g. "1_1".
Canvas lesson(const std::string& id, const PixelFont& font);
const std::vector<std::string>& lessonIds();

// Engine pictures (engine_art.cpp).
Canvas consoleIcon(const std::string& name); // debug, output, play, pause, step
Canvas consoleLogo(const PixelFont& font);
Canvas engineSplash(const PixelFont& font);

}  // namespace artgen
