#pragma once
// A 2D affine transform in a y-up space: x' = a*x + b*y + tx, y' = c*x + d*y + ty. Used for bone and
// attachment poses and for the draw list handed to the renderer.
#include <cmath>

namespace engine {

struct Vec2f {
    float x = 0.0f;
    float y = 0.0f;
};

struct Affine2 {
    float a = 1.0f, b = 0.0f, tx = 0.0f;
    float c = 0.0f, d = 1.0f, ty = 0.0f;

    /// Translation, then rotation by `degrees` counter-clockwise, then scale (applied to the point first).
    static Affine2 FromTrs(float x, float y, float degrees, float scaleX, float scaleY) {
        const float r = degrees * (3.14159265358979323846f / 180.0f);
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs * scaleX, -sn * scaleY, x, sn * scaleX, cs * scaleY, y};
    }

    Vec2f Apply(Vec2f p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }

    /// The transform that applies `rhs` first, then this one.
    Affine2 operator*(const Affine2& rhs) const {
        return {a * rhs.a + b * rhs.c, a * rhs.b + b * rhs.d, a * rhs.tx + b * rhs.ty + tx,
                c * rhs.a + d * rhs.c, c * rhs.b + d * rhs.d, c * rhs.tx + d * rhs.ty + ty};
    }
};

} // namespace engine
