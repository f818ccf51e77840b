#include "tessel/graphics/Graphiclist.h"

#include <algorithm>

namespace tessel::graphics {

TESSEL_DEFINE_CLASS(Graphiclist, "tessel.graphics.Graphiclist", Graphic) {
    info.field(
        "count", [](Object& o) { return Value(static_cast<Graphiclist&>(o).getCount()); },
        nullptr);
}

Graphiclist::Graphiclist(const std::vector<GraphicPtr>& graphics) {
    for (const auto& g : graphics) add(g);
}

void Graphiclist::render(const platform::BitmapDataPtr& target, const platform::Point& point,
                         const platform::Point& camera) {
    platform::Point at(point.x + x, point.y + y);
    platform::Point cam(camera.x * scrollX, camera.y * scrollY);
    // Children may change the points they are given; each gets fresh ones.
    std::vector<GraphicPtr> children = _graphics;
    for (const auto& g : children) {
        if (!g->visible) continue;
        if (g->relative) {
            _point.x = at.x;
            _point.y = at.y;
        } else {
            _point.x = _point.y = 0;
        }
        _camera.x = cam.x;
        _camera.y = cam.y;
        g->render(target, _point, _camera);
    }
}

void Graphiclist::update() {
    std::vector<GraphicPtr> children = _graphics;
    for (const auto& g : children)
        if (g->active) g->update();
}

void Graphiclist::updateCheck() {
    active = std::any_of(_graphics.begin(), _graphics.end(),
                         [](const GraphicPtr& g) { return g->active; });
}

void Graphiclist::removeAll() {
    _graphics.clear();
    active = false;
}

void Graphiclist::removeAt(int index) {
    if (_graphics.empty()) return;
    index %= static_cast<int>(_graphics.size());
    if (index < 0) return;
    remove(_graphics[static_cast<size_t>(index)]);
    updateCheck();
}

GraphicPtr Graphiclist::remove(const GraphicPtr& graphic) {
    // `graphic` may name an element of the list itself (removeAt), which the
    // erasing overwrites: compare against an owned copy.
    GraphicPtr keep = graphic;
    if (std::erase(_graphics, keep) == 0) return keep;
    updateCheck();
    return keep;
}

GraphicPtr Graphiclist::add(const GraphicPtr& graphic) {
    // An empty pointer would be a child that every later render and update
    // dereferences.
    if (!graphic) return graphic;
    _graphics.push_back(graphic);
    if (!active) active = graphic->active;
    return graphic;
}

}  // namespace tessel::graphics
