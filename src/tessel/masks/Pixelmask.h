#pragma once
// A per-pixel mask: a bitmap placed at an offset from its entity. No pixel
// hit test exists on this platform, so it acts as a box of the bitmap's size
// that never collides with anything.

#include <string>

#include "platform/BitmapData.h"
#include "tessel/masks/Hitbox.h"

namespace tessel::masks {

class Pixelmask : public Hitbox {
public:
    TESSEL_REFLECT()

    // A missing bitmap (or an image asset that does not exist) throws
    // "Invalid Pixelmask source image.".
    explicit Pixelmask(platform::BitmapDataPtr source, int x = 0, int y = 0);
    explicit Pixelmask(const std::string& source, int x = 0, int y = 0);

    // Alpha at or above which a pixel would count as solid.
    int threshold = 1;

    virtual platform::BitmapDataPtr getData() const { return _data; }
    // The box takes the new bitmap's size at once. A missing bitmap throws
    // "Invalid Pixelmask source image." and keeps the current one.
    virtual platform::BitmapDataPtr setData(const platform::BitmapDataPtr& value);

    bool collideMask(Mask& other) override;
    bool collideHitbox(Hitbox& other) override;
    virtual bool collidePixelmask(Pixelmask& other);

    platform::BitmapDataPtr _data;
    std::shared_ptr<platform::Rectangle> _rect;
    std::shared_ptr<platform::Point> _point;
    std::shared_ptr<platform::Point> _point2;

private:
    void placePoint(std::shared_ptr<platform::Point>& point, const Hitbox& mask);
};

}  // namespace tessel::masks
