#pragma once
// Vector drawing of a sprite: the calls are recorded as they come and
// replayed with Cairo whenever the sprite is drawn.

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <vector>

#include "platform/geom.h"

typedef struct _cairo cairo_t;

namespace platform {

// How a line's thickness follows the sprite's transform: scaled with it
// (Normal) or kept in target pixels (None).
enum class LineScaleMode { Normal, None, Vertical, Horizontal };

class Graphics {
public:
    // Forgets every drawing and the fill and line styles.
    void clear();
    // Lines drawn from now on: `thickness` in pixels (0 is the thinnest line;
    // NaN, the default, means no line), colour 0xRRGGBB, alpha 0..1.
    void lineStyle(double thickness = std::numeric_limits<double>::quiet_NaN(),
                   uint32_t color = 0, double alpha = 1.0, bool pixelHinting = false,
                   LineScaleMode scaleMode = LineScaleMode::Normal);
    // Starts a filled area (colour 0xRRGGBB, alpha 0..1); a fill in progress ends first.
    void beginFill(uint32_t color, double alpha = 1.0);
    void endFill();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    // Quadratic curve from the pen through control (cx, cy) to (ax, ay).
    void curveTo(double cx, double cy, double ax, double ay);
    void drawRect(double x, double y, double width, double height);
    // Corners are quarter ellipses of `ellipseWidth` × `ellipseHeight`
    // (the height defaults to the width).
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       double ellipseHeight = std::numeric_limits<double>::quiet_NaN());
    void drawCircle(double x, double y, double radius);

    bool empty() const { return commands_.empty(); }
    // Replays the drawing with `toTarget` mapping sprite to target coordinates.
    void render(cairo_t* cr, const Matrix& toTarget, double alpha) const;

private:
    struct Command {
        enum class Kind { LineStyle, BeginFill, EndFill, MoveTo, LineTo, CurveTo, Rect, RoundRect,
                          Circle };
        Kind kind;
        double v[6] = {0, 0, 0, 0, 0, 0};
        uint32_t color = 0;
        LineScaleMode scaleMode = LineScaleMode::Normal;
    };
    // Appends a command of `kind` with its first values (at most six).
    void record(Command::Kind kind, std::initializer_list<double> values);
    std::vector<Command> commands_;
};

}  // namespace platform
