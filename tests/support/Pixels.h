#pragma once
// A bitmap's pixels as the engine reads them, so two bitmaps compare whole.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/BitmapData.h"

namespace testsupport {

// Every pixel, row by row.
inline std::vector<uint32_t> pixels(const platform::BitmapData& bmp) {
    std::vector<uint32_t> out;
    out.reserve(size_t(bmp.width()) * bmp.height());
    for (int y = 0; y < bmp.height(); ++y)
        for (int x = 0; x < bmp.width(); ++x) out.push_back(bmp.getPixel32(x, y));
    return out;
}

}  // namespace testsupport
