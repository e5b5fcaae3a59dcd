/*
 * Table-driven checks of the vecmath helpers: vector and matrix arithmetic, turning a point about
 * an axis-parallel line through a pivot, quaternion-to-matrix conversion, linear interpolation,
 * and helpers that act on physics bodies and geoms in the ODE-style engine. Each test lists rows
 * of inputs with hand-worked answers and loops over them, and SCOPED_TRACE names the row that
 * fails. Several results are cross-checked against the engine's own routines (dRFromAxisAndAngle,
 * dRfromQ). The VecmathOde fixture initialises the engine and creates a world and a simple space
 * for each test, so bodies and geoms can only be made after SetUp has run. Small helpers widen
 * packed 3x3 tables into the engine's 3x4 row layout and compare only the components that matter.
 */
#include "simulation/vecmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Joint geoms are held in geom transforms, which the engine marks deprecated
// but still supports; the tests build them the way the game does.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

// Pi/2 at double precision; rows that cast it to float exercise the single-precision angle
// handling of the point rotations.
const double HALF_PI = 1.5707963267948966;
// Used by rows that check a helper refuses non-finite input and leaves its target unchanged.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Compares only the first three components; the fourth slot of a dVector3 is padding and is never
// checked. A tol of 0 demands exact equality and is used where a value must come through
// unchanged.
void expect_vec3_near(const dReal* got, const double* want, double tol)
{
    for (int i = 0; i < 3; i++)
        EXPECT_NEAR(got[i], want[i], tol) << "component " << i;
}

// The engine stores a rotation as three rows of four, so element (i, j) is at 4*i+j, while want9
// is packed at 3*i+j; for example, row 1 col 2 compares got[6] with want9[5]. The fourth column is
// never compared.
void expect_rot_near(const dReal* got, const double* want9, double tol)
{
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            EXPECT_NEAR(got[4 * i + j], want9[3 * i + j], tol) << "row " << i << " col " << j;
        }
    }
}

// Zeroes the fourth entry of each row so that no translation leaks in from whatever the buffer
// held before.
void set_rot(dReal* out, const double* m9)
{
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++)
            out[4 * i + j] = m9[3 * i + j];
        out[4 * i + 3] = 0.0;
    }
}

// Quarter turns about the world axes, written out by hand.
const double ROT_Z90[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
// Rows read left to right: ROT_Z90 maps x to y, this one maps y to z and ROT_Y90 maps z to x, each
// counterclockwise seen from the positive end of its axis.
const double ROT_X90[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0};
const double ROT_Y90[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
const double IDENTITY[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// The scalar-argument and dVector3 forms must agree on the same rows. For example, (1,2,3) x
// (4,5,6) = (2*6-3*5, 3*4-1*6, 1*5-2*4) = (-3,6,-3) with dot 4+10+18 = 32, and a vector crossed
// with itself gives zero with dot 169 = 13 squared.
TEST(VecmathXyz, CrossDotLength)
{
    struct Row {
        double a[3], b[3];
        double cross[3];
        double dot;
        double len_a;
    } rows[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0, 1},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}, 0, 1},
        {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}, 32, std::sqrt(14.0)},
        {{3, 4, 12}, {3, 4, 12}, {0, 0, 0}, 169, 13},
        {{-2, 0, 0}, {0, 0, 5}, {0, 10, 0}, 0, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.a[0] << "," << r.a[1] << "," << r.a[2] << " x " << r.b[0] << "," << r.b[1]
                                        << "," << r.b[2]);
        Vec3d c = vec3_cross_xyz(r.a[0], r.a[1], r.a[2], r.b[0], r.b[1], r.b[2]);
        EXPECT_DOUBLE_EQ(c.x, r.cross[0]);
        EXPECT_DOUBLE_EQ(c.y, r.cross[1]);
        EXPECT_DOUBLE_EQ(c.z, r.cross[2]);
        EXPECT_DOUBLE_EQ(vec3_dot_xyz(r.a[0], r.a[1], r.a[2], r.b[0], r.b[1], r.b[2]), r.dot);
        EXPECT_DOUBLE_EQ(vec3_len_xyz(r.a[0], r.a[1], r.a[2]), r.len_a);

        dVector3 a = {r.a[0], r.a[1], r.a[2], 0};
        dVector3 b = {r.b[0], r.b[1], r.b[2], 0};
        EXPECT_DOUBLE_EQ(vec3_dot(a, b), r.dot);
        EXPECT_DOUBLE_EQ(vec3_len(a), r.len_a);
        // Squared length is compared exactly with the plain sum of squares, for example 14 for
        // (1,2,3), whose length above is sqrt(14).
        EXPECT_DOUBLE_EQ(vec3_len_sq(a), r.a[0] * r.a[0] + r.a[1] * r.a[1] + r.a[2] * r.a[2]);
    }
}

// Each row is checked through both the copying and the in-place forms; (3,0,4) has length 5 and
// gives (0.6,0,0.8).
TEST(VecmathEngineVector, Normalize)
{
    struct Row {
        double in[3];
        double want[3];
    } rows[] = {
        {{3, 0, 4}, {0.6, 0, 0.8}},
        {{0, -7, 0}, {0, -1, 0}},
        {{2, 2, 1}, {2.0 / 3, 2.0 / 3, 1.0 / 3}},
        {{0, 0, 0}, {0, 0, 0}},  // no direction: left as it is, no NaNs
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.in[0] << "," << r.in[1] << "," << r.in[2]);
        dVector3 v = {r.in[0], r.in[1], r.in[2], 0};
        // The result is a pointer to storage owned by the function, not to v; a later test shows
        // that this storage is separate from the subtraction's.
        const dReal* tmp = vec3_normalized_tmp(v);
        expect_vec3_near(tmp, r.want, 1e-15);
        // The copy must not touch its input.
        expect_vec3_near(v, r.in, 0);
        // The in-place form must match the copy to 1e-15, including leaving the zero vector as it
        // is.
        vec3_normalize(v);
        expect_vec3_near(v, r.want, 1e-15);
    }
}

TEST(VecmathEngineVector, DistMin5)
{
    struct Row {
        double a[3], b[3];
        double want;
    } rows[] = {
        {{0, 0, 0}, {4.9, 0, 0}, 0.0}, {{0, 0, 0}, {0, 0, 5}, 5.0}, {{1, 1, 1}, {1, 1, 1}, 0.0},
        {{0, 0, 0}, {6, 8, 0}, 10.0},  {{3, 0, 0}, {0, 4, 0}, 5.0}, {{0, 0, 0}, {0, 4.999999, 0}, 0.0},
        {{10, 0, 0}, {0, 0, 0}, 10.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "b=" << r.b[0] << "," << r.b[1] << "," << r.b[2]);
        dVector3 a = {r.a[0], r.a[1], r.a[2], 0};
        dVector3 b = {r.b[0], r.b[1], r.b[2], 0};
        EXPECT_DOUBLE_EQ(vec3_dist_min5(a, b), r.want);
        // The difference is left behind for the caller, even when the result is 0.
        const dReal* d = vec3_sub_tmp(a, b);
        // The difference is a minus b, for example (10,0,0) for the last row; tolerance 0 because
        // it is a plain subtraction.
        double want_d[3] = {r.a[0] - r.b[0], r.a[1] - r.b[1], r.a[2] - r.b[2]};
        expect_vec3_near(d, want_d, 0);
    }
}

// Fixes which temporaries share storage. A pointer from vec3_sub_tmp is rewritten by a later
// vec3_dist_min5 call, so a caller must read or copy it before the next such call; the normalised
// copy keeps its own buffer.
TEST(VecmathEngineVector, StaticResultsAreSharedAsDocumented)
{
    dVector3 a = {1, 2, 3, 0}, b = {0, 0, 1, 0}, c = {0, 3, 0, 0}, d = {4, 0, 0, 0};
    const dReal* sub = vec3_sub_tmp(a, b);
    const dReal* norm = vec3_normalized_tmp(c);
    double sub_ab[3] = {1, 2, 2};
    expect_vec3_near(sub, sub_ab, 0);

    // The distance check reuses the subtraction's buffer ...
    EXPECT_DOUBLE_EQ(vec3_dist_min5(c, d), 5.0);
    // c - d = (0,3,0) - (4,0,0) = (-4,3,0), whose length is 5, so the call returns 5 and the old
    // pointer now shows this difference.
    double sub_cd[3] = {-4, 3, 0};
    expect_vec3_near(sub, sub_cd, 0);

    // ... but not the normalised copy's.
    double unit_y[3] = {0, 1, 0};
    expect_vec3_near(norm, unit_y, 0);
}

// Radians are held to 5e-8 and degrees are compared with radians times 180/pi to 2e-5. For
// example, (1,0,0) against (1,1,0) has cosine 1/sqrt(2) and gives pi/4.
TEST(VecmathXyz, Angles)
{
    struct Row {
        double u[3], v[3];
        double rad;
    } rows[] = {
        {{1, 0, 0}, {0, 1, 0}, HALF_PI},
        {{1, 0, 0}, {1, 1, 0}, HALF_PI / 2},
        {{1, 0, 0}, {-3, 0, 0}, 2 * HALF_PI},
        {{1, 1, 1}, {2, 2, 2}, 0.0},  // rounds past 1 before acos if not held in range
        {{0.1, 0.2, 0.3}, {0.3, 0.6, 0.9}, 0.0},
        {{0, 0, 0}, {1, 0, 0}, 0.0},  // no direction: neutral 0, not NaN
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.u[0] << "," << r.u[1] << "," << r.u[2] << " / " << r.v[0] << "," << r.v[1]
                                        << "," << r.v[2]);
        double rad = vec3_angle_rad_xyz(r.u[0], r.u[1], r.u[2], r.v[0], r.v[1], r.v[2]);
        double deg = vec3_angle_deg_xyz(r.u[0], r.u[1], r.u[2], r.v[0], r.v[1], r.v[2]);
        EXPECT_NEAR(rad, r.rad, 5e-8);
        EXPECT_NEAR(deg, r.rad * (180.0 / (2 * HALF_PI)), 2e-5);
    }
    // Degrees come from the single-precision factor, a hair short of 180/pi.
    double right = vec3_angle_deg_xyz(1, 0, 0, 0, 1, 0);
    // Requiring a value strictly below 90 yet within 1e-5 of it fixes both the direction and the
    // size of that shortfall.
    EXPECT_LT(right, 90.0);
    EXPECT_NEAR(right, 90.0, 1e-5);
}

// The expected rows all fit x += c*cos + a*sin, y += (b+c)*sin and z += c*cos, with the angle in
// degrees. For example, the last row at -90 adds (-4, 2, 0) to (1,1,1), giving (-3,3,1).
TEST(VecmathEngineVector, AddAngled)
{
    struct Row {
        double start[3];
        float a, b, c, deg;
        double want[3];
    } rows[] = {
        {{0, 0, 0}, 1, 2, 3, 0, {3, 0, 3}},     {{10, 20, 30}, 1, 2, 3, 0, {13, 20, 33}},
        {{0, 0, 0}, 1, 2, 3, 90, {1, 5, 0}},    {{0, 0, 0}, 1, 2, 3, 180, {-3, 0, -3}},
        {{1, 1, 1}, 4, -4, 2, -90, {-3, 3, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "deg " << r.deg);
        dVector3 v = {r.start[0], r.start[1], r.start[2], 0};
        // The angle arrives as a float in degrees; the 1e-6 tolerance absorbs the cosine of 90
        // degrees not coming out as exactly zero.
        vec3_add_angled(v, r.a, r.b, r.c, r.deg);
        expect_vec3_near(v, r.want, 1e-6);
    }
}

// The product is a times b with a on the left: in "z then x", row 0 of ROT_Z90 is (0,-1,0), which
// picks minus row 1 of ROT_X90, giving (0,0,1). The output goes in the first argument.
TEST(VecmathMatrix, Mat3Mul)
{
    struct Row {
        const char* name;
        double a[9], b[9], want[9];
    } rows[] = {
        {"integers", {1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1}, {30, 24, 18, 84, 69, 54, 138, 114, 90}},
        {"z then x", {0, -1, 0, 1, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, -1, 0, 1, 0}, {0, 0, 1, 1, 0, 0, 0, 1, 0}},
        {"x then z", {1, 0, 0, 0, 0, -1, 0, 1, 0}, {0, -1, 0, 1, 0, 0, 0, 0, 1}, {0, -1, 0, 0, 0, -1, 1, 0, 0}},
        {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {2, -1, 0.5, 3, 4, -6, 0, 7, 8}, {2, -1, 0.5, 3, 4, -6, 0, 7, 8}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        dMatrix3 a, b, out;
        set_rot(a, r.a);
        set_rot(b, r.b);
        a[3] = 100;  // a translation column must not leak into the rotation
        b[7] = 200;
        // A sentinel 99 in every slot shows which elements mat3_mul writes; only the 3x3 part may
        // change.
        for (double& x : out)
            x = 99;
        mat3_mul(out, a, b);
        expect_rot_near(out, r.want, 0);
        EXPECT_EQ(out[3], 99);
        EXPECT_EQ(out[7], 99);
        EXPECT_EQ(out[11], 99);

        // Writing over an input gives the same product.
        mat3_mul(a, a, b);
        expect_rot_near(a, r.want, 0);
    }
}

// Treats each 12-element array as an affine transform with an implied bottom row (0,0,0,1). The
// output is the last argument here, unlike mat3_mul. In the "integers" row, a's rotation times b's
// translation (1,2,3) is (14,32,50); adding a's translation (10,20,30) gives the expected
// (24,52,80).
TEST(VecmathMatrix, Mat34Mul)
{
    struct Row {
        const char* name;
        double a[12], b[12], want[12];
    } rows[] = {
        {"integers",
         {1, 2, 3, 10, 4, 5, 6, 20, 7, 8, 9, 30},
         {9, 8, 7, 1, 6, 5, 4, 2, 3, 2, 1, 3},
         {30, 24, 18, 24, 84, 69, 54, 52, 138, 114, 90, 80}},
        {"turn a moved frame",
         {0, -1, 0, 5, 1, 0, 0, 0, 0, 0, 1, 1},
         {1, 0, 0, 2, 0, 1, 0, 0, 0, 0, 1, 0},
         {0, -1, 0, 5, 1, 0, 0, 2, 0, 0, 1, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        dMatrix3 a, b, out;
        for (int i = 0; i < 12; i++) {
            a[i] = r.a[i];
            b[i] = r.b[i];
            out[i] = 99;
        }
        mat34_mul(a, b, out);
        for (int i = 0; i < 12; i++)
            EXPECT_DOUBLE_EQ(out[i], r.want[i]) << "element " << i;
        // Writing the product over b must still give the full result, so the output may share
        // storage with the second input.
        mat34_mul(a, b, b);
        for (int i = 0; i < 12; i++)
            EXPECT_DOUBLE_EQ(b[i], r.want[i]) << "aliased element " << i;
    }
}

// Pivot, point, output and a float angle in radians; this lets one table drive every axis variant.
typedef void (*PointFn)(const dReal*, const dReal*, dReal*, float);

// Turns are counterclockwise seen from the positive axis, and each row is also run in place with
// the output the same as the point. The rows ending in _legacy differ from rotate_point_z at angle
// 0: a point level with the pivot on the x line, such as (1,0,5), still gets a quarter turn to
// (0,1,5), while a point on the y line is left as it is. As a moved-pivot example, (2,1,3) about
// (1,1,0) has offset (1,0), which turns to (0,1) and gives (1,2,3).
TEST(VecmathRotatePoint, HandComputedTurns)
{
    struct Row {
        const char* name;
        PointFn fn;
        double p[3], q[3];
        float angle;
        double want[3];
        double tol;
    } rows[] = {
        {"z angle 0 on x line", rotate_point_z, {0, 0, 0}, {1, 0, 5}, 0, {1, 0, 5}, 0},
        {"legacy z quarter turn on x line", rotate_point_z_legacy, {0, 0, 0}, {1, 0, 5}, 0, {0, 1, 5}, 1e-7},
        {"legacy z negative x line", rotate_point_z_legacy, {0, 0, 0}, {-2, 0, 1}, 0, {0, -2, 1}, 2e-7},
        {"z on y line", rotate_point_z, {0, 0, 0}, {0, 1, 5}, 0, {0, 1, 5}, 1e-7},
        {"legacy z on y line", rotate_point_z_legacy, {0, 0, 0}, {0, 1, 5}, 0, {0, 1, 5}, 1e-7},
        {"z quarter", rotate_point_z, {0, 0, 0}, {1, 0, 0}, (float)HALF_PI, {0, 1, 0}, 1e-7},
        {"y quarter", rotate_point_y, {0, 0, 0}, {0, 0, 1}, (float)HALF_PI, {1, 0, 0}, 1e-7},
        {"x quarter", rotate_point_x, {0, 0, 0}, {0, 1, 0}, (float)HALF_PI, {0, 0, 1}, 1e-7},
        {"z third quadrant", rotate_point_z, {0, 0, 0}, {-1, -1, 0}, (float)HALF_PI, {1, -1, 0}, 2e-7},
        {"z negative x line", rotate_point_z, {0, 0, 0}, {-3, 0, 2}, (float)HALF_PI, {0, -3, 2}, 3e-7},
        {"z about moved pivot", rotate_point_z, {1, 1, 0}, {2, 1, 3}, (float)HALF_PI, {1, 2, 3}, 1e-7},
        {"z backwards", rotate_point_z, {0, 0, 0}, {0, 2, 0}, -(float)HALF_PI, {2, 0, 0}, 2e-7},
        {"y from x", rotate_point_y, {0, 0, 0}, {1, 0, 0}, (float)HALF_PI, {0, 0, -1}, 1e-7},
        {"y behind", rotate_point_y, {0, 4, 0}, {0, 7, -2}, (float)HALF_PI, {-2, 7, 0}, 2e-7},
        {"x from z", rotate_point_x, {0, 0, 0}, {0, 0, 1}, (float)HALF_PI, {0, -1, 0}, 1e-7},
        {"x below", rotate_point_x, {5, 1, 1}, {9, -1, 1}, (float)HALF_PI, {9, 1, -1}, 2e-7},
        {"z half turn", rotate_point_z, {0, 0, 0}, {1, 2, 0}, 2 * (float)HALF_PI, {-1, -2, 0}, 1e-6},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        dVector3 p = {r.p[0], r.p[1], r.p[2], 0};
        dVector3 q = {r.q[0], r.q[1], r.q[2], 0};
        dVector3 out;
        r.fn(p, q, out, r.angle);
        expect_vec3_near(out, r.want, r.tol);
        // Turning in place must give the same point.
        r.fn(p, q, q, r.angle);
        expect_vec3_near(q, r.want, r.tol);
    }
}

// A point on the rotation line through the pivot comes back as an exact copy of q at any angle,
// including its coordinate along the axis, such as z = -8 against a pivot at 3. The _legacy row
// uses the pivot itself.
TEST(VecmathRotatePoint, PointOnAxisIsCopied)
{
    struct Row {
        const char* name;
        PointFn fn;
        double p[3], q[3];
    } rows[] = {
        {"z", rotate_point_z, {1, 2, 3}, {1, 2, -8}},
        {"legacy z", rotate_point_z_legacy, {1, 2, 3}, {1, 2, 3}},
        {"y", rotate_point_y, {1, 2, 3}, {1, 40, 3}},
        {"x", rotate_point_x, {1, 2, 3}, {-6, 2, 3}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        dVector3 p = {r.p[0], r.p[1], r.p[2], 0};
        dVector3 q = {r.q[0], r.q[1], r.q[2], 0};
        // Filled with 7s so that a missed write would show.
        dVector3 out = {7, 7, 7, 7};
        r.fn(p, q, out, 1.25f);
        expect_vec3_near(out, r.q, 0);
    }
}

// Builds each expected point as pivot + R*(point - pivot) with R from the engine's axis-angle
// routine, over 3 axes, 3 points and 3 angles, giving 27 cases; 3e-6 allows for the float angle.
TEST(VecmathRotatePoint, AgreesWithEngineRotation)
{
    struct Row {
        const char* name;
        PointFn fn;
        double axis[3];
    } axes[] = {
        {"z", rotate_point_z, {0, 0, 1}},
        {"y", rotate_point_y, {0, 1, 0}},
        {"x", rotate_point_x, {1, 0, 0}},
    };
    const double pivot[3] = {0.5, -1.5, 2.0};
    const double points[][3] = {{1.7, 0.3, -2.2}, {-3.1, -4.0, 0.6}, {0.5, 2.0, 2.0}};
    const float angles[] = {0.3f, -2.1f, 3.0f};
    for (const Row& a : axes) {
        for (const double* pt : points) {
            for (float angle : angles) {
                SCOPED_TRACE(testing::Message()
                             << a.name << " angle " << angle << " point " << pt[0] << "," << pt[1] << "," << pt[2]);
                dMatrix3 r;
                dRFromAxisAndAngle(r, a.axis[0], a.axis[1], a.axis[2], angle);
                double off[3] = {pt[0] - pivot[0], pt[1] - pivot[1], pt[2] - pivot[2]};
                double want[3];
                for (int i = 0; i < 3; i++) {
                    // The engine's rotation matrix is read at 4*i+j, matching its
                    // three-rows-of-four layout.
                    want[i] = pivot[i] + r[4 * i] * off[0] + r[4 * i + 1] * off[1] + r[4 * i + 2] * off[2];
                }
                dVector3 p = {pivot[0], pivot[1], pivot[2], 0};
                dVector3 q = {pt[0], pt[1], pt[2], 0};
                dVector3 out;
                a.fn(p, q, out, angle);
                expect_vec3_near(out, want, 3e-6);
            }
        }
    }
}

TEST(VecmathRotatePoint, AngleIsRoundedToSinglePrecision)
{
    // At 45 degrees the start angle is pi/4; the turned angle is stored as a
    // float, so even a zero turn moves the point by that rounding.
    dVector3 p = {0, 0, 0, 0};
    dVector3 q = {1, 1, 0, 0};
    dVector3 out;
    rotate_point_z(p, q, out, 0.0f);
    // Pi/4 rounded to float and widened back; the point's radius sqrt(2) times its cosine and sine
    // must match exactly, so x lands slightly off 1.
    double theta = (double)(float)(HALF_PI / 2);
    EXPECT_DOUBLE_EQ(out[0], std::sqrt(2.0) * std::cos(theta));
    EXPECT_DOUBLE_EQ(out[1], std::sqrt(2.0) * std::sin(theta));
    EXPECT_NE(out[0], 1.0);
}

// Quaternions are ordered (w,x,y,z), as the identity row (1,0,0,0) and the quarter z row (h,0,0,h)
// show. The output is a float 3x4 whose fourth column is left alone. The non-unit row fits the
// usual formula without normalising: for (1,1,0,0), row 1 is (2(xy+wz), 1-2(x^2+z^2), 2(yz-wx)) =
// (0,-1,-2).
TEST(VecmathQuat, ToMatrix)
{
    // sqrt(0.5) as a float, so the quarter-turn rows use a 1e-6 tolerance.
    const float h = (float)std::sqrt(0.5);
    struct Row {
        const char* name;
        float q[4];
        double want[9];
        double tol;
    } rows[] = {
        {"identity", {1, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 0},
        {"half turn x", {0, 1, 0, 0}, {1, 0, 0, 0, -1, 0, 0, 0, -1}, 0},
        {"quarter z", {h, 0, 0, h}, {0, -1, 0, 1, 0, 0, 0, 0, 1}, 1e-6},
        {"quarter x", {h, h, 0, 0}, {1, 0, 0, 0, 0, -1, 0, 1, 0}, 1e-6},
        {"quarter y", {h, 0, h, 0}, {0, 0, 1, 0, 1, 0, -1, 0, 0}, 1e-6},
        // Not normalised: the rows come out longer than 1.
        {"non-unit", {1, 1, 0, 0}, {1, 0, 0, 0, -1, -2, 0, 2, -1}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        float out[12];
        for (float& x : out)
            x = 99;
        quat_to_matrix(r.q, out);
        for (int i = 0; i < 3; i++) {
            for (int j = 0; j < 3; j++) {
                EXPECT_NEAR(out[4 * i + j], r.want[3 * i + j], r.tol) << "row " << i << " col " << j;
            }
            EXPECT_EQ(out[4 * i + 3], 99) << "column 3 of row " << i;
        }
    }
}

// Each quaternion is normalised first, because the comparison only holds for unit quaternions;
// narrowing to float limits agreement to 1e-6.
TEST(VecmathQuat, MatchesEngineForUnitQuaternions)
{
    const double qs[][4] = {{0.9, 0.1, -0.3, 0.2}, {-0.2, 0.7, 0.4, -0.5}, {0.1, 0.1, 0.1, 0.9}};
    for (const double* qd : qs) {
        dQuaternion q = {qd[0], qd[1], qd[2], qd[3]};
        dNormalize4(q);
        SCOPED_TRACE(testing::Message() << q[0] << "," << q[1] << "," << q[2] << "," << q[3]);
        dMatrix3 r;
        dRfromQ(r, q);
        float qf[4] = {(float)q[0], (float)q[1], (float)q[2], (float)q[3]};
        float out[12];
        quat_to_matrix(qf, out);
        for (int i = 0; i < 3; i++) {
            for (int j = 0; j < 3; j++)
                EXPECT_NEAR(out[4 * i + j], r[4 * i + j], 1e-6);
        }
    }
}

// The same 12-float arrays feed all four forms, which read the first 3, 4 and 12 entries and a
// single entry respectively. The rows fit from + t*(to - from): for example, at t = 0.25 entry 8
// goes from 100 towards 0 and gives 75. t = 0 must be exact, and t = 1 is allowed 1e-5.
TEST(VecmathLerp, Components)
{
    const float from[12] = {0, 1, -2, 4, 10, -10, 3, 0.5f, 100, -1, 2, 8};
    const float to[12] = {2, 1, 2, -4, 20, 10, -3, 1.5f, 0, 1, 2, 16};
    struct Row {
        float t;
        float want[12];
        float tol;
    } rows[] = {
        {0.0f, {0, 1, -2, 4, 10, -10, 3, 0.5f, 100, -1, 2, 8}, 0},
        {1.0f, {2, 1, 2, -4, 20, 10, -3, 1.5f, 0, 1, 2, 16}, 1e-5f},
        {0.5f, {1, 1, 0, 0, 15, 0, 0, 1, 50, 0, 2, 12}, 1e-6f},
        {0.25f, {0.5f, 1, -1, 2, 12.5f, -5, 1.5f, 0.75f, 75, -0.5f, 2, 10}, 1e-6f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "t=" << r.t);
        float v3[3], v4[4], m[12];
        vec3f_lerp(from, to, r.t, v3);
        vec4f_lerp(from, to, r.t, v4);
        mat34f_lerp(from, to, r.t, m);
        for (int i = 0; i < 12; i++) {
            if (i < 3) {
                EXPECT_NEAR(v3[i], r.want[i], r.tol) << "vec3 " << i;
            }
            if (i < 4) {
                EXPECT_NEAR(v4[i], r.want[i], r.tol) << "vec4 " << i;
            }
            EXPECT_NEAR(m[i], r.want[i], r.tol) << "mat34 " << i;
            EXPECT_NEAR(float_lerp(from[i], to[i], r.t), r.want[i], r.tol) << "float " << i;
        }
    }
}

// A small physics world: one space, bodies and geoms made per test.
class VecmathOde : public testing::Test {
protected:
    // The engine must be initialised before the world and space are created; the space has no
    // parent.
    void SetUp() override
    {
        dInitODE2(0);
        world = dWorldCreate();
        space = dSimpleSpaceCreate(nullptr);
    }
    // The space and world are destroyed before dCloseODE, so that no engine object outlives the
    // engine.
    void TearDown() override
    {
        dSpaceDestroy(space);  // destroys the geoms left in it
        dWorldDestroy(world);  // and the bodies
        dCloseODE();
    }
    // Gives a sphere mass of total `mass`, which only the air-drag rows depend on; the body keeps
    // the engine's default identity rotation, which the refusal tests compare against.
    dBodyID make_body(double x, double y, double z, double mass)
    {
        dBodyID b = dBodyCreate(world);
        dMass m;
        dMassSetSphereTotal(&m, mass, 0.5);
        dBodySetMass(b, &m);
        dBodySetPosition(b, x, y, z);
        return b;
    }
    // A transform holding a sphere at offset (ox, oy, oz) turned by rot9.
    dGeomID make_transform(double ox, double oy, double oz, const double* rot9)
    {
        // Cleanup is set to 1, so destroying the transform also destroys the sphere it holds; the
        // sphere is created with no space, so the space only ever sees the transform.
        dGeomID t = dCreateGeomTransform(space);
        dGeomTransformSetCleanup(t, 1);
        dGeomID g = dCreateSphere(nullptr, 0.25);
        dGeomSetPosition(g, ox, oy, oz);
        dMatrix3 r;
        set_rot(r, rot9);
        dGeomSetRotation(g, r);
        dGeomTransformSetGeom(t, g);
        return t;
    }
    // Recreated for each test by SetUp.
    dWorldID world = nullptr;
    dSpaceID space = nullptr;
};

// The held geom's world position is the transform's position plus the transform's rotation times
// the geom's offset, and its rotation is the transform's rotation times the geom's. In "turned
// transform", ROT_Z90 sends offset (1,0,0) to (0,1,0), and adding (1,0,0) gives (1,1,0). The
// function returns the held geom and writes only the 3x3 part of rot.
TEST_F(VecmathOde, GeomTransformPose)
{
    struct Row {
        const char* name;
        double t_pos[3];
        const double* t_rot;
        double g_pos[3];
        const double* g_rot;
        double want_pos[3];
        double want_rot[9];
    } rows[] = {
        {"identity transform", {0, 0, 0}, IDENTITY, {1, 2, 3}, ROT_X90, {1, 2, 3}, {1, 0, 0, 0, 0, -1, 0, 1, 0}},
        {"moved transform", {10, 0, -1}, IDENTITY, {1, 2, 3}, IDENTITY, {11, 2, 2}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"turned transform", {1, 0, 0}, ROT_Z90, {1, 0, 0}, ROT_X90, {1, 1, 0}, {0, 0, 1, 1, 0, 0, 0, 1, 0}},
        {"turned about y", {0, 5, 0}, ROT_Y90, {0, 0, 2}, IDENTITY, {2, 5, 0}, {0, 0, 1, 0, 1, 0, -1, 0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        dGeomID t = make_transform(r.g_pos[0], r.g_pos[1], r.g_pos[2], r.g_rot);
        dGeomSetPosition(t, r.t_pos[0], r.t_pos[1], r.t_pos[2]);
        dMatrix3 tr;
        set_rot(tr, r.t_rot);
        dGeomSetRotation(t, tr);

        dVector3 pos;
        dMatrix3 rot;
        for (double& x : rot)
            x = 99;
        EXPECT_EQ(geom_transform_pose(t, pos, rot), dGeomTransformGetGeom(t));
        expect_vec3_near(pos, r.want_pos, 1e-12);
        expect_rot_near(rot, r.want_rot, 1e-12);
        EXPECT_EQ(rot[3], 99);

        // The same with the transform's pose handed in explicitly.
        dVector3 pos2;
        dMatrix3 rot2;
        // Passing the transform's own pose to geom_offset_pose must give the same answer as
        // geom_transform_pose.
        EXPECT_EQ(geom_offset_pose(t, dGeomGetPosition(t), dGeomGetRotation(t), pos2, rot2), dGeomTransformGetGeom(t));
        expect_vec3_near(pos2, r.want_pos, 1e-12);
        expect_rot_near(rot2, r.want_rot, 1e-12);
        dGeomDestroy(t);
    }
}

// The pose handed in is used instead of the transform's own, which is at the origin: ROT_X90 sends
// offset (0,0,2) to (0,-2,0), and adding (3,3,3) gives (3,1,3).
TEST_F(VecmathOde, GeomOffsetPoseUsesStandIn)
{
    dGeomID t = make_transform(0, 0, 2, IDENTITY);  // the transform itself stays at the origin
    dVector3 p = {3, 3, 3, 0};
    dMatrix3 r;
    set_rot(r, ROT_X90);
    dVector3 pos;
    dMatrix3 rot;
    EXPECT_EQ(geom_offset_pose(t, p, r, pos, rot), dGeomTransformGetGeom(t));
    double want_pos[3] = {3, 1, 3};
    expect_vec3_near(pos, want_pos, 1e-12);
    expect_rot_near(rot, ROT_X90, 1e-12);
}

// With no held geom the result is nullptr and rot is reset to identity. pos gets the transform's
// own position for an empty transform and zero for a non-transform or null; both outputs are
// prefilled with -1 to show they are written.
TEST_F(VecmathOde, GeomTransformPoseWithoutHeldGeom)
{
    dGeomID empty = dCreateGeomTransform(space);
    dGeomSetPosition(empty, 4, 5, 6);
    dGeomID sphere = dCreateSphere(space, 1.0);
    dGeomSetPosition(sphere, 7, 8, 9);
    struct Row {
        const char* name;
        dGeomID geom;
        double want_pos[3];
    } rows[] = {
        {"transform holding nothing", empty, {4, 5, 6}},
        {"not a transform", sphere, {0, 0, 0}},
        {"no geom", nullptr, {0, 0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        dVector3 pos = {-1, -1, -1, 0};
        dMatrix3 rot;
        for (double& x : rot)
            x = -1;
        EXPECT_EQ(geom_transform_pose(r.geom, pos, rot), nullptr);
        expect_vec3_near(pos, r.want_pos, 0);
        expect_rot_near(rot, IDENTITY, 0);
    }
}

// The body is turned to the new rotation and moved so that the held geom's world position stays
// the same, and the call returns 0. With quarter z, the body at (1,2,3) has its geom at (1.5,2,3);
// the offset turns to (0,0.5,0), so the body moves to (1.5,1.5,3).
TEST_F(VecmathOde, SetBodyRotationKeepsGeomInPlace)
{
    struct Row {
        const char* name;
        double body[3];
        double offset[3];
        const double* new_rot;
    } rows[] = {
        {"quarter z", {1, 2, 3}, {0.5, 0, 0}, ROT_Z90},
        {"quarter x", {0, 0, 1}, {0, 0.3, -0.7}, ROT_X90},
        {"quarter y", {-4, 1, 0}, {1, 1, 1}, ROT_Y90},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        dBodyID b = make_body(r.body[0], r.body[1], r.body[2], 1.0);
        dGeomID t = make_transform(r.offset[0], r.offset[1], r.offset[2], IDENTITY);
        dGeomSetBody(t, b);
        dVector3 before, after;
        dMatrix3 rot;
        // The transform follows its body, so this reads the geom's world position before the turn.
        geom_transform_pose(t, before, rot);

        dMatrix3 want;
        set_rot(want, r.new_rot);
        EXPECT_EQ(set_body_rotation_keep_geom(b, t, want), 0);
        geom_transform_pose(t, after, rot);
        expect_vec3_near(after, before, 1e-12);
        expect_rot_near(dBodyGetRotation(b), r.new_rot, 1e-12);
        // The body itself had to move, since the geom is off its centre.
        EXPECT_GT(std::fabs(dBodyGetPosition(b)[0] - r.body[0]) + std::fabs(dBodyGetPosition(b)[1] - r.body[1]) +
                      std::fabs(dBodyGetPosition(b)[2] - r.body[2]),
                  0.1);
    }
}

// Zero, NaN, parallel-row and zero-first-row matrices return 2 and leave the body's position and
// rotation as they were; a null body or geom returns 1. The rows share one body, so any partial
// write would also break the rows after it.
TEST_F(VecmathOde, SetBodyRotationRefusesWhatTheEngineCannotTake)
{
    dBodyID b = make_body(1, 2, 3, 1.0);
    dGeomID t = make_transform(0.5, 0, 0, IDENTITY);
    dGeomSetBody(t, b);
    struct Row {
        const char* name;
        double rot[9];
    } rows[] = {
        {"zero", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"NaN", {1, 0, 0, 0, NaN, 0, 0, 0, 1}},
        {"parallel rows", {1, 0, 0, 2, 0, 0, 0, 0, 1}},
        {"zero first row", {0, 0, 0, 0, 1, 0, 0, 0, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        dMatrix3 m;
        set_rot(m, r.rot);
        EXPECT_EQ(set_body_rotation_keep_geom(b, t, m), 2);
        double want_pos[3] = {1, 2, 3};
        expect_vec3_near(dBodyGetPosition(b), want_pos, 0);
        expect_rot_near(dBodyGetRotation(b), IDENTITY, 0);
    }
    dMatrix3 id;
    set_rot(id, IDENTITY);
    EXPECT_EQ(set_body_rotation_keep_geom(nullptr, t, id), 1);
    EXPECT_EQ(set_body_rotation_keep_geom(b, nullptr, id), 1);
}

// Body, pivot and angle in radians; the tests expect 0 on success, 1 for a null body and 2 for
// input that is refused.
typedef int (*BodyFn)(dBodyID, const dReal*, double);

// The body's position is turned about the pivot along a world axis, and its rotation becomes the
// turn times the old rotation. For example, "z over x" expects ROT_Z90 times ROT_X90. Positions
// are held to 5e-7 while rotations must match within 1e-12. The _legacy rows turn a body level
// with the pivot by a quarter even at angle 0, moving (3,0,0) to (0,3,0) with the rotation
// unchanged.
TEST_F(VecmathOde, RotateBody)
{
    struct Row {
        const char* name;
        BodyFn fn;
        double start_pos[3];
        const double* start_rot;
        double pivot[3];
        double angle;
        double want_pos[3];
        double want_rot[9];
    } rows[] = {
        {"z quarter", rotate_body_z, {2, 0, 1}, IDENTITY, {0, 0, 1}, HALF_PI, {0, 2, 1}, {0, -1, 0, 1, 0, 0, 0, 0, 1}},
        {"y quarter", rotate_body_y, {0, 3, 2}, IDENTITY, {0, 3, 0}, HALF_PI, {2, 3, 0}, {0, 0, 1, 0, 1, 0, -1, 0, 0}},
        {"x quarter", rotate_body_x, {4, 1, 0}, IDENTITY, {4, 0, 0}, HALF_PI, {4, 0, 1}, {1, 0, 0, 0, 0, -1, 0, 1, 0}},
        // The world turn goes on the left of the body's own rotation.
        {"z over x", rotate_body_z, {1, 0, 0}, ROT_X90, {0, 0, 0}, HALF_PI, {0, 1, 0}, {0, 0, 1, 1, 0, 0, 0, 1, 0}},
        {"x over z", rotate_body_x, {0, 0, 1}, ROT_Z90, {0, 0, 0}, HALF_PI, {0, -1, 0}, {0, -1, 0, 0, 0, -1, 1, 0, 0}},
        {"z zero on x line", rotate_body_z, {3, 0, 0}, IDENTITY, {0, 0, 0}, 0, {3, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        // Old worlds: a body level with the pivot also gets a quarter turn of position.
        {"legacy zero on x line",
         rotate_body_z_legacy,
         {3, 0, 0},
         IDENTITY,
         {0, 0, 0},
         0,
         {0, 3, 0},
         {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"legacy quarter off the line",
         rotate_body_z_legacy,
         {1, 1, 0},
         IDENTITY,
         {0, 0, 0},
         HALF_PI,
         {-1, 1, 0},
         {0, -1, 0, 1, 0, 0, 0, 0, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        dBodyID b = make_body(r.start_pos[0], r.start_pos[1], r.start_pos[2], 1.0);
        dMatrix3 sr;
        set_rot(sr, r.start_rot);
        dBodySetRotation(b, sr);
        dVector3 pivot = {r.pivot[0], r.pivot[1], r.pivot[2], 0};
        EXPECT_EQ(r.fn(b, pivot, r.angle), 0);
        expect_vec3_near(dBodyGetPosition(b), r.want_pos, 5e-7);
        expect_rot_near(dBodyGetRotation(b), r.want_rot, 1e-12);
    }
}

// The pivot pointer is the first body's live position, read again on each call; the first body
// sits on the pivot and does not move, so every body turns about (1,1,0). For example, (1,3,1) has
// offset (0,2), which turns to (-2,0) and gives (-1,1,1).
TEST_F(VecmathOde, RotateBodiesAboutFirstBodyKeepsPivot)
{
    // Turning a group about its first body's position, as a fighter is turned.
    dBodyID bodies[3] = {make_body(1, 1, 0, 1.0), make_body(2, 1, 0.5, 1.0), make_body(1, 3, 1.0, 1.0)};
    const double want[3][3] = {{1, 1, 0}, {1, 2, 0.5}, {-1, 1, 1.0}};
    for (dBodyID b : bodies)
        EXPECT_EQ(rotate_body_z(b, dBodyGetPosition(bodies[0]), HALF_PI), 0);
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(testing::Message() << "body " << i);
        expect_vec3_near(dBodyGetPosition(bodies[i]), want[i], 5e-7);
        expect_rot_near(dBodyGetRotation(bodies[i]), ROT_Z90, 1e-12);
    }
}

// A NaN or infinite angle or pivot returns 2 and leaves the shared body at (2,0,0) with identity
// rotation for the rows after it; a null body returns 1.
TEST_F(VecmathOde, RotateBodyRefusesBadInput)
{
    dBodyID b = make_body(2, 0, 0, 1.0);
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char* name;
        BodyFn fn;
        double pivot[3];
        double angle;
    } rows[] = {
        {"NaN angle z", rotate_body_z, {0, 0, 0}, NaN},
        {"infinite angle y", rotate_body_y, {0, 0, 0}, inf},
        {"NaN pivot x", rotate_body_x, {0, NaN, 0}, 1.0},
        {"infinite pivot legacy", rotate_body_z_legacy, {inf, 0, 0}, 1.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        dVector3 pivot = {r.pivot[0], r.pivot[1], r.pivot[2], 0};
        EXPECT_EQ(r.fn(b, pivot, r.angle), 2);
        double want_pos[3] = {2, 0, 0};
        expect_vec3_near(dBodyGetPosition(b), want_pos, 0);
        expect_rot_near(dBodyGetRotation(b), IDENTITY, 0);
    }
    dVector3 origin = {0, 0, 0, 0};
    EXPECT_EQ(rotate_body_z(nullptr, origin, 1.0), 1);
}

TEST_F(VecmathOde, AirDrag)
{
    struct Row {
        const char* name;
        double mass;
        double v[3], w[3];
        double kv, kw;  // 0 selects the default coefficients
        double start_force[3];
        double want_force[3], want_torque[3];
    } rows[] = {
        {"mass 2", 2, {10, 0, 0}, {0, 0, -2}, 0, 0, {0, 0, 0}, {-0.02, 0, 0}, {0, 0, 0.00016}},
        {"signs kept", 1, {-3, 4, 0.5}, {1, -3, 0}, 0, 0, {0, 0, 0}, {0.003, -0.004, -0.0005}, {-0.00001, 0.00027, 0}},
        {"adds to what is there", 2, {10, 0, 0}, {0, 0, 0}, 0, 0, {1, 2, 3}, {0.98, 2, 3}, {0, 0, 0}},
        {"own coefficients", 4, {1, -2, 0}, {0, 2, -1}, 0.5, 0.25, {0, 0, 0}, {-2, 4, 0}, {0, -8, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        dBodyID b = make_body(0, 0, 0, r.mass);
        dBodyAddForce(b, r.start_force[0], r.start_force[1], r.start_force[2]);
        dVector3 v = {r.v[0], r.v[1], r.v[2], 0};
        dVector3 w = {r.w[0], r.w[1], r.w[2], 0};
        // A zero kv in the row selects the default form, so a row cannot test explicit zero
        // coefficients.
        if (r.kv == 0)
            EXPECT_EQ(apply_air_drag(b, v, w), 0);
        else
            EXPECT_EQ(apply_air_drag_coeffs(b, v, w, r.kv, r.kw), 0);
        expect_vec3_near(dBodyGetForce(b), r.want_force, 1e-15);
        expect_vec3_near(dBodyGetTorque(b), r.want_torque, 1e-15);
    }
}

// Cubing a spin of 1e200 overflows, and a NaN velocity is non-finite; both return 2 and add
// nothing to the force or torque. The body is shared across rows, so a partial add would build up.
TEST_F(VecmathOde, AirDragRefusesRunawayVelocity)
{
    dBodyID b = make_body(0, 0, 0, 1.0);
    const double zero[3] = {0, 0, 0};
    struct Row {
        const char* name;
        double v[3], w[3];
    } rows[] = {
        {"spin cubes to infinity", {1, 0, 0}, {0, 1e200, 0}},
        {"NaN velocity", {NaN, 0, 0}, {0, 0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        dVector3 v = {r.v[0], r.v[1], r.v[2], 0};
        dVector3 w = {r.w[0], r.w[1], r.w[2], 0};
        EXPECT_EQ(apply_air_drag(b, v, w), 2);
        expect_vec3_near(dBodyGetForce(b), zero, 0);
        expect_vec3_near(dBodyGetTorque(b), zero, 0);
    }
    dVector3 v = {1, 0, 0, 0};
    EXPECT_EQ(apply_air_drag(nullptr, v, v), 1);
}

// The ray starts at the origin and runs 100 along +x. The result is the squared distance from the
// hit point to the given point: a radius-1 sphere at (4,0,0) is hit at (3,0,0), giving 9 to the
// origin and 16 to (3,4,0). Misses, including a sphere at 102 that lies past the ray's end, give
// -1.
TEST_F(VecmathOde, RayHitDistance)
{
    dGeomID ray = dCreateRay(space, 100);
    dGeomRaySet(ray, 0, 0, 0, 1, 0, 0);
    struct Row {
        const char* name;
        bool box;
        double at[3];
        double point[3];
        double want;
    } rows[] = {
        {"sphere 3 ahead", false, {4, 0, 0}, {0, 0, 0}, 9},
        {"sphere, point off the ray", false, {4, 0, 0}, {3, 4, 0}, 16},
        {"sphere beside the ray", false, {0, 5, 0}, {0, 0, 0}, -1},
        {"sphere behind the start", false, {-4, 0, 0}, {0, 0, 0}, -1},
        {"sphere past the end", false, {102, 0, 0}, {0, 0, 0}, -1},
        {"box face at 4", true, {5, 0, 0}, {1, 0, 0}, 9},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each target is created in the space and destroyed after its row, so only one target
        // exists at a time.
        dGeomID g = r.box ? dCreateBox(space, 2, 2, 2) : dCreateSphere(space, 1);
        dGeomSetPosition(g, r.at[0], r.at[1], r.at[2]);
        EXPECT_NEAR(ray_hit_distance(ray, g, r.point[0], r.point[1], r.point[2]), r.want, 1e-12);
        dGeomDestroy(g);
    }
    EXPECT_EQ(ray_hit_distance(ray, nullptr, 0, 0, 0), -1);
    EXPECT_EQ(ray_hit_distance(nullptr, ray, 0, 0, 0), -1);
    // A space passed as the target also gives -1.
    EXPECT_EQ(ray_hit_distance(ray, (dGeomID)space, 0, 0, 0), -1);
}

}  // namespace
