#pragma once
// The picture of an asset, or null when the assets lack it: a missing picture
// leaves its owner undrawn rather than stopping the level.

#include <cstddef>
#include <memory>
#include <string>

#include "tessel/TSL.h"
#include "tessel/graphics/Image.h"

namespace util {

inline std::shared_ptr<tessel::graphics::Image> loadPicture(const std::string& asset) {
    // One lookup: the image is made from the bitmap already found, named by
    // its asset as when made from the path.
    platform::BitmapDataPtr bitmap = tessel::TSL::getBitmap(asset);
    if (!bitmap) return nullptr;
    return std::make_shared<tessel::graphics::Image>(std::move(bitmap), nullptr, asset);
}

// A picture as loaded (and smoothed or not as asked), nothing about it
// changed but its alpha: it may stand in (with alpha 1) for a newly loaded
// one. `placed`: its origin and angle may differ too, for an owner that sets
// them anew.
inline bool asLoaded(const tessel::graphics::Image& img, const char* asset, bool smooth = false,
                     bool placed = false) {
    return img._class == asset && img.getColor() == 0xFFFFFF && img.scale == 1 && img.scaleX == 1 &&
           img.scaleY == 1 && (placed || (img.angle == 0 && img.originX == 0 && img.originY == 0)) &&
           img.x == 0 && img.y == 0 && !img.blend && img.smooth == smooth && !img.getFlipped() &&
           img.scrollX == 1 && img.scrollY == 1 && img.visible && !img.active && img.relative;
}

// loadPicture for what changes pictures as it plays (a body through a filter
// gate, a shot fired again, a player respawned): a picture this gave out
// before that nothing holds any more and that is still as loaded is given
// again, with alpha 1, so that going back and forth between pictures spends
// no memory. `smooth` asks for a smoothed picture; `placed` also takes one
// centred and turned otherwise, for an owner that sets origin and angle anew.
std::shared_ptr<tessel::graphics::Image> reusablePicture(const char* asset, bool smooth = false,
                                                         bool placed = false);

// Sees that at least `n` pictures of `asset` (smoothed or not), as loaded
// and held by nothing else, wait in the keep of reusablePicture: made with a
// level for what will change pictures as it plays.
void keepPictures(const char* asset, std::size_t n, bool smooth = false);

// How many such pictures wait in the keep now (`placed`: counting those
// centred and turned otherwise too).
std::size_t keptPictures(const char* asset, bool smooth = false, bool placed = false);

}  // namespace util
