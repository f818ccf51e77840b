// Every kind of thing a level places is shown by a lesson picture at or
// before the level where a player meets it. docs/LEVELS.md holds the order
// of play and the table of which picture teaches which kind and mode; this
// test reads it and the level files, so the document stays the one list and
// cannot drift from the levels. Resting trap spikes carry a mark of their own
// over their cell, drawn in front of the walls they hide in, and so do the
// ends of cyan lasers in a level that marks them.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/Assets.h"
#include "game/TheWorld.h"
#include "game/objects/TrapSpike.h"
#include "game/objects/TutorialGraphic.h"
#include "loader_fixtures.h"
#include "tessel/TSL.h"
#include "tessel/utils/Input.h"

namespace {

// The level files and the table come from paths built from compile-time roots. The table is
// reached from the test-data directory through "../../docs/LEVELS.md".
const std::string kLevels = std::string(QUORVAIN_ASSET_ROOT) + "/levels/";
const std::string kTable = std::string(QUORVAIN_TEST_DATA) + "/../../docs/LEVELS.md";

// ---- the document -------------------------------------------------------------

std::string trim(const std::string& s) {
    // Backticks are stripped as well as blanks, so a cell written as "`trapSpike`" reads as
    // "trapSpike". A cell holding only those characters becomes empty.
    const auto b = s.find_first_not_of(" \t`");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t`");
    return s.substr(b, e - b + 1);
}

// Every part is trimmed: "10_1, 2_2" split on ',' gives "10_1" and "2_2".
std::vector<std::string> splitOn(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, sep);) out.push_back(trim(part));
    return out;
}

// The rows of the Markdown table whose header starts with `firstColumn`,
// each as its trimmed cells.
std::vector<std::vector<std::string>> tableRows(const std::string& doc, const std::string& firstColumn) {
    // A row belongs to the wanted table from the line after a header whose first cell is
    // firstColumn up to the first line that is empty or does not start with '|'. The header row
    // itself is never returned.
    std::vector<std::vector<std::string>> rows;
    std::stringstream in(doc);
    bool inTable = false;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] != '|') {
            inTable = false;
            continue;
        }
        // The outer pipes are dropped before splitting: for "| a | b |" the substring is " a | b
        // ", which gives the cells "a" and "b".
        std::vector<std::string> cells = splitOn(line.substr(1, line.rfind('|') - 1), '|');
        if (!inTable) {
            inTable = !cells.empty() && cells[0] == firstColumn;
            continue;
        }
        // The separator row (|---|---|) is skipped, so only data rows are kept.
        if (!cells.empty() && cells[0].find("---") == 0) continue;
        rows.push_back(cells);
    }
    return rows;
}

struct Level {
    std::string name;
    // Only "main" levels pass their lessons on to later levels; the test over the shipped order
    // accepts only these three values.
    std::string track;  // "main", "bonus" or "unreached"
};

struct Row {
    std::string kind, mode, firstMet;
    // Comma-split from the lessons cell; the word "none" in that cell leaves the list empty.
    std::vector<std::string> lessons;  // empty: needs none
    std::string why;
};

struct Teaching {
    std::vector<Level> order;
    // Keyed by kind and mode, so each pair has at most one row.
    std::map<std::pair<std::string, std::string>, Row> rows;
    std::set<std::string> generalPictures;  // pictures tied to no kind
};

// Order rows must have exactly 2 cells and kind rows exactly 5. A row of the wrong size is
// reported and skipped. A repeated kind-and-mode pair is reported, and the first row for it is
// kept.
Teaching parseTeaching(const std::string& doc) {
    Teaching t;
    for (const auto& cells : tableRows(doc, "level")) {
        EXPECT_EQ(cells.size(), 2u) << "order row " << cells[0];
        if (cells.size() == 2) t.order.push_back({cells[0], cells[1]});
    }
    for (const auto& cells : tableRows(doc, "kind")) {
        EXPECT_EQ(cells.size(), 5u) << "kind row " << cells[0];
        if (cells.size() != 5) continue;
        Row r{cells[0], cells[1], cells[2], {}, cells[4]};
        if (cells[3] != "none")
            for (const std::string& id : splitOn(cells[3], ',')) r.lessons.push_back(id);
        EXPECT_TRUE(t.rows.emplace(std::pair{r.kind, r.mode}, r).second)
            << "two rows for " << r.kind << " " << r.mode;
    }
    // Only the first cell of a picture row is used, as the picture id.
    for (const auto& cells : tableRows(doc, "picture"))
        if (!cells.empty()) t.generalPictures.insert(cells[0]);
    return t;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be read is reported and gives an empty string, so the test goes on.
    EXPECT_TRUE(in) << "cannot read " << path;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---- the levels ---------------------------------------------------------------

const std::set<std::string> kGuns{"wallGun", "movingWallGun", "projectileGun", "movingProjectileGun",
                                  "movingMonsterGun"};

// The mode of a node, as the document defines it.
std::string modeOf(const pugi::xml_node& n) {
    const std::string kind = n.name();
    auto attr = [&](const char* name) { return std::string(n.attribute(name).value()); };
    // A mirror player reads as "mirror" whatever its strobeMode is; any other player reads as its
    // strobeMode.
    if (kind == "thePlayer")
        return attr("isMirror") == "True" ? "mirror" : attr("strobeMode");
    // Guns, filter gates and check gates read as two values joined by '/', as "3/1" for a wallGun
    // with platformStrobe 3 and strobe 1. Kinds with none of these attributes read as "-".
    if (kGuns.count(kind)) return attr("platformStrobe") + "/" + attr("strobe");
    if (kind == "filterGate" || kind == "filterGateHori")
        return attr("filterStrobe") + "/" + attr("strobe");
    if (kind == "CheckGate" || kind == "CheckGateHori") return attr("checkStrobe") + "/" + attr("strobe");
    if (kind == "pressureSwitch") return attr("strobeMode");
    if (n.attribute("strobe")) return attr("strobe");
    return "-";
}

struct Picture {
    std::string id;
    int x, y, width, height, layer;
};

struct LevelContent {
    std::set<std::pair<std::string, std::string>> kinds;  // kind and mode
    std::vector<Picture> pictures;
};

LevelContent contentOf(const std::string& xml) {
    LevelContent c;
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str()));
    // Only the root's direct groups are read: nodes under "Entities" give kinds and modes, and
    // TutorialGraphic nodes under "BackgroundEntities" give pictures. A picture without width,
    // height or layer gets 30, 30 and 11.
    for (const pugi::xml_node& group : doc.document_element().children()) {
        const std::string name = group.name();
        for (const pugi::xml_node& n : group.children()) {
            if (name == "Entities") c.kinds.insert({n.name(), modeOf(n)});
            if (name == "BackgroundEntities" && std::string(n.name()) == "TutorialGraphic")
                c.pictures.push_back({n.attribute("graphicID").value(), n.attribute("x").as_int(),
                                      n.attribute("y").as_int(), n.attribute("width").as_int(30),
                                      n.attribute("height").as_int(30), n.attribute("layer").as_int(11)});
        }
    }
    return c;
}

// ---- the rules ----------------------------------------------------------------

// What is wrong with the levels (named in play order, with their content)
// against the table: one line per finding.
std::vector<std::string> findings(const Teaching& t, const std::vector<LevelContent>& levels) {
    std::vector<std::string> out;
    std::set<std::string> passedOn;  // lessons the main track has shown so far
    std::map<std::pair<std::string, std::string>, std::string> firstMet;
    std::set<std::string> tiedToKinds;
    for (const auto& entry : t.rows)
        tiedToKinds.insert(entry.second.lessons.begin(), entry.second.lessons.end());

    // Levels are matched to the order by position, and the loop stops at the shorter of the two
    // lists.
    for (size_t i = 0; i < t.order.size() && i < levels.size(); ++i) {
        const std::string& name = t.order[i].name;
        const LevelContent& level = levels[i];
        // A level may show a lesson in itself: its own pictures count alongside those passed on by
        // earlier main-track levels.
        std::set<std::string> shown = passedOn;
        for (const Picture& p : level.pictures) shown.insert(p.id);

        for (const auto& key : level.kinds) {
            // emplace keeps the first level that holds a kind. Bonus levels count too, so a bonus
            // room can be where a kind is first met.
            firstMet.emplace(key, name);
            const auto row = t.rows.find(key);
            if (row == t.rows.end()) {
                out.push_back(name + ": " + key.first + " in mode " + key.second + " has no row");
                continue;
            }
            for (const std::string& lesson : row->second.lessons)
                if (!shown.count(lesson))
                    out.push_back(name + ": " + key.first + " in mode " + key.second + " before its lesson " +
                                  lesson);
        }
        for (const Picture& p : level.pictures) {
            // Pictures from the picture table may stand in any level. Any other picture must be a
            // lesson of some row whose kind and mode this level holds.
            if (t.generalPictures.count(p.id)) continue;
            if (!tiedToKinds.count(p.id)) {
                out.push_back(name + ": picture " + p.id + " is in no table");
                continue;
            }
            const bool teachesSomethingHere = std::any_of(
                t.rows.begin(), t.rows.end(), [&](const auto& entry) {
                    const Row& r = entry.second;
                    return level.kinds.count(entry.first) &&
                           std::find(r.lessons.begin(), r.lessons.end(), p.id) != r.lessons.end();
                });
            if (!teachesSomethingHere)
                out.push_back(name + ": lesson " + p.id + " teaches nothing this level holds");
        }
        // The passed-on set grows only after a main level. A lesson shown only in a bonus room
        // does not carry forward: if bonusA shows 10_1 and B shows nothing, B's cyan monster is
        // reported.
        if (t.order[i].track == "main")
            for (const Picture& p : level.pictures) passedOn.insert(p.id);
    }

    for (const auto& [key, row] : t.rows) {
        const auto met = firstMet.find(key);
        // A kind in the table that no level holds is compared as "no level", so its "first met"
        // cell must say that.
        const std::string actual = met == firstMet.end() ? "no level" : met->second;
        if (actual != row.firstMet)
            out.push_back(key.first + " in mode " + key.second + ": first met in " + actual + ", not " +
                          row.firstMet);
        // A row must give either a lesson or a reason for having none.
        if (row.lessons.empty() && row.why.empty())
            out.push_back(key.first + " in mode " + key.second + ": no lesson and no reason");
    }
    return out;
}

struct Shipped {
    Teaching teaching;
    std::vector<LevelContent> levels;
};

const Shipped& shipped() {
    // Built once, on the first call: the table is read, then each level file in table order, so
    // levels[i] belongs to order[i].
    static const Shipped s = [] {
        Shipped out;
        out.teaching = parseTeaching(readFile(kTable));
        for (const Level& level : out.teaching.order)
            out.levels.push_back(contentOf(readFile(kLevels + level.name + ".oel")));
        return out;
    }();
    return s;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    // Indents each finding by two spaces so it stands out in the failure message.
    for (const std::string& l : lines) out += "  " + l + "\n";
    return out;
}

// ---- the shipped levels -------------------------------------------------------

TEST(Teaching, OrderNamesEveryLevelFileOnce) {
    // A multiset, so a level named twice in the order cannot match the assets' list of level ids.
    std::multiset<std::string> named;
    for (const Level& l : shipped().teaching.order) {
        named.insert("levels/" + l.name + ".oel");
        EXPECT_TRUE(l.track == "main" || l.track == "bonus" || l.track == "unreached") << l.name;
    }
    const std::vector<std::string> files = Assets::idsOfType("levels");
    EXPECT_EQ(named, std::multiset<std::string>(files.begin(), files.end()));
    ASSERT_FALSE(shipped().teaching.order.empty());
    // Play must begin with Level1.
    EXPECT_EQ(shipped().teaching.order.front().name, "Level1");
}

TEST(Teaching, EveryLevelIsTaughtWhatItHolds) {
    const std::vector<std::string> found = findings(shipped().teaching, shipped().levels);
    EXPECT_TRUE(found.empty()) << joined(found);
}

TEST(Teaching, EveryPictureTheDocumentNamesShips) {
    const std::vector<std::string> images = Assets::idsOfType("image");
    const std::set<std::string> shippedIds(images.begin(), images.end());
    std::set<std::string> named = shipped().teaching.generalPictures;
    for (const auto& entry : shipped().teaching.rows)
        named.insert(entry.second.lessons.begin(), entry.second.lessons.end());
    ASSERT_FALSE(named.empty());
    // Every lesson and general picture must ship as gfx/gui/instructions/<id>.png.
    for (const std::string& id : named)
        EXPECT_TRUE(shippedIds.count("gfx/gui/instructions/" + id + ".png")) << id;
}

// ---- the rules on small cases -------------------------------------------------

struct TeachingRules : ::testing::Test {
    // Order A (main), bonusA (bonus), B (main). The cyan monster needs two lessons, and Checkpoint
    // needs none and gives a reason.
    Teaching table = parseTeaching(R"(
| level | track |
|---|---|
| A | main |
| bonusA | bonus |
| B | main |

| kind | mode | first met | lessons | why none |
|---|---|---|---|---|
| `trapSpike` | 0 | A | 8_1 | |
| `theMonster` | 1 | B | 10_1, 2_2 | |
| `Checkpoint` | - | A | none | invisible |

| picture | shows |
|---|---|
| 2_1 | the strobe |
)");

    // Wraps the entities and pictures in a root element, so contentOf reads them as it reads a
    // level file.
    static LevelContent level(const std::string& entities, const std::string& pictures = "") {
        return contentOf("<level><Entities>" + entities + "</Entities><BackgroundEntities>" + pictures +
                         "</BackgroundEntities></level>");
    }
    static std::string picture(const std::string& id) {
        // Each picture stands at 0, 0 and gets contentOf's default size and layer.
        return "<TutorialGraphic x=\"0\" y=\"0\" graphicID=\"" + id + "\"/>";
    }
    const std::string trap = R"(<trapSpike strobe="0"/>)";
    const std::string cyanMonster = R"(<theMonster strobe="1"/>)";
    const std::string checkpoint = "<Checkpoint/>";
};

TEST_F(TeachingRules, TheTableReadsAsWritten) {
    ASSERT_EQ(table.order.size(), 3u);
    EXPECT_EQ(table.order[1].name, "bonusA");
    EXPECT_EQ(table.order[1].track, "bonus");
    ASSERT_EQ(table.rows.count({"theMonster", "1"}), 1u);
    EXPECT_EQ(table.rows.at({"theMonster", "1"}).lessons, (std::vector<std::string>{"10_1", "2_2"}));
    EXPECT_TRUE(table.rows.at({"Checkpoint", "-"}).lessons.empty());
    EXPECT_EQ(table.generalPictures, std::set<std::string>{"2_1"});
}

// A teaches the trap in itself, and bonusA holds nothing. The checkpoint needs no lesson and is
// first met in A, as its row says.
TEST_F(TeachingRules, ALevelTaughtInOrderHasNoFinding) {
    const std::vector<LevelContent> levels{level(trap + checkpoint, picture("8_1")), level(""),
                                           level(cyanMonster, picture("10_1") + picture("2_2"))};
    EXPECT_EQ(findings(table, levels), std::vector<std::string>{});
}

TEST_F(TeachingRules, EachWayOfFailingIsNamed) {
    struct Case {
        const char* what;
        std::vector<LevelContent> levels;
        std::string finding;
    };
    const Case cases[] = {
        {"a kind before its lesson",
         {level(trap), level("", picture("8_1")), level(cyanMonster, picture("10_1") + picture("2_2"))},
         "A: trapSpike in mode 0 before its lesson 8_1"},
        {"a colour lesson missing",
         {level(trap, picture("8_1")), level(""), level(cyanMonster, picture("10_1"))},
         "B: theMonster in mode 1 before its lesson 2_2"},
        {"a lesson in a bonus room is not passed on",
         {level(trap, picture("8_1")), level(cyanMonster, picture("2_2") + picture("10_1")),
          level(cyanMonster)},
         "B: theMonster in mode 1 before its lesson 10_1"},
        {"a mode with no row",
         {level(trap + R"(<trapSpike strobe="2"/>)", picture("8_1")), level(""),
          level(cyanMonster, picture("10_1") + picture("2_2"))},
         "A: trapSpike in mode 2 has no row"},
        {"a lesson for something the level does not hold",
         {level(trap, picture("8_1")), level("", picture("10_1")),
          level(cyanMonster, picture("10_1") + picture("2_2"))},
         "bonusA: lesson 10_1 teaches nothing this level holds"},
        {"a picture in no table",
         {level(trap, picture("8_1") + picture("9_9")), level(""),
          level(cyanMonster, picture("10_1") + picture("2_2"))},
         "A: picture 9_9 is in no table"},
        {"a stale first level",
         {level(trap, picture("8_1")), level(checkpoint),
          level(cyanMonster, picture("10_1") + picture("2_2"))},
         "Checkpoint in mode -: first met in bonusA, not A"},
    };
    // Each case may produce other findings as well; only the one it names has to be among them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> found = findings(table, c.levels);
        EXPECT_NE(std::find(found.begin(), found.end(), c.finding), found.end())
            << "expected: " << c.finding << "\nfound:\n"
            << joined(found);
    }
}

// 2_1 comes from the picture table, so it raises nothing even in bonusA, which holds no kind.
TEST_F(TeachingRules, GeneralPicturesMayStandAnywhere) {
    const std::vector<LevelContent> levels{level(trap + checkpoint, picture("8_1") + picture("2_1")),
                                           level("", picture("2_1")),
                                           level(cyanMonster, picture("10_1") + picture("2_2"))};
    EXPECT_EQ(findings(table, levels), std::vector<std::string>{});
}

TEST(TeachingModes, EachKindIsReadByTheAttributesThatChangeIt) {
    const struct {
        const char* node;
        const char* mode;
    } cases[] = {
        {R"(<thePlayer strobeMode="1" isMirror="False"/>)", "1"},
        {R"(<thePlayer strobeMode="0" isMirror="True"/>)", "mirror"},
        {R"(<wallGun strobe="1" platformStrobe="3"/>)", "3/1"},
        {R"(<movingMonsterGun strobe="0" platformStrobe="4"/>)", "4/0"},
        {R"(<filterGateHori filterStrobe="2" strobe="1"/>)", "2/1"},
        {R"(<CheckGate checkStrobe="1" strobe="0"/>)", "1/0"},
        {R"(<pressureSwitch strobeMode="2" defaultState="True"/>)", "2"},
        {R"(<laserGate strobe="1"/>)", "1"},
        {R"(<theLadder layer="9"/>)", "-"},
    };
    // Each node is parsed alone, so first_child() is that element.
    for (const auto& c : cases) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.node));
        EXPECT_EQ(modeOf(doc.first_child()), c.mode) << c.node;
    }
}

// ---- the trap spikes' tell ----------------------------------------------------

// The engine and the level statics as a new game has them.
struct TrapMarks : loadertest::LevelStatics {};

// Loaded by the game: each resting trap spike has the mark for its direction
// over its cell, drawn in front of every wall (a lower layer draws in front),
// and no mark stands where no trap spike rests.
TEST_F(TrapMarks, EveryRestingTrapSpikeShowsItsMarkInFrontOfTheWalls) {
    int traps = 0;
    for (const Level& level : shipped().teaching.order) {
        SCOPED_TRACE(level.name);
        // Statics are reset before each load so that no level sees what the one before it left
        // behind.
        TheWorld::resetStatics();
        auto world = std::make_shared<TheWorld>(0);
        world->loadLevel(loadertest::bytesOf(readFile(kLevels + level.name + ".oel")));
        const std::vector<tessel::EntityPtr> all = loadertest::linkedInAddOrder(*world);

        // Starts higher than any wall layer; it ends as the lowest wall layer, the wall drawn in
        // front of all the others.
        int frontWall = 1 << 30;
        std::map<std::pair<double, double>, int> pictureLayers;
        for (const auto& e : all) {
            if (e->className() == "TheWall") frontWall = std::min(frontWall, e->getLayer());
            if (auto g = std::dynamic_pointer_cast<TutorialGraphic>(e)) {
                EXPECT_TRUE(g->img) << "a picture that does not load at " << g->x << ", " << g->y;
                // Layers are keyed by position, so they can be matched against the file's trap
                // marks at the same cell.
                pictureLayers[{g->x, g->y}] = g->getLayer();
            }
        }
        // The file says which picture each graphic shows.
        std::map<std::pair<double, double>, std::string> marks;
        // The mark positions come from the level file, because the loaded graphic is not checked
        // for its picture id.
        for (const Picture& p : contentOf(readFile(kLevels + level.name + ".oel")).pictures)
            if (p.id.rfind("trap_", 0) == 0) marks[{p.x, p.y}] = p.id;

        for (const auto& e : all) {
            auto trap = std::dynamic_pointer_cast<TrapSpike>(e);
            if (!trap) continue;
            ++traps;
            // The way it shoots, as the game set it up: 1 up, 3 down, 0 left, 2 right.
            const int dir = trap->destY < trap->initPosY   ? 1
                            : trap->destY > trap->initPosY ? 3
                            : trap->destX < trap->initPosX ? 0
                                                           : 2;
            // The trap is matched at its loaded position, which must equal the mark's position in
            // the file.
            const std::pair<double, double> cell{trap->x, trap->y};
            const auto mark = marks.find(cell);
            // An ASSERT inside the loop ends the whole test at the first trap spike without a
            // mark.
            ASSERT_NE(mark, marks.end()) << "no mark at the trap spike at " << trap->x << ", " << trap->y;
            EXPECT_EQ(mark->second, "trap_" + std::to_string(dir)) << trap->x << ", " << trap->y;
            EXPECT_LT(pictureLayers[cell], frontWall)
                << "the mark at " << trap->x << ", " << trap->y << " is drawn behind a wall";
            // Each matched mark is removed, so any mark left over after the loop stands where no
            // trap spike rests.
            marks.erase(mark);
        }
        for (const auto& [cell, id] : marks)
            ADD_FAILURE() << id << " at " << cell.first << ", " << cell.second << " marks no trap spike";
    }
    // Guards against a set of levels in which the check never runs.
    EXPECT_GT(traps, 0) << "no level has a trap spike: this test would check nothing";
}

// A level that marks its cyan lasers marks every end of every cyan beam with
// the slot for the way the beam leaves that wall, in front of the walls, and
// puts no mark anywhere else: between flashes the slot is all a player sees
// of the beam, so a mark a cell off, or one end left bare, points them wrong.
TEST_F(TrapMarks, MarkedCyanLasersShowTheirSlotAtEveryEndInFrontOfTheWalls) {
    using Cell = std::pair<int, int>;
    int marked = 0;
    for (const Level& level : shipped().teaching.order) {
        SCOPED_TRACE(level.name);
        const std::string xml = readFile(kLevels + level.name + ".oel");
        std::map<Cell, std::string> marks;
        for (const Picture& p : contentOf(xml).pictures)
            if (p.id.rfind("laser_", 0) == 0) marks[{p.x, p.y}] = p.id;
        // Levels without laser marks are skipped; this test only checks levels that mark their
        // lasers.
        if (marks.empty()) continue;
        ++marked;

        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(xml.c_str()));
        std::set<Cell> upright, flat;  // the cells of the cyan beams
        for (const pugi::xml_node& n : doc.document_element().child("Entities").children()) {
            // Only gates with strobe "1" are collected; horizontal and vertical gates are kept
            // apart, because their ends lie on different axes.
            if (std::string(n.attribute("strobe").value()) != "1") continue;
            const Cell cell{n.attribute("x").as_int(), n.attribute("y").as_int()};
            if (std::string(n.name()) == "laserGate") upright.insert(cell);
            if (std::string(n.name()) == "laserGateHori") flat.insert(cell);
        }
        // A beam of stacked gates has its ends past the first and last cell.
        std::map<Cell, std::string> ends;
        // A beam's end is the cell just past its last gate. Gates at (90, 60) and (90, 90) give
        // "laser_3" at (90, 30) and "laser_1" at (90, 120). The numbers follow the trap marks'
        // numbering, with the slot at each end facing along the beam.
        for (const auto& [x, y] : upright) {
            if (!upright.count({x, y - 30})) ends[{x, y - 30}] = "laser_3";
            if (!upright.count({x, y + 30})) ends[{x, y + 30}] = "laser_1";
        }
        for (const auto& [x, y] : flat) {
            // A flat beam's left end gets "laser_2" and its right end "laser_0".
            if (!flat.count({x - 30, y})) ends[{x - 30, y}] = "laser_2";
            if (!flat.count({x + 30, y})) ends[{x + 30, y}] = "laser_0";
        }
        // Both the cells and the ids must match exactly: a missing end, a mark one cell off or an
        // extra mark all fail this check.
        EXPECT_EQ(marks, ends);

        TheWorld::resetStatics();
        auto world = std::make_shared<TheWorld>(0);
        world->loadLevel(loadertest::bytesOf(xml));
        int frontWall = 1 << 30;
        std::map<Cell, int> layers;
        for (const auto& e : loadertest::linkedInAddOrder(*world)) {
            if (e->className() == "TheWall") frontWall = std::min(frontWall, e->getLayer());
            if (auto g = std::dynamic_pointer_cast<TutorialGraphic>(e)) {
                EXPECT_TRUE(g->img) << "a picture that does not load at " << g->x << ", " << g->y;
                // Positions are cut to ints so they can be looked up by the integer cells that
                // come from the file.
                layers[{static_cast<int>(g->x), static_cast<int>(g->y)}] = g->getLayer();
            }
        }
        for (const auto& [cell, id] : marks)
            EXPECT_LT(layers[cell], frontWall) << id << " at " << cell.first << ", " << cell.second
                                               << " is drawn behind a wall";
    }
    // Guards against a set of levels in which no level marks its lasers and nothing is checked.
    EXPECT_GT(marked, 0) << "no level marks its cyan lasers: this test would check nothing";
}

}  // namespace
