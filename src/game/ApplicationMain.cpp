/*
 * Starts the game and hands out listed assets as dynamic values. main records the package data,
 * routes the engine's bitmap and font lookups to Assets, tries to fetch a window icon through
 * getAsset, then opens the window with Main::main as its start callback and throws if that fails.
 * getAsset wraps one image, font or level file in an Asset object, chosen by the id's listed type.
 */
#include "game/ApplicationMain.h"

#include "game/Assets.h"
#include "game/Main.h"
#include "platform/Font.h"
#include "platform/Lib.h"
#include "tessel/Error.h"
#include "tessel/TSL.h"

tessel::Value ApplicationMain::getAsset(const std::string& id) {
    Assets::initialize();
    auto it = Assets::resourceTypes.find(id);
    // An unlisted id, an unknown type, and a lookup that yields nothing all give a default Value,
    // so callers test one case.
    if (it == Assets::resourceTypes.end()) return {};
    auto v = std::make_shared<Asset>();
    if (it->second == "image") {
        v->bitmap = Assets::getBitmapData(id);
        if (!v->bitmap) return {};
    } else if (it->second == "font") {
        v->font = Assets::getFont(id);
        if (!v->font) return {};
    } else if (it->second == "levels") {
        auto bytes = Assets::getBytes(id);
        if (!bytes) return {};
        v->bytes = std::make_shared<std::vector<uint8_t>>(std::move(*bytes));
    } else {
        return {};
    }
    return tessel::ObjectPtr(v);
}

void ApplicationMain::main() {
    platform::Lib::setPackage(kCompany, kFile, kPackage, kVersion);
    tessel::TSL::bitmapSource = [](const std::string& id) { return Assets::getBitmapData(id); };
    tessel::TSL::fontSource = [](const std::string& id) { return Assets::getFont(id); };
    // No asset has that id, so the window gets no icon of ours.
    platform::BitmapDataPtr icon;
    tessel::Value iconAsset = getAsset("icon.png");
    if (auto* obj = std::get_if<tessel::ObjectPtr>(&iconAsset))
        if (auto asset = std::dynamic_pointer_cast<Asset>(*obj)) icon = asset->bitmap;
    bool opened = platform::Lib::create([] { Main::main(); }, Main::kScreenWidth,
                                        Main::kScreenHeight, 60.0, 0xFFFFFF,
                                        platform::Lib::RESIZABLE | platform::Lib::HARDWARE,
                                        Main::kProjectName, icon);
    if (!opened) throw tessel::Error("Could not open the game window.");
}
