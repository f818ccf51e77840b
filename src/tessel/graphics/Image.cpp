#include "tessel/graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

#include "platform/Graphics.h"
#include "platform/convert.h"
#include "tessel/Error.h"
#include "tessel/TSL.h"

namespace tessel::graphics {

namespace {

constexpr int32_t kWhite = 0xFFFFFF;

// Turns `m` by `degrees` (counter-clockwise on a y-down screen). Quarter turns
// use exact sines and cosines: the rounding error of sin(π) and friends would
// otherwise shift pixel edges by a hair and make turned sprites, which the
// levels use for spikes, gates and guide lines, lose or smear pixels.
void rotateDegrees(platform::Matrix& m, double degrees) {
    double q = degrees / 90.0;
    if (!std::isfinite(q) || q != std::floor(q)) {
        m.rotate(degrees * std::numbers::pi / -180.0);
        return;
    }
    // Unit cosine and sine of `degrees`; the matrix turns by -degrees radians.
    static constexpr double kCos[4] = {1, 0, -1, 0};
    static constexpr double kSin[4] = {0, 1, 0, -1};
    int quarter = static_cast<int>(std::fmod(q, 4.0));
    if (quarter < 0) quarter += 4;
    const double cs = kCos[quarter], sn = -kSin[quarter];
    m = platform::Matrix(m.a * cs - m.b * sn, m.a * sn + m.b * cs, m.c * cs - m.d * sn,
                         m.c * sn + m.d * cs, m.tx * cs - m.ty * sn, m.tx * sn + m.ty * cs);
}

bool isUnitOrZero(double v) { return v == 0 || v == 1 || v == -1; }

// A matrix that only flips and quarter-turns maps whole pixels to whole
// pixels once its translation is whole; rounding the translation the way
// copyPixels rounds its destination keeps both drawing paths on the same pixels.
void snapPixelPermutation(platform::Matrix& m) {
    if (!isUnitOrZero(m.a) || !isUnitOrZero(m.b) || !isUnitOrZero(m.c) || !isUnitOrZero(m.d))
        return;
    if (std::fabs(m.a) + std::fabs(m.b) != 1 || std::fabs(m.c) + std::fabs(m.d) != 1) return;
    int32_t tx, ty;
    // A translation that names no pixel stays as it is: the draw then draws nothing.
    if (!platform::toPixel(m.tx, tx) || !platform::toPixel(m.ty, ty)) return;
    m.tx = tx;
    m.ty = ty;
}

// A transparent surface of the target's size on which a matrix draw is made
// at the very place it would take on the target, so that its pixels come
// out exactly as they would there.
platform::BitmapData& scratchLike(const platform::BitmapData& target) {
    static platform::BitmapDataPtr scratch;
    if (!scratch || scratch->width() != target.width() || scratch->height() != target.height()) {
        scratch = platform::BitmapData::create(target.width(), target.height(), true, 0);
        scratch->prepareDraw();
    }
    return *scratch;
}

}  // namespace

// A matrix draw merges its transformed pixels over the target, each one
// independent of what lies beneath, so the same draw (same matrix, same
// buffer pixels, same filter, same target size) can be kept as a small
// layer and merged again: the merge rounds as the draw does.
struct Image::TurnedCache {
    platform::Matrix m;
    bool smooth = false;
    uint64_t version = 0;
    int targetW = 0, targetH = 0;
    bool repeated = false;  // drawn the same way at least twice in a row
    // The layer's bitmap may be larger than the draw it holds (its top-left
    // layerW x layerH part): a picture moved by a fraction of a pixel, or cut
    // by the target's edge, covers a smaller box, and the bitmap is kept.
    platform::BitmapDataPtr layer;
    bool layerValid = false;  // `layer` holds the current draw
    int layerX = 0, layerY = 0, layerW = 0, layerH = 0;

    bool same(const platform::Matrix& o, bool s, uint64_t v, int w, int h) const {
        return m.a == o.a && m.b == o.b && m.c == o.c && m.d == o.d && m.tx == o.tx &&
               m.ty == o.ty && smooth == s && version == v && targetW == w && targetH == h;
    }
};

std::map<std::string, platform::BitmapDataPtr> Image::_flips;

TESSEL_DEFINE_CLASS(Image, "tessel.graphics.Image", Graphic) {
    using reflect::getterOf;
    using reflect::plainField;
    using reflect::setterOf;
    plainField(info, "angle", &Image::angle);
    plainField(info, "scale", &Image::scale);
    plainField(info, "scaleX", &Image::scaleX);
    plainField(info, "scaleY", &Image::scaleY);
    plainField(info, "originX", &Image::originX);
    plainField(info, "originY", &Image::originY);
    plainField(info, "smooth", &Image::smooth);
    // Properties: read through the getter, written to the stored value.
    info.field(
        "alpha", [](Object& o) -> Value { return static_cast<Image&>(o).getAlpha(); },
        setterOf(&Image::_alpha), getterOf(&Image::_alpha));
    info.field(
        "color", [](Object& o) -> Value { return static_cast<Image&>(o).getColor(); },
        setterOf(&Image::_color), getterOf(&Image::_color));
    // Read-only by name: flipping must swap the two orientations together.
    info.field(
        "flipped", [](Object& o) -> Value { return static_cast<Image&>(o).getFlipped(); },
        nullptr, getterOf(&Image::_flipped));
    info.field("width", [](Object& o) -> Value { return static_cast<Image&>(o).getWidth(); },
               nullptr);
    info.field("height", [](Object& o) -> Value { return static_cast<Image&>(o).getHeight(); },
               nullptr);
    info.field("scaledWidth",
               [](Object& o) -> Value { return static_cast<Image&>(o).getScaledWidth(); },
               nullptr);
    info.field("scaledHeight",
               [](Object& o) -> Value { return static_cast<Image&>(o).getScaledHeight(); },
               nullptr);
    info.method("centerOrigin", [](Object& o, const std::vector<Value>&) -> Value {
        static_cast<Image&>(o).centerOrigin();
        return {};
    });
    info.method("centerOO", [](Object& o, const std::vector<Value>&) -> Value {
        static_cast<Image&>(o).centerOO();
        return {};
    });
}

Image::Image(const std::string& source, platform::RectanglePtr clipRect, const std::string&) {
    init();
    _class = source;
    _source = TSL::getBitmap(source);
    setup(std::move(clipRect));
}

Image::Image(platform::BitmapDataPtr source, platform::RectanglePtr clipRect,
             const std::string& name) {
    init();
    _source = std::move(source);
    _class = name;
    setup(std::move(clipRect));
}

void Image::setup(platform::RectanglePtr clipRect) {
    if (!_source) throw Error("Invalid source image.");
    _sourceRect = std::make_shared<platform::Rectangle>(_source->rect());
    if (clipRect) {
        if (clipRect->width == 0) clipRect->width = _source->width();
        if (clipRect->height == 0) clipRect->height = _source->height();
        _sourceRect = std::move(clipRect);
    }
    createBuffer();
    updateBuffer();
}

void Image::init() {
    angle = 0;
    scaleY = scaleX = scale = 1;
    originY = originX = 0;
    _bitmap = std::make_shared<platform::Bitmap>();
    _alpha = 1;
    _flipped = false;
    _color = kWhite;
    _colorTransform = platform::ColorTransform();
}

void Image::createBuffer() {
    _buffer = TSL::createBitmap(platform::truncToInt(_sourceRect->width),
                                platform::truncToInt(_sourceRect->height), true);
    _bufferRect = _buffer->rect();
    _bitmap->bitmapData = _buffer;
}

namespace {

// Tinted copies of whole pictures, by picture state and tint: an image that
// fades in and out, or a new one tinted like an earlier one, shares the
// pixels made the first time instead of making them again.
struct TintKey {
    uint64_t version;
    platform::ColorTransform tint;
    bool operator<(const TintKey& o) const {
        if (version != o.version) return version < o.version;
        const platform::ColorTransform &a = tint, &b = o.tint;
        return std::tie(a.redMultiplier, a.greenMultiplier, a.blueMultiplier, a.alphaMultiplier,
                        a.redOffset, a.greenOffset, a.blueOffset, a.alphaOffset) <
               std::tie(b.redMultiplier, b.greenMultiplier, b.blueMultiplier, b.alphaMultiplier,
                        b.redOffset, b.greenOffset, b.blueOffset, b.alphaOffset);
    }
};
constexpr size_t kMaxTinted = 512;

std::map<TintKey, platform::BitmapDataPtr>& tintedPictures() {
    static std::map<TintKey, platform::BitmapDataPtr> tinted;
    return tinted;
}

// The tint of an image coloured `color` and faded to `alpha`; false when it
// needs none.
bool tintOf(int32_t color, double alpha, platform::ColorTransform& t) {
    if (alpha == 1 && color == kWhite) return false;
    t.redMultiplier = TSL::getRed(color) / 255.0;
    t.greenMultiplier = TSL::getGreen(color) / 255.0;
    t.blueMultiplier = TSL::getBlue(color) / 255.0;
    // A NaN written past the setter (by name) still counts as 0.
    t.alphaMultiplier = std::isnan(alpha) ? 0 : alpha;
    return true;
}

}  // namespace

platform::BitmapDataPtr Image::tintedCopy(const platform::BitmapDataPtr& source, double alpha, int32_t color) {
    // Clamped as the setter clamps.
    if (std::isnan(alpha) || alpha < 0) alpha = 0;
    else if (alpha > 1) alpha = 1;
    platform::ColorTransform t;
    if (!source || !tintOf(color & kWhite, alpha, t)) return nullptr;
    auto& tinted = tintedPictures();
    auto it = tinted.find(TintKey{source->version(), t});
    return it == tinted.end() ? nullptr : it->second;
}

void Image::prepareTint(const platform::BitmapDataPtr& source, double alpha, int32_t color) {
    if (!source) return;
    platform::BitmapDataPtr copy = tintedCopy(source, alpha, color);
    if (!copy) {
        // An image faded so makes and keeps the copy, as the first one in
        // play would.
        Image img(source);
        img.setColor(color);
        img.setAlpha(alpha);
        copy = tintedCopy(source, alpha, color);
    }
    if (copy) copy->prepareMerge();
}

void Image::updateBuffer(bool clearBefore) {
    if (!_source || !_buffer) return;
    if (clearBefore) _buffer->fillRect(_bufferRect, 0);
    _buffer->copyPixels(*_source, *_sourceRect, *TSL::zero, false);
    if (!_tint) return;
    // A NaN in the tint (written past the setters, by name) never equals
    // itself: such a tint is not kept.
    const platform::ColorTransform& t = *_tint;
    const bool keyable = !std::isnan(t.redMultiplier) && !std::isnan(t.greenMultiplier) &&
                         !std::isnan(t.blueMultiplier) && !std::isnan(t.alphaMultiplier) &&
                         !std::isnan(t.redOffset) && !std::isnan(t.greenOffset) &&
                         !std::isnan(t.blueOffset) && !std::isnan(t.alphaOffset);
    // Only a buffer that holds the whole picture (sharing its pixels) has a
    // tinted state that depends on nothing but the picture and the tint.
    if (!keyable || _buffer->version() != _source->version()) {
        _buffer->colorTransform(_bufferRect, t);
        return;
    }
    auto& tinted = tintedPictures();
    const TintKey key{_source->version(), t};
    auto it = tinted.find(key);
    if (it != tinted.end()) {
        _buffer->copyPixels(*it->second, it->second->rect(), *TSL::zero, false);
        if (_buffer->version() == it->second->version()) return;
    }
    _buffer->colorTransform(_bufferRect, t);
    if (tinted.size() >= kMaxTinted) tinted.clear();
    tinted[key] = _buffer->clone();
}

void Image::clear() {
    // All of the buffer, not only the visible rectangle: a resizable text
    // shrinks that rectangle, and a matrix draw shows the whole buffer.
    if (_buffer) _buffer->fillRect(_buffer->rect(), 0);
}

void Image::render(const platform::BitmapDataPtr& target, const platform::Point& point,
                   const platform::Point& camera) {
    if (!_buffer || !target) return;
    _point.x = x + point.x - scrollX * camera.x;
    _point.y = y + point.y - scrollY * camera.y;

    const double sx = scaleX * scale, sy = scaleY * scale;
    if (angle == 0 && sx == 1 && sy == 1 && !blend) {
        // Wholly outside the target (most of a large level's blocks): the copy
        // would land nowhere. The copy places its corner at floor(v + 0.5).
        const double left = _point.x + 0.5, top = _point.y + 0.5;
        if (left >= target->width() || top >= target->height() || left < 1 - _bufferRect.width ||
            top < 1 - _bufferRect.height)
            return;
        target->copyPixels(*_buffer, _bufferRect, _point, true);
        return;
    }

    platform::Matrix& m = *TSL::matrix;
    m.a = sx;
    m.b = 0;
    m.c = 0;
    m.d = sy;
    m.tx = -originX * m.a;
    m.ty = -originY * m.d;
    if (angle != 0) rotateDegrees(m, angle);
    m.tx += originX + _point.x;
    m.ty += originY + _point.y;
    snapPixelPermutation(m);
    const platform::BlendMode mode = blend.value_or(platform::BlendMode::Normal);
    if (mode == platform::BlendMode::Normal && target->transparent() == false) {
        drawTurned(*target, m);
        return;
    }
    // The buffer itself is the source: the bitmap-data draw honours `smooth`
    // directly, whatever the wrapping display object's own flag says.
    target->draw(*_buffer, &m, nullptr, mode, nullptr, smooth);
}

namespace {

// The turned pictures made so far, by picture state and turn; an entry lives
// as long as an image holds it.
struct QuarterKey {
    uint64_t version;
    int8_t a, b, c, d;
    bool operator<(const QuarterKey& o) const {
        if (version != o.version) return version < o.version;
        return std::tie(a, b, c, d) < std::tie(o.a, o.b, o.c, o.d);
    }
};
std::map<QuarterKey, std::weak_ptr<platform::BitmapData>>& quarterTurns() {
    static std::map<QuarterKey, std::weak_ptr<platform::BitmapData>> turns;
    return turns;
}

// The turned pictures made last, held although no image holds them, so
// that a level played again (or its spikes shown again) finds them made.
void keepRecent(const platform::BitmapDataPtr& turned) {
    constexpr size_t kKept = 64;
    static std::vector<platform::BitmapDataPtr> recent;
    static size_t next = 0;
    if (recent.size() < kKept) recent.push_back(turned);
    else recent[next] = turned;
    next = (next + 1) % kKept;
}

// Whole pixels only: a translation beyond this is left to the general draw.
constexpr double kMaxWholeShift = 1 << 30;

}  // namespace

bool Image::drawQuarterTurned(platform::BitmapData& target, const platform::Matrix& m) {
    if (!isUnitOrZero(m.a) || !isUnitOrZero(m.b) || !isUnitOrZero(m.c) || !isUnitOrZero(m.d))
        return false;
    if (std::fabs(m.a) + std::fabs(m.b) != 1 || std::fabs(m.c) + std::fabs(m.d) != 1 ||
        std::fabs(m.a) + std::fabs(m.c) != 1)
        return false;
    // Not snapped to whole pixels (a translation that names no pixel).
    if (!(std::fabs(m.tx) < kMaxWholeShift) || !(std::fabs(m.ty) < kMaxWholeShift) ||
        m.tx != std::floor(m.tx) || m.ty != std::floor(m.ty))
        return false;
    const int8_t a = static_cast<int8_t>(m.a), b = static_cast<int8_t>(m.b),
                 c = static_cast<int8_t>(m.c), d = static_cast<int8_t>(m.d);
    const uint64_t version = _buffer->version();
    if (!_quarter || _quarterVersion != version || _quarterMatrix[0] != a ||
        _quarterMatrix[1] != b || _quarterMatrix[2] != c || _quarterMatrix[3] != d) {
        auto& turns = quarterTurns();
        const QuarterKey key{version, a, b, c, d};
        auto it = turns.find(key);
        _quarter = it == turns.end() ? nullptr : it->second.lock();
        if (!_quarter) {
            _quarter = _buffer->permuted(a, b, c, d);
            if (!_quarter) return false;
            // Its runs now, not at its first merge that lands on the target:
            // a picture may be turned long before it comes into view.
            _quarter->prepareMerge();
            // Forget pictures no image holds any more before keeping one more.
            for (auto e = turns.begin(); e != turns.end();)
                e = e->second.expired() ? turns.erase(e) : std::next(e);
            turns[key] = _quarter;
            keepRecent(_quarter);
        }
        _quarterVersion = version;
        _quarterMatrix[0] = a;
        _quarterMatrix[1] = b;
        _quarterMatrix[2] = c;
        _quarterMatrix[3] = d;
    }
    const int w = _buffer->width(), h = _buffer->height();
    const double left = m.tx + std::min(0, a * w) + std::min(0, c * h);
    const double top = m.ty + std::min(0, b * w) + std::min(0, d * h);
    target.copyPixels(*_quarter, _quarter->rect(), platform::Point(left, top), true);
    return true;
}

void Image::drawTurned(platform::BitmapData& target, const platform::Matrix& m) {
    if (drawQuarterTurned(target, m)) return;
    // Scaled or flipped along the axes and not smoothed: drawn straight from
    // the buffer, as quickly as a layer would be merged, with nothing kept.
    if (m.b == 0 && m.c == 0 && !smooth) {
        target.draw(*_buffer, &m, nullptr, platform::BlendMode::Normal, nullptr, false);
        return;
    }
    if (!_turned) _turned = std::make_shared<TurnedCache>();
    TurnedCache& c = *_turned;
    const uint64_t version = _buffer->version();
    // The box the transformed buffer covers, with a margin for filtering;
    // worked out only when a layer is made or filled, not for a kept one.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    auto findBox = [&] {
        const double bw = _buffer->width(), bh = _buffer->height();
        const double xs[4] = {m.tx, m.a * bw + m.tx, m.c * bh + m.tx, m.a * bw + m.c * bh + m.tx};
        const double ys[4] = {m.ty, m.b * bw + m.ty, m.d * bh + m.ty, m.b * bw + m.d * bh + m.ty};
        x0 = std::floor(*std::min_element(xs, xs + 4)) - 2;
        y0 = std::floor(*std::min_element(ys, ys + 4)) - 2;
        x1 = std::ceil(*std::max_element(xs, xs + 4)) + 2;
        y1 = std::ceil(*std::max_element(ys, ys + 4)) + 2;
    };
    // Room for the whole box wherever the picture goes, cut by the target's
    // edges or not: a layer of this size serves every later position.
    auto makeLayer = [&](int atLeastW, int atLeastH) {
        const int fullW = platform::truncToInt(std::min(x1 - x0 + 1, double(target.width())));
        const int fullH = platform::truncToInt(std::min(y1 - y0 + 1, double(target.height())));
        c.layer = platform::BitmapData::create(std::max(atLeastW, fullW), std::max(atLeastH, fullH), true, 0);
        c.layer->prepareMerge();
    };
    if (!c.same(m, smooth, version, target.width(), target.height())) {
        // A new draw (the picture moved, turned or changed): made directly;
        // a layer is kept only for draws that repeat.
        c.m = m;
        c.smooth = smooth;
        c.version = version;
        c.targetW = target.width();
        c.targetH = target.height();
        c.repeated = false;
        // The layer's bitmap is kept for the next layer that fits in it. The
        // first one is made with the first draw, as the level starts, not
        // when the picture first stands still.
        c.layerValid = false;
        if (!c.layer) findBox();
        if (!c.layer && std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1)) {
            makeLayer(0, 0);
            scratchLike(target).surface();
        }
        target.draw(*_buffer, &m, nullptr, platform::BlendMode::Normal, nullptr, smooth);
        return;
    }
    if (!c.repeated) {
        c.repeated = true;
        findBox();
        const int lx = platform::truncToInt(std::clamp(x0, 0.0, double(target.width())));
        const int ly = platform::truncToInt(std::clamp(y0, 0.0, double(target.height())));
        const int rx = platform::truncToInt(std::clamp(x1, 0.0, double(target.width())));
        const int ry = platform::truncToInt(std::clamp(y1, 0.0, double(target.height())));
        if (rx > lx && ry > ly) {
            platform::BitmapData& scratch = scratchLike(target);
            const platform::Rectangle box(lx, ly, rx - lx, ry - ly);
            scratch.fillRect(box, 0);
            scratch.draw(*_buffer, &m, nullptr, platform::BlendMode::Normal, nullptr, smooth);
            const int w = rx - lx, h = ry - ly;
            if (!c.layer || c.layer->width() < w || c.layer->height() < h || c.layer->sharesPixels())
                makeLayer(w, h);
            c.layer->copyPixels(scratch, box, platform::Point(0, 0), false);
            c.layerX = lx;
            c.layerY = ly;
            c.layerW = w;
            c.layerH = h;
            c.layerValid = true;
        }
    }
    if (c.layerValid)
        target.copyPixels(*c.layer, platform::Rectangle(0, 0, c.layerW, c.layerH),
                          platform::Point(c.layerX, c.layerY), true);
}

int Image::getWidth() const { return platform::truncToInt(_bufferRect.width); }

int Image::getHeight() const { return platform::truncToInt(_bufferRect.height); }

int Image::getScaledWidth() const {
    return platform::truncToInt(scaleX * _bufferRect.width * scale);
}

int Image::getScaledHeight() const {
    return platform::truncToInt(scaleY * _bufferRect.height * scale);
}

void Image::centerOrigin() {
    originX = platform::truncToInt(getWidth() * 0.5);
    originY = platform::truncToInt(getHeight() * 0.5);
}

void Image::centerOO() {
    x += originX;
    y += originY;
    centerOrigin();
    x -= originX;
    y -= originY;
}

int32_t Image::setColor(int32_t value) {
    value = static_cast<int32_t>(static_cast<uint32_t>(value) & 0xFFFFFFu);
    if (value == _color) return value;
    _color = value;
    applyTint();
    return _color;
}

double Image::setAlpha(double value) {
    // NaN would never compare equal to itself and would leave the tint
    // undefined; it counts as fully transparent.
    if (std::isnan(value) || value < 0) value = 0;
    else if (value > 1) value = 1;
    if (value == _alpha) return value;
    _alpha = value;
    applyTint();
    return _alpha;
}

void Image::applyTint() {
    _tint = tintOf(_color, _alpha, _colorTransform) ? &_colorTransform : nullptr;
    updateBuffer();
}

bool Image::setFlipped(bool value) {
    if (value == _flipped) return value;
    // An unnamed image has no key to share a mirrored copy under.
    if (_class.empty()) return value;
    _flipped = value;
    platform::BitmapDataPtr previous = _source;
    if (!value || _flip) {
        _source = _flip;
        _flip = previous;
        updateBuffer();
        return _flipped;
    }
    auto cached = _flips.find(_class);
    if (cached != _flips.end()) {
        _source = cached->second;
    } else {
        _source = TSL::createBitmap(previous->width(), previous->height(), true);
        _flips[_class] = _source;
        platform::Matrix& m = *TSL::matrix;
        m.identity();
        m.a = -1;
        m.tx = _source->width();
        _source->draw(*previous, &m);
    }
    _flip = previous;
    updateBuffer();
    return _flipped;
}

ImagePtr Image::createRect(int width, int height, int32_t color) {
    auto bmp = TSL::createBitmap(width, height, true);
    bmp->fillRect(bmp->rect(), 0xFF000000u | static_cast<uint32_t>(color));
    return std::make_shared<Image>(bmp);
}

ImagePtr Image::createCircle(int radius, int32_t color) {
    platform::Graphics& g = TSL::sprite->graphics();
    g.clear();
    g.beginFill(static_cast<uint32_t>(color));
    g.drawCircle(radius, radius, radius);
    // Widened first: doubling a huge radius must not overflow.
    const int side = static_cast<int>(std::clamp<int64_t>(int64_t(radius) * 2, 0, INT32_MAX));
    auto bmp = TSL::createBitmap(side, side, true);
    bmp->draw(*TSL::sprite);
    return std::make_shared<Image>(bmp);
}

}  // namespace tessel::graphics
