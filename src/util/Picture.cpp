#include "util/Picture.h"

#include <vector>

namespace util {

namespace {

constexpr size_t kKept = 128;

std::vector<std::shared_ptr<tessel::graphics::Image>>& kept() {
    static std::vector<std::shared_ptr<tessel::graphics::Image>> pictures = [] {
        std::vector<std::shared_ptr<tessel::graphics::Image>> v;
        v.reserve(kKept);
        return v;
    }();
    return pictures;
}

}  // namespace

std::shared_ptr<tessel::graphics::Image> reusablePicture(const char* asset, bool smooth, bool placed) {
    auto& pictures = kept();
    std::shared_ptr<tessel::graphics::Image>* free = nullptr;
    for (auto& p : pictures) {
        if (p.use_count() != 1) continue;
        if (asLoaded(*p, asset, smooth, placed)) {
            p->setAlpha(1);
            return p;
        }
        if (!free) free = &p;
    }
    auto picture = loadPicture(asset);
    if (!picture) return nullptr;
    picture->smooth = smooth;
    // Kept while there is room; then in place of one nothing holds (a
    // picture of another asset), or not at all.
    if (pictures.size() < kKept) pictures.push_back(picture);
    else if (free) *free = picture;
    return picture;
}

}  // namespace util
