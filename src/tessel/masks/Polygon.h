#pragma once
// A convex-polygon mask tested by separating axes: two shapes are apart
// exactly when their projections on some axis do not meet (touching
// projections meet). The vertices are relative to the entity's position and
// the list is shared, not copied: rotating the polygon turns the caller's
// points too.

#include <memory>
#include <vector>

#include "platform/geom.h"
#include "tessel/Mask.h"
#include "tessel/math/Projection.h"
#include "tessel/math/Vector.h"

namespace tessel::masks {

class Hitbox;
class Circle;
class Grid;

class Polygon : public Mask {
public:
    TESSEL_REFLECT()

    using Points = std::vector<platform::Point>;
    using PointsPtr = std::shared_ptr<Points>;

    // Fewer than three vertices make a polygon without axes that collides
    // with nothing.
    explicit Polygon(PointsPtr points, platform::Point origin = platform::Point());
    explicit Polygon(Points points, platform::Point origin = platform::Point());

    // A regular polygon; below three sides throws "The polygon needs at least 3 sides".
    static std::shared_ptr<Polygon> createPolygon(int sides = 3, double radius = 100, double angle = 0);
    // Two numbers per vertex, read as (y, x); a missing last number reads as 0.
    static std::shared_ptr<Polygon> createFromArray(const std::vector<double>& points);

    // Pivot of rotation, in the polygon's own coordinates.
    platform::Point origin;
    // Extent of the vertices, set by update.
    int width = 0;
    int height = 0;

    virtual const PointsPtr& getPoints() const { return _points; }
    // An unattached polygon keeps its old axes until updateAxes.
    virtual const PointsPtr& setPoints(const PointsPtr& value);
    virtual double getAngle() const { return _angle; }
    // Turns the shape by the difference; a growing angle turns clockwise on screen.
    virtual double setAngle(double value);
    // Turns the vertices and axes about `origin` by -angle degrees and takes
    // the angle off `angle`, so angle stays in degrees.
    virtual void rotate(double angle);
    virtual void updateAxes();
    virtual void generateAxes();
    virtual void removeDuplicateAxes();

    void project(const platform::Point& axis, math::Projection& projection) override;
    Box shapeBox() override;
    void update() override;
    bool collideMask(Mask& other) override;
    virtual bool collidePolygon(Polygon& other);
    virtual bool collideHitbox(Hitbox& other);
    virtual bool collideCircle(Circle& other);
    // Cells are addressed from the world origin, in whole cells along each edge.
    virtual bool collideGrid(Grid& grid);

    const std::vector<math::Vector>& axes() const { return _axes; }

    double _angle = 0;
    PointsPtr _points;
    std::vector<math::Vector> _axes;

    // Scratch shared by every polygon test.
    static inline math::Vector _axis;
    static inline math::Projection firstProj;
    static inline math::Projection secondProj;
    static inline const math::Vector vertical{0, 1};
    static inline const math::Vector horizontal{1, 0};

private:
    size_t count() const { return _points ? _points->size() : 0; }
    bool solid() const { return count() >= 3; }
    void requireParents(const Mask& other) const;
    // Against a mask projected by its own `project` (a box).
    bool collideBox(Mask& other);
};

}  // namespace tessel::masks
