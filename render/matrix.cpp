/*
 * Implements the element-wise arithmetic, products and vector transforms of Matrix4 on its
 * column-major array. Every binary operator builds a fresh result, and the compound forms assign
 * it back, so an operand may be the very matrix being changed. The matrix product checks both
 * operands for an exact (0, 0, 0, 1) bottom row and uses it to skip work and to write exact
 * values.
 */
#include "render/matrix.h"

#include <cstring>

Matrix4::Matrix4() : m{} {}

Matrix4::Matrix4(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8, float m9,
                 float m10, float m11, float m12, float m13, float m14, float m15)
    : m{m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15}
{}

void Matrix4::set(const float* values) { memcpy(m, values, sizeof m); }

void Matrix4::set_element(unsigned i, float value)
{
    // The index is unsigned, so a negative int argument converts to a large value and is ignored
    // like any index above 15.
    if (i < 16)
        m[i] = value;
}

float Matrix4::get(unsigned i) const { return i < 16 ? m[i] : 0.0f; }

void Matrix4::load_identity()
{
    load_zero();
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

void Matrix4::load_zero() { memset(m, 0, sizeof m); }

Matrix4 Matrix4::operator+(const Matrix4& o) const
{
    Matrix4 r;
    for (int i = 0; i < 16; i++)
        r.m[i] = m[i] + o.m[i];
    return r;
}

Matrix4 Matrix4::operator-(const Matrix4& o) const
{
    Matrix4 r;
    for (int i = 0; i < 16; i++)
        r.m[i] = m[i] - o.m[i];
    return r;
}

Matrix4& Matrix4::operator+=(const Matrix4& o) { return *this = *this + o; }

Matrix4& Matrix4::operator-=(const Matrix4& o) { return *this = *this - o; }

Matrix4 Matrix4::operator-() const
{
    Matrix4 r;
    for (int i = 0; i < 16; i++)
        r.m[i] = -m[i];
    return r;
}

// Elements 3, 7, 11 and 15 form the bottom row in column-major order. The test is exact, so a
// bottom row holding 1e-9 counts as not affine.
static bool is_affine(const float* a) { return a[3] == 0.0f && a[7] == 0.0f && a[11] == 0.0f && a[15] == 1.0f; }

Matrix4 Matrix4::operator*(const Matrix4& o) const
{
    const float* p = m;
    const float* q = o.m;
    Matrix4 r;
    const bool p_affine = is_affine(p);
    const bool q_affine = is_affine(q);
    // Model and view matrices are nearly always affine: a constant bottom row
    // needs no multiplications. Each column is computed whole (four rows at
    // once vectorise), and where a bottom row is known it is then written.
    if (q_affine) {
        // Column j of r is p times column j of q. Because q's fourth entry in columns 0 to 2 is 0,
        // the p[12 + i] term is dropped.
        for (int j = 0; j < 3; j++)
            for (int i = 0; i < 4; i++)
                r.m[4 * j + i] = p[i] * q[4 * j] + p[4 + i] * q[4 * j + 1] + p[8 + i] * q[4 * j + 2];
        // q[15] is 1, so column 3 of p is added unscaled. For identity p and a translation q of
        // (tx, ty, tz), this gives r.m[12..14] = (tx, ty, tz).
        for (int i = 0; i < 4; i++)
            r.m[12 + i] = p[i] * q[12] + p[4 + i] * q[13] + p[8 + i] * q[14] + p[12 + i];
    } else {
        for (int j = 0; j < 4; j++)
            for (int i = 0; i < 4; i++)
                r.m[4 * j + i] =
                    p[i] * q[4 * j] + p[4 + i] * q[4 * j + 1] + p[8 + i] * q[4 * j + 2] + p[12 + i] * q[4 * j + 3];
    }
    // When both operands are affine, the product's bottom row is exactly (0, 0, 0, 1), so it is
    // written directly rather than taken from the sums.
    if (p_affine && q_affine) {
        r.m[3] = r.m[7] = r.m[11] = 0.0f;
        r.m[15] = 1.0f;
    } else if (p_affine) {
        // When only p is affine, row 3 of p is (0, 0, 0, 1), so row 3 of the product equals row 3
        // of q; that row is copied over the computed values.
        for (int j = 0; j < 4; j++)
            r.m[4 * j + 3] = q[4 * j + 3];
    }
    return r;
}

Matrix4& Matrix4::operator*=(const Matrix4& o) { return *this = *this * o; }

Matrix4 Matrix4::operator*(float s) const
{
    Matrix4 r;
    for (int i = 0; i < 16; i++)
        r.m[i] = m[i] * s;
    return r;
}

Matrix4& Matrix4::operator*=(float s) { return *this = *this * s; }

Matrix4 operator*(float s, const Matrix4& a) { return a * s; }

Matrix4 Matrix4::operator/(float s) const
{
    // A value of 1 skips the multiply. Any other nonzero s is inverted once and multiplied in,
    // which can differ in the last bit from dividing each element.
    if (s == 0.0f || s == 1.0f)
        return *this;
    return *this * (1.0f / s);
}

Matrix4& Matrix4::operator/=(float s) { return *this = *this / s; }

bool Matrix4::operator==(const Matrix4& o) const
{
    // -0.0 and 0.0 compare equal here, so matrices differing only in the sign of a zero are ==.
    for (int i = 0; i < 16; i++)
        if (!(m[i] == o.m[i]))
            return false;
    return true;
}

bool Matrix4::operator!=(const Matrix4& o) const { return !(*this == o); }

Vector3 Matrix4::operator*(const Vector3& v) const
{
    return Vector3(m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12], m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13],
                   m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14]);
}

Vector3 Matrix4::rotate_vector(const Vector3& v) const
{
    return Vector3(m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                   m[2] * v.x + m[6] * v.y + m[10] * v.z);
}

Vector3 Matrix4::inverse_rotate_vector(const Vector3& v) const
{
    return Vector3(m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
                   m[8] * v.x + m[9] * v.y + m[10] * v.z);
}

Vector3 Matrix4::translate_vector(const Vector3& v) const { return Vector3(v.x + m[12], v.y + m[13], v.z + m[14]); }

Vector3 Matrix4::inverse_translate_vector(const Vector3& v) const
{
    return Vector3(v.x - m[12], v.y - m[13], v.z - m[14]);
}

Matrix4& Matrix4::transpose() { return *this = transposed(); }

Matrix4 Matrix4::transposed() const
{
    Matrix4 r;
    // Element (row, c) moves to (c, row). The result is built in a separate matrix, so transpose()
    // can assign it over *this.
    for (int c = 0; c < 4; c++)
        for (int row = 0; row < 4; row++)
            r.m[4 * row + c] = m[4 * c + row];
    return r;
}
