/*
 * A polygon mask tested by separating axes. The vertices lie relative to the entity, and each edge
 * gives one unit normal, with parallel duplicates dropped. Each test projects both shapes onto the
 * axes and reports a hit only when no axis separates their intervals. Rotation turns the vertices
 * about origin and the axes together and tracks the angle; setPoints rebuilds the axes. update
 * writes the vertices' bounding box into the entity and tells the list. Grid tests instead walk
 * each edge across the cells it passes.
 */
#include "tessel/masks/Polygon.h"

#include <cmath>
#include <numbers>

#include "platform/convert.h"
#include "tessel/Entity.h"
#include "tessel/Error.h"
#include "tessel/masks/Circle.h"
#include "tessel/masks/Grid.h"
#include "tessel/masks/Hitbox.h"

namespace tessel::masks {

namespace {

constexpr double kPi = std::numbers::pi;

// The shapes are apart on an axis when their intervals do not meet; touching
// intervals meet.
bool apart(const math::Projection& first, const math::Projection& second) {
    // Intervals that only touch count as meeting, so shapes sharing an edge collide.
    return second.max < first.min || second.min > first.max;
}

void shift(math::Projection& p, double by) {
    p.min += by;
    p.max += by;
}

}  // namespace

TESSEL_DEFINE_CLASS(Polygon, "tessel.masks.Polygon", Mask) {
    // The third accessor reads _angle directly, while writes go through setAngle so the vertices
    // rotate.
    info.field(
        "angle", [](Object& o) -> Value { return static_cast<Polygon&>(o).getAngle(); },
        [](Object& o, const Value& v) { static_cast<Polygon&>(o).setAngle(toNumber(v)); },
        [](Object& o) -> Value { return static_cast<Polygon&>(o)._angle; });
    reflect::plainField(info, "width", &Polygon::width);
    reflect::plainField(info, "height", &Polygon::height);
}

// A null vertex list becomes an empty one, which is not solid and has no axes.
Polygon::Polygon(PointsPtr points, platform::Point pivot)
    : origin(pivot), _points(points ? std::move(points) : std::make_shared<Points>()) {
    _check["tessel.masks.Hitbox"] = [this](Mask& o) { return collideHitbox(static_cast<Hitbox&>(o)); };
    _check["tessel.masks.Circle"] = [this](Mask& o) { return collideCircle(static_cast<Circle&>(o)); };
    _check["tessel.masks.Polygon"] = [this](Mask& o) { return collidePolygon(static_cast<Polygon&>(o)); };
    _check["tessel.masks.Grid"] = [this](Mask& o) { return collideGrid(static_cast<Grid&>(o)); };
    _angle = 0;
    generateAxes();
    removeDuplicateAxes();
}

Polygon::Polygon(Points points, platform::Point pivot)
    : Polygon(std::make_shared<Points>(std::move(points)), pivot) {}

std::shared_ptr<Polygon> Polygon::createPolygon(int sides, double radius, double angle) {
    if (sides < 3) throw Error("The polygon needs at least 3 sides");
    // The vertices are spaced evenly on a circle from angle 0: 4 sides with radius 2 give about
    // (2,0), (0,2), (-2,0) and (0,-2), which setAngle then rotates.
    double step = kPi * 2 / sides;
    Points points;
    points.reserve(static_cast<size_t>(sides));
    for (int i = 0; i < sides; ++i)
        points.emplace_back(std::cos(i * step) * radius, std::sin(i * step) * radius);
    auto polygon = std::make_shared<Polygon>(std::move(points));
    polygon->setAngle(angle);
    return polygon;
}

std::shared_ptr<Polygon> Polygon::createFromArray(const std::vector<double>& points) {
    Points vertices;
    for (size_t i = 0; i < points.size(); i += 2) {
        double first = points[i];
        double second = i + 1 < points.size() ? points[i + 1] : 0;
        // Each pair (a, b) becomes the point (b, a), and an odd trailing value pairs with 0, so
        // {1, 2, 3} gives (2, 1) and (0, 3).
        vertices.emplace_back(second, first);
    }
    return std::make_shared<Polygon>(std::move(vertices));
}

void Polygon::requireParents(const Mask& other) const {
    if (!parent || !other.parent) throw Error("Mask must be attached to a parent Entity");
}

// ---- shape ------------------------------------------------------------------

void Polygon::generateAxes() {
    _axes.clear();
    // Below three vertices there is no closed edge loop and so no axis.
    if (!solid()) return;
    const Points& p = *_points;
    const size_t n = p.size();
    auto edgeAxis = [](const platform::Point& a, const platform::Point& b) {
        // (dy, -dx) is perpendicular to the edge: the edge from (0,0) to (4,0) gives (0, 4),
        // normalized to (0, 1).
        double dx = a.x - b.x, dy = a.y - b.y;
        math::Vector v(dy, -dx);
        v.normalize(1);
        return v;
    };
    _axes.reserve(n);
    for (size_t i = 0; i + 1 < n; ++i) _axes.push_back(edgeAxis(p[i], p[i + 1]));
    // The closing edge from the last vertex back to the first.
    _axes.push_back(edgeAxis(p[n - 1], p[0]));
}

void Polygon::removeDuplicateAxes() {
    const size_t n = _axes.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t len = _axes.size();
        // After a removal the axis that moved into place j is not compared in this pass.
        for (size_t j = 0; j < len; ++j) {
            if (j == i || i >= _axes.size() || j >= _axes.size()) continue;
            const math::Vector& a = _axes[i];
            const math::Vector& b = _axes[j];
            // Equal or opposite normals give the same separation test, so a rectangle's four axes
            // reduce to two.
            if ((b.x == a.x && b.y == a.y) || (b.x == -a.x && b.y == -a.y))
                _axes.erase(_axes.begin() + static_cast<std::ptrdiff_t>(j));
        }
    }
}

void Polygon::updateAxes() {
    generateAxes();
    removeDuplicateAxes();
}

const Polygon::PointsPtr& Polygon::setPoints(const PointsPtr& value) {
    // The same pointer or a null is ignored; axes and the entity's box are rebuilt only while the
    // polygon is attached.
    if (value == _points || !value) return _points;
    _points = value;
    if (list || parent) {
        updateAxes();
        update();
    }
    return _points;
}

void Polygon::rotate(double angle) {
    // The angle in radians, negated before it is added to each vertex's and axis's direction.
    double r = angle * kPi / -180;
    for (platform::Point& p : *_points) {
        double dx = p.x - origin.x, dy = p.y - origin.y;
        double length = std::sqrt(dx * dx + dy * dy);
        double a = std::atan2(dy, dx) + r;
        p.x = origin.x + std::cos(a) * length;
        p.y = origin.y + std::sin(a) * length;
    }
    for (math::Vector& v : _axes) {
        // Each axis is rebuilt from its direction alone, so it stays unit length.
        double b = std::atan2(v.y, v.x) + r;
        v.x = std::cos(b);
        v.y = std::sin(b);
    }
    // _angle moves by -angle, the opposite of the radians added above.
    _angle -= angle;
}

double Polygon::setAngle(double value) {
    if (value == _angle) return value;
    // rotate(_angle - value) leaves _angle at value: from 0 to 90, rotate(-90) adds pi/2 to each
    // direction and sets _angle to 90.
    rotate(_angle - value);
    if (list || parent) update();
    _angle = value;
    return value;
}

void Polygon::project(const platform::Point& axis, math::Projection& projection) {
    const Points& p = *_points;
    if (p.empty()) {
        projection.min = projection.max = 0;
        return;
    }
    // The smallest and largest dot products of the vertices with the axis, relative to the entity.
    double mn = axis.x * p[0].x + axis.y * p[0].y, mx = mn;
    for (size_t i = 1; i < p.size(); ++i) {
        double d = axis.x * p[i].x + axis.y * p[i].y;
        if (d < mn) mn = d;
        else if (d > mx) mx = d;
    }
    projection.min = mn;
    projection.max = mx;
}

Mask::Box Polygon::shapeBox() {
    project(horizontal, firstProj);
    const int w = platform::truncToInt(std::ceil(firstProj.max - firstProj.min));
    project(vertical, secondProj);
    const int h = platform::truncToInt(std::ceil(secondProj.max - secondProj.min));
    // Example with vertex x from -3 to 5: w = 8 and originX = (8 - 5 + 3) / 2 = 3, the negated
    // left edge; ceil rounds a fractional span up.
    return Box{platform::truncToInt((w - firstProj.max - firstProj.min) * 0.5),
               platform::truncToInt((h - secondProj.max - secondProj.min) * 0.5), w, h};
}

void Polygon::update() {
    if (parent) {
        const Box b = shapeBox();
        width = b.width;
        height = b.height;
        parent->width = b.width;
        parent->height = b.height;
        parent->originX = b.originX;
        parent->originY = b.originY;
    }
    if (list) list->update();
}

// ---- collisions -------------------------------------------------------------

bool Polygon::collidePolygon(Polygon& other) {
    requireParents(other);
    if (!solid() || !other.solid()) return false;
    // The offset between the entities, dotted with each axis, moves this polygon's interval into
    // the other entity's frame.
    double ox = parent->x - other.parent->x, oy = parent->y - other.parent->y;
    for (const std::vector<math::Vector>* axes : {&_axes, &other._axes}) {
        for (const math::Vector& axis : *axes) {
            project(axis, firstProj);
            other.project(axis, secondProj);
            shift(firstProj, axis.y * oy + axis.x * ox);
            if (apart(firstProj, secondProj)) return false;
        }
    }
    return true;
}

bool Polygon::collideBox(Mask& other) {
    requireParents(other);
    if (!solid()) return false;
    double ox = parent->x - other.parent->x, oy = parent->y - other.parent->y;
    // The box's own edges lie on the vertical and horizontal axes, so those two are tested before
    // this polygon's edge axes.
    project(vertical, firstProj);
    other.project(vertical, secondProj);
    shift(firstProj, oy);
    if (apart(firstProj, secondProj)) return false;
    project(horizontal, firstProj);
    other.project(horizontal, secondProj);
    shift(firstProj, ox);
    if (apart(firstProj, secondProj)) return false;
    for (const math::Vector& axis : _axes) {
        project(axis, firstProj);
        other.project(axis, secondProj);
        shift(firstProj, axis.y * oy + axis.x * ox);
        if (apart(firstProj, secondProj)) return false;
    }
    return true;
}

bool Polygon::collideHitbox(Hitbox& other) { return collideBox(other); }

bool Polygon::collideMask(Mask& other) { return collideBox(other); }

bool Polygon::collideCircle(Circle& other) {
    requireParents(other);
    if (!solid()) return false;
    const Points& p = *_points;
    const Entity& c = *other.parent;
    double r = other._radius;
    // The first vertex stands in when no distance is finite.
    size_t nearest = 0;
    double best = 179e306;
    // The search for the vertex nearest the point (c.x + r, c.y + r) in world coordinates.
    for (size_t i = 0; i < p.size(); ++i) {
        double dx = parent->x + p[i].x - c.x - r;
        double dy = p[i].y + parent->y - c.y - r;
        double d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    // These offsets take off r as well, matching the vertex search above.
    double ox = parent->x - c.x - r, oy = parent->y - c.y - r;
    // Built crosswise from the coordinates, as the axis has always been.
    _axis.x = c.y - parent->y + p[nearest].y;
    _axis.y = parent->x + p[nearest].x - c.x;
    _axis.normalize(1);
    project(_axis, firstProj);
    other.project(_axis, secondProj);
    shift(firstProj, _axis.y * oy + _axis.x * ox);
    if (apart(firstProj, secondProj)) return false;
    for (const math::Vector& axis : _axes) {
        project(axis, firstProj);
        other.project(axis, secondProj);
        shift(firstProj, axis.y * oy + axis.x * ox);
        if (apart(firstProj, secondProj)) return false;
    }
    return true;
}

bool Polygon::collideGrid(Grid& grid) {
    requireParents(grid);
    if (!solid()) return false;
    const Points& p = *_points;
    const size_t n = p.size();
    double tw = grid.getTileWidth(), th = grid.getTileHeight();
    // Past these the grid answers empty: columns below 0 always, and columns
    // from `limit` on (pixels in position mode).
    double limit = grid.usePositions ? (grid.columns + 1.0) * std::fabs(grid._tile.width)
                                     : static_cast<double>(grid.columns);
    for (size_t i = 0; i < n; ++i) {
        const platform::Point& a = p[i];
        const platform::Point& b = p[i + 1 < n ? i + 1 : 0];
        // Edge ends in cell units, in world coordinates divided by the tile size.
        double x1 = (parent->x + a.x) / tw, y1 = (parent->y + a.y) / th;
        double x2 = (parent->x + b.x) / tw, y2 = (parent->y + b.y) / th;
        double m = (y2 - y1) / (x2 - x1);
        double c = y1 - x1 * m;
        double low = std::fmin(x1, x2), high = std::fmax(x1, x2);
        // Equal ends, or a NaN from either end, make this false, so the infinite slope of a
        // vertical edge is never used.
        if (!(low < high)) continue;  // vertical edge
        if (!std::isfinite(low) || !std::isfinite(high)) continue;
        // The walk steps from `low` by whole cells; the part left of column 0
        // is skipped and the whole walk is bounded, so huge edges end.
        double skip = low > -1 ? 0 : std::floor(-1 - low);
        double start = low + skip;
        // The walk stops at high or at limit, and never runs more than limit + 3 steps.
        double steps = std::fmin(std::ceil(std::fmin(high, limit) - start) + 1, limit + 3);
        for (double k = 0; k < steps; k += 1) {
            double x = start + k;
            if (!(x < high) || x >= limit) break;
            // The row comes from the edge's line equation at x, truncated toward zero like the
            // column.
            if (grid.getTile(platform::truncToInt(x), platform::truncToInt(m * x + c))) return true;
        }
    }
    return false;
}

}  // namespace tessel::masks
