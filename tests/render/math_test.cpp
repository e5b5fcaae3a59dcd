/*
 * Unit tests for the Matrix4 and Vector3 math: storage order, element access and comparison,
 * element-wise arithmetic, products, inverses, the rotation, scale, frustum, perspective and ortho
 * builders, and Vector3 normalizing, colour packing and axis rotations. A few helpers build fixed
 * matrices and compare results within a tolerance. full_product is the plain four-term sum that
 * the operator* results are checked against. Every test builds its own values and shares no state
 * with the others, so they run in any order.
 */
#include "render/matrix.h"
#include "render/vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Expected result for inverses of singular matrices and of the identity itself, and an operand
// whose bottom row is (0, 0, 0, 1).
Matrix4 identity()
{
    Matrix4 m;
    m.load_identity();
    return m;
}

// x, y and z land in m[12], m[13] and m[14], which the constructor and inverse tests read
// directly.
Matrix4 translation(float x, float y, float z)
{
    Matrix4 m;
    m.load_translation(Vector3(x, y, z));
    return m;
}

// A general matrix: nothing zero, bottom row not (0, 0, 0, 1), well conditioned.
Matrix4 general() { return Matrix4(4, 1, 0.5f, 0.25f, 1, 5, 1, 0.5f, 0.5f, 1, 6, 1, 2, -3, 1, 7); }

// An affine matrix: a turn, a scale and a translation.
Matrix4 affine()
{
    // r * s scales a column vector first and then turns it. set_translation then writes only
    // m[12..14], so the bottom row stays (0, 0, 0, 1) and the matrix stays affine.
    Matrix4 r, s;
    r.load_rotation(30.0, Vector3(1, 2, 3));
    s.load_scale(Vector3(2, 3, 4));
    Matrix4 m = r * s;
    m.set_translation(Vector3(5, -6, 7));
    return m;
}

// Compares all 16 stored floats in storage order, and the trace names the index that failed.
void expect_matrix_near(const Matrix4& got, const Matrix4& want, float tolerance)
{
    for (int i = 0; i < 16; i++) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got.m[i], want.m[i], tolerance);
    }
}

void expect_vector_near(const Vector3& got, const Vector3& want, float tolerance)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// The four-term product with no shortcuts, to hold the fast paths against.
Matrix4 full_product(const Matrix4& p, const Matrix4& q)
{
    // r.m[4j+i] is row i, column j in column-major storage. Each element sums over all four k,
    // bottom-row terms included, so the result is right whatever the operands' bottom rows are.
    // For example, r.m[0] = p.m[0]·q.m[0] + p.m[4]·q.m[1] + p.m[8]·q.m[2] + p.m[12]·q.m[3].
    Matrix4 r;
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 4; i++)
            r.m[4 * j + i] = p.m[i] * q.m[4 * j] + p.m[4 + i] * q.m[4 * j + 1] + p.m[8 + i] * q.m[4 * j + 2] +
                             p.m[12 + i] * q.m[4 * j + 3];
    return r;
}

TEST(Matrix4, ConstructorAndSetKeepStorageOrder)
{
    float values[16];
    for (int i = 0; i < 16; i++)
        values[i] = (float)(i + 1);
    // The sixteen constructor arguments fill m[0..15] in the order given, the same as set() from
    // an array, and memcmp checks the raw bytes.
    Matrix4 a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    Matrix4 b;
    b.set(values);
    EXPECT_EQ(0, memcmp(a.m, values, sizeof values));
    EXPECT_EQ(a, b);
    Matrix4 c;
    c = a;
    EXPECT_EQ(a, c);
    // Column 3 holds the translation the point transform adds.
    Vector3 p = translation(1, 2, 3) * Vector3(0, 0, 0);
    EXPECT_EQ(Vector3(1, 2, 3), p);
}

TEST(Matrix4, ElementAccessPast15IsAbsent)
{
    Matrix4 m = general();
    const Matrix4 before = m;
    // (unsigned)-1 is the largest unsigned value, so an index that began as -1 is covered as well.
    // get answers 0.0f for each of these, and set_element leaves the matrix equal to before.
    const unsigned rows[] = {16, 17, 1000, (unsigned)-1};
    for (unsigned i : rows) {
        SCOPED_TRACE(i);
        EXPECT_EQ(0.0f, m.get(i));
        m.set_element(i, 99.0f);
        EXPECT_EQ(before, m);
    }
    m.set_element(15, 99.0f);
    EXPECT_EQ(99.0f, m.get(15));
    EXPECT_EQ(before.get(0), m.get(0));
}

TEST(Matrix4, NanNeverComparesEqual)
{
    Matrix4 m = identity();
    // Comparison is element-wise float ==, not a byte compare: one NaN anywhere makes a matrix
    // unequal to itself.
    m.m[7] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(m == m);
    EXPECT_TRUE(m != m);
    EXPECT_TRUE(identity() == identity());
    EXPECT_FALSE(identity() != identity());
}

TEST(Matrix4, ElementWiseArithmetic)
{
    const Matrix4 a = general();
    const Matrix4 b = affine();
    // Each element is a single float operation matching the test's own expression, so exact
    // equality is expected.
    Matrix4 sum = a + b, diff = a - b, neg = -a, scaled = a * 3.0f;
    for (int i = 0; i < 16; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a.m[i] + b.m[i], sum.m[i]);
        EXPECT_EQ(a.m[i] - b.m[i], diff.m[i]);
        EXPECT_EQ(-a.m[i], neg.m[i]);
        EXPECT_EQ(a.m[i] * 3.0f, scaled.m[i]);
    }
    EXPECT_EQ(scaled, 3.0f * a);
    Matrix4 c = a;
    c += b;
    EXPECT_EQ(sum, c);
    c = a;
    c -= b;
    EXPECT_EQ(diff, c);
    c = a;
    c *= 3.0f;
    EXPECT_EQ(scaled, c);
}

TEST(Matrix4, DivisionByZeroOrOneIsUnchanged)
{
    const Matrix4 a = general();
    struct Row {
        float s;
        bool unchanged;
    } rows[] = {{0.0f, true}, {-0.0f, true}, {1.0f, true}, {2.0f, false}, {-4.0f, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.s);
        Matrix4 q = a / r.s;
        Matrix4 in_place = a;
        in_place /= r.s;
        EXPECT_EQ(q, in_place);
        if (r.unchanged) {
            EXPECT_EQ(a, q);
        } else {
            for (int i = 0; i < 16; i++)
                EXPECT_EQ(a.m[i] * (1.0f / r.s), q.m[i]);
        }
    }
    Matrix4 halved = a / 2.0f;
    // 1/2 is exact in binary, so both forms give the same bits here.
    EXPECT_EQ(a.m[1] * 0.5f, halved.m[1]);
}

TEST(Matrix4, ProductFastPathsMatchTheFullSum)
{
    // All 16 ordered pairs of affine, general, pure-translation and identity operands pass through
    // operator*. Any shortcut taken for an affine bottom row is thus held against full_product
    // within 1e-4.
    const Matrix4 operands[] = {affine(), general(), translation(1, 2, 3), identity()};
    for (const Matrix4& p : operands)
        for (const Matrix4& q : operands) {
            SCOPED_TRACE(testing::Message() << "p bottom " << p.m[3] << " q bottom " << q.m[3]);
            expect_matrix_near(p * q, full_product(p, q), 1e-4f);
        }
    // Affine times affine keeps the bottom row exactly (0, 0, 0, 1).
    Matrix4 r = affine() * translation(1, 2, 3);
    EXPECT_EQ(0.0f, r.m[3]);
    EXPECT_EQ(0.0f, r.m[7]);
    EXPECT_EQ(0.0f, r.m[11]);
    EXPECT_EQ(1.0f, r.m[15]);
    // An affine left operand copies the right one's bottom row.
    Matrix4 g = general();
    Matrix4 pg = affine() * g;
    for (int j = 0; j < 4; j++)
        EXPECT_EQ(g.m[4 * j + 3], pg.m[4 * j + 3]);
    // Column-vector order: translating after turning moves the turned point.
    Matrix4 turn;
    turn.load_rotation_z(90.0);
    // (T·R)·v turns first: (1, 0, 0) becomes (0, 1, 0), then moves by 10 in x to (10, 1, 0).
    expect_vector_near((translation(10, 0, 0) * turn) * Vector3(1, 0, 0), Vector3(10, 1, 0), 1e-6f);
}

TEST(Matrix4, ProductInPlaceMayAliasItself)
{
    Matrix4 a = general();
    const Matrix4 square = a * a;
    // Both operands are the same object, so the product must read every element before writing.
    // The result must still equal a·a computed into a separate matrix.
    a *= a;
    EXPECT_EQ(square, a);
}

TEST(Matrix4, InverseOfTranslation)
{
    const Matrix4 t = translation(1, 2, 3);
    // The inverse of a translation negates it. In the transposed form the -1, -2, -3 move to the
    // bottom row (m[3], m[7], m[11]) and m[12..14] become zero. The in-place forms must match
    // exactly.
    EXPECT_EQ(translation(-1, -2, -3), t.inverse());
    const Matrix4 it = t.inverse_transposed();
    EXPECT_EQ(-1.0f, it.m[3]);
    EXPECT_EQ(-2.0f, it.m[7]);
    EXPECT_EQ(-3.0f, it.m[11]);
    EXPECT_EQ(0.0f, it.m[12]);
    EXPECT_EQ(0.0f, it.m[13]);
    EXPECT_EQ(0.0f, it.m[14]);
    Matrix4 in_place = t;
    in_place.invert();
    EXPECT_EQ(t.inverse(), in_place);
    in_place = t;
    in_place.invert_transposed();
    EXPECT_EQ(it, in_place);
}

TEST(Matrix4, SingularAndIdentityInvertToIdentity)
{
    // Column 2 is twice column 0, so the determinant is zero. This matrix and the default
    // (all-zero) matrix both give back the identity, as does the identity itself.
    Matrix4 rank3 = general();
    for (int r = 0; r < 4; r++)
        rank3.m[8 + r] = rank3.m[r] * 2.0f;  // column 2 = 2 x column 0
    const Matrix4 rows[] = {Matrix4(), rank3, identity()};
    for (const Matrix4& m : rows) {
        SCOPED_TRACE(m.m[0]);
        EXPECT_EQ(identity(), m.inverse());
        EXPECT_EQ(identity(), m.inverse_transposed());
    }
}

TEST(Matrix4, GeneralInverseUndoesTheMatrix)
{
    const Matrix4 rows[] = {general(), affine()};
    for (const Matrix4& m : rows) {
        SCOPED_TRACE(m.m[15]);
        expect_matrix_near(m * m.inverse(), identity(), 1e-5f);
        expect_matrix_near(m.inverse() * m, identity(), 1e-5f);
        // The transposed inverse is exactly the transpose of the inverse, with no separate
        // rounding.
        EXPECT_EQ(m.inverse().transposed(), m.inverse_transposed());
    }
    // The eye position of a modelview matrix is the translation of its inverse.
    Matrix4 view = affine();
    // Carrying the inverse's translation through the view lands on the origin within 1e-5.
    Vector3 eye(view.inverse().m[12], view.inverse().m[13], view.inverse().m[14]);
    expect_vector_near(view * eye, Vector3(0, 0, 0), 1e-5f);
}

TEST(Matrix4, RigidInverse)
{
    Matrix4 m;
    m.load_rotation_euler(10, 20, 30);
    m.set_translation(Vector3(4, 5, 6));
    m.m[3] = 7.0f;  // the bottom row is not read
    const Matrix4 r = m.rigid_inverse();
    // The bottom entry is reset before m.inverse() because the general inverse reads all 16
    // elements. The rigid inverse, built from the 3 × 3 and the translation, still comes out with
    // bottom row (0, 0, 0, 1).
    m.m[3] = 0.0f;
    expect_matrix_near(r, m.inverse(), 1e-5f);
    EXPECT_EQ(0.0f, r.m[3]);
    EXPECT_EQ(1.0f, r.m[15]);
    EXPECT_EQ(r.transposed(), m.rigid_inverse_transposed());
    Matrix4 in_place = m;
    in_place.rigid_invert();
    EXPECT_EQ(r, in_place);
    in_place = m;
    in_place.rigid_invert_transposed();
    EXPECT_EQ(r.transposed(), in_place);
}

TEST(Matrix4, VectorTransformsIgnoreTheBottomRow)
{
    Matrix4 m = general();
    const Vector3 v(1, 2, 3);
    // The exact formula shows the point transform uses w = 1, adds column 3 and never divides by
    // the bottom row. The next lines fill that row with junk and a zero w and expect the same p.
    const Vector3 p = m * v;
    EXPECT_EQ(m.m[0] * 1 + m.m[4] * 2 + m.m[8] * 3 + m.m[12], p.x);
    EXPECT_EQ(m.m[1] * 1 + m.m[5] * 2 + m.m[9] * 3 + m.m[13], p.y);
    EXPECT_EQ(m.m[2] * 1 + m.m[6] * 2 + m.m[10] * 3 + m.m[14], p.z);
    m.m[3] = m.m[7] = m.m[11] = 100.0f;
    m.m[15] = 0.0f;
    EXPECT_EQ(p, m * v);

    Matrix4 a = affine();
    // rotate_vector applies only the 3 × 3 and translate_vector only adds m[12..14]. The inverse_
    // forms undo each of them.
    const Vector3 turned = a.rotate_vector(v);
    const Vector3 moved = a * v;
    expect_vector_near(turned, Vector3(moved.x - a.m[12], moved.y - a.m[13], moved.z - a.m[14]), 1e-5f);
    EXPECT_EQ(Vector3(v.x + a.m[12], v.y + a.m[13], v.z + a.m[14]), a.translate_vector(v));
    EXPECT_EQ(v, a.inverse_translate_vector(a.translate_vector(v)));
    Matrix4 turn;
    turn.load_rotation(40.0, Vector3(1, 1, 0));
    expect_vector_near(turn.inverse_rotate_vector(turn.rotate_vector(v)), v, 1e-5f);
}

TEST(Matrix4, TransposeSwapsRowsAndColumns)
{
    Matrix4 m = general();
    // t.m[4r+c] = m.m[4c+r]. transpose() works in place and returns *this, so t equals m
    // afterwards.
    Matrix4 t = m.transposed();
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            EXPECT_EQ(m.m[4 * c + r], t.m[4 * r + c]);
    EXPECT_EQ(&m, &m.transpose());
    EXPECT_EQ(t, m);
}

TEST(Matrix4, ScaleAndTranslationBuilders)
{
    Matrix4 m = general();
    // Each load_ builder starts from general() and must overwrite all 16 elements. set_translation
    // changes only m[12..14] and returns *this. load_zero equals the default-constructed matrix.
    m.load_scale(Vector3(2, 3, 4));
    EXPECT_EQ(Matrix4(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1), m);
    m.load_uniform_scale(5);
    EXPECT_EQ(Matrix4(5, 0, 0, 0, 0, 5, 0, 0, 0, 0, 5, 0, 0, 0, 0, 1), m);
    m = general();
    m.load_translation(Vector3(7, 8, 9));
    EXPECT_EQ(Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1), m);
    m = general();
    Matrix4 expected = general();
    expected.m[12] = 1;
    expected.m[13] = 2;
    expected.m[14] = 3;
    EXPECT_EQ(&m, &m.set_translation(Vector3(1, 2, 3)));
    EXPECT_EQ(expected, m);
    m.load_zero();
    EXPECT_EQ(Matrix4(), m);
}

TEST(Matrix4, RotationAboutAnAxisMatchesTheAxisRotations)
{
    struct Row {
        Vector3 axis;
        void (Matrix4::*axis_rotation)(double);
    } rows[] = {{Vector3(2, 0, 0), &Matrix4::load_rotation_x},
                {Vector3(0, 0.5f, 0), &Matrix4::load_rotation_y},
                {Vector3(0, 0, 2), &Matrix4::load_rotation_z}};
    // 721 degrees is one turn past 1. Axes of length 2 and 0.5 show the axis length makes no
    // difference. Exact equality demands the general and per-axis forms give the same bits.
    const double angles[] = {90.0, -30.0, 45.0, 180.0, 721.0};
    for (const Row& r : rows)
        for (double angle : angles) {
            SCOPED_TRACE(testing::Message()
                         << "axis " << r.axis.x << " " << r.axis.y << " " << r.axis.z << " angle " << angle);
            Matrix4 general_form, axis_form;
            general_form.load_rotation(angle, r.axis);
            (axis_form.*r.axis_rotation)(angle);
            EXPECT_EQ(axis_form, general_form);
        }
    Matrix4 z90;
    z90.load_rotation(90.0, Vector3(0, 0, 2));
    expect_vector_near(z90 * Vector3(1, 0, 0), Vector3(0, 1, 0), 1e-7f);
    // Counter-clockwise seen from the tip of the axis, as glRotate turns.
    Matrix4 x90;
    x90.load_rotation_x(90.0);
    expect_vector_near(x90 * Vector3(0, 1, 0), Vector3(0, 0, 1), 1e-7f);
    Matrix4 y90;
    y90.load_rotation_y(90.0);
    expect_vector_near(y90 * Vector3(0, 0, 1), Vector3(1, 0, 0), 1e-7f);
}

TEST(Matrix4, EulerRotationTurnsAboutXThenYThenZ)
{
    Matrix4 rx, ry, rz, euler;
    rx.load_rotation_x(10.0);
    ry.load_rotation_y(20.0);
    rz.load_rotation_z(30.0);
    euler.load_rotation_euler(10.0, 20.0, 30.0);
    // Applied to a column vector, rz·ry·rx turns about x first, then y, then z.
    expect_matrix_near(euler, rz * ry * rx, 1e-6f);
    // Only the upper-left 3 x 3 is written.
    Matrix4 m = general();
    m.set_rotation_euler(10.0, 20.0, 30.0);
    // The bottom row (3, 7, 11, 15) and the translation (12, 13, 14) keep general()'s values.
    const int untouched[] = {3, 7, 11, 12, 13, 14, 15};
    for (int i : untouched)
        EXPECT_EQ(general().m[i], m.m[i]);
    EXPECT_EQ(euler.m[0], m.m[0]);
    EXPECT_EQ(euler.m[10], m.m[10]);
}

TEST(Matrix4, Frustum)
{
    Matrix4 m;
    // A negative far plane is taken as infinite: m[10] = -0.999 and m[14] = -2·n·0.999, so n = 1
    // gives -1.998.
    m.load_frustum(-1, 1, -1, 1, 1, -1);
    EXPECT_EQ(Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.999f, -1, 0, 0, -1.998f, 0), m);
    m.load_frustum(-1, 3, -2, 2, 1, 3);
    // l = -1, r = 3, b = -2, t = 2, n = 1, f = 3 give m[0] = 2/4 = 0.5, m[5] = 2/4 = 0.5, m[8] =
    // (r+l)/(r-l) = 0.5, m[10] = -(4/2) = -2 and m[14] = -6/2 = -3.
    EXPECT_EQ(Matrix4(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0.5f, 0, -2, -1, 0, 0, -3, 0), m);
    struct Degenerate {
        float l, r, b, t, n, f;
    } rows[] = {{1, 1, -1, 1, 1, 10}, {-1, 1, 2, 2, 1, 10}, {-1, 1, -1, 1, 5, 5}};
    for (const Degenerate& d : rows) {
        SCOPED_TRACE(testing::Message() << d.l << " " << d.r << " " << d.b << " " << d.t << " " << d.n << " " << d.f);
        m = general();
        m.load_frustum(d.l, d.r, d.b, d.t, d.n, d.f);
        EXPECT_EQ(Matrix4(), m);
    }
}

TEST(Matrix4, Perspective)
{
    Matrix4 m = general();
    m.load_perspective(50, 1, 0.1f, 1000);
    // 1 / tan(25 degrees), -(f + n) / (f - n), -2fn / (f - n).
    EXPECT_NEAR(2.1445069, m.m[0], 2e-6);
    EXPECT_EQ(m.m[0], m.m[5]);
    EXPECT_NEAR(-1.00020002, m.m[10], 1e-6);
    EXPECT_NEAR(-0.20002000, m.m[14], 1e-7);
    // m[11] = -1 copies -z into the clip w.
    EXPECT_EQ(-1.0f, m.m[11]);
    const int zeros[] = {1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 15};
    for (int i : zeros) {
        SCOPED_TRACE(i);
        EXPECT_EQ(0.0f, m.m[i]);
    }
    // The aspect widens x only; an infinite far plane passes through.
    Matrix4 wide;
    wide.load_perspective(50, 2, 0.1f, -1);
    EXPECT_NEAR(m.m[0] / 2, wide.m[0], 1e-6);
    EXPECT_EQ(m.m[5], wide.m[5]);
    EXPECT_EQ(-0.999f, wide.m[10]);
    // With n = 0.1, m[14] = 0.1 × -2 × 0.999 = -0.1998, the same infinite-far rule the frustum
    // follows.
    EXPECT_EQ(0.1f * -2.0f * 0.999f, wide.m[14]);
}

TEST(Matrix4, Ortho)
{
    Matrix4 m = general();
    // With top 0 and bottom 600 the y scale is 2/(0-600), which flips y. m[12] = -(800+0)/800 =
    // -1, m[13] = -(0+600)/(0-600) = 1, m[10] = -2/2 = -1 and m[14] = 0.
    m.load_ortho(0, 800, 600, 0, -1, 1);
    EXPECT_EQ(Matrix4(2.0f / 800, 0, 0, 0, 0, 2.0f / -600, 0, 0, 0, 0, -1, 0, -1, 1, 0, 1), m);
    // l = -2, r = 2 give 0.5; b = -1, t = 1 give 1; n = 1, f = 3 give m[10] = -1 and m[14] =
    // -(3+1)/(3-1) = -2.
    m.load_ortho(-2, 2, -1, 1, 1, 3);
    EXPECT_EQ(Matrix4(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, -2, 1), m);
}

TEST(Vector3, NormalizeLeavesZeroAndUnitLengthsAlone)
{
    struct Row {
        Vector3 in, out;
    } rows[] = {{Vector3(0, 0, 0), Vector3(0, 0, 0)},
                {Vector3(1, 0, 0), Vector3(1, 0, 0)},
                {Vector3(0, -1, 0), Vector3(0, -1, 0)},
                {Vector3(3, 0, 4), Vector3(0.6f, 0, 0.8f)},
                {Vector3(0, 0, -2), Vector3(0, 0, -1)}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.in.x << " " << r.in.y << " " << r.in.z);
        // A zero vector stays zero rather than becoming NaN. (3, 0, 4) has length 5, giving (0.6,
        // 0, 0.8). normalize() returns *this.
        expect_vector_near(r.in.normalized(), r.out, 1e-7f);
        Vector3 v = r.in;
        EXPECT_EQ(&v, &v.normalize());
        EXPECT_EQ(r.in.normalized(), v);
    }
    Vector3 zero;
    EXPECT_EQ(Vector3(0, 0, 0), zero.normalized());
    EXPECT_EQ(Vector3(1, 0, 0), Vector3(1, 0, 0).normalized());
}

TEST(Vector3, PackToColor)
{
    // From these rows the vector is normalized and then mapped as v·0.5 + 0.5. (0, 0, -2) becomes
    // (0, 0, -1) and then (0.5, 0.5, 0); the zero vector maps to 0.5 grey.
    EXPECT_EQ(Vector3(0.5f, 0.5f, 0.0f), Vector3(0, 0, -2).packed_to_color());
    EXPECT_EQ(Vector3(0.5f, 0.5f, 0.5f), Vector3(0, 0, 0).packed_to_color());
    EXPECT_EQ(Vector3(1.0f, 0.5f, 0.5f), Vector3(7, 0, 0).packed_to_color());
    Vector3 v(0, 3, 0);
    v.pack_to_color();
    EXPECT_EQ(Vector3(0.5f, 1.0f, 0.5f), v);
}

TEST(Vector3, AxisRotationsMatchTheMatrices)
{
    struct Row {
        Vector3 (Vector3::*rotated)(double) const;
        Vector3& (Vector3::*rotate)(double);
        void (Matrix4::*load)(double);
    } rows[] = {{&Vector3::rotated_x, &Vector3::rotate_x, &Matrix4::load_rotation_x},
                {&Vector3::rotated_y, &Vector3::rotate_y, &Matrix4::load_rotation_y},
                {&Vector3::rotated_z, &Vector3::rotate_z, &Matrix4::load_rotation_z}};
    const Vector3 v(1, 2, 3);
    const double angles[] = {90.0, -45.0, 33.0};
    for (int axis = 0; axis < 3; axis++)
        for (double angle : angles) {
            SCOPED_TRACE(testing::Message() << "axis " << axis << " angle " << angle);
            const Row& r = rows[axis];
            Matrix4 m;
            (m.*r.load)(angle);
            const Vector3 want = m * v;
            EXPECT_EQ(want, (v.*r.rotated)(angle));
            Vector3 w = v;
            (w.*r.rotate)(angle);
            EXPECT_EQ(want, w);
            // The bools build a unit axis for row axis. Scaling it by 3 shows rotated() ignores
            // the axis length, and every form must match m·v exactly.
            const Vector3 unit_axis(axis == 0, axis == 1, axis == 2);
            EXPECT_EQ(want, v.rotated(angle, 3.0f * unit_axis));
        }
    expect_vector_near(Vector3(1, 0, 0).rotated_z(90), Vector3(0, 1, 0), 1e-7f);
}

TEST(Vector3, ZeroAngleComputesNothing)
{
    // Any arithmetic would turn the infinity into a NaN (inf x sin 0).
    const Vector3 v(1, -0.0f, std::numeric_limits<float>::infinity());
    // memcmp compares bytes, so both the infinity and the sign of -0.0 must come through
    // untouched.
    const Vector3 results[] = {v.rotated_x(0), v.rotated_y(0), v.rotated_z(0), v.rotated(0, Vector3(1, 1, 1))};
    for (const Vector3& r : results)
        EXPECT_EQ(0, memcmp(&v, &r, sizeof v));
    Vector3 w = v;
    w.rotate_x(0).rotate_y(0).rotate_z(0).rotate(0, Vector3(0, 1, 0));
    EXPECT_EQ(0, memcmp(&v, &w, sizeof v));
}

TEST(Vector3, ScaleFromTheLeft)
{
    // float·Vector3 scales each component, and == is float comparison, so NaN components never
    // compare equal.
    EXPECT_EQ(Vector3(2, -4, 6), 2.0f * Vector3(1, -2, 3));
    EXPECT_FALSE(Vector3(std::nanf(""), 0, 0) == Vector3(std::nanf(""), 0, 0));
}

}  // namespace
