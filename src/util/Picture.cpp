#include "util/Picture.h"

#include <cstdint>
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

// When each kept picture was last given out or kept, by a count.
std::vector<uint64_t>& givenAt() {
    static std::vector<uint64_t> at = [] {
        std::vector<uint64_t> v;
        v.reserve(kKept);
        return v;
    }();
    return at;
}
uint64_t givings = 0;

}  // namespace

std::shared_ptr<tessel::graphics::Image> reusablePicture(const char* asset, bool smooth, bool placed) {
    auto& pictures = kept();
    auto& at = givenAt();
    size_t free = kKept;
    for (size_t i = 0; i < pictures.size(); ++i) {
        auto& p = pictures[i];
        if (p.use_count() != 1) continue;
        if (asLoaded(*p, asset, smooth, placed)) {
            p->setAlpha(1);
            at[i] = ++givings;
            return p;
        }
        if (free == kKept || at[i] < at[free]) free = i;
    }
    auto picture = loadPicture(asset);
    if (!picture) return nullptr;
    picture->smooth = smooth;
    // Kept while there is room; then in place of the one nothing holds that
    // was given out longest ago (a picture of another asset), so that what a
    // level has just left here is not the first to go; or not at all.
    if (pictures.size() < kKept) {
        pictures.push_back(picture);
        at.push_back(++givings);
    } else if (free != kKept) {
        pictures[free] = picture;
        at[free] = ++givings;
    }
    return picture;
}

void keepPictures(const char* asset, std::size_t n, bool smooth) {
    // Taken together, so that each is another one; waiting again once let go.
    constexpr std::size_t kMost = 8;
    std::shared_ptr<tessel::graphics::Image> held[kMost];
    for (std::size_t i = 0; i < n && i < kMost; ++i) held[i] = reusablePicture(asset, smooth);
}

std::size_t keptPictures(const char* asset, bool smooth, bool placed) {
    std::size_t n = 0;
    for (const auto& p : kept())
        if (p.use_count() == 1 && asLoaded(*p, asset, smooth, placed)) ++n;
    return n;
}

}  // namespace util
