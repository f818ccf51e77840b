#pragma once
// The review page: every picture on one sheet, over a checkerboard so that
// transparency shows, each labelled with its id.

#include "canvas.h"
#include "pixel_font.h"

#include <string>
#include <vector>

namespace artgen {

struct SheetItem {
    std::string label;
    const Canvas* picture;
};

Canvas contactSheet(const std::vector<SheetItem>& items, const PixelFont& font);

}  // namespace artgen
