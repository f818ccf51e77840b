/*
 * Registers Graphic's plain fields for access by name and gives the base graphic empty render and
 * update, so a bare Graphic draws nothing and changes nothing each step.
 */
#include "tessel/Graphic.h"

namespace tessel {

// Only these eight fields can be reached by name; assign, _scroll, _point and _tileSheet are left
// out of the table.
TESSEL_DEFINE_CLASS(Graphic, "tessel.Graphic", Object) {
    using reflect::plainField;
    plainField(info, "active", &Graphic::active);
    plainField(info, "visible", &Graphic::visible);
    plainField(info, "x", &Graphic::x);
    plainField(info, "y", &Graphic::y);
    plainField(info, "scrollX", &Graphic::scrollX);
    plainField(info, "scrollY", &Graphic::scrollY);
    plainField(info, "relative", &Graphic::relative);
    plainField(info, "imageID", &Graphic::imageID);
}

void Graphic::render(const platform::BitmapDataPtr&, const platform::Point&, const platform::Point&) {}

void Graphic::update() {}

}  // namespace tessel
