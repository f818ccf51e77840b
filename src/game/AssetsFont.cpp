#include "game/Assets.h"
#include "platform/Font.h"
#include "platform/Lib.h"

namespace {

void traceMissingFont(const std::string& id) {
    platform::trace("Assets", 342,
                    "[nme.Assets] There is no Font asset with an ID of \"" + id + "\"");
}

}  // namespace

std::shared_ptr<platform::Font> Assets::getFont(const std::string& id) {
    initialize();
    auto it = resourceTypes.find(id);
    if (it == resourceTypes.end() || it->second != "font") {
        traceMissingFont(id);
        return nullptr;
    }
    // Not cached: every caller gets a font of its own. A file that holds no
    // usable face gives nothing, as an unknown id does.
    return platform::Font::load(pathOf(id));
}
