#pragma once
// What a level file's entity nodes mean: the text-to-number conversions of
// their attributes and the fixed table of node kinds, each with the way its
// object is made and registered. TheWorld::loadLevel walks the table.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace tessel { class Entity; }

class LevelLoader {
public:
    // Integer text: "0x"/"0X" then hex digits (none gives 0); otherwise
    // optional white space, a sign and decimal digits, stopping at the first
    // other character. No digit at all gives no value. Never throws: decimal
    // values beyond 32 bits saturate, hex keeps its low 32 bits.
    static std::optional<int> parseInt(std::string_view text);
    // Decimal number with optional fraction and exponent after optional white
    // space, stopping where the text stops fitting; NaN when nothing fits.
    static double parseFloat(std::string_view text);

    // One entity node's attributes, read as the node table's columns say.
    class Attributes {
    public:
        explicit Attributes(pugi::xml_node node) : node_(node) {}

        // The text as stored; nothing when the attribute is absent.
        std::optional<std::string> text(const char* name) const;
        std::string text(const char* name, const std::string& absent) const;
        // Absent or without a number: `absent`.
        int integer(const char* name, int absent = 0) const;
        // NaN when absent or without a number.
        double floating(const char* name) const;
        // A speed that moves a block, held to stepbound::kMaxBlockSpeed in
        // magnitude: a value beyond it gives the bound with its sign and one
        // console line naming the node, its "x" and "y" and the attribute.
        // NaN (absent or no number) passes through, unreported.
        double blockSpeed(const char* name) const;
        // Pixels to whole tiles, truncated toward zero (-15 is tile 0).
        int cell(const char* name) const;
        int pixel(const char* name) const { return integer(name); }
        // Gate ends sit 26 pixels in from the named edge of their tile.
        int pixelPlus26(const char* name) const;

    private:
        pugi::xml_node node_;
    };

    enum class Registration {
        None,
        Switch,      // by "switchID" in TheWorld::switchArray (-1: not registered)
        Checkpoint,  // by "checkpointNo" in TheWorld::checkpointArray when "spawnHere" is "True"
        Player,      // TheWorld::player, or playerMirror when "isMirror" is "True"
        Monster,     // counts into TheWorld::monsterCount before it is made
    };

    using Factory = std::function<std::shared_ptr<tessel::Entity>(const Attributes&)>;

    struct NodeKind {
        std::string name;
        // Read from "BackgroundEntities" instead of "Entities".
        bool background = false;
        Registration registration = Registration::None;
        // Empty while the kind's class is not part of the game: its nodes are
        // passed over. May return null for a node that makes no object.
        Factory make;
    };

    // The 36 kinds in processing order (not file order): the player first,
    // the switches after every kind they can target except monster nodes.
    static const std::vector<NodeKind>& nodeKinds();

    // Applies a kind's registration rule to an object just made from `attrs`.
    static void registerObject(Registration registration, const Attributes& attrs,
                               const std::shared_ptr<tessel::Entity>& obj);

    // The asset id of a tutorial picture id.
    static std::string tutorialPicture(const std::string& graphicID);
};
