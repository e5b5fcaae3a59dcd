/*
 * Implements the helpers declared in vecmath.h on the engine's double vectors and 3 x 4 rotations,
 * plus float interpolation. Point rotations go through turn_in_plane, which finds a polar angle
 * and radius, adds the turn with the sum rounded to float and converts back. rotate_body pairs
 * each point turn with an engine rotation about the same world axis. Two static buffers back the
 * *_tmp results, each overwritten by the next call that uses it. Pose helpers unwrap a geom
 * transform to get its held geom's world pose, which set_body_rotation_keep_geom compares before
 * and after a rotation.
 */
#include "simulation/vecmath.h"

#include <cmath>
#include <cstring>

// The angle constants are the single-precision values widened to double: old
// replays were recorded with them, so the exact digits matter.
static const double PI_F = 3.1415927410125732;
static const double HALF_PI_F = 1.5707963705062866;
static const double RAD_TO_DEG_F = 57.2957763671875;
// Unlike the three above, this is the full double value.
static const double DEG_TO_RAD = 0.017453292519943295;

// Shared by vec3_sub_tmp and vec3_dist_min5; the fourth element keeps the
// buffers the size of an engine vector for callers that copy one whole.
static dVector3 sub_result;
// Used only by vec3_normalized_tmp.
static dVector3 normalized_result;

Vec3d vec3_cross_xyz(double a, double b, double c, double d, double e, double f)
{
    Vec3d r;
    r.x = b * f - c * e;
    r.y = c * d - a * f;
    r.z = a * e - b * d;
    return r;
}

double vec3_dot_xyz(double a, double b, double c, double d, double e, double f) { return a * d + b * e + c * f; }

double vec3_len_xyz(double a, double b, double c) { return std::sqrt(a * a + b * b + c * c); }

double vec3_dot(const dReal* a, const dReal* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double vec3_len(const dReal* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

double vec3_len_sq(const dReal* v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }

void vec3_normalize(dReal* v)
{
    double len = vec3_len(v);
    // A zero vector has no direction; NaNs here would end up in the engine.
    if (len == 0.0)
        return;
    v[0] = v[0] / len;
    v[1] = v[1] / len;
    v[2] = v[2] / len;
}

const dReal* vec3_normalized_tmp(const dReal* v)
{
    // Works on a copy, so v itself is never changed.
    normalized_result[0] = v[0];
    normalized_result[1] = v[1];
    normalized_result[2] = v[2];
    normalized_result[3] = 0.0;
    vec3_normalize(normalized_result);
    return normalized_result;
}

const dReal* vec3_sub_tmp(const dReal* a, const dReal* b)
{
    double x = a[0] - b[0];
    double y = a[1] - b[1];
    double z = a[2] - b[2];
    sub_result[0] = x;
    sub_result[1] = y;
    sub_result[2] = z;
    sub_result[3] = 0.0;
    return sub_result;
}

double vec3_dist_min5(const dReal* a, const dReal* b)
{
    double d = vec3_len(vec3_sub_tmp(a, b));
    // Example: points 3 apart give 0, points 7 apart give 7, and points exactly 5 apart give 5.
    return d < 5.0 ? 0.0 : d;
}

double vec3_angle_rad_xyz(double ux, double uy, double uz, double vx, double vy, double vz)
{
    // The product is 0 when either vector is zero, so the fallback also avoids a division by 0.
    double lens = vec3_len_xyz(ux, uy, uz) * vec3_len_xyz(vx, vy, vz);
    if (lens == 0.0)
        return 0.0;
    double c = vec3_dot_xyz(ux, uy, uz, vx, vy, vz) / lens;
    // Parallel vectors can round just past +-1, where acos has no value.
    if (c > 1.0)
        c = 1.0;
    if (c < -1.0)
        c = -1.0;
    return std::acos(c);
}

double vec3_angle_deg_xyz(double ux, double uy, double uz, double vx, double vy, double vz)
{
    return vec3_angle_rad_xyz(ux, uy, uz, vx, vy, vz) * RAD_TO_DEG_F;
}

void vec3_add_angled(dReal* v, float a, float b, float c, float angle_deg)
{
    // Every step narrows to float: the angle in radians, then sin and cos, each computed in
    // double. Example: angle_deg 90 with a 1, b 0, c 0 adds about (1, 0, 0).
    float t = (float)(angle_deg * DEG_TO_RAD);
    float s = (float)std::sin((double)t);
    float co = (float)std::cos((double)t);
    float dx = c * co + a * s;
    float dy = (c + b) * s;
    float dz = (a + b) * co;
    v[0] = v[0] + dx;
    v[1] = v[1] + dy;
    v[2] = v[2] + dz;
}

void mat3_mul(dReal* out, const dReal* a, const dReal* b)
{
    // Rows start at 4i and column 3 is skipped; the product goes into r first, so writing out
    // cannot change an operand still being read.
    double r[9];
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            r[3 * i + j] = a[4 * i] * b[j] + a[4 * i + 1] * b[4 + j] + a[4 * i + 2] * b[8 + j];
        }
    }
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++)
            out[4 * i + j] = r[3 * i + j];
    }
}

void mat34_mul(const dReal* a, const dReal* b, dReal* out)
{
    double r[12];
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            r[4 * i + j] = a[4 * i] * b[j] + a[4 * i + 1] * b[4 + j] + a[4 * i + 2] * b[8 + j];
        }
        // Column 3 is b's translation turned by a's rotation plus a's own translation, so the two
        // affine maps compose with b applied first.
        r[4 * i + 3] = a[4 * i] * b[3] + a[4 * i + 1] * b[7] + a[4 * i + 2] * b[11] + a[4 * i + 3];
    }
    std::memcpy(out, r, sizeof(r));
}

static void set_identity_pose(dReal* pos, dReal* rot)
{
    // Only the 3 x 3 part of rot is written.
    pos[0] = 0.0;
    pos[1] = 0.0;
    pos[2] = 0.0;
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++)
            rot[4 * i + j] = i == j ? 1.0 : 0.0;
    }
}

dGeomID geom_offset_pose(dGeomID t, const dReal* pos, const dReal* rot, dReal* out_pos, dReal* out_rot)
{
    dGeomID g = nullptr;
    // A null t, or any geom that is not a transform, goes straight to the fallback.
    if (t && dGeomGetClass(t) == dGeomTransformClass) {
        // Joint geoms live in geom transforms; the engine marks them deprecated
        // but they are what the fighters are built from.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        g = dGeomTransformGetGeom(t);
#pragma GCC diagnostic pop
    }
    if (!g) {
        // Nothing held: the stand-in pose itself is the best answer.
        double p[3] = {pos[0], pos[1], pos[2]};
        for (int i = 0; i < 3; i++) {
            for (int j = 0; j < 3; j++)
                out_rot[4 * i + j] = rot[4 * i + j];
        }
        out_pos[0] = p[0];
        out_pos[1] = p[1];
        out_pos[2] = p[2];
        return nullptr;
    }
    const dReal* gp = dGeomGetPosition(g);
    const dReal* gr = dGeomGetRotation(g);
    double p[3];
    for (int i = 0; i < 3; i++) {
        // World position is pos plus the held geom's offset turned by rot; with rot the identity,
        // pos (1, 0, 0) and offset (0, 2, 0) give (1, 2, 0).
        p[i] = pos[i] + (rot[4 * i] * gp[0] + rot[4 * i + 1] * gp[1] + rot[4 * i + 2] * gp[2]);
    }
    // mat3_mul tolerates out_rot being rot.
    mat3_mul(out_rot, rot, gr);
    out_pos[0] = p[0];
    out_pos[1] = p[1];
    out_pos[2] = p[2];
    return g;
}

dGeomID geom_transform_pose(dGeomID t, dReal* out_pos, dReal* out_rot)
{
    if (!t || dGeomGetClass(t) != dGeomTransformClass) {
        set_identity_pose(out_pos, out_rot);
        return nullptr;
    }
    return geom_offset_pose(t, dGeomGetPosition(t), dGeomGetRotation(t), out_pos, out_rot);
}

// The engine aborts on a rotation it cannot orthonormalise: anything not
// finite, a zero first row, or a second row parallel to the first.
static bool rotation_is_usable(const dReal* r)
{
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            if (!std::isfinite(r[4 * i + j]))
                return false;
        }
    }
    double n0 = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
    double n1 = r[4] * r[4] + r[5] * r[5] + r[6] * r[6];
    if (!(n0 > 0.0) || !(n1 > 0.0) || !std::isfinite(n0) || !std::isfinite(n1))
        return false;
    Vec3d c = vec3_cross_xyz(r[0], r[1], r[2], r[4], r[5], r[6]);
    double nc = c.x * c.x + c.y * c.y + c.z * c.z;
    // The squared cross length is n0 * n1 * sin² of the rows' angle, so rows whose sine is below
    // about 1e-6 count as parallel.
    return nc > 1e-12 * n0 * n1;
}

int set_body_rotation_keep_geom(dBodyID body, dGeomID t, const dReal* rot)
{
    if (!body || !t || !rot)
        return 1;
    if (!rotation_is_usable(rot))
        return 2;
    dVector3 before, after;
    dMatrix3 scratch;
    // The held geom's world position is taken before and after the rotation, and the body is
    // shifted by the difference. A geom at (0, 1, 0) before and (1, 0, 0) after moves the body by
    // (-1, 1, 0). The rotation output is scratch only.
    geom_transform_pose(t, before, scratch);
    dBodySetRotation(body, rot);
    geom_transform_pose(t, after, scratch);
    const dReal* pos = dBodyGetPosition(body);
    dBodySetPosition(body, pos[0] + (before[0] - after[0]), pos[1] + (before[1] - after[1]),
                     pos[2] + (before[2] - after[2]));
    return 0;
}

// Turns the offset (du, dv) by angle within its plane, the start angle being
// measured from the u axis towards the v axis. A point on the u line starts at
// u_positive_start or u_negative_start by the sign of du. Returns false when
// the point lies on the axis and must be copied unchanged.
static bool turn_in_plane(double du, double dv, float angle, double u_positive_start, double u_negative_start,
                          double* out_u, double* out_v)
{
    double r = std::sqrt(du * du + dv * dv);
    double start;
    if (dv != 0.0) {
        // atan gives angles only in (-pi/2, pi/2), so for du < 0, pi is subtracted: du -1, dv 1
        // gives -pi/4 - pi, the same direction as 3pi/4. With du 0 the ratio is infinite and atan
        // yields pi/2 or -pi/2.
        start = std::atan(dv / du);
        if (du < 0.0)
            start = start - PI_F;
    } else if (du != 0.0) {
        // dv is 0 here, so the caller's start angles place the point: 0 or -pi for the plain
        // turns, pi/2 or -pi/2 for the legacy one.
        start = du > 0.0 ? u_positive_start : u_negative_start;
    } else {
        return false;
    }
    // The sum is narrowed to float before cos and sin, so the angle carries only float precision.
    float theta = (float)((double)angle + start);
    *out_u = r * std::cos((double)theta);
    *out_v = r * std::sin((double)theta);
    return true;
}

static void copy_point(const dReal* q, dReal* out)
{
    // All three are read before any write, so out may be q.
    double x = q[0], y = q[1], z = q[2];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

void rotate_point_z(const dReal* p, const dReal* q, dReal* out, float angle)
{
    double cu, cv;
    if (!turn_in_plane(q[0] - p[0], q[1] - p[1], angle, 0.0, -PI_F, &cu, &cv)) {
        copy_point(q, out);
        return;
    }
    // q's untouched coordinate is read before out is written, as out may be q.
    double z = q[2];
    out[0] = p[0] + cu;
    out[1] = p[1] + cv;
    out[2] = z;
}

void rotate_point_z_legacy(const dReal* p, const dReal* q, dReal* out, float angle)
{
    double cu, cv;
    if (!turn_in_plane(q[0] - p[0], q[1] - p[1], angle, HALF_PI_F, -HALF_PI_F, &cu, &cv)) {
        copy_point(q, out);
        return;
    }
    double z = q[2];
    out[0] = p[0] + cu;
    out[1] = p[1] + cv;
    out[2] = z;
}

void rotate_point_y(const dReal* p, const dReal* q, dReal* out, float angle)
{
    // The z-x plane, measured from +z towards +x.
    double cu, cv;
    if (!turn_in_plane(q[2] - p[2], q[0] - p[0], angle, 0.0, -PI_F, &cu, &cv)) {
        copy_point(q, out);
        return;
    }
    double y = q[1];
    // cv is the x offset and cu the z offset, matching this plane's measuring from +z towards +x.
    out[0] = p[0] + cv;
    out[1] = y;
    out[2] = p[2] + cu;
}

void rotate_point_x(const dReal* p, const dReal* q, dReal* out, float angle)
{
    // The y-z plane, measured from +y towards +z.
    double cu, cv;
    if (!turn_in_plane(q[1] - p[1], q[2] - p[2], angle, 0.0, -PI_F, &cu, &cv)) {
        copy_point(q, out);
        return;
    }
    double x = q[0];
    out[0] = x;
    out[1] = p[1] + cu;
    out[2] = p[2] + cv;
}

typedef void (*PointTurn)(const dReal*, const dReal*, dReal*, float);

static int rotate_body(dBodyID body, const dReal* p, double angle, double ax, double ay, double az, PointTurn turn)
{
    if (!body || !p)
        return 1;
    // A NaN here would reach the engine as a position or rotation and abort it.
    if (!std::isfinite(angle) || !std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
        return 2;
    dMatrix3 r_axis = {0};
    // Premultiplying by the axis rotation turns the body's orientation about the world axis rather
    // than its own; the position is turned separately about p, with the angle narrowed to float.
    dRFromAxisAndAngle(r_axis, ax, ay, az, angle);
    dMatrix3 r_new;
    mat34_mul(r_axis, dBodyGetRotation(body), r_new);
    dVector3 pos;
    turn(p, dBodyGetPosition(body), pos, (float)angle);
    dBodySetPosition(body, pos[0], pos[1], pos[2]);
    dBodySetRotation(body, r_new);
    return 0;
}

int rotate_body_z(dBodyID body, const dReal* p, double angle)
{
    return rotate_body(body, p, angle, 0.0, 0.0, 1.0, rotate_point_z);
}

int rotate_body_y(dBodyID body, const dReal* p, double angle)
{
    return rotate_body(body, p, angle, 0.0, 1.0, 0.0, rotate_point_y);
}

int rotate_body_x(dBodyID body, const dReal* p, double angle)
{
    return rotate_body(body, p, angle, 1.0, 0.0, 0.0, rotate_point_x);
}

int rotate_body_z_legacy(dBodyID body, const dReal* p, double angle)
{
    return rotate_body(body, p, angle, 0.0, 0.0, 1.0, rotate_point_z_legacy);
}

int apply_air_drag_coeffs(dBodyID body, const dReal* v, const dReal* w, double kv, double kw)
{
    if (!body || !v || !w)
        return 1;
    dMass mass;
    dBodyGetMass(body, &mass);
    double m = mass.mass;
    double f[3], t[3];
    for (int i = 0; i < 3; i++) {
        // Linear drag is -m v kv and angular drag is -m w³ kw, which keeps w's sign: mass 2, w 10,
        // kw 0.00001 gives a torque of -0.02.
        f[i] = (-m * v[i]) * kv;
        t[i] = -m * ((w[i] * (w[i] * w[i])) * kw);
    }
    // A runaway velocity cubes to infinity; the engine would abort on the NaNs
    // that follow, so the body keeps its motion undamped this frame instead.
    for (int i = 0; i < 3; i++) {
        if (!std::isfinite(f[i]) || !std::isfinite(t[i]))
            return 2;
    }
    dBodyAddForce(body, f[0], f[1], f[2]);
    dBodyAddTorque(body, t[0], t[1], t[2]);
    return 0;
}

int apply_air_drag(dBodyID body, const dReal* v, const dReal* w)
{
    return apply_air_drag_coeffs(body, v, w, 0.001, 0.00001);
}

double ray_hit_distance(dGeomID ray, dGeomID geom, double x, double y, double z)
{
    if (!ray || !geom || dGeomIsSpace(ray) || dGeomIsSpace(geom))
        return -1.0;
    dContactGeom contact;
    // Only one contact is asked for; the result is squared, so compare it with squared distances.
    if (dCollide(ray, geom, 1, &contact, sizeof(contact)) <= 0)
        return -1.0;
    double dx = contact.pos[0] - x;
    double dy = contact.pos[1] - y;
    double dz = contact.pos[2] - z;
    return dx * dx + dy * dy + dz * dz;
}

void quat_to_matrix(const float* q, float* out)
{
    float w = q[0], x = q[1], y = q[2], z = q[3];
    // xx, yy and zz already hold 2x², 2y² and 2z²; the diagonal subtracts them in double before
    // narrowing, and out's column 3 (elements 3, 7, 11) is not written.
    float xx = x * (2.0f * x);
    float yy = y * (2.0f * y);
    float zz = z * (2.0f * z);
    out[0] = (float)(1.0 - (double)yy - (double)zz);
    out[1] = 2.0f * (x * y - w * z);
    out[2] = 2.0f * (x * z + w * y);
    out[4] = 2.0f * (x * y + w * z);
    out[5] = (float)(1.0 - (double)xx - (double)zz);
    out[6] = 2.0f * (y * z - w * x);
    out[8] = 2.0f * (x * z - w * y);
    out[9] = 2.0f * (y * z + w * x);
    out[10] = (float)(1.0 - (double)xx - (double)yy);
}

// A t outside 0 to 1 extrapolates past a or b.
float float_lerp(float a, float b, float t) { return a + (b - a) * t; }

static void lerp_n(const float* from, const float* to, float t, float* out, int n)
{
    for (int i = 0; i < n; i++)
        out[i] = from[i] + t * (to[i] - from[i]);
}

void vec3f_lerp(const float* from, const float* to, float t, float* out) { lerp_n(from, to, t, out, 3); }

void vec4f_lerp(const float* from, const float* to, float t, float* out) { lerp_n(from, to, t, out, 4); }

// The whole 3 x 4 block is blended element by element, translation column included; the blended
// rotation is not re-orthonormalised.
void mat34f_lerp(const float* from, const float* to, float t, float* out) { lerp_n(from, to, t, out, 12); }
