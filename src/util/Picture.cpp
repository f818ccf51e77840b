#include "util/Picture.h"

#include <vector>

namespace util {

namespace {

constexpr size_t kKept = 64;

std::vector<std::shared_ptr<tessel::graphics::Image>>& kept() {
    static std::vector<std::shared_ptr<tessel::graphics::Image>> pictures = [] {
        std::vector<std::shared_ptr<tessel::graphics::Image>> v;
        v.reserve(kKept);
        return v;
    }();
    return pictures;
}

}  // namespace

std::shared_ptr<tessel::graphics::Image> reusablePicture(const char* asset) {
    auto& pictures = kept();
    std::shared_ptr<tessel::graphics::Image>* free = nullptr;
    for (auto& p : pictures) {
        if (p.use_count() != 1) continue;
        if (asLoaded(*p, asset)) {
            p->setAlpha(1);
            return p;
        }
        if (!free) free = &p;
    }
    auto picture = loadPicture(asset);
    if (!picture) return nullptr;
    // Kept in a free place, or a new one while there is room; beyond that
    // the picture is simply not kept.
    if (free) *free = picture;
    else if (pictures.size() < kKept) pictures.push_back(picture);
    return picture;
}

}  // namespace util
