#include "game/TheWorld.h"

#include <algorithm>
#include <cstddef>

#include <pugixml.hpp>

#include "game/Assets.h"
#include "game/DevConsole.h"
#include "game/LevelLoader.h"
#include "game/StrobeFX.h"
#include "game/objects/LevelArea.h"
#include "game/objects/OneShotWall.h"
#include "game/objects/Projectile.h"
#include "game/objects/PushedBody.h"
#include "game/objects/StrobeSwitch.h"
#include "game/objects/TheMonster.h"
#include "game/objects/ThePlayer.h"
#include "game/objects/TheWall.h"
#include "gui/StrobeHud.h"
#include "lvls/VDKLvlSelect.h"
#include "tessel/Entity.h"
#include "tessel/Error.h"
#include "tessel/TSL.h"
#include "tessel/debug/Console.h"
#include "tessel/graphics/Image.h"

using tessel::TSL;

// ---- registries -------------------------------------------------------------

void Registry::set(int id, const std::shared_ptr<tessel::Entity>& obj) {
    if (id < 0) return;
    entries_[id] = obj;
    length_ = std::max<int64_t>(length_, static_cast<int64_t>(id) + 1);
}

std::shared_ptr<tessel::Entity> Registry::get(int id) const {
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : it->second;
}

std::pair<int, std::shared_ptr<tessel::Entity>> Registry::firstFrom(int from) const {
    for (auto it = entries_.lower_bound(from); it != entries_.end(); ++it)
        if (it->second) return {it->first, it->second};
    return {0, nullptr};
}

void Registry::clear() {
    entries_.clear();
    length_ = 0;
}

// ---- statics ----------------------------------------------------------------

double TheWorld::timeRate = 0;
int TheWorld::tileRes = 0;
bool TheWorld::strobeState = false;
bool TheWorld::strobeMode = false;
int TheWorld::frameCounter = 0;
int TheWorld::strobeInterval = 0;
double TheWorld::monsterCount = 0;
Registry TheWorld::switchArray;
Registry TheWorld::checkpointArray;
std::shared_ptr<ThePlayer> TheWorld::player;
std::shared_ptr<ThePlayer> TheWorld::playerMirror;
std::shared_ptr<StrobeFX> TheWorld::strobe;
std::shared_ptr<tessel::World> TheWorld::hubWorld;
std::shared_ptr<gui::StrobeHud> TheWorld::strobeHud;

void TheWorld::resetStatics() {
    // What the pushes keep from step to step belongs to the level that ends.
    pushed::reset();
    timeRate = 0;
    tileRes = 0;
    strobeState = false;
    strobeMode = false;
    frameCounter = 0;
    strobeInterval = 0;
    monsterCount = 0;
    switchArray.clear();
    checkpointArray.clear();
    player.reset();
    playerMirror.reset();
    strobe.reset();
    hubWorld.reset();
    strobeHud.reset();
    LevelArea::clear();
}

TESSEL_DEFINE_CLASS(TheWorld, "TheWorld", tessel::World) {}

// ---- construction -------------------------------------------------------------

TheWorld::TheWorld(int levelID) : levelID(levelID) {
    // Reset before loading: the level's objects read these while they are made.
    monsterCount = 0;
    strobeInterval = 5;
    switchArray.clear();
    checkpointArray.clear();
    frameCounter = 0;
    strobeMode = false;
    strobeState = true;
    tileRes = 30;
    timeRate = 1.0;
    loadLevelID(levelID);
    hubWorld = std::make_shared<lvls::VDKLvlSelect>();
}

std::string TheWorld::levelPath(int levelID) {
    if (levelID >= 1 && levelID <= 11) return "levels/draftLevel" + std::to_string(levelID) + ".oel";
    if (levelID >= 12 && levelID <= 24) return "levels/Level" + std::to_string(levelID - 11) + ".oel";
    if (levelID == 30) return "levels/EndLevel.oel";
    return "";
}

void TheWorld::loadLevelID(int levelID) {
    std::string path = levelPath(levelID);
    if (path.empty()) {
        TSL::getConsole()->log({tessel::Value("Invalid levelID!(" + std::to_string(levelID) + ")")});
        return;
    }
    auto bytes = Assets::getBytes(path);
    if (!bytes) throw tessel::Error("Level file \"" + path + "\" could not be read.");
    levelFile_ = path;
    loadLevel(*bytes);
}

// ---- loading ----------------------------------------------------------------

namespace {

// 1-based line and column of a byte offset, for error messages.
std::string positionText(const std::string& text, ptrdiff_t offset) {
    size_t end = std::min<size_t>(offset < 0 ? 0 : static_cast<size_t>(offset), text.size());
    size_t line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(end - lineStart + 1);
}

}  // namespace

void TheWorld::loadLevel(const std::vector<uint8_t>& bytes) {
    const std::string fileName = levelFile_.empty() ? "Level file" : "Level file \"" + levelFile_ + "\"";
    // One byte is one character: no decoding, and carriage returns are kept
    // because each of them takes a cell of the tile grid.
    std::string text(bytes.begin(), bytes.end());
    pugi::xml_document doc;
    const unsigned options = (pugi::parse_default | pugi::parse_ws_pcdata) & ~pugi::parse_eol;
    pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
    if (!parsed) {
        throw tessel::Error(fileName + " is not well-formed XML: " + parsed.description() + " at " +
                            positionText(text, parsed.offset) + ".");
    }
    pugi::xml_node root = doc.document_element();
    if (!root) throw tessel::Error(fileName + " has no root element.");

    removeAll();
    // The read also makes the engine's console when nothing has yet.
    if (TSL::getConsole()->getDebug()) add(std::make_shared<DevConsole>());

    // Before any player: a player's constructor reports to the display.
    strobeHud = std::make_shared<gui::StrobeHud>();
    add(strobeHud);

    // The tile grid: the last "Solids" counts; every character but the line
    // feed is a cell. Read before the nodes are made, since the level's area
    // bounds what a camera node may ask of the view; its walls come after
    // them all.
    levelArray.clear();
    pugi::xml_node solids;
    for (pugi::xml_node s : root.children("Solids")) solids = s;
    pugi::xml_node gridNode = solids.first_child();
    if (gridNode.type() == pugi::node_pcdata || gridNode.type() == pugi::node_cdata) {
        for (const char* c = gridNode.value(); *c; ++c)
            if (*c != '\n') levelArray.emplace_back(1, *c);
    }
    LevelLoader::Attributes rootAttrs(root);
    const int64_t rows = rootAttrs.cell("height");
    const int64_t columns = rootAttrs.cell("width");
    // Only the characters present are visited, whatever size the root claims;
    // they are the grid, and so the level's area: a root claiming billions of
    // pixels over a few rows of text must not keep what falls out of those
    // rows alive for ever.
    const int64_t cells = rows > 0 && columns > 0
                              ? std::min<int64_t>(static_cast<int64_t>(levelArray.size()), rows * columns)
                              : 0;
    LevelArea::setGrid(static_cast<double>(std::min<int64_t>(columns, cells)) * tileRes,
                       cells > 0 ? static_cast<double>((cells + columns - 1) / columns) * tileRes : 0.0);

    Projectile::spares().newLevel();
    OneShotWall::spares().newLevel();
    TheMonster::spares().newLevel();
    std::vector<std::shared_ptr<StrobeSwitch>> levers;
    for (const LevelLoader::NodeKind& kind : LevelLoader::nodeKinds()) {
        if (!kind.make) continue;
        const bool lever = kind.name == "strobeSwitch";
        const char* container = kind.background ? "BackgroundEntities" : "Entities";
        for (pugi::xml_node group : root.children(container)) {
            for (pugi::xml_node node : group.children(kind.name.c_str())) {
                LevelLoader::Attributes attrs(node);
                if (kind.registration == LevelLoader::Registration::Monster) monsterCount += 1;
                std::shared_ptr<tessel::Entity> obj = kind.make(attrs);
                if (!obj) continue;
                LevelLoader::registerObject(kind.registration, attrs, obj);
                if (auto s = lever ? std::dynamic_pointer_cast<StrobeSwitch>(obj) : nullptr)
                    levers.push_back(std::move(s));
                add(obj);
            }
        }
    }

    // The grid's walls, after every node.
    for (int64_t i = 0; i < cells; ++i) {
        if (levelArray[static_cast<size_t>(i)] != "1") continue;
        add(std::make_shared<TheWall>(static_cast<int>(i % columns), static_cast<int>(i / columns), 8));
    }

    strobe = std::make_shared<StrobeFX>();
    add(strobe);
    strobe->setLayer(0);

    // Once every target is registered: what throwing the levers makes.
    {
        HeldPictures held;
        for (const auto& lever : levers) lever->stockTargets(held);
    }
    // Guns alike share what they stock; those of one level fire side by side.
    Projectile::stockLevel();
    OneShotWall::stockLevel();
    TheMonster::stockLevel();
    expectSentOut();
    // Already done by the hub's warm-up unless the player was quicker.
    prepareFades();
}

void TheWorld::expectSentOut() {
    // What the guns send into a level only in play gets its class and type
    // entries now, as when an earlier world has met it, so that the first
    // one sent makes none in its step.
    const std::pair<const tessel::ClassInfo*, const char*> sent[] = {
        {&Projectile::staticClassInfo(), "Projectile"},
        {&OneShotWall::staticClassInfo(), "MovingWall"},
        {&TheMonster::staticClassInfo(), "monster"}};
    for (const auto& [cls, type] : sent) expect(cls->name(), type);
}

void TheWorld::prepareFades() {
    for (const char* asset :
         {ThePlayer::spriteFor(1), TheMonster::spriteFor(1), Projectile::spriteFor(1)}) {
        tessel::graphics::Image::prepareTint(TSL::getBitmap(asset), fadedAlpha);
    }
}

// ---- the strobe cycle -----------------------------------------------------------

void TheWorld::update() {
    World::update();
    // Bodies a block's push left inside it are seen to once every block has
    // moved: another block may have made room meanwhile.
    pushed::finishStep(*this);
    if (!strobeMode) return;
    frameCounter += 1;
    // The reciprocal first, then the product, in double precision.
    const double threshold = (1.0 / timeRate) * strobeInterval;
    if (frameCounter >= threshold) {
        frameCounter = 0;
        strobeState = true;
    } else if (frameCounter >= 1 && strobeState) {
        strobeState = false;
    }
}
