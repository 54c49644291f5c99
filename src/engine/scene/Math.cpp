/*
 * Implements the rotation and matrix arithmetic that nodes use to place themselves. Angles in
 * degrees become quaternions, quaternions turn the axes that fill a matrix's columns, and matrices
 * then carry points or directions. Products of both types apply the right operand first, so a
 * parent stands to the left of its child. Rotate and ToEuler expect unit quaternions.
 */
#include "engine/scene/Math.h"

namespace engine {

// Lands exactly on the target when it is within reach, and never divides by a zero length. From
// (0, 0, 0) to (3, 4, 0) by 2, the length is 5 and the result (1.2, 1.6, 0).
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
    Vec3 d = target - current;
    float len = d.Length();
    if (len <= maxDistance || len == 0.0f) return target;
    return current + d / len * maxDistance;
}

Quat Quat::FromEuler(Vec3 deg) {
    // q = qy · qx · qz, so z is applied first.
    float hx = deg.x * kDegToRad * 0.5f, hy = deg.y * kDegToRad * 0.5f, hz = deg.z * kDegToRad * 0.5f;
    Quat qx{std::sin(hx), 0, 0, std::cos(hx)};
    Quat qy{0, std::sin(hy), 0, std::cos(hy)};
    Quat qz{0, 0, std::sin(hz), std::cos(hz)};
    return qy * qx * qz;
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    float h = degrees * kDegToRad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Two cross products replace the full q·v·q⁻¹. For a quarter turn about z, (1, 0, 0) gives t = (0,
// 1.41, 0), and the sum is (0, 1, 0).
Vec3 Quat::Rotate(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = Cross(u, v) * 2.0f;
    return v + t * w + Cross(u, t);
}

namespace {
float Wrap360(float a) {
    float r = std::fmod(a, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative such as -1e-9 rounds to exactly 360 in the addition above; this brings it
    // back to 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
} // namespace

Vec3 Quat::ToEuler() const {
    // Rotation matrix of R = Ry·Rx·Rz; read the angles back from its entries.
    float m12 = 2 * (y * z - w * x); // row 1, col 2
    // Rounding can push the sine slightly past 1, where asin would give NaN.
    float sx = Clamp(-m12, -1.0f, 1.0f);
    // asin yields only -90..90, so FromEuler({120, 0, 0}) comes back as about (60, 180, 180):
    // other angles, same rotation.
    float ax = std::asin(sx);
    float ay, az;
    if (std::fabs(sx) < 0.9999f) {
        float m02 = 2 * (x * z + w * y);
        float m22 = 1 - 2 * (x * x + y * y);
        float m10 = 2 * (x * y + w * z);
        float m11 = 1 - 2 * (x * x + z * z);
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // Gimbal lock: fold the whole remaining turn into y.
        float m20 = 2 * (x * z - w * y);
        float m00 = 1 - 2 * (y * y + z * z);
        // With z taken as 0, the first column is (cos y, 0, -sin y), which gives y directly.
        ay = std::atan2(-m20, m00);
        az = 0;
    }
    return {Wrap360(ax * kRadToDeg), Wrap360(ay * kRadToDeg), Wrap360(az * kRadToDeg)};
}

Mat4 Mat4::TRS(Vec3 t, const Quat& r, Vec3 s) {
    Mat4 out;
    Vec3 cx = r.Rotate({1, 0, 0}) * s.x;
    Vec3 cy = r.Rotate({0, 1, 0}) * s.y;
    Vec3 cz = r.Rotate({0, 0, 1}) * s.z;
    out.m[0][0] = cx.x;
    out.m[0][1] = cx.y;
    out.m[0][2] = cx.z;
    out.m[0][3] = 0;
    out.m[1][0] = cy.x;
    out.m[1][1] = cy.y;
    out.m[1][2] = cy.z;
    out.m[1][3] = 0;
    out.m[2][0] = cz.x;
    out.m[2][1] = cz.y;
    out.m[2][2] = cz.z;
    out.m[2][3] = 0;
    out.m[3][0] = t.x;
    out.m[3][1] = t.y;
    out.m[3][2] = t.z;
    out.m[3][3] = 1;
    return out;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += m[k][row] * o.m[c][k];
            r.m[c][row] = s;
        }
    return r;
}

Vec3 Mat4::TransformPoint(Vec3 p) const {
    return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

Vec3 Mat4::TransformVector(Vec3 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Mat4 Mat4::InverseAffine() const {
    // Invert the 3×3 linear part, then the translation.
    float a = m[0][0], b = m[1][0], c = m[2][0];
    float d = m[0][1], e = m[1][1], f = m[2][1];
    float g = m[0][2], h = m[1][2], i = m[2][2];
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    // A uniform scale of 0.00001 has a determinant near 1e-15 and already counts as singular.
    if (std::fabs(det) < 1e-12f) return Identity();
    float inv = 1.0f / det;
    Mat4 r;
    r.m[0][0] = A * inv;
    r.m[1][0] = -(b * i - c * h) * inv;
    r.m[2][0] = (b * f - c * e) * inv;
    r.m[0][1] = B * inv;
    r.m[1][1] = (a * i - c * g) * inv;
    r.m[2][1] = -(a * f - c * d) * inv;
    r.m[0][2] = C * inv;
    r.m[1][2] = -(a * h - b * g) * inv;
    r.m[2][2] = (a * e - b * d) * inv;
    // The old translation goes through the inverted linear part and is negated: undoing 2p + 6
    // gives p/2 - 3.
    Vec3 t = r.TransformVector(Translation());
    r.m[3][0] = -t.x;
    r.m[3][1] = -t.y;
    r.m[3][2] = -t.z;
    return r;
}

} // namespace engine
