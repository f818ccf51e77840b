#pragma once
// Cairo helpers shared by the bitmap, display-list, vector and text code.

#include <cairo.h>

#include <cstdint>
#include <type_traits>
#include <utility>

#include "platform/BitmapData.h"
#include "platform/geom.h"

namespace platform::detail {

// Finite and invertible: the only matrices Cairo accepts without entering
// its (sticky) error state.
bool drawableMatrix(const Matrix& m);
bool finiteRect(const Rectangle& r);
cairo_matrix_t toCairo(const Matrix& m);

// cairo_save, then `m` appended to the context's transform; the caller restores.
inline void saveTransformed(cairo_t* cr, const Matrix& m) {
    cairo_save(cr);
    cairo_matrix_t cm = toCairo(m);
    cairo_transform(cr, &cm);
}

// Source colour 0xRRGGBB at `alpha`.
inline void setSourceRgb(cairo_t* cr, uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                          (rgb & 0xFF) / 255.0, alpha);
}

// Paints `surface` placed by `m` at `alpha`, nearest-filtered unless `smoothing`.
void paintSurface(cairo_t* cr, cairo_surface_t* surface, const Matrix& m, double alpha,
                  bool smoothing);
// Whether a `width` x `height` picture drawn through `m` lies wholly outside
// what `cr` may change (a box that is not a number counts as outside): such
// a draw draws nothing, and a far-off one must not reach the pixel
// arithmetic at all.
bool outsideClip(cairo_t* cr, const Matrix& m, double width, double height);

// A callable taken by reference for the length of one call: unlike a
// std::function it never copies the callable onto the heap, so a draw costs
// no allocation of its own.
class PaintFn {
public:
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, PaintFn>>>
    PaintFn(F&& f)  // NOLINT: stands in for the callable itself
        : object_(const_cast<void*>(static_cast<const void*>(&f))),
          call_([](void* o, cairo_t* cr) { (*static_cast<std::remove_reference_t<F>*>(o))(cr); }) {}
    void operator()(cairo_t* cr) const { call_(object_, cr); }

private:
    void* object_;
    void (*call_)(void*, cairo_t*);
};

// Runs `paint` on a fresh context over `target`, clipped to `clipRect` and
// composited with `blend`.
void paintInto(BitmapData& target, BlendMode blend, const Rectangle* clipRect, PaintFn paint);

}  // namespace platform::detail
