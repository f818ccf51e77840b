#pragma once
// The picture of an asset, or null when the assets lack it: a missing picture
// leaves its owner undrawn rather than stopping the level.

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

}  // namespace util
