/*
 * Builds translation, scale, rotation and projection matrices on a Matrix4 with the fixed-function
 * layouts of glTranslate, glScale, glRotate, glFrustum and glOrtho. Rotations take degrees and get
 * their sine and cosine in double, rounding to float only when an element is stored. The load_
 * forms clear the matrix first, while the set_ forms write only the elements they name.
 */
#include "render/matrix.h"

#include <cmath>

#include "render/math_local.h"

void Matrix4::load_translation(const Vector3& v)
{
    load_identity();
    set_translation(v);
}

Matrix4& Matrix4::set_translation(const Vector3& v)
{
    m[12] = v.x;
    m[13] = v.y;
    m[14] = v.z;
    return *this;
}

void Matrix4::load_scale(const Vector3& v)
{
    load_zero();
    m[0] = v.x;
    m[5] = v.y;
    m[10] = v.z;
    m[15] = 1.0f;
}

void Matrix4::load_uniform_scale(float s) { load_scale(Vector3(s, s, s)); }

void Matrix4::load_rotation(double angle, const Vector3& axis)
{
    double sd, cd;
    degree_sin_cos(angle, &sd, &cd);
    const float s = (float)sd;
    const float c = (float)cd;
    const float t = 1.0f - c;
    // The axis is normalised, so an axis of (0, 0, 2) gives the same matrix as (0, 0, 1).
    const Vector3 u = axis.normalized();
    const float x = u.x, y = u.y, z = u.z;
    load_zero();
    // Example: for 90 degrees about z, c is about 6e-17 rather than 0 and s is 1. That gives m[0]
    // = m[5] ≈ 0, m[4] = -1 and m[1] = 1, turning (1, 0, 0) into (0, 1, 0).
    m[0] = x * x + (1.0f - x * x) * c;
    m[4] = x * y * t - z * s;
    m[8] = x * z * t + y * s;
    m[1] = x * y * t + z * s;
    m[5] = y * y + (1.0f - y * y) * c;
    m[9] = y * z * t - x * s;
    m[2] = x * z * t - y * s;
    m[6] = y * z * t + x * s;
    m[10] = z * z + (1.0f - z * z) * c;
    m[15] = 1.0f;
}

void Matrix4::load_rotation_x(double angle)
{
    double s, c;
    degree_sin_cos(angle, &s, &c);
    load_identity();
    m[5] = (float)c;
    // m[9] is row 1, column 2. At 90 degrees, (0, 1, 0) goes to (0, 0, 1) and (0, 0, 1) goes to
    // (0, -1, 0).
    m[9] = (float)-s;
    m[6] = (float)s;
    m[10] = (float)c;
}

void Matrix4::load_rotation_y(double angle)
{
    double s, c;
    degree_sin_cos(angle, &s, &c);
    load_identity();
    m[0] = (float)c;
    m[8] = (float)s;
    // For y, the sign pattern is mirrored with -s in row 2, so 90 degrees takes (0, 0, 1) to (1,
    // 0, 0).
    m[2] = (float)-s;
    m[10] = (float)c;
}

void Matrix4::load_rotation_z(double angle)
{
    double s, c;
    degree_sin_cos(angle, &s, &c);
    load_identity();
    m[0] = (float)c;
    m[4] = (float)-s;
    m[1] = (float)s;
    m[5] = (float)c;
}

void Matrix4::set_rotation_euler(double ax, double ay, double az)
{
    double s1, c1, s2, c2, s3, c3;
    degree_sin_cos(ax, &s1, &c1);
    degree_sin_cos(ay, &s2, &c2);
    degree_sin_cos(az, &s3, &c3);
    // The products stay in double and are rounded once per element. The translation and bottom row
    // are left as they were, so a pose keeps its position when its angles change.
    m[0] = (float)(c2 * c3);
    m[4] = (float)(s1 * s2 * c3 - c1 * s3);
    m[8] = (float)(c1 * s2 * c3 + s1 * s3);
    m[1] = (float)(c2 * s3);
    m[5] = (float)(s1 * s2 * s3 + c1 * c3);
    m[9] = (float)(c1 * s2 * s3 - s1 * c3);
    m[2] = (float)-s2;
    m[6] = (float)(s1 * c2);
    m[10] = (float)(c1 * c2);
}

void Matrix4::load_rotation_euler(double ax, double ay, double az)
{
    load_identity();
    set_rotation_euler(ax, ay, az);
}

void Matrix4::load_frustum(float left, float right, float bottom, float top, float znear, float zfar)
{
    load_zero();
    // Each of these extents is a divisor below, so the matrix is left all zero instead.
    if (left == right || bottom == top || znear == zfar)
        return;
    m[0] = 2.0f * znear / (right - left);
    m[5] = 2.0f * znear / (top - bottom);
    m[8] = (right + left) / (right - left);
    m[9] = (top + bottom) / (top - bottom);
    // m[11] = -1 makes clip w equal to -z, and m[15] stays 0 from load_zero. With near 1 and far
    // 100, m[10] = -101/99 and m[14] = -200/99.
    m[11] = -1.0f;
    if (zfar == -1.0f) {
        // A far plane at infinity, pulled in a little so depth stays below 1.
        m[10] = -0.999f;
        // These are the limits of the finite formulas, -1 and -2 * znear, each scaled by 0.999.
        m[14] = znear * -2.0f * 0.999f;
    } else {
        m[10] = -(znear + zfar) / (zfar - znear);
        m[14] = -(znear * (2.0f * zfar)) / (zfar - znear);
    }
}

void Matrix4::load_perspective(float fovy, float aspect, float znear, float zfar)
{
    // All float, with the float degree factor: the projection matches the one
    // the fixed-function path has always drawn with.
    const float top = std::tan(fovy * 0.017453292f * 0.5f) * znear;
    const float right = aspect * top;
    load_frustum(-right, right, -top, top, znear, zfar);
}

void Matrix4::load_ortho(float left, float right, float bottom, float top, float znear, float zfar)
{
    load_zero();
    // Example: -1..1 on all three axes yields the diagonal (1, 1, -1, 1) with zero translation.
    m[0] = 2.0f / (right - left);
    m[5] = 2.0f / (top - bottom);
    m[10] = -2.0f / (zfar - znear);
    m[12] = -(right + left) / (right - left);
    m[13] = -(top + bottom) / (top - bottom);
    m[14] = -(zfar + znear) / (zfar - znear);
    m[15] = 1.0f;
}
