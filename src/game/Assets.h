#pragma once
// The fixed list of asset files that come with the game, and the one door
// through which everything obtains them by id. No path is ever built from
// outside input: a level file can only name ids that are listed here.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/BitmapData.h"

namespace platform { class Font; }

class Assets {
public:
    using ByteArray = std::vector<uint8_t>;

    static std::map<std::string, platform::BitmapDataPtr> cachedBitmapData;
    static bool initialized;
    static std::map<std::string, std::string> resourceNames;
    static std::map<std::string, std::string> resourceTypes;

    static void initialize();
    static platform::BitmapDataPtr getBitmapData(const std::string& id, bool useCache = true);
    static std::optional<ByteArray> getBytes(const std::string& id);
    static std::shared_ptr<platform::Font> getFont(const std::string& id);
    // There are no sounds: always traces and returns false.
    static bool getSound(const std::string& id);
    static std::optional<std::string> getText(const std::string& id);
    static std::optional<std::string> getResourceName(const std::string& id);

    // The folder the ids are relative to, found once from the running
    // executable (see locateRoot).
    static const std::string& root();
    static void setRoot(const std::string& path);
    // The asset folder for a game run from `executable`: "assets" next to it
    // (a copied game), else the installed folder relative to it (bin/ and
    // share/quorvain/ under one prefix), else the build's source tree.
    static std::string locateRoot(const std::string& executable);
    // The full path of a listed id.
    static std::string pathOf(const std::string& id);

    // Every listed id of a type, in list order.
    static std::vector<std::string> idsOfType(const std::string& type);
};
