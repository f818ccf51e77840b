#pragma once
// Value types shared by the platform layer, the engine and the game.

#include <cmath>
#include <memory>

namespace platform {

struct Point {
    double x = 0;
    double y = 0;

    Point() = default;
    Point(double px, double py) : x(px), y(py) {}

    double length() const { return std::sqrt(x * x + y * y); }
    // Scales the vector to `len`; a zero vector stays zero.
    void normalize(double len) {
        double l = length();
        if (l > 0) {
            x = x / l * len;
            y = y / l * len;
        }
    }
    bool operator==(const Point&) const = default;
};

struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    Rectangle() = default;
    Rectangle(double px, double py, double w, double h) : x(px), y(py), width(w), height(h) {}

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool contains(double px, double py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    Rectangle clone() const { return *this; }
    bool operator==(const Rectangle&) const = default;
};

// 2-D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Matrix() = default;
    Matrix(double pa, double pb, double pc, double pd, double ptx, double pty)
        : a(pa), b(pb), c(pc), d(pd), tx(ptx), ty(pty) {}

    void identity() { *this = Matrix(); }
    // Appends a scale (applied after the current transform).
    void scale(double sx, double sy) {
        a *= sx; b *= sy; c *= sx; d *= sy; tx *= sx; ty *= sy;
    }
    // Appends a rotation by `angle` radians (applied after the current transform),
    // turning the linear part and the translation alike.
    void rotate(double angle) {
        double cs = std::cos(angle), sn = std::sin(angle);
        Matrix m(a * cs - b * sn, a * sn + b * cs, c * cs - d * sn, c * sn + d * cs,
                 tx * cs - ty * sn, tx * sn + ty * cs);
        *this = m;
    }
    void translate(double dx, double dy) { tx += dx; ty += dy; }
    // this = this followed by m.
    void concat(const Matrix& m) {
        Matrix r(a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c, c * m.b + d * m.d,
                 tx * m.a + ty * m.c + m.tx, tx * m.b + ty * m.d + m.ty);
        *this = r;
    }
    Point transformPoint(const Point& p) const {
        return Point(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty);
    }
    bool operator==(const Matrix&) const = default;
};

struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    ColorTransform() = default;
    ColorTransform(double r, double g, double b, double a,
                   double ro = 0, double go = 0, double bo = 0, double ao = 0)
        : redMultiplier(r), greenMultiplier(g), blueMultiplier(b), alphaMultiplier(a),
          redOffset(ro), greenOffset(go), blueOffset(bo), alphaOffset(ao) {}
    bool operator==(const ColorTransform&) const = default;
};

using PointPtr = std::shared_ptr<Point>;
using RectanglePtr = std::shared_ptr<Rectangle>;

}  // namespace platform
