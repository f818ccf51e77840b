#include "game/ApplicationMain.h"

#include "game/Assets.h"
#include "game/Main.h"
#include "platform/Font.h"
#include "platform/Lib.h"
#include "tessel/Error.h"
#include "tessel/TSL.h"

namespace {
// Bitmaps and bytes are handed out wrapped, so that one dynamic value can
// carry any of the asset kinds.
class AssetValue : public tessel::Object {
public:
    platform::BitmapDataPtr bitmap;
    std::shared_ptr<Assets::ByteArray> bytes;
};
}  // namespace

tessel::Value ApplicationMain::getAsset(const std::string& id) {
    Assets::initialize();
    auto it = Assets::resourceTypes.find(id);
    if (it == Assets::resourceTypes.end()) return {};
    auto v = std::make_shared<AssetValue>();
    if (it->second == "image") {
        v->bitmap = Assets::getBitmapData(id);
    } else if (it->second == "levels") {
        auto bytes = Assets::getBytes(id);
        if (bytes) v->bytes = std::make_shared<Assets::ByteArray>(std::move(*bytes));
    } else {
        return {};
    }
    return tessel::ObjectPtr(v);
}

void ApplicationMain::main() {
    platform::Lib::setPackage(kCompany, kFile, kPackage, kVersion);
    tessel::TSL::bitmapSource = [](const std::string& id) { return Assets::getBitmapData(id); };
    tessel::TSL::fontSource = [](const std::string& id) { return Assets::getFont(id); };
    tessel::Value icon = getAsset("icon.png");
    (void)icon;  // no asset has that id: the window gets no icon of ours
    bool opened = platform::Lib::create([] { Main::main(); }, Main::kScreenWidth,
                                        Main::kScreenHeight, 60.0, 0xFFFFFF,
                                        platform::Lib::RESIZABLE | platform::Lib::HARDWARE,
                                        Main::kProjectName);
    if (!opened) throw tessel::Error("Could not open the game window.");
}
