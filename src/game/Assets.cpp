/*
 * Maps listed asset ids to files under a root folder and loads them. initialize fills
 * resourceNames (each id to itself) and resourceTypes (each id to its type) from the compiled
 * entry list once, and the getters call it first, so they work in any call order. The root is
 * found on the first root() call from the running executable unless setRoot came earlier, and
 * pathOf joins it with the id's listed name. Bitmaps are cached per id, while bytes and text are
 * read anew on each call.
 */
#include "game/Assets.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Lib.h"

#include "game/AssetList.inc"

#ifndef QUORVAIN_ASSET_ROOT
#define QUORVAIN_ASSET_ROOT "assets"
#endif
#ifndef QUORVAIN_INSTALLED_ASSETS_FROM_BIN
#define QUORVAIN_INSTALLED_ASSETS_FROM_BIN "../share/quorvain"
#endif

namespace fs = std::filesystem;

std::map<std::string, platform::BitmapDataPtr> Assets::cachedBitmapData;
bool Assets::initialized = false;
std::map<std::string, std::string> Assets::resourceNames;
std::map<std::string, std::string> Assets::resourceTypes;

namespace {

std::string& rootPath() {
    static std::string root;
    return root;
}

std::string findRoot() {
    std::error_code ec;
    // Without /proc the error code is set and an empty path goes on, so locateRoot returns the
    // build default.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return Assets::locateRoot(ec ? std::string() : exe.string());
}

void traceMissing(int line, const std::string& kind, const std::string& id) {
    platform::trace("Assets", line,
                    "[nme.Assets] There is no " + kind + " asset with an ID of \"" + id + "\"");
}

bool hasType(const std::string& id, const std::string& type) {
    auto it = Assets::resourceTypes.find(id);
    return it != Assets::resourceTypes.end() && it->second == type;
}

}  // namespace

const std::string& Assets::root() {
    // Empty means not yet found, so setRoot with an empty path makes the next call search again.
    if (rootPath().empty()) rootPath() = findRoot();
    return rootPath();
}

void Assets::setRoot(const std::string& path) { rootPath() = path; }

std::string Assets::locateRoot(const std::string& executable) {
    if (!executable.empty()) {
        // Relative to the executable, so an installed or copied game finds
        // its assets from any working folder.
        const fs::path dir = fs::path(executable).parent_path();
        // With the default installed path, an executable /usr/bin/quorvain gives /usr/bin/assets,
        // then /usr/share/quorvain after normalizing. The first one holding a gfx folder wins, and
        // an error counts as absent.
        for (const fs::path& candidate :
             {dir / "assets", (dir / QUORVAIN_INSTALLED_ASSETS_FROM_BIN).lexically_normal()}) {
            std::error_code ec;
            if (fs::is_directory(candidate / "gfx", ec)) return candidate.string();
        }
    }
    return QUORVAIN_ASSET_ROOT;
}

std::string Assets::pathOf(const std::string& id) {
    auto it = resourceNames.find(id);
    return root() + "/" + (it != resourceNames.end() ? it->second : id);
}

void Assets::initialize() {
    if (initialized) return;
    for (const auto& e : assetlist::kEntries) {
        resourceNames[e.id] = e.id;
        resourceTypes[e.id] = e.type;
    }
    initialized = true;
}

std::vector<std::string> Assets::idsOfType(const std::string& type) {
    std::vector<std::string> out;
    for (const auto& e : assetlist::kEntries)
        if (type == e.type) out.push_back(e.id);
    return out;
}

platform::BitmapDataPtr Assets::getBitmapData(const std::string& id, bool useCache) {
    initialize();
    // A listed id of another type is refused here too, since only the type decides.
    if (!hasType(id, "image")) {
        traceMissing(304, "BitmapData", id);
        return nullptr;
    }
    if (useCache) {
        auto it = cachedBitmapData.find(id);
        if (it != cachedBitmapData.end()) return it->second;
    }
    platform::BitmapDataPtr bmp = platform::BitmapData::load(pathOf(id));
    // A null load result is stored like any other, so later cached calls return null without
    // reading the file again.
    if (useCache) cachedBitmapData[id] = bmp;
    return bmp;
}

std::optional<Assets::ByteArray> Assets::getBytes(const std::string& id) {
    initialize();
    // Only the listing is checked, not the type, so an image or font id can be read as raw bytes
    // too.
    if (!resourceNames.count(id)) {
        traceMissing(323, "String or ByteArray", id);
        return std::nullopt;
    }
    std::ifstream in(pathOf(id), std::ios::binary);
    // A file that cannot be opened gives nothing, with no trace.
    if (!in) return std::nullopt;
    return ByteArray(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Assets::getSound(const std::string& id) {
    initialize();
    // No asset has the type "sound" or "music", so every lookup fails.
    traceMissing(378, "Sound", id);
    return false;
}

std::optional<std::string> Assets::getText(const std::string& id) {
    auto bytes = getBytes(id);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::optional<std::string> Assets::getResourceName(const std::string& id) {
    initialize();
    auto it = resourceNames.find(id);
    if (it == resourceNames.end()) return std::nullopt;
    return it->second;
}
