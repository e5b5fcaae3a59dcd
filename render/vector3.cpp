/*
 * Implements the float vector's maths in place, each mutating call returning *this so calls chain.
 * Rotations turn degrees into sine and cosine through degree_sin_cos and compute both new
 * components from the old ones before writing. Each const variant copies the vector and calls the
 * mutating one.
 */
#include "render/vector3.h"

#include <cmath>

#include "render/math_local.h"
#include "render/matrix.h"

Vector3& Vector3::normalize()
{
    const float length = std::sqrt(x * x + y * y + z * z);
    // Exact 0 avoids a division by zero, and exact 1 skips the work; lengths merely near 1 are
    // still divided.
    if (length == 1.0f || length == 0.0f)
        return *this;
    const float r = 1.0f / length;
    x *= r;
    y *= r;
    z *= r;
    return *this;
}

Vector3 Vector3::normalized() const { return Vector3(*this).normalize(); }

Vector3& Vector3::rotate_x(double angle)
{
    if (angle == 0.0)
        return *this;
    double sd, cd;
    degree_sin_cos(angle, &sd, &cd);
    const float s = (float)sd, c = (float)cd;
    // Both results come from the old y and z: (0, 1, 0) turned 90 degrees about x gives about (0,
    // 0, 1).
    const float ny = y * c - z * s;
    const float nz = y * s + z * c;
    y = ny;
    z = nz;
    return *this;
}

Vector3 Vector3::rotated_x(double angle) const { return Vector3(*this).rotate_x(angle); }

Vector3& Vector3::rotate_y(double angle)
{
    if (angle == 0.0)
        return *this;
    double sd, cd;
    degree_sin_cos(angle, &sd, &cd);
    const float s = (float)sd, c = (float)cd;
    // (1, 0, 0) turned 90 degrees about y gives about (0, 0, -1).
    const float nx = x * c + z * s;
    const float nz = -x * s + z * c;
    x = nx;
    z = nz;
    return *this;
}

Vector3 Vector3::rotated_y(double angle) const { return Vector3(*this).rotate_y(angle); }

Vector3& Vector3::rotate_z(double angle)
{
    if (angle == 0.0)
        return *this;
    double sd, cd;
    degree_sin_cos(angle, &sd, &cd);
    const float s = (float)sd, c = (float)cd;
    // (1, 0, 0) turned 90 degrees about z gives about (0, 1, 0).
    const float nx = x * c - y * s;
    const float ny = x * s + y * c;
    x = nx;
    y = ny;
    return *this;
}

Vector3 Vector3::rotated_z(double angle) const { return Vector3(*this).rotate_z(angle); }

Vector3& Vector3::rotate(double angle, const Vector3& axis)
{
    if (angle == 0.0)
        return *this;
    Matrix4 r;
    // A full rotation matrix is built on every call.
    r.load_rotation(angle, axis);
    return *this = r * *this;
}

Vector3 Vector3::rotated(double angle, const Vector3& axis) const { return Vector3(*this).rotate(angle, axis); }

Vector3& Vector3::pack_to_color()
{
    // Normalising first keeps a direction inside [0, 1] after packing: (0, 0, -5) becomes (0, 0,
    // -1), then (0.5, 0.5, 0).
    normalize();
    x = x * 0.5f + 0.5f;
    y = y * 0.5f + 0.5f;
    z = z * 0.5f + 0.5f;
    return *this;
}

Vector3 Vector3::packed_to_color() const { return Vector3(*this).pack_to_color(); }

Vector3 operator*(float s, const Vector3& v) { return Vector3(v.x * s, v.y * s, v.z * s); }
