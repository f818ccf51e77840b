// artgen <repo-root>
//
// Draws every picture of the game and writes it under <repo-root>/assets/
// by its asset id, then writes the review sheet <repo-root>/docs/art.png.
// The output depends on nothing but this code and the project font, so a
// rerun rewrites the same bytes.

#include "art.h"
#include "contact_sheet.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace artgen;

namespace {

// Pairs an output path with a drawing call that is only run later, by main, once the whole
// catalogue is built.
struct Picture {
    std::string id;  // asset id, relative to assets/
    std::function<Canvas()> draw;
};

// Every id goes through add, so each one starts with "gfx/" and ends with ".png", which main
// relies on when it trims names for the sheet. Several draw calls hold the font by reference, so
// the font must outlive them; main keeps it alive for the whole run.
std::vector<Picture> catalogue(const PixelFont& font) {
    std::vector<Picture> all;
    auto add = [&](std::string id, std::function<Canvas()> draw) {
        all.push_back({"gfx/" + std::move(id) + ".png", std::move(draw)});
    };
    // Mode 0 takes the empty suffix and so gets the bare name: modes 0 to 2 give wall, wall_1 and
    // wall_2. Only wallGun uses all five entries.
    const char* suffix[] = {"", "_1", "_2", "_3", "_4"};

    // Blocks.
    for (int m = 0; m < 3; ++m) add(std::string("wall") + suffix[m], [m] { return wallTile(m); });
    add("ladder", ladderTile);
    add("spring", springTile);
    for (int m = 0; m < 3; ++m) add(std::string("spike") + suffix[m], [m] { return spikeTile(m); });
    // Named by direction with no underscore (spike0 to spike3), so these ids never clash with the
    // mode variants spike_1 and spike_2.
    for (int d = 0; d < 4; ++d) add("spike" + std::to_string(d), [d] { return spikeFacing(d); });
    add("gateEnd", gateEndNub);
    add("key", keyTile);
    add("door", [] { return doorShutter(false); });
    add("doorHori", [] { return doorShutter(true); });
    add("switch", [] { return leverSwitch(false); });
    add("switch_on", [] { return leverSwitch(true); });
    add("pressureSwitch", pressurePlate);
    add("levelPortal", portalDoor);

    // Gates.
    add("laserGate", [] { return laserBeam(false); });
    add("laserGateHori", [] { return laserBeam(true); });
    for (int m = 0; m < 3; ++m) {
        add(std::string("filterGate") + suffix[m], [m] { return filterCurtain(m, false); });
        add(std::string("filterGateHori") + suffix[m], [m] { return filterCurtain(m, true); });
    }
    // The style digit and the mode digit are joined: style 1 with mode 2 gives checkGate_12.
    for (int style = 0; style < 2; ++style)
        for (int m = 0; m < 3; ++m)
            add("checkGate_" + std::to_string(style) + std::to_string(m),
                [style, m] { return checkBar(style, m); });

    // Movers and actors.
    for (int m = 0; m < 3; ++m)
        add(std::string("oneShotWall") + suffix[m], [m] { return oneShotPlatform(m); });
    for (int m = 0; m < 5; ++m) add(std::string("wallGun") + suffix[m], [m] { return wallGunBlock(m); });
    for (int m = 0; m < 3; ++m)
        add(std::string("projectile") + suffix[m], [m] { return projectileOrb(m); });
    for (int m = 0; m < 3; ++m) add(std::string("player") + suffix[m], [m] { return playerSprite(m); });
    for (int m = 0; m < 3; ++m)
        add(std::string("theMonster") + suffix[m], [m] { return monsterSprite(m); });

    // Display and hub.
    for (int f = 1; f <= 4; ++f) {
        // Flash rates 1 to 4 each get an on and an off picture. For example, rate 3 on is written
        // to gfx/gui/strobe_indicator/3_on.png.
        add("gui/strobe_indicator/" + std::to_string(f) + "_on", [f] { return strobeIndicator(f, true); });
        add("gui/strobe_indicator/" + std::to_string(f) + "_off", [f] { return strobeIndicator(f, false); });
    }
    add("strobe", strobeFlash);
    add("guideLine", guideLine);
    add("levelSelectButton", levelButtonFrame);
    add("gui/instructions/level_select", [&font] { return levelSelectScreen(font); });
    // The id is captured by value because the loop's reference dies before the call runs.
    // lessonIds gives the ids in level order.
    for (const std::string& id : lessonIds())
        add("gui/instructions/" + id, [&font, id] { return lesson(id, font); });
    // The tells of trap spikes at rest, which levels place over their cells.
    for (int dir : {1, 3})
        add("gui/instructions/trap_" + std::to_string(dir), [dir] { return trapMark(dir); });
    // The slots of cyan lasers' ends, which levels place over the walls they are set in.
    for (int dir = 0; dir < 4; ++dir)
        add("gui/instructions/laser_" + std::to_string(dir), [dir] { return laserMark(dir); });

    // Engine.
    for (const char* icon : {"debug", "output", "play", "pause", "step"})
        add(std::string("debug/console_") + icon, [icon] { return consoleIcon(icon); });
    add("debug/console_logo", [&font] { return consoleLogo(font); });
    add("preloader/tessel", [&font] { return engineSplash(font); });
    return all;
}

// Directories are created before saving. Either failure is reported and returns false instead of
// throwing, so the caller can go on writing the other pictures.
bool write(const Canvas& c, const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec || !c.save(path.string())) {
        std::cerr << "artgen: cannot write " << path.string() << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: artgen <repo-root>\n";
        return 2;
    }
    const fs::path root = argv[1];
    // The font is loaded from a fixed place under the given root. Any std::exception thrown while
    // loading or drawing ends the run with status 1.
    const fs::path fontPath = root / "assets" / "font" / "04B_03__.ttf";
    try {
        const PixelFont font(fontPath.string());
        std::vector<std::pair<std::string, Canvas>> drawn;
        // Everything is drawn before anything is written, so an exception while drawing leaves no
        // file written.
        for (const Picture& p : catalogue(font)) drawn.emplace_back(p.id, p.draw());

        bool ok = true;
        std::vector<SheetItem> sheet;
        for (const auto& [id, canvas] : drawn) {
            // write is called before ok is read so that one failure does not skip the later
            // writes. Once ok is false it stays false.
            ok = write(canvas, root / "assets" / id) && ok;
            // "gfx/wall_1.png" has 14 characters, so substr(4, 6) gives "wall_1". The pointer
            // refers into drawn, which does not change size after this point.
            sheet.push_back({id.substr(4, id.size() - 8), &canvas});  // drop "gfx/" and ".png"
        }
        ok = write(contactSheet(sheet, font), root / "docs" / "art.png") && ok;
        std::cout << "artgen: " << drawn.size() << " pictures\n";
        // Exit status is 0 if every file was written, 1 on any write failure, and 2 for wrong
        // usage.
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "artgen: " << e.what() << "\n";
        return 1;
    }
}
