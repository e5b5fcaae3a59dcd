#ifndef RENDER_MATRIX_H
#define RENDER_MATRIX_H

// The drawing code's single-precision 4 x 4 matrix, stored as OpenGL stores
// it (column-major): element (row r, column c) is m[4c + r], the translation
// is m[12..14] and the bottom row m[3], m[7], m[11], m[15]. A matrix read with
// glGetFloatv or handed to glLoadMatrixf needs no conversion. Points are
// column vectors multiplied on the right. Angles are degrees.
// No state, no heap; the in-place forms overwrite the matrix they are called on.

#include "render/vector3.h"

struct Matrix4 {
    float m[16];

    /// All 16 elements 0.
    Matrix4();
    /// The values in storage order: the first four are column 0.
    Matrix4(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8, float m9,
            float m10, float m11, float m12, float m13, float m14, float m15);

    /// Copies 16 floats in storage order.
    void set(const float* values);
    /// Element i becomes value; an index above 15 writes nothing.
    void set_element(unsigned i, float value);
    /// Returns element i, or 0 for an index above 15.
    float get(unsigned i) const;
    void load_identity();
    void load_zero();

    Matrix4 operator+(const Matrix4& o) const;
    Matrix4 operator-(const Matrix4& o) const;
    Matrix4& operator+=(const Matrix4& o);
    Matrix4& operator-=(const Matrix4& o);
    Matrix4 operator-() const;
    /// Returns this * o, skipping the constant bottom row of affine operands.
    Matrix4 operator*(const Matrix4& o) const;
    /// Sets this to this * o; o may be this matrix.
    Matrix4& operator*=(const Matrix4& o);
    Matrix4 operator*(float s) const;
    Matrix4& operator*=(float s);
    /// Every element times 1/s; s of exactly 0 or 1 returns the matrix unchanged.
    Matrix4 operator/(float s) const;
    /// As operator/ in place; s of exactly 0 or 1 leaves the matrix unchanged.
    Matrix4& operator/=(float s);
    /// Exact comparison of all 16 elements; a NaN element never compares equal.
    bool operator==(const Matrix4& o) const;
    bool operator!=(const Matrix4& o) const;
    /// Transforms a point: upper 3 x 4 times (x, y, z, 1); the bottom row is ignored, no division by w.
    Vector3 operator*(const Vector3& v) const;

    /// Returns the upper-left 3 x 3 times v (no translation).
    Vector3 rotate_vector(const Vector3& v) const;
    /// Returns the transposed upper-left 3 x 3 times v (the inverse turn of an orthonormal matrix).
    Vector3 inverse_rotate_vector(const Vector3& v) const;
    /// Returns v + (m12, m13, m14).
    Vector3 translate_vector(const Vector3& v) const;
    /// Returns v - (m12, m13, m14).
    Vector3 inverse_translate_vector(const Vector3& v) const;

    /// Transposes in place. Returns *this.
    Matrix4& transpose();
    Matrix4 transposed() const;
    /// Returns the inverse by cofactors; a singular matrix (determinant exactly 0) gives the identity.
    Matrix4 inverse() const;
    /// Inverts in place as inverse() does. Returns *this.
    Matrix4& invert();
    /// Returns the transpose of the inverse (the normal matrix); identity when singular.
    Matrix4 inverse_transposed() const;
    /// As inverse_transposed() in place. Returns *this.
    Matrix4& invert_transposed();
    /// Returns the inverse of a rotation-plus-translation matrix (upper 3 x 3 orthonormal);
    /// the bottom row is not read and comes out (0, 0, 0, 1).
    Matrix4 rigid_inverse() const;
    /// As rigid_inverse() in place. Returns *this.
    Matrix4& rigid_invert();
    /// Returns the transpose of rigid_inverse().
    Matrix4 rigid_inverse_transposed() const;
    /// As rigid_inverse_transposed() in place. Returns *this.
    Matrix4& rigid_invert_transposed();

    /// Identity with translation v.
    void load_translation(const Vector3& v);
    /// Writes only (m12, m13, m14) = v. Returns *this.
    Matrix4& set_translation(const Vector3& v);
    /// Diagonal (v.x, v.y, v.z, 1), all else 0.
    void load_scale(const Vector3& v);
    /// Diagonal (s, s, s, 1), all else 0.
    void load_uniform_scale(float s);
    /// The glRotate matrix: angle degrees counter-clockwise about axis (normalised first).
    void load_rotation(double angle, const Vector3& axis);
    void load_rotation_x(double angle);
    void load_rotation_y(double angle);
    void load_rotation_z(double angle);
    /// Writes only the upper-left 3 x 3 with Rz(az) * Ry(ay) * Rx(ax): a point turns about x, then y, then z.
    void set_rotation_euler(double ax, double ay, double az);
    /// Identity, then set_rotation_euler.
    void load_rotation_euler(double ax, double ay, double az);
    /// The glFrustum projection; zfar of exactly -1 puts the far plane at infinity.
    /// Equal left/right, bottom/top or near/far leave the all-zero matrix.
    void load_frustum(float left, float right, float bottom, float top, float znear, float zfar);
    /// A symmetric frustum of fovy degrees and width/height aspect.
    void load_perspective(float fovy, float aspect, float znear, float zfar);
    /// The glOrtho projection; equal planes are not checked.
    void load_ortho(float left, float right, float bottom, float top, float znear, float zfar);
};

/// Returns every element of a times s.
Matrix4 operator*(float s, const Matrix4& a);

#endif
