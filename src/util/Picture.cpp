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

void keepPictures(const char* asset, std::size_t n, bool smooth) {
    // Taken together, so that each is another one; waiting again once let go.
    constexpr std::size_t kMost = 8;
    std::shared_ptr<tessel::graphics::Image> held[kMost];
    for (std::size_t i = 0; i < n && i < kMost; ++i) held[i] = reusablePicture(asset, smooth);
}

std::size_t keptPictures(const char* asset, bool smooth) {
    std::size_t n = 0;
    for (const auto& p : kept())
        if (p.use_count() == 1 && asLoaded(*p, asset, smooth)) ++n;
    return n;
}

}  // namespace util
