#pragma once
// A 2D affine transform (2x3 matrix): x' = a*x + c*y + tx, y' = b*x + d*y + ty. Used to place pictures
// in render pixels; a transform composes right to left, so (A * B) applies B first.
#include <cmath>

namespace engine {

struct Transform2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Transform2D Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Transform2D Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    /// Counter-clockwise by `radians` in a y-up space.
    static Transform2D Rotate(float radians) {
        float s = std::sin(radians), k = std::cos(radians);
        return {k, s, -s, k, 0, 0};
    }
    /// Translation, then rotation, then scale applied to a local point: T * R * S.
    static Transform2D TRS(float x, float y, float radians, float sx, float sy) {
        float s = radians == 0 ? 0.f : std::sin(radians), k = radians == 0 ? 1.f : std::cos(radians);
        return {k * sx, s * sx, -s * sy, k * sy, x, y};
    }

    Transform2D operator*(const Transform2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    void Apply(float x, float y, float& outX, float& outY) const {
        outX = a * x + c * y + tx;
        outY = b * x + d * y + ty;
    }
    float Determinant() const { return a * d - b * c; }
    /// The inverse; a degenerate transform (zero scale) gives all zeros.
    Transform2D Inverse() const {
        float det = Determinant();
        if (det == 0) return {0, 0, 0, 0, 0, 0};
        float inv = 1.f / det;
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }
};

} // namespace engine
