/*
 * Runs the screen's two bitmaps as a double buffer and builds the sprite transform from position,
 * origin, scale and angle. init sets up the fields and the matrix. resize remakes both bitmaps at
 * the logical size and points TSL::buffer at bitmap 0. Each frame, swap flips `_current` and
 * TSL::buffer, refresh clears that buffer to `_color`, and redraw shows `_current` and hides the
 * other. Each setter rebuilds the matrix through update, but only when its value changes and only
 * once the matrix exists.
 */
#include "tessel/Screen.h"

#include "platform/convert.h"
#include "tessel/Engine.h"
#include "tessel/TSL.h"
#include "tessel/graphics/Image.h"

namespace tessel {

TESSEL_DEFINE_CLASS(Screen, "tessel.Screen", Object) {}

Screen::Screen() {
    // With no engine, the sprites are not attached anywhere.
    init();
    if (TSL::engine) {
        TSL::engine->addChild(_sprite);
        if (TSL::sprite) TSL::engine->addChild(TSL::sprite);
    }
}

void Screen::init() {
    _sprite = std::make_shared<platform::Sprite>();
    _bitmap = {};
    // The matrix does not exist yet, so these setters do not rebuild it.
    _hasMatrix = false;
    // update returns at once while _hasMatrix is false, so none of these setters builds a matrix.
    setOriginY(0);
    setOriginX(0);
    setY(0);
    setX(0);
    _angle = 0;
    _current = 0;
    setScaleY(1);
    setScaleX(1);
    setScale(1);
    // Written directly, so it does not get the 0xFF alpha that setColor adds.
    _color = 0x202020;
    _matrix = platform::Matrix();
    // The matrix is rebuilt once, from all the values set above.
    _hasMatrix = true;
    update();
}

void Screen::resize() {
    // Both bitmaps are made together, so checking the first tells whether the pair exists.
    if (_bitmap[0]) {
        for (auto& b : _bitmap) {
            _sprite->removeChild(b);
            if (b->bitmapData) b->bitmapData->dispose();
        }
    }
    width = TSL::width;
    height = TSL::height;
    for (auto& b : _bitmap)
        b = std::make_shared<platform::Bitmap>(TSL::createBitmap(width, height, false, 0),
                                               platform::PixelSnapping::Never, false);
    _sprite->addChild(_bitmap[0]);
    _bitmap[0]->visible = true;
    _sprite->addChild(_bitmap[1]);
    _bitmap[1]->visible = false;
    // Turned and scaled pictures are drawn into them: what such a draw keeps
    // for them is made now, not with the first one (which may come late).
    for (auto& b : _bitmap) b->bitmapData->prepareDraw();
    // Drawing starts in the shown bitmap 0, with _current reset to 0 to match.
    TSL::buffer = _bitmap[0]->bitmapData;
    _current = 0;
}

void Screen::swap() {
    if (!_bitmap[0]) return;
    // 1 - _current toggles between 0 and 1.
    _current = 1 - _current;
    TSL::buffer = _bitmap[_current]->bitmapData;
}

void Screen::refresh() {
    if (!TSL::buffer) return;
    // The clear covers TSL::bounds when it is set, and otherwise the whole logical view.
    platform::Rectangle r = TSL::bounds ? *TSL::bounds : platform::Rectangle(0, 0, TSL::width, TSL::height);
    TSL::buffer->fillRect(r, _color);
}

void Screen::redraw() {
    if (!_bitmap[0]) return;
    _bitmap[_current]->visible = true;
    _bitmap[1 - _current]->visible = false;
}

void Screen::update() {
    if (!_hasMatrix) return;
    // Scaling and rotation pivot on the origin: it is moved to 0, scaled, rotated, then placed
    // back at its scaled spot plus x and y. With origin 10, scale 2, angle 0 and x 0, tx is -20 +
    // 20 + 0 = 0.
    _matrix.b = _matrix.c = 0;
    _matrix.a = _scale * _scaleX;
    _matrix.d = _scaleY * _scale;
    // Negated as Float: the lowest Int has no Int negation.
    _matrix.tx = -static_cast<double>(_originX) * _matrix.a;
    _matrix.ty = -static_cast<double>(_originY) * _matrix.d;
    if (_angle != 0) _matrix.rotate(_angle);
    _matrix.tx += _originX * _scaleX * _scale + _x;
    _matrix.ty += _originY * _scaleY * _scale + _y;
    _sprite->setMatrix(_matrix);
}

void Screen::addFilter(const std::vector<std::string>& filters) { _filters = filters; }

std::shared_ptr<graphics::Image> Screen::capture() {
    if (!_bitmap[0]) return nullptr;
    return std::make_shared<graphics::Image>(_bitmap[_current]->bitmapData->clone());
}

// The alpha is forced to full: 0x123456 becomes 0xFF123456.
void Screen::setColor(uint32_t value) { _color = 0xFF000000u | value; }

void Screen::setX(int value) {
    // An unchanged value skips the matrix rebuild.
    if (_x == value) return;
    _x = value;
    update();
}

void Screen::setY(int value) {
    if (_y == value) return;
    _y = value;
    update();
}

void Screen::setOriginX(int value) {
    if (_originX == value) return;
    _originX = value;
    update();
}

void Screen::setOriginY(int value) {
    if (_originY == value) return;
    _originY = value;
    update();
}

void Screen::setScaleX(double value) {
    if (_scaleX == value) return;
    _scaleX = value;
    update();
}

void Screen::setScaleY(double value) {
    if (_scaleY == value) return;
    _scaleY = value;
    update();
}

void Screen::setScale(double value) {
    if (_scale == value) return;
    _scale = value;
    update();
}

// The angle is stored in radians and converted to degrees on every read.
double Screen::getAngle() const { return _angle * TSL::DEG; }

void Screen::setAngle(double value) {
    double a = value * TSL::RAD;
    // The comparison is made in radians, after conversion.
    if (_angle == a) return;
    _angle = a;
    update();
}

// This reads bitmap 0 only, so it is false before the first resize.
bool Screen::getSmoothing() const { return _bitmap[0] ? _bitmap[0]->smoothing : false; }

void Screen::setSmoothing(bool value) {
    for (auto& b : _bitmap)
        if (b) b->smoothing = value;
}

int Screen::getMouseX() const {
    double px = TSL::stage ? TSL::stage->pointerX : 0;
    // Only the offset and the combined scale are undone: pointer x 200, _x 0, scaleX 1 and scale 2
    // give 100.
    return platform::truncToInt((px - _x) / (_scaleX * _scale));
}

int Screen::getMouseY() const {
    double py = TSL::stage ? TSL::stage->pointerY : 0;
    return platform::truncToInt((py - _y) / (_scaleY * _scale));
}

}  // namespace tessel
