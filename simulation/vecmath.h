#ifndef SIMULATION_VECMATH_H
#define SIMULATION_VECMATH_H

// Vector, rotation and pose helpers on the physics engine's own doubles, plus
// the single-precision quaternion helpers used to draw between two frames.
// The rounding steps are part of the contract: replays stay identical only if
// every client computes these bit for bit the same way.
//
// Engine vectors are read and written through their first three elements;
// engine rotations are 12 doubles, row-major 3 x 4 (element (r, c) at 4r + c).

#include <ode/ode.h>

struct Vec3d {
    double x, y, z;
};

/// Returns the cross product (a, b, c) x (d, e, f).
Vec3d vec3_cross_xyz(double a, double b, double c, double d, double e, double f);
/// Returns a*d + b*e + c*f.
double vec3_dot_xyz(double a, double b, double c, double d, double e, double f);
/// Returns the length of (a, b, c).
double vec3_len_xyz(double a, double b, double c);
/// Returns the dot product of two engine vectors.
double vec3_dot(const dReal* a, const dReal* b);
/// Returns the length of an engine vector.
double vec3_len(const dReal* v);
/// Returns the squared length of an engine vector.
double vec3_len_sq(const dReal* v);
/// Scales v in place to unit length; a zero vector is left unchanged.
void vec3_normalize(dReal* v);
/// Returns a static unit copy of v (zero stays zero), valid until the next call; main thread only.
const dReal* vec3_normalized_tmp(const dReal* v);
/// Returns a static a - b, valid until the next vec3_sub_tmp or vec3_dist_min5; main thread only.
const dReal* vec3_sub_tmp(const dReal* a, const dReal* b);
/// Returns |a - b|, or 0 when that is below 5; leaves a - b in vec3_sub_tmp's static.
double vec3_dist_min5(const dReal* a, const dReal* b);
/// Returns the angle between u and v in degrees; 0 when either is a zero vector.
double vec3_angle_deg_xyz(double ux, double uy, double uz, double vx, double vy, double vz);
/// Returns the angle between u and v in radians; 0 when either is a zero vector.
double vec3_angle_rad_xyz(double ux, double uy, double uz, double vx, double vy, double vz);
/// Adds the single-precision offset (c cos t + a sin t, (c + b) sin t, (a + b) cos t), t = angle_deg in radians, to v.
void vec3_add_angled(dReal* v, float a, float b, float c, float angle_deg);

/// Sets the 3 x 3 rotation part of out to A*B; out's column 3 is left as it was. out may alias A or B.
void mat3_mul(dReal* out, const dReal* a, const dReal* b);
/// Sets all 12 elements of out to the affine product A*B of two 3 x 4 matrices. out may alias A or B.
void mat34_mul(const dReal* a, const dReal* b, dReal* out);
/// Writes the world pose of the geom held in transform t; returns that geom, or nullptr when t is
/// not a transform (pose zero/identity) or holds no geom (pose of t itself).
dGeomID geom_transform_pose(dGeomID t, dReal* out_pos, dReal* out_rot);
/// As geom_transform_pose with (pos, rot) standing in for t's own pose; returns the held geom or nullptr.
dGeomID geom_offset_pose(dGeomID t, const dReal* pos, const dReal* rot, dReal* out_pos, dReal* out_rot);
/// Sets the body's rotation, moving the body so the geom held in t stays put.
/// Returns 0 ok, 1 no body or transform, 2 refused (rotation ODE cannot take).
int set_body_rotation_keep_geom(dBodyID body, dGeomID t, const dReal* rot);

/// Writes q turned by angle (radians) about the world z axis through pivot p; out may alias q.
void rotate_point_z(const dReal* p, const dReal* q, dReal* out, float angle);
/// Writes q turned by angle (radians) about the world y axis through pivot p; out may alias q.
void rotate_point_y(const dReal* p, const dReal* q, dReal* out, float angle);
/// Writes q turned by angle (radians) about the world x axis through pivot p; out may alias q.
void rotate_point_x(const dReal* p, const dReal* q, dReal* out, float angle);
/// As rotate_point_z, but a point level with the pivot in y also gets a quarter turn (old worlds).
void rotate_point_z_legacy(const dReal* p, const dReal* q, dReal* out, float angle);

/// Turns the body's position and orientation by angle (radians) about the world z axis through p.
/// Returns 0 ok, 1 no body, 2 refused (non-finite angle or pivot; body untouched).
int rotate_body_z(dBodyID body, const dReal* p, double angle);
/// As rotate_body_z about the world y axis. Returns 0 ok, 1 no body, 2 refused.
int rotate_body_y(dBodyID body, const dReal* p, double angle);
/// As rotate_body_z about the world x axis. Returns 0 ok, 1 no body, 2 refused.
int rotate_body_x(dBodyID body, const dReal* p, double angle);
/// As rotate_body_z with the position turned by rotate_point_z_legacy. Returns 0 ok, 1 no body, 2 refused.
int rotate_body_z_legacy(dBodyID body, const dReal* p, double angle);

/// Adds the air drag of linear velocity v and angular velocity w to the body.
/// Returns 0 ok, 1 no body, 2 refused (drag not finite; nothing added).
int apply_air_drag(dBodyID body, const dReal* v, const dReal* w);
/// As apply_air_drag with coefficients kv (linear) and kw (angular). Returns 0 ok, 1 no body, 2 refused.
int apply_air_drag_coeffs(dBodyID body, const dReal* v, const dReal* w, double kv, double kw);
/// Returns the squared distance from (x, y, z) to the ray's contact with geom, or -1 when they do not touch.
double ray_hit_distance(dGeomID ray, dGeomID geom, double x, double y, double z);

/// Writes the rotation of quaternion q (w, x, y, z), unnormalised, into the 3 x 3 part of out (12 floats).
void quat_to_matrix(const float* q, float* out);
/// Returns a + (b - a) * t.
float float_lerp(float a, float b, float t);
/// Writes from + t * (to - from) over three floats; out may alias either input.
void vec3f_lerp(const float* from, const float* to, float t, float* out);
/// Writes from + t * (to - from) over four floats; out may alias either input.
void vec4f_lerp(const float* from, const float* to, float t, float* out);
/// Writes from + t * (to - from) over twelve floats; out may alias either input.
void mat34f_lerp(const float* from, const float* to, float t, float* out);

#endif
