/*
 * Replays recorded drawing commands through Cairo. The `Graphics` methods append `Command`s, and
 * `render` feeds them in order to a `Replay`. `Replay` turns each command into `PathOp`s,
 * gathering one fill outline plus a run of stroke paths, one per consecutive line style. It paints
 * them at each `beginFill`, `endFill` and at the end of `render`. Rectangles, rounded rectangles
 * and circles are outlined with cubic Béziers, and quadratic curves are raised to cubics.
 */
#include "platform/Graphics.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

#include "platform/detail/CairoUtil.h"

namespace platform {

namespace {

// Control-point distance that makes a cubic Bézier follow a quarter circle.
constexpr double kKappa = 0.5522847498307936;

// `v` holds up to three points: `Move` and `Line` use the first two values, `Cubic` all six,
// `Close` none.
struct PathOp {
    enum class Kind { Move, Line, Cubic, Close } kind;
    double v[6];
};
using Path = std::vector<PathOp>;

// Compared whole by `strokePath`, so segments merge into one path only when thickness, colour,
// alpha and scale mode all match.
struct Stroke {
    double thickness;
    uint32_t color;
    double alpha;
    LineScaleMode scaleMode;
    bool operator==(const Stroke&) const = default;
};

struct Fill {
    uint32_t color;
    double alpha;
};

// A NaN alpha fails both tests and becomes 0.
double clamp01(double v) { return v > 1 ? 1 : (v > 0 ? v : 0); }

void appendPath(cairo_t* cr, const Path& path) {
    for (const PathOp& op : path) {
        switch (op.kind) {
            case PathOp::Kind::Move: cairo_move_to(cr, op.v[0], op.v[1]); break;
            case PathOp::Kind::Line: cairo_line_to(cr, op.v[0], op.v[1]); break;
            case PathOp::Kind::Cubic:
                cairo_curve_to(cr, op.v[0], op.v[1], op.v[2], op.v[3], op.v[4], op.v[5]);
                break;
            case PathOp::Kind::Close: cairo_close_path(cr); break;
        }
    }
}

// Checks all six slots, the unused zeros too, so one infinite or NaN coordinate drops the whole
// path rather than part of it.
bool finitePath(const Path& path) {
    for (const PathOp& op : path)
        for (double d : op.v)
            if (!std::isfinite(d)) return false;
    return true;
}

// Replays the recorded commands: fills collect their outline until the fill
// ends and are painted beneath the lines drawn meanwhile.
class Replay {
public:
    // `m_` maps sprite to target coordinates, and `alpha_` multiplies every fill and stroke alpha.
    Replay(cairo_t* cr, const Matrix& m, double alpha) : cr_(cr), m_(m), alpha_(alpha) {}

    // Does not flush: the next segment starts a new stroke path, opened with a move to the pen.
    void lineStyle(const std::optional<Stroke>& s) {
        line_ = s;
        strokeOpen_ = false;
    }
    // Flushes first, so the previous fill and the lines drawn during it are painted before the new
    // fill starts collecting.
    void beginFill(const Fill& f) {
        flush();
        fill_ = f;
    }
    void endFill() {
        flush();
        fill_.reset();
    }
    void moveTo(double x, double y) {
        pen_ = {x, y};
        fillOpen_ = strokeOpen_ = false;
    }
    // The first segment after a move, style change or shape gets a leading `Move` to the pen, so
    // each subpath starts where the pen stands.
    void segment(const PathOp& op, Point end) {
        if (fill_) {
            if (!fillOpen_) fillPath_.push_back(move(pen_));
            fillPath_.push_back(op);
            fillOpen_ = true;
        }
        if (line_) {
            Path& p = strokePath();
            if (!strokeOpen_) p.push_back(move(pen_));
            p.push_back(op);
            strokeOpen_ = true;
        }
        pen_ = end;
    }
    // A closed outline (rectangle, circle) starting and ending at `start`.
    void shape(const Path& outline, Point start) {
        // The outline already begins with its own `Move`, so no pen move is added.
        if (fill_) fillPath_.insert(fillPath_.end(), outline.begin(), outline.end());
        if (line_) {
            Path& p = strokePath();
            p.insert(p.end(), outline.begin(), outline.end());
        }
        pen_ = start;
        fillOpen_ = strokeOpen_ = false;
    }
    // The fill is painted before the strokes, so lines drawn while it was open lie on top of it.
    // Strokes are painted and cleared even when no fill is active.
    void flush() {
        if (fill_ && !fillPath_.empty() && finitePath(fillPath_)) {
            beginPaint(fillPath_);
            // Even-odd: where subpaths of one fill overlap, the overlap is left unpainted.
            cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
            detail::setSourceRgb(cr_, fill_->color, clamp01(fill_->alpha) * alpha_);
            cairo_fill(cr_);
            cairo_restore(cr_);
        }
        for (const auto& [style, path] : strokes_) {
            if (!finitePath(path)) continue;
            beginPaint(path);
            double width = std::max(style.thickness, 0.0);
            // Every mode other than `Normal` is drawn in device pixels. For example, thickness 2
            // under a 3× scale strokes 6 pixels in `Normal` but 2 in `None`.
            if (style.scaleMode != LineScaleMode::Normal || width == 0) {
                // Kept in target pixels: stroke in device space; a zero
                // thickness is the thinnest visible line.
                cairo_identity_matrix(cr_);
                if (width == 0) width = 1;
            }
            // Widths above 255 are cut to 255.
            cairo_set_line_width(cr_, std::min(width, 255.0));
            cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
            detail::setSourceRgb(cr_, style.color, clamp01(style.alpha) * alpha_);
            cairo_stroke(cr_);
            cairo_restore(cr_);
        }
        fillPath_.clear();
        strokes_.clear();
        fillOpen_ = strokeOpen_ = false;
    }

    Point pen() const { return pen_; }

    static PathOp move(Point p) { return PathOp{PathOp::Kind::Move, {p.x, p.y, 0, 0, 0, 0}}; }

private:
    // The path of the current line style, a new one when the style changed:
    // consecutive lines of one style are stroked as one path.
    Path& strokePath() {
        // A style seen again after another style starts a new entry rather than joining the
        // earlier one.
        if (strokes_.empty() || !(strokes_.back().first == *line_))
            strokes_.emplace_back(*line_, Path{});
        return strokes_.back().second;
    }
    // Saves the context and sets `path` up in sprite coordinates; the caller
    // paints it and restores.
    void beginPaint(const Path& path) {
        detail::saveTransformed(cr_, m_);
        cairo_new_path(cr_);
        appendPath(cr_, path);
    }

    cairo_t* cr_;
    Matrix m_;
    double alpha_;
    // `fill_` and `line_` are empty while there is no fill or no line. `fillOpen_` and
    // `strokeOpen_` tell whether the current subpath has started since the pen last moved.
    std::optional<Fill> fill_;
    std::optional<Stroke> line_;
    Point pen_;
    Path fillPath_;
    std::vector<std::pair<Stroke, Path>> strokes_;
    bool fillOpen_ = false, strokeOpen_ = false;
};

PathOp line(double x, double y) { return PathOp{PathOp::Kind::Line, {x, y, 0, 0, 0, 0}}; }
PathOp cubic(double x1, double y1, double x2, double y2, double x, double y) {
    return PathOp{PathOp::Kind::Cubic, {x1, y1, x2, y2, x, y}};
}
PathOp close() { return PathOp{PathOp::Kind::Close, {0, 0, 0, 0, 0, 0}}; }

// Ellipse quarter arcs: (rx, ry) radii, corners traced clockwise on a y-down screen.
Path roundRect(double x, double y, double w, double h, double rx, double ry) {
    // A negative size is flipped to positive: x 10 with w −4 becomes x 6 with w 4.
    if (w < 0) x += w, w = -w;
    if (h < 0) y += h, h = -h;
    // The radii are clamped to half the sides: w 10 with rx 8 gives rx 5.
    rx = std::min(std::max(rx, 0.0), w / 2);
    ry = std::min(std::max(ry, 0.0), h / 2);
    // `kx` and `ky` are the control-point offsets that make each corner a quarter ellipse.
    double kx = rx * kKappa, ky = ry * kKappa;
    Path p;
    p.push_back(Replay::move({x + rx, y}));
    p.push_back(line(x + w - rx, y));
    p.push_back(cubic(x + w - rx + kx, y, x + w, y + ry - ky, x + w, y + ry));
    p.push_back(line(x + w, y + h - ry));
    p.push_back(cubic(x + w, y + h - ry + ky, x + w - rx + kx, y + h, x + w - rx, y + h));
    p.push_back(line(x + rx, y + h));
    p.push_back(cubic(x + rx - kx, y + h, x, y + h - ry + ky, x, y + h - ry));
    p.push_back(line(x, y + ry));
    p.push_back(cubic(x, y + ry - ky, x + rx - kx, y, x + rx, y));
    p.push_back(close());
    return p;
}

}  // namespace

void Graphics::clear() { commands_.clear(); }

void Graphics::record(Command::Kind kind, std::initializer_list<double> values) {
    Command c{kind};
    // Slots past the given values stay zero from `Command`'s initialiser.
    std::copy(values.begin(), values.end(), c.v);
    commands_.push_back(c);
}

void Graphics::lineStyle(double thickness, uint32_t color, double alpha, bool pixelHinting,
                         LineScaleMode scaleMode) {
    (void)pixelHinting;
    Command c{Command::Kind::LineStyle};
    c.v[0] = thickness;
    c.v[1] = alpha;
    // Only the low 24 bits are kept, so a top byte in `color` has no effect.
    c.color = color & 0xFFFFFF;
    c.scaleMode = scaleMode;
    commands_.push_back(c);
}

void Graphics::beginFill(uint32_t color, double alpha) {
    Command c{Command::Kind::BeginFill};
    c.v[0] = alpha;
    c.color = color & 0xFFFFFF;
    commands_.push_back(c);
}

void Graphics::endFill() { record(Command::Kind::EndFill, {}); }

void Graphics::moveTo(double x, double y) { record(Command::Kind::MoveTo, {x, y}); }

void Graphics::lineTo(double x, double y) { record(Command::Kind::LineTo, {x, y}); }

void Graphics::curveTo(double cx, double cy, double ax, double ay) {
    record(Command::Kind::CurveTo, {cx, cy, ax, ay});
}

void Graphics::drawRect(double x, double y, double width, double height) {
    record(Command::Kind::Rect, {x, y, width, height});
}

void Graphics::drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                             double ellipseHeight) {
    // A NaN height takes the width, giving circular corners.
    record(Command::Kind::RoundRect,
           {x, y, width, height, ellipseWidth,
            std::isnan(ellipseHeight) ? ellipseWidth : ellipseHeight});
}

void Graphics::drawCircle(double x, double y, double radius) {
    record(Command::Kind::Circle, {x, y, radius});
}

void Graphics::render(cairo_t* cr, const Matrix& toTarget, double alpha) const {
    // `!(alpha > 0)` also rejects NaN.
    if (commands_.empty() || !detail::drawableMatrix(toTarget) || !(alpha > 0)) return;
    Replay r(cr, toTarget, alpha);
    for (const Command& c : commands_) {
        const double* v = c.v;
        switch (c.kind) {
            case Command::Kind::LineStyle:
                // NaN thickness turns lines off. Any other value, including 0, draws them.
                if (std::isnan(v[0])) r.lineStyle(std::nullopt);
                else r.lineStyle(Stroke{v[0], c.color, v[1], c.scaleMode});
                break;
            case Command::Kind::BeginFill: r.beginFill(Fill{c.color, v[0]}); break;
            case Command::Kind::EndFill: r.endFill(); break;
            case Command::Kind::MoveTo: r.moveTo(v[0], v[1]); break;
            case Command::Kind::LineTo: r.segment(line(v[0], v[1]), {v[0], v[1]}); break;
            case Command::Kind::CurveTo: {
                // The quadratic as the cubic Cairo draws: control points two
                // thirds of the way from each end towards the control.
                Point p0 = r.pen();
                // Pen (0,0), control (3,0), end (3,3): c1 = (2,0), c2 = (3,1).
                double c1x = p0.x + 2.0 / 3.0 * (v[0] - p0.x), c1y = p0.y + 2.0 / 3.0 * (v[1] - p0.y);
                double c2x = v[2] + 2.0 / 3.0 * (v[0] - v[2]), c2y = v[3] + 2.0 / 3.0 * (v[1] - v[3]);
                r.segment(cubic(c1x, c1y, c2x, c2y, v[2], v[3]), {v[2], v[3]});
                break;
            }
            case Command::Kind::Rect: {
                double x = v[0], y = v[1], w = v[2], h = v[3];
                // The pen goes back to the rectangle's corner (x, y), where its outline starts and
                // ends.
                r.shape({Replay::move({x, y}), line(x + w, y), line(x + w, y + h), line(x, y + h),
                         close()},
                        {x, y});
                break;
            }
            case Command::Kind::RoundRect:
                // The ellipse sizes are halved into radii: an ellipse width of 20 gives corners of
                // radius 10.
                r.shape(roundRect(v[0], v[1], v[2], v[3], v[4] / 2, v[5] / 2), {v[0], v[1]});
                break;
            case Command::Kind::Circle: {
                // Four quarter arcs from the rightmost point, going down first on a y-down target,
                // with the pen left at that rightmost point.
                double cx = v[0], cy = v[1], rad = v[2], k = rad * kKappa;
                r.shape({Replay::move({cx + rad, cy}),
                         cubic(cx + rad, cy + k, cx + k, cy + rad, cx, cy + rad),
                         cubic(cx - k, cy + rad, cx - rad, cy + k, cx - rad, cy),
                         cubic(cx - rad, cy - k, cx - k, cy - rad, cx, cy - rad),
                         cubic(cx + k, cy - rad, cx + rad, cy - k, cx + rad, cy), close()},
                        {cx + rad, cy});
                break;
            }
        }
    }
    // Paints whatever is still pending, including a fill that was never ended.
    r.flush();
}

}  // namespace platform
