/*
 * Implements the debug drawing calls against a target bitmap and camera kept in static fields,
 * which resetTarget and setTarget replace. Pixel primitives compute their pixels themselves and
 * write them through plot or fillRect. Vector primitives clear the shared sprite's Graphics, draw
 * on it in camera-offset coordinates and hand it to drawToScreen, which copies it into the target
 * and clears it. Graphics, entities and text are drawn by their own render calls.
 */
#include "tessel/utils/Draw.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/Display.h"
#include "platform/convert.h"
#include "tessel/TSL.h"
#include "tessel/graphics/Text.h"

namespace tessel::utils {

std::optional<platform::BlendMode> Draw::blend;
platform::BitmapDataPtr Draw::_target;
std::shared_ptr<platform::Point> Draw::_camera;
platform::Matrix Draw::_matrix;

namespace {

// opaque(0x123456) gives 0xFF123456, while rgb(0x80FF0000) gives 0xFF0000, because the vector
// calls take alpha as a separate argument.
uint32_t opaque(uint32_t color) { return 0xFF000000u | color; }
uint32_t rgb(uint32_t color) { return color & 0xFFFFFFu; }

}  // namespace

// Every vector primitive shares this one canvas, which is why each clears it before drawing.
platform::Graphics& Draw::_graphics() { return TSL::sprite->graphics(); }

void Draw::resetTarget() {
    _target = TSL::buffer;
    _camera = TSL::camera;
    // A blend mode left by an earlier setTarget does not carry into the next render.
    blend.reset();
}

void Draw::setTarget(const platform::BitmapDataPtr& target,
                     const std::shared_ptr<platform::Point>& camera,
                     std::optional<platform::BlendMode> blendMode) {
    _target = target;
    // A null camera becomes the shared zero point, so coordinates pass through unshifted.
    _camera = camera ? camera : TSL::zero;
    blend = blendMode;
}

void Draw::plot(int64_t x, int64_t y, uint32_t color) {
    // Anything beyond the Int range is off every target.
    if (x < 0 || y < 0 || x > std::numeric_limits<int>::max() ||
        y > std::numeric_limits<int>::max())
        return;
    _target->setPixel32(static_cast<int>(x), static_cast<int>(y), color);
}

void Draw::line(int x1, int y1, int x2, int y2, uint32_t color) {
    if (!_target) return;
    const platform::Point cam = _camera ? *_camera : platform::Point();
    // The slope comes from the ends as given, before they are moved inside.
    const double dx = std::fabs(static_cast<double>(x2) - x1);
    const double dy = std::fabs(static_cast<double>(y2) - y1);
    // The largest pixel indices; the ends are clamped to these, so a line running off the target
    // ends on its edge.
    const double maxX = _target->width() - 1, maxY = _target->height() - 1;
    int x = platform::truncToInt(TSL::clamp(x1 - cam.x, 0, maxX));
    int y = platform::truncToInt(TSL::clamp(y1 - cam.y, 0, maxY));
    const int endX = platform::truncToInt(TSL::clamp(x2 - cam.x, 0, maxX));
    const int endY = platform::truncToInt(TSL::clamp(y2 - cam.y, 0, maxY));
    // Step directions come from the clamped ends, so each loop below walks toward the end it must
    // reach.
    const int yi = y < endY ? 1 : -1;
    const int xi = x < endX ? 1 : -1;
    const uint32_t c = opaque(color);

    // With both deltas zero, only the end pixel is drawn.
    if (dx == 0) {
        if (dy != 0)
            for (; y != endY; y += yi) plot(x, y, c);
        plot(endX, endY, c);
        return;
    }
    if (dy == 0) {
        for (; x != endX; x += xi) plot(x, y, c);
        plot(endX, endY, c);
        return;
    }
    // Starting at 0.5 makes the minor axis step at the half-pixel. From (0,0) to (4,2), slope 0.5
    // gives the pixels (0,0), (1,1), (2,1), (3,2), then (4,2) from the final plot.
    double error = 0.5;
    if (dx > dy) {
        const double slope = dy / dx;
        while (x != endX) {
            plot(x, y, c);
            error += slope;
            if (error >= 1) {
                error -= 1;
                y += yi;
            }
            x += xi;
        }
    } else {
        const double slope = dx / dy;
        while (y != endY) {
            plot(x, y, c);
            error += slope;
            if (error >= 1) {
                error -= 1;
                x += xi;
            }
            y += yi;
        }
    }
    // Drawn separately because each loop stops before plotting its end. After clamping, the minor
    // axis may not have reached endY or endX.
    plot(endX, endY, c);
}

void Draw::linePlus(int x1, int y1, int x2, int y2, uint32_t color, double alpha, double thick) {
    if (!_target) return;
    const platform::Point cam = _camera ? *_camera : platform::Point();
    platform::Graphics& g = _graphics();
    g.clear();
    g.lineStyle(thick, rgb(color), alpha, false, platform::LineScaleMode::None);
    g.moveTo(x1 - cam.x, y1 - cam.y);
    g.lineTo(x2 - cam.x, y2 - cam.y);
    drawToScreen();
}

void Draw::rect(int x, int y, int width, int height, uint32_t color, double alpha) {
    if (!_target) return;
    const platform::Point cam = _camera ? *_camera : platform::Point();
    // The fast path writes pixels directly, so it is used only when nothing needs alpha or
    // blending. TSL::rect is shared scratch and is overwritten.
    if (alpha >= 1 && !blend) {
        platform::Rectangle& r = *TSL::rect;
        r.x = x - cam.x;
        r.y = y - cam.y;
        r.width = width;
        r.height = height;
        _target->fillRect(r, opaque(color));
        return;
    }
    platform::Graphics& g = _graphics();
    g.clear();
    g.beginFill(rgb(color), alpha);
    g.drawRect(x - cam.x, y - cam.y, width, height);
    drawToScreen();
}

void Draw::circle(int x, int y, int radius, uint32_t color) {
    if (!_target) return;
    const platform::Point cam = _camera ? *_camera : platform::Point();
    // Wide integers: a centre near the Int limits or a huge radius must not wrap.
    const int64_t cx = int64_t(x) - platform::truncToInt(cam.x);
    const int64_t cy = int64_t(y) - platform::truncToInt(cam.y);
    const int64_t r = radius;
    const uint32_t c = opaque(color);
    // The four axis points are drawn first, so a radius of 0 marks only the centre and then
    // returns.
    plot(cx, cy + r, c);
    plot(cx, cy - r, c);
    plot(cx + r, cy, c);
    plot(cx - r, cy, c);
    if (r <= 0) return;
    // Midpoint circle: f is the decision value, and ddx and ddy are its increments. For r = 1, the
    // first pass moves j to 0 and i to 1, plots (±1, 0) and (0, ±1), then stops because 1 < 0
    // fails.
    int64_t f = 1 - r, ddx = 1, ddy = -2 * r, i = 0, j = r;
    do {
        if (f >= 0) {
            j -= 1;
            ddy += 2;
            f += ddy;
        }
        i += 1;
        ddx += 2;
        f += ddx;
        plot(cx + i, cy + j, c);
        plot(cx - i, cy + j, c);
        plot(cx + i, cy - j, c);
        plot(cx - i, cy - j, c);
        plot(cx + j, cy + i, c);
        plot(cx - j, cy + i, c);
        plot(cx + j, cy - i, c);
        plot(cx - j, cy - i, c);
    } while (i < j);
}

void Draw::circlePlus(int x, int y, double radius, uint32_t color, double alpha, bool fill,
                      int thick) {
    if (!_target) return;
    const platform::Point cam = _camera ? *_camera : platform::Point();
    platform::Graphics& g = _graphics();
    g.clear();
    if (fill) {
        g.beginFill(rgb(color), alpha);
        g.drawCircle(x - cam.x, y - cam.y, radius);
        g.endFill();
    } else {
        g.lineStyle(thick, rgb(color), alpha);
        g.drawCircle(x - cam.x, y - cam.y, radius);
    }
    drawToScreen();
}

void Draw::hitbox(const Entity& e, bool outline, uint32_t color, double alpha) {
    if (!_target) return;
    const platform::Point cam = _camera ? *_camera : platform::Point();
    // The box's top-left corner is the position less the origin and the camera, kept fractional
    // for the fill.
    const double left = e.x - e.originX - cam.x;
    const double top = e.y - e.originY - cam.y;
    if (!outline) {
        // As rect, with the box's fractional corner kept.
        if (alpha >= 1 && !blend) {
            platform::Rectangle& r = *TSL::rect;
            r.x = left;
            r.y = top;
            r.width = e.width;
            r.height = e.height;
            _target->fillRect(r, opaque(color));
            return;
        }
        platform::Graphics& g = _graphics();
        g.clear();
        g.beginFill(rgb(color), alpha);
        g.drawRect(left, top, e.width, e.height);
        drawToScreen();
        return;
    }
    // The outline is four 1-pixel strips at a truncated corner. With l = 2, t = 3, w = 10, h = 5,
    // the rows are y = 3 and y = 7, and the columns are x = 2 and x = 11.
    const double l = platform::truncToInt(left), t = platform::truncToInt(top);
    const double w = e.width, h = e.height;
    const uint32_t c = opaque(color);
    platform::Rectangle& r = *TSL::rect;
    r = platform::Rectangle(l, t, w, 1);
    _target->fillRect(r, c);
    r = platform::Rectangle(l, t + h - 1, w, 1);
    _target->fillRect(r, c);
    r = platform::Rectangle(l, t, 1, h);
    _target->fillRect(r, c);
    r = platform::Rectangle(l + w - 1, t, 1, h);
    _target->fillRect(r, c);
}

void Draw::curve(int x1, int y1, int x2, int y2, int x3, int y3, double thick, uint32_t color,
                 double alpha) {
    if (!_target) return;
    const platform::Point cam = _camera ? *_camera : platform::Point();
    platform::Graphics& g = _graphics();
    g.clear();
    g.lineStyle(thick, rgb(color), alpha);
    g.moveTo(x1 - cam.x, y1 - cam.y);
    g.curveTo(x2 - cam.x, y2 - cam.y, x3 - cam.x, y3 - cam.y);
    drawToScreen();
}

void Draw::drawToScreen() {
    // An empty blend draws as Normal.
    if (_target) _target->draw(*TSL::sprite, nullptr, nullptr, blend.value_or(platform::BlendMode::Normal));
    // Cleared even without a target, so nothing stays on the sprite.
    _graphics().clear();
}

void Draw::graphic(const GraphicPtr& g, int x, int y) {
    if (!g || !g->visible) return;
    // TSL::point is shared scratch. A graphic that is not relative is placed at (0, 0) whatever x
    // and y are.
    platform::Point& p = *TSL::point;
    if (g->relative) {
        p.x = x;
        p.y = y;
    } else {
        p.x = p.y = 0;
    }
    // A copy of the world camera: a graphic may change the point it is given.
    platform::Point& cam = *TSL::point2;
    // This always reads the world camera, not the camera given to setTarget.
    cam.x = TSL::camera->x;
    cam.y = TSL::camera->y;
    g->render(_target, p, cam);
}

void Draw::entity(const Entity& e, int x, int y, bool addEntityPos) {
    if (!e.visible) return;
    GraphicPtr g = e.getGraphic();
    if (!g) return;
    // The sum is truncated to whole pixels before it reaches graphic.
    if (addEntityPos) graphic(g, platform::truncToInt(x + e.x), platform::truncToInt(y + e.y));
    else graphic(g, x, y);
}

void Draw::text(const std::string& text, double x, double y) { drawText(text, x, y, nullptr); }

void Draw::text(const std::string& text, double x, double y,
                const graphics::TextOptions& options) {
    drawText(text, x, y, &options);
}

void Draw::drawText(const std::string& text, double x, double y,
                    const graphics::TextOptions* options) {
    if (!_target) return;
    // A zero width and height are passed, and the options are copied into an optional.
    graphics::Text t(text, x, y, 0, 0,
                     options ? std::optional<graphics::TextOptions>(*options) : std::nullopt);
    // The text is placed at the zero point and shifted by the current camera, or by zero when none
    // is set.
    t.render(_target, *TSL::zero, _camera ? *_camera : *TSL::zero);
}

}  // namespace tessel::utils
