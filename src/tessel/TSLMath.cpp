/*
 * Implements TSL's numeric helpers: clamping and mapping, angles in screen degrees, moving
 * positions given as XY handles, rectangle distances, packed colours and the seeded random
 * generator. XY hides whether a position lives on a reflected object, read and written through
 * named members, or on a platform point, so the movement helpers take either. anchorTo and
 * stepTowards do their arithmetic in TSL::point, so those calls overwrite its contents. The
 * generator state is TSL::_seed: getRandom and rand advance it once per call, and setRandomSeed or
 * randomizeSeed set both it and TSL::randomSeed.
 */
#include <cmath>
#include <cstdint>
#include <random>

#include "platform/convert.h"
#include "tessel/TSL.h"

namespace tessel {

namespace {

constexpr double kModulus = 2147483647.0;
// The seed range leaves out 0, because 0 × 16807 stays 0 forever, and the modulus itself, which
// would step straight to 0.
constexpr int32_t kSeedMin = 1;
constexpr int32_t kSeedMax = 2147483646;

// The state is below 2^31, so the product is exact in double precision.
void advance() {
    TSL::_seed = platform::truncToInt(std::fmod(static_cast<double>(TSL::_seed) * 16807.0, kModulus));
}

int32_t clampSeed(int32_t value) {
    return value < kSeedMin ? kSeedMin : (value > kSeedMax ? kSeedMax : value);
}

// A missing object, a missing member and a null value all read as 0.
double readMember(Object* o, const char* name) {
    if (!o || !o->hasMember(name)) return 0;
    Value v = o->getMember(name);
    return isNull(v) ? 0 : toNumber(v);
}

// Colour channel of 0..255 from a fraction.
int channel(double f) { return platform::truncToInt(f * 255); }

}  // namespace

// A point, when given, wins over the object; with neither set the result is 0.
double TSL::XY::x() const {
    if (_point) return _point->x;
    return readMember(_object, "x");
}

double TSL::XY::y() const {
    if (_point) return _point->y;
    return readMember(_object, "y");
}

// With neither a point nor an object the write is dropped.
void TSL::XY::setX(double v) const {
    if (_point) _point->x = v;
    else if (_object) _object->setMember("x", Value(v));
}

void TSL::XY::setY(double v) const {
    if (_point) _point->y = v;
    else if (_object) _object->setMember("y", Value(v));
}

// When max ≤ min the roles swap: clamp(5, 10, 0) gives 5, clamp(12, 10, 0) gives 10, clamp(-3, 10,
// 0) gives 0.
double TSL::clamp(double value, double min, double max) {
    if (max > min) return value < max ? (min < value ? value : min) : max;
    return value < min ? (max < value ? value : max) : (max < min ? min : max);
}

// Example: scale(5, 0, 10, 100, 200) = 100 + 0.5 × 100 = 150.
double TSL::scale(double value, double min, double max, double min2, double max2) {
    return min2 + ((value - min) / (max - min)) * (max2 - min2);
}

// The target range may be given in either order, since clamp accepts both.
double TSL::scaleClamp(double value, double min, double max, double min2, double max2) {
    return clamp(scale(value, min, max, min2, max2), min2, max2);
}

double TSL::lerp(double a, double b, double t) { return a + t * (b - a); }

double TSL::approach(double value, double target, double amount) {
    // Overshoot is cut at the target: approach(8, 10, 5) gives 10, approach(8, 10, 1) gives 9.
    if (value < target) return target < value + amount ? target : value + amount;
    return target > value - amount ? target : value - amount;
}

int TSL::sign(double value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// Example: round(3.14159, 2) = floor(314.159 + 0.5) / 100 = 3.14; round(1234, -1) uses p = 0.1 and
// gives 1230. Halves round upward.
double TSL::round(double num, int precision) {
    double p = std::pow(10, precision);
    return platform::truncToInt(std::floor(num * p + 0.5)) / p;
}

// DEG is negative, flipping the sign of atan2 so that upward on screen (negative y) is positive:
// (0,0) to (0,-1) gives 90, and (0,0) to (1,1) gives -45, shifted to 315.
double TSL::angle(double x1, double y1, double x2, double y2) {
    double a = std::atan2(y2 - y1, x2 - x1) * DEG;
    return a < 0 ? a + 360 : a;
}

// RAD is negative too, so angle 90 gives a sine of -1 and places the object length above (x, y),
// matching angle().
void TSL::angleXY(XY object, double angle, double length, double x, double y) {
    angle *= RAD;
    object.setX(std::cos(angle) * length + x);
    object.setY(std::sin(angle) * length + y);
}

// Relative adds the object's current bearing from the anchor, turning it by angle; otherwise angle
// is the absolute bearing. The distance to the anchor is kept either way.
void TSL::rotateAround(XY object, XY anchor, double angle, bool relative) {
    const double ax = anchor.x(), ay = anchor.y();
    const double ox = object.x(), oy = object.y();
    if (relative) angle += TSL::angle(ax, ay, ox, oy);
    double d = distance(ax, ay, ox, oy);
    object.setX(ax + std::cos(angle * RAD) * d);
    object.setY(ay + std::sin(angle * RAD) * d);
}

// Only pulls the object in: beyond distance it is moved onto the circle of that radius around the
// anchor; nearer, it stays put.
void TSL::anchorTo(XY object, XY anchor, double distance) {
    const double ax = anchor.x(), ay = anchor.y();
    platform::Point& p = *point;
    p.x = object.x() - ax;
    p.y = object.y() - ay;
    if (p.length() > distance) p.normalize(distance);
    object.setX(ax + p.x);
    object.setY(ay + p.y);
}

void TSL::stepTowards(XY object, double x, double y, double distance) {
    const double ox = object.x(), oy = object.y();
    platform::Point& p = *point;
    p.x = x - ox;
    p.y = y - oy;
    // Within reach the object lands exactly on the target. Example: from (0,0) toward (3,4) with
    // distance 1, length 5 exceeds 1, so the step is scaled to (0.6, 0.8).
    if (p.length() <= distance) {
        object.setX(x);
        object.setY(y);
        return;
    }
    p.normalize(distance);
    object.setX(ox + p.x);
    object.setY(oy + p.y);
}

// Padding shrinks the box on each side; if it exceeds half the size the bounds cross, and clamp's
// either-order rule still picks a value between them.
void TSL::clampInRect(XY object, double x, double y, double width, double height, double padding) {
    object.setX(clamp(object.x(), x + padding, x + width - padding));
    object.setY(clamp(object.y(), y + padding, y + height - padding));
}

double TSL::distance(double x1, double y1, double x2, double y2) {
    return std::sqrt(distanceSquared(x1, y1, x2, y2));
}

double TSL::distanceSquared(double x1, double y1, double x2, double y2) {
    return (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
}

// Overlap on one axis leaves the gap on the other, overlap on both gives 0, otherwise the nearest
// corners are measured. Example: (0,0,10,10) and (20,0,5,5) overlap in y, so the result is 20 − 10
// = 10.
double TSL::distanceRects(double x1, double y1, double w1, double h1, double x2, double y2,
                          double w2, double h2) {
    if (x1 < x2 + w2 && x2 < x1 + w1) {
        if (y1 < y2 + h2 && y2 < y1 + h1) return 0;
        if (y1 > y2) return y1 - (y2 + h2);
        return y2 - (y1 + h1);
    }
    if (y1 < y2 + h2 && y2 < y1 + h1) {
        if (x1 > x2) return x1 - (x2 + w2);
        return x2 - (x1 + w1);
    }
    if (x1 > x2) {
        if (y1 > y2) return distance(x1, y1, x2 + w2, y2 + h2);
        return distance(x1, y1 + h1, x2 + w2, y2);
    }
    if (y1 > y2) return distance(x1 + w1, y1, x2, y2 + h2);
    return distance(x1 + w1, y1 + h1, x2, y2);
}

// Edges count as inside. Example: (5,15) against (0,0,10,10) lies within x, so the result is 15 −
// 10 = 5; off both axes the nearest corner is used.
double TSL::distanceRectPoint(double px, double py, double rx, double ry, double rw, double rh) {
    const bool inX = px >= rx && px <= rx + rw;
    const bool inY = py >= ry && py <= ry + rh;
    if (inX && inY) return 0;
    if (inX) return py > ry ? py - (ry + rh) : ry - py;
    if (inY) return px > rx ? px - (rx + rw) : rx - px;
    return distance(px, py, px > rx ? rx + rw : rx, py > ry ? ry + rh : ry);
}

// Channels are shifted in without masking, so each must already lie in 0..255.
int TSL::getColorRGB(int r, int g, int b) { return r << 16 | g << 8 | b; }

// Hue is truncated to whole degrees and split into six 60° sectors, f being the position inside
// the sector. Example: h = 0.5 with s = v = 1 gives d = 180, i = 3, f = 0, so r = 0 and g = b = 1,
// giving 0x00FFFF. h = 1 gives i = 6, which wraps to sector 0 through i % 6.
int TSL::getColorHSV(double h, double s, double v) {
    const int d = platform::truncToInt(h * 360);
    const double e = d / 60.0;
    const int i = platform::truncToInt(std::floor(e));
    const double f = e - i;
    const double p = v * (1 - s);
    const double q = v * (1 - f * s);
    const double t = v * (1 - s * (1 - f));
    double r, g, b;
    switch (i % 6) {
        case 0: r = v; g = t; b = p; break;
        case 1: r = q; g = v; b = p; break;
        case 2: r = p; g = v; b = t; break;
        case 3: r = p; g = q; b = v; break;
        case 4: r = t; g = p; b = v; break;
        case 5: r = v; g = p; b = q; break;
        default: return 0;  // negative hues
    }
    return channel(r) << 16 | channel(g) << 8 | channel(b);
}

int TSL::getRed(int color) { return color >> 16 & 0xFF; }

int TSL::getGreen(int color) { return color >> 8 & 0xFF; }

int TSL::getBlue(int color) { return color & 0xFF; }

// Each of the four bytes, alpha included, is blended separately and truncated. Example: 0x000000
// to 0x0000FF at t = 0.5 gives blue 127.5, truncated to 127, so 0x00007F. Unsigned copies keep the
// right shifts free of the sign bit. t at or beyond either end returns that input unchanged.
int TSL::colorLerp(int fromColor, int toColor, double t) {
    if (t <= 0) return fromColor;
    if (t >= 1) return toColor;
    const auto from = static_cast<uint32_t>(fromColor);
    const auto to = static_cast<uint32_t>(toColor);
    uint32_t out = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const int a = static_cast<int>(from >> shift & 0xFF);
        const int b = static_cast<int>(to >> shift & 0xFF);
        const auto c = static_cast<uint32_t>(platform::truncToInt(a + t * (b - a)));
        out |= (c & 0xFF) << shift;
    }
    return static_cast<int>(out);
}

int TSL::convertColor(int color) { return color; }

// Advances first, so the first draw after setRandomSeed(1) is 16807 / 2147483647.
double TSL::getRandom() {
    advance();
    return _seed / kModulus;
}

// The fraction in (0, 1) times amount, truncated: for a positive amount the result lies in 0 ..
// amount − 1.
int TSL::rand(int amount) {
    advance();
    return platform::truncToInt(_seed / kModulus * amount);
}

// Both the reported seed and the live state are set, so the sequence restarts from this value.
int32_t TSL::setRandomSeed(int32_t value) {
    randomSeed = _seed = clampSeed(value);
    return randomSeed;
}

void TSL::randomizeSeed() {
    // Seeded once from the system's random device, then reused by every later call.
    static std::mt19937_64 source{std::random_device{}()};
    const double u = std::uniform_real_distribution<double>(0.0, 1.0)(source);
    // A draw near 0 truncates to 0 and is lifted to 1 by the clamp.
    randomSeed = _seed = clampSeed(platform::truncToInt(u * kModulus));
}

// Two numbers compare by numeric value before the general comparison, and two nulls are equal.
bool TSL::valuesEqual(const Value& a, const Value& b) {
    if (isNumber(a) && isNumber(b)) return toNumber(a) == toNumber(b);
    if (isNull(a) && isNull(b)) return true;
    return a == b;
}

// Examples: frames(0, 4, 1) gives 0, 2, 4; frames(5, 1, 1) gives 5, 3, 1; equal from and to give
// that one value.
std::vector<int> TSL::frames(int from, int to, int skip) {
    std::vector<int> a;
    // 64-bit counting: a step near the Int range must not wrap into a loop
    // without end.
    const long long step = static_cast<long long>(skip) + 1;
    // A skip of -1 or less gives a step of zero or less, which would never advance, so the result
    // is empty.
    if (step <= 0) return a;
    if (from < to) {
        for (long long i = from; i <= to; i += step) a.push_back(static_cast<int>(i));
    } else {
        for (long long i = from; i >= to; i -= step) a.push_back(static_cast<int>(i));
    }
    return a;
}

}  // namespace tessel
