#pragma once
// What an entity draws. The base draws nothing; Image, Text and Graphiclist
// are the concrete graphics.

#include <functional>
#include <memory>

#include "platform/BitmapData.h"
#include "platform/geom.h"
#include "tessel/Object.h"

namespace tessel {

class Graphic : public Object {
public:
    TESSEL_REFLECT()

    Graphic() = default;

    // The world calls `update` of an entity's graphic each step only while set.
    bool active = false;
    bool visible = true;
    // Offset from the point the graphic is drawn at.
    double x = 0;
    double y = 0;
    // Camera scroll factors: 1 moves with the world, 0 stays fixed on screen.
    double scrollX = 1;
    double scrollY = 1;
    // Drawn at the entity's position; when false, at (0, 0).
    bool relative = true;
    // Called by Entity::setGraphic each time the graphic is assigned.
    std::function<void()> assign;

    bool _scroll = true;
    // Scratch point for the concrete graphics' drawing.
    platform::Point _point;
    ObjectPtr _tileSheet;
    int imageID = 0;

    // Draws into `target` with the graphic's origin at `point` and the view at `camera`.
    virtual void render(const platform::BitmapDataPtr& target, const platform::Point& point,
                        const platform::Point& camera);
    virtual void update();
};

using GraphicPtr = std::shared_ptr<Graphic>;

}  // namespace tessel
