/*
 * Inverts a general 4 x 4 matrix through its adjugate and determinant, and a
 * rotation-plus-translation matrix by transposing its rotation. inverse_transposed is the base
 * computation: inverse transposes its result back, and every in-place form assigns the returned
 * matrix over *this.
 */
#include "render/matrix.h"

Matrix4 Matrix4::inverse_transposed() const
{
    // a is the adjugate (the transposed cofactor matrix), each entry a signed
    // 3 x 3 minor expanded into products of three elements.
    float a[16];
    a[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    a[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    a[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    a[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    a[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
           m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    a[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    a[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    a[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    a[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] -
           m[13] * m[3] * m[6];
    a[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    a[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    a[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    a[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] +
           m[9] * m[3] * m[6];
    a[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] -
           m[8] * m[3] * m[6];
    a[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] +
            m[8] * m[3] * m[5];
    a[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] -
            m[8] * m[2] * m[5];

    // Cofactors of column 0 (elements 0..3) sit in row 0 of the adjugate.
    const float det = m[0] * a[0] + m[1] * a[4] + m[2] * a[8] + m[3] * a[12];
    Matrix4 r;
    // Only an exactly zero determinant gives the identity. A determinant such as 1e-30 is still
    // divided by, producing very large elements.
    if (det == 0.0f) {
        r.load_identity();
        return r;
    }
    // Writing a[4 * row + c] into r.m[4 * c + row] transposes the adjugate, so after the division
    // r is the transpose of the inverse rather than the inverse itself.
    for (int c = 0; c < 4; c++)
        for (int row = 0; row < 4; row++)
            r.m[4 * c + row] = a[4 * row + c];
    // The matrix division leaves a determinant of exactly 1 alone.
    return r / det;
}

Matrix4& Matrix4::invert_transposed() { return *this = inverse_transposed(); }

// Transposing the transposed inverse gives the inverse. The identity returned for a singular
// matrix is unchanged by the transpose, so singular input still yields the identity.
Matrix4 Matrix4::inverse() const { return inverse_transposed().transposed(); }

Matrix4& Matrix4::invert() { return *this = inverse(); }

Matrix4 Matrix4::rigid_inverse() const
{
    // The upper 3 x 3 is transposed and the new translation is -R^T t, so element 12 is minus the
    // dot product of the old translation with column 0. Example: a pure translation of (1, 2, 3)
    // inverts to (-1, -2, -3).
    return Matrix4(m[0], m[4], m[8], 0.0f, m[1], m[5], m[9], 0.0f, m[2], m[6], m[10], 0.0f,
                   -(m[12] * m[0] + m[13] * m[1] + m[14] * m[2]), -(m[12] * m[4] + m[13] * m[5] + m[14] * m[6]),
                   -(m[12] * m[8] + m[13] * m[9] + m[14] * m[10]), 1.0f);
}

Matrix4& Matrix4::rigid_invert() { return *this = rigid_inverse(); }

Matrix4 Matrix4::rigid_inverse_transposed() const
{
    // Holds the same values as rigid_inverse laid out transposed: -R^T t lands in the bottom row
    // m[3], m[7], m[11], and m[12..14] are 0.
    return Matrix4(m[0], m[1], m[2], -(m[12] * m[0] + m[13] * m[1] + m[14] * m[2]), m[4], m[5], m[6],
                   -(m[12] * m[4] + m[13] * m[5] + m[14] * m[6]), m[8], m[9], m[10],
                   -(m[12] * m[8] + m[13] * m[9] + m[14] * m[10]), 0.0f, 0.0f, 0.0f, 1.0f);
}

Matrix4& Matrix4::rigid_invert_transposed() { return *this = rigid_inverse_transposed(); }
