#ifndef RENDER_VECTOR3_H
#define RENDER_VECTOR3_H

// The drawing code's single-precision 3-vector: a point, a direction, or a
// colour once packed. Angles are degrees; no state, nothing allocated.
// The physics side's doubles (Vec3d, simulation/vecmath.h) are a separate type.

struct Vector3 {
    float x, y, z;

    /// (0, 0, 0).
    Vector3() : x(0.0f), y(0.0f), z(0.0f) {}
    Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    /// Divides by the length in place; a length of exactly 0 or 1 leaves the vector as it is. Returns *this.
    Vector3& normalize();
    /// Returns the vector divided by its length (unchanged for a length of exactly 0 or 1).
    Vector3 normalized() const;

    /// Turns the vector about x by angle degrees in place (angle 0: untouched). Returns *this.
    Vector3& rotate_x(double angle);
    /// Returns the vector turned about x by angle degrees (angle 0: the same bits).
    Vector3 rotated_x(double angle) const;
    /// Turns the vector about y by angle degrees in place (angle 0: untouched). Returns *this.
    Vector3& rotate_y(double angle);
    /// Returns the vector turned about y by angle degrees (angle 0: the same bits).
    Vector3 rotated_y(double angle) const;
    /// Turns the vector about z by angle degrees in place (angle 0: untouched). Returns *this.
    Vector3& rotate_z(double angle);
    /// Returns the vector turned about z by angle degrees (angle 0: the same bits).
    Vector3 rotated_z(double angle) const;
    /// Turns the vector by angle degrees about axis (any length but 0) in place, as
    /// Matrix4::load_rotation does (angle 0: untouched). Returns *this.
    Vector3& rotate(double angle, const Vector3& axis);
    /// Returns the vector turned by angle degrees about axis (angle 0: the same bits).
    Vector3 rotated(double angle, const Vector3& axis) const;

    /// Normalises, then maps each component c to c*0.5 + 0.5 (a unit direction
    /// lands in [0, 1], ready as an RGB colour; no clamping). Returns *this.
    Vector3& pack_to_color();
    /// Returns the packed copy; (0, 0, 0) packs to (0.5, 0.5, 0.5).
    Vector3 packed_to_color() const;

    /// Exact comparison of the three components (a NaN never compares equal).
    bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
};

/// Returns each component of v times s.
Vector3 operator*(float s, const Vector3& v);

#endif
