#pragma once
// Several graphics drawn and updated as one graphic of an entity, in the
// order they were added.

#include <memory>
#include <vector>

#include "tessel/Graphic.h"

namespace tessel::graphics {

// Children land at the point the list is drawn at plus the list's offset (when
// they are relative) and see the camera scaled by the list's scroll factors.
class Graphiclist : public Graphic {
public:
    TESSEL_REFLECT()

    explicit Graphiclist(const std::vector<GraphicPtr>& graphics = {});

    void render(const platform::BitmapDataPtr& target, const platform::Point& point,
                const platform::Point& camera) override;
    void update() override;

    // `active` becomes true exactly when a child is active.
    virtual void updateCheck();
    virtual int getCount() const { return _count; }
    virtual const std::vector<GraphicPtr>& getChildren() const { return _graphics; }
    virtual void removeAll();
    // The index wraps round the children; a negative one removes nothing.
    virtual void removeAt(int index = 0);
    // Drops every occurrence of `graphic`.
    virtual GraphicPtr remove(const GraphicPtr& graphic);
    // An empty pointer adds nothing.
    virtual GraphicPtr add(const GraphicPtr& graphic);

private:
    std::vector<GraphicPtr> _graphics;
    // Scratch storage for removals, swapped with _graphics.
    std::vector<GraphicPtr> _temp;
    int _count = 0;
    // The camera each child is given.
    platform::Point _camera;
};

}  // namespace tessel::graphics
