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
    const double atX = point.x + x, atY = point.y + y;
    const double camX = camera.x * scrollX, camY = camera.y * scrollY;
    // By index, re-reading the list: a child may remove graphics while it
    // draws, and the list then swaps its storage. The child is held for its
    // own render.
    for (size_t i = 0; i < _graphics.size(); ++i) {
        GraphicPtr g = _graphics[i];
        if (!g->visible) continue;
        // Set afresh for every child: a child may change the points it is given.
        if (g->relative) {
            _point.x = atX;
            _point.y = atY;
        } else {
            _point.x = _point.y = 0;
        }
        _camera.x = camX;
        _camera.y = camY;
        g->render(target, _point, _camera);
    }
}

void Graphiclist::update() {
    for (size_t i = 0; i < _graphics.size(); ++i) {
        GraphicPtr g = _graphics[i];
        if (g->active) g->update();
    }
}

void Graphiclist::updateCheck() {
    active = std::any_of(_graphics.begin(), _graphics.end(),
                         [](const GraphicPtr& g) { return g->active; });
}

void Graphiclist::removeAll() {
    _graphics.clear();
    _temp.clear();
    _count = 0;
    active = false;
}

void Graphiclist::removeAt(int index) {
    if (_count == 0) return;
    index %= _count;
    if (index < 0) return;
    remove(_graphics[static_cast<size_t>(index)]);
    updateCheck();
}

GraphicPtr Graphiclist::remove(const GraphicPtr& graphic) {
    // `graphic` may name an element of the list itself (removeAt), which the
    // rebuilding replaces: compare against an owned copy.
    GraphicPtr keep = graphic;
    if (std::find(_graphics.begin(), _graphics.end(), keep) == _graphics.end()) return keep;
    _temp.clear();
    for (const GraphicPtr& g : _graphics) {
        if (g == keep) --_count;
        else _temp.push_back(g);
    }
    _graphics.swap(_temp);
    // The old storage is kept for the next removal, not the graphics in it.
    _temp.clear();
    updateCheck();
    return keep;
}

GraphicPtr Graphiclist::add(const GraphicPtr& graphic) {
    // An empty pointer would be a child that every later render and update
    // dereferences.
    if (!graphic) return graphic;
    _graphics.push_back(graphic);
    ++_count;
    if (!active) active = graphic->active;
    return graphic;
}

}  // namespace tessel::graphics
