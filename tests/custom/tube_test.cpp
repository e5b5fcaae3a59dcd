// The tube sweep through its mesh form (no GL needed): vertex counts, texture
// coordinates with their wrap and the length carried between calls, caps,
// straight and sharply turning paths, a bad up vector and the geometric steps.
#include "custom/tube_sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A unit circle of `sides` sides from (1, 0) counter-clockwise, the first point repeated.
std::vector<std::array<double, 2>> circle(int sides)
{
    // There are sides + 1 points; k % sides sets the last angle back to 0, so the last point
    // repeats the first exactly rather than through cos(2π).
    std::vector<std::array<double, 2>> c(sides + 1);
    for (int k = 0; k <= sides; k++) {
        const double t = (k % sides) * 2.0 * M_PI / sides;
        c[k] = {cos(t), sin(t)};
    }
    return c;
}

// The unit circle's points double as their own outward normals, which is why run passes the
// contour twice.
struct Tube {
    std::vector<std::array<double, 2>> contour;
    std::vector<std::array<double, 3>> path;
    std::vector<TubeVertex> out;
    int written = 0;

    int ncp() const { return (int)contour.size(); }
    const double (*c() const)[2] { return reinterpret_cast<const double(*)[2]>(contour.data()); }
    const double (*p() const)[3] { return reinterpret_cast<const double(*)[3]>(path.data()); }

    int run(int mode, const double* up, int capacity = -1)
    {
        set_texgen_mode(mode);
        const int formula = tube_mesh_vertex_count(ncp(), (int)path.size());
        // Slots start with u and v of −7, so one still at −7 afterwards was never written; the 64
        // spare slots show nothing is written past the formula's count.
        out.assign(formula + 64, TubeVertex{{0, 0, 0}, {0, 0, 0}, -7.0f, -7.0f});
        // A negative capacity means the whole buffer; a smaller one lets a test cut the output
        // short.
        written = extrude_tube_mesh(ncp(), c(), c(), up, (int)path.size(), p(), nullptr, out.data(),
                                    capacity < 0 ? (int)out.size() : capacity);
        return written;
    }
};

const double kUpZ[3] = {0.0, 0.0, 1.0};

// A path along +y with the given segment lengths, points 0 and last extending it.
std::vector<std::array<double, 3>> straight_path(std::initializer_list<double> lengths)
{
    std::vector<std::array<double, 3>> p;
    double y = 0.0;
    p.push_back({0.0, -1.0, 0.0});
    p.push_back({0.0, 0.0, 0.0});
    for (double l : lengths) {
        y += l;
        p.push_back({0.0, y, 0.0});
    }
    p.push_back({0.0, y + 1.0, 0.0});
    return p;
}

TEST(Tube, MeshVertexCountFollowsTheSizeFormula)
{
    struct Row {
        // Contour points are sides + 1 and segments points − 3, the end points only extending the
        // path; counts fit 6 × contour points × segments plus two caps of 3 × (contour points −
        // 2), e.g. 6 × 6 × 1 + 2 × 3 × 4 = 60.
        int sides, npoints, expected;
    } rows[] = {{5, 4, 60},
                {3, 4, 6 * 4 + 6 * 2},
                {5, 6, 6 * 6 * 3 + 6 * 4},
                {10, 12, 6 * 11 * 9 + 6 * 9},
                {20, 12, 6 * 21 * 9 + 6 * 19}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.sides << " sides, " << r.npoints << " points");
        Tube t;
        t.contour = circle(r.sides);
        // A wavy path: every joint bends.
        for (int i = 0; i < r.npoints; i++)
            t.path.push_back({0.1 * (i % 2), 0.5 * i, 0.05 * i * i});
        EXPECT_EQ(r.expected, tube_mesh_vertex_count(t.ncp(), r.npoints));
        EXPECT_EQ(r.expected, t.run(10, kUpZ));
        EXPECT_EQ(0, t.written % 3);
        EXPECT_EQ(-7.0f, t.out[t.written].u) << "nothing past the formula's count";
    }
    // Three points leave no segment, so nothing is counted.
    EXPECT_EQ(0, tube_mesh_vertex_count(6, 3));
}

TEST(Tube, CylinderModesWrapBelowZeroPastTheBottom)
{
    Tube t;
    t.contour = circle(8);
    t.path = straight_path({1.0});
    // The segment runs along +y; up (0, 0, 1) is the contour's y axis, so the local ring is the
    // contour itself.
    const int caps = 2 * 3 * (t.ncp() - 2);
    // With one segment both caps come before the wall: 9 contour points give caps of 2 × 3 × 7 =
    // 42 vertices, then a wall of 6 × 9 = 54.
    ASSERT_EQ(caps + 6 * t.ncp(), t.run(3, kUpZ));
    std::vector<float> u3;
    for (int i = caps; i < t.written; i++)
        u3.push_back(t.out[i].u);
    // The first quad starts at contour point 1 (45 degrees) and point 0 (1, 0): 0.625, then 0.75.
    EXPECT_NEAR(0.625f, u3[0], 1e-6f);
    EXPECT_NEAR(0.75f, u3[1], 1e-6f);
    float lowest = 1.0f;
    // The expected values fit u = 0.75 − θ / 360°, so 45° gives 0.625 and the repeated point at
    // 360° gives −0.25; steps under 0.6 show u never jumps back by a whole wrap.
    for (size_t i = 1; i < u3.size(); i++) {
        EXPECT_LT(std::fabs(u3[i] - u3[i - 1]), 0.6f) << i;
        lowest = std::fmin(lowest, u3[i]);
    }
    EXPECT_LT(lowest, 0.0f) << "past (0, -1) u goes on below 0";
    EXPECT_NEAR(-0.25f, u3.back(), 1e-6f);

    // Mode 10 should match mode 3 here because each normal passed equals its contour point.
    ASSERT_EQ(caps + 6 * t.ncp(), t.run(10, kUpZ));
    for (size_t i = 0; i < u3.size(); i++)
        EXPECT_NEAR(u3[i], t.out[caps + i].u, 1e-6f) << "mode 10 follows the contour normals alike";
}

TEST(Tube, PathLengthRunsAlongTheTubeAndCarriesAcrossCalls)
{
    Tube t;
    t.contour = circle(4);
    // Segment lengths 1, 2 and 3 put the rings at path lengths 0, 1, 3 and 6.
    t.path = straight_path({1.0, 2.0, 3.0});
    const int n = t.ncp();
    const int cap = 3 * (n - 2);
    ASSERT_EQ(6 * n * 3 + 2 * cap, t.run(1, kUpZ));
    // Segment s's wall: the front ring at the length before it, the back ring one segment on.
    const double front[3] = {0.0, 1.0, 3.0}, back[3] = {1.0, 3.0, 6.0};
    for (int s = 0; s < 3; s++) {
        // In these tests the front cap comes first and the back cap sits just before the last
        // segment's wall, hence the extra cap only for s = 2.
        const int start = cap + s * 6 * n + (s == 2 ? cap : 0);
        for (int k = 0; k < 6 * n; k++) {
            // Within each six-vertex quad, positions 0, 1 and 5 lie on the front ring and 2, 3 and
            // 4 on the back one.
            const bool is_front = k % 6 == 0 || k % 6 == 1 || k % 6 == 5;
            EXPECT_FLOAT_EQ((float)(is_front ? front[s] : back[s]), t.out[start + k].v) << s << " " << k;
        }
    }
    // Mode 1's u is the ring point's own local x.
    EXPECT_NEAR(t.out[cap + 1].u, 1.0f, 1e-6f);

    // A path whose first point repeats starts at segment 2: the length goes on from the last call.
    Tube again;
    again.contour = circle(4);
    // This path's own segments are only 0 and 1 long, so the expected v of 6 can only come from
    // length the previous extrusion reached.
    again.path = straight_path({0.0, 1.0});
    set_texgen_mode(1);
    const int m = tube_mesh_vertex_count(again.ncp(), 5);
    again.out.assign(m + 64, TubeVertex{});
    const int w = extrude_tube_mesh(again.ncp(), again.c(), again.c(), kUpZ, 5, again.p(), nullptr, again.out.data(),
                                    (int)again.out.size());
    ASSERT_GT(w, 0);
    EXPECT_FLOAT_EQ(6.0f, again.out[w - 1].v) << "front ring at 3 + 3";
    // The mode set before the extrusion is still in force after it.
    EXPECT_EQ(1, get_texgen_mode());
}

TEST(Tube, CapsCloseBothEndsFacingAway)
{
    Tube t;
    t.contour = circle(6);
    t.path = straight_path({2.0});
    const int n = t.ncp();
    const int cap = 3 * (n - 2);
    ASSERT_EQ(2 * cap + 6 * n, t.run(10, kUpZ));
    for (int i = 0; i < 2 * cap; i++) {
        SCOPED_TRACE(i);
        const TubeVertex& v = t.out[i];
        // The front cap faces back along the path (-y), the back cap forward; no texture coordinates.
        EXPECT_NEAR(i < cap ? -1.0f : 1.0f, v.normal[1], 1e-9f);
        EXPECT_NEAR(i < cap ? 0.0f : 2.0f, v.pos[1], 1e-6f);
        EXPECT_EQ(0.0f, v.u);
        EXPECT_EQ(0.0f, v.v);
    }
    // The first triangle of each fan is degenerate (anchor and previous point coincide).
    for (int k = 0; k < 3; k++)
        EXPECT_FLOAT_EQ(t.out[0].pos[k], t.out[1].pos[k]);
}

TEST(Tube, StraightPathWallsStandAcrossThePath)
{
    Tube t;
    t.contour = circle(5);
    t.path = straight_path({1.0, 1.5});
    const int cap = 3 * (t.ncp() - 2);
    ASSERT_GT(t.run(3, kUpZ), 0);
    for (int i = cap; i < t.written; i++) {
        const TubeVertex& v = t.out[i];
        if (i >= cap + 6 * t.ncp() && i < 2 * cap + 6 * t.ncp())
            continue;  // the back cap
        EXPECT_NEAR(0.0f, v.normal[1], 1e-6f) << i;
        // Each wall vertex should sit on the unit circle round the y axis, at ring length 0, 1 or
        // 2.5.
        EXPECT_NEAR(1.0f, std::hypot(v.pos[0], v.pos[2]), 1e-6f) << i;
        const float y = v.pos[1];
        EXPECT_TRUE(std::fabs(y) < 1e-6f || std::fabs(y - 1.0f) < 1e-6f || std::fabs(y - 2.5f) < 1e-6f) << y;
    }
}

TEST(Tube, SharpTurnRingsShareTheBisectingPlane)
{
    Tube t;
    t.contour = circle(6);
    t.path = {{0.0, -1.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {1.0, 1.0, 0.0}, {2.0, 1.0, 0.0}};
    const int n = t.ncp();
    const int cap = 3 * (n - 2);
    // The path turns 90° at (0, 1, 0) from +y to +x, leaving two segments.
    ASSERT_EQ(6 * n * 2 + 2 * cap, t.run(0, kUpZ));
    double bis[3];
    ASSERT_EQ(1, bisector_normal(t.path[1].data(), t.path[2].data(), t.path[3].data(), bis));
    // Signed distance from the joint (0, 1, 0) along the bisector normal; zero puts the vertex in
    // the plane that halves the turn.
    auto in_plane = [&](const TubeVertex& v) {
        return (v.pos[0] - 0.0) * bis[0] + (v.pos[1] - 1.0) * bis[1] + v.pos[2] * bis[2];
    };
    const int wall1 = cap, wall2 = cap + 6 * n + cap;
    for (int q = 0; q < n; q++) {
        for (int k : {2, 3, 4})
            EXPECT_NEAR(0.0, in_plane(t.out[wall1 + 6 * q + k]), 1e-6) << "first segment's back ring";
        for (int k : {0, 1, 5})
            EXPECT_NEAR(0.0, in_plane(t.out[wall2 + 6 * q + k]), 1e-6) << "second segment's front ring";
    }
    // Mode 0 writes no texture coordinates into the wall.
    EXPECT_EQ(-7.0f, t.out[wall1].u);
}

TEST(Tube, UpVectorAlongThePathWarnsOncePerExtrusion)
{
    Tube t;
    t.contour = circle(4);
    t.path = straight_path({1.0, 1.0});
    const double along[3] = {0.0, 3.0, 0.0};
    testing::internal::CaptureStderr();
    const int written = t.run(10, along);
    const std::string err = testing::internal::GetCapturedStderr();
    // The warning goes to stderr, yet the extrusion still writes its full count.
    EXPECT_EQ(tube_mesh_vertex_count(t.ncp(), 5), written);
    EXPECT_EQ("Extrusion: Warning: contour up vector parallel to tubing direction \n", err);

    double up[3] = {0.0, 3.0, 0.0};
    testing::internal::CaptureStderr();
    // The results fit removing the part of up along the path and normalising: (0, 3, 0), wholly
    // along +y, becomes the unit direction and (1, 1, 0) becomes (1, 0, 0).
    check_up_vector(up, (int)t.path.size(), t.p());
    testing::internal::GetCapturedStderr();
    EXPECT_DOUBLE_EQ(1.0, up[1]) << "the path's unit direction stands in";
    double slanted[3] = {1.0, 1.0, 0.0};
    check_up_vector(slanted, (int)t.path.size(), t.p());
    EXPECT_DOUBLE_EQ(1.0, slanted[0]);
    EXPECT_DOUBLE_EQ(0.0, slanted[1]);
}

TEST(Tube, GeometricSteps)
{
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, x2[3] = {2, 0, 0}, y[3] = {0, 1, 0}, xy[3] = {1, 1, 0};
    struct Colinear {
        const double *p, *q, *r;
        int expected;
    } rows[] = {{o, x, x2, 1}, {o, x, xy, 0}, {o, o, y, 1}, {o, y, y, 1}, {x, o, y, 0}};
    for (const Colinear& c : rows)
        EXPECT_EQ(c.expected, points_colinear(c.p, c.q, c.r));

    double hit[3];
    intersect_line_plane(o, x, xy, y, hit);  // the line x = 1..0 at y = 1 meets x = 0 at (0, 1, 0)
    EXPECT_DOUBLE_EQ(0.0, hit[0]);
    EXPECT_DOUBLE_EQ(1.0, hit[1]);
    intersect_line_plane(o, y, x, x2, hit);  // parallel: the near end
    EXPECT_DOUBLE_EQ(1.0, hit[0]);

    double n[3];
    // Three equal points give no bisector: 0 is returned and the normal left zero.
    EXPECT_EQ(0, bisector_normal(o, o, o, n));
    EXPECT_EQ(0.0, n[0] + n[1] + n[2]);
    // On a straight line the bisecting plane's normal is the line's own direction, +x.
    EXPECT_EQ(1, bisector_normal(o, x, x2, n));
    EXPECT_DOUBLE_EQ(1.0, n[0]);

    const double pts[5][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {3, 0, 0}};
    double len, diff[3];
    // From index 1, points 2 and 3 repeat (1, 0, 0) and are skipped; point 4 is the first distinct
    // one, 2 away.
    EXPECT_EQ(4, next_nondegenerate_point(pts, 5, 1, &len, diff));
    EXPECT_DOUBLE_EQ(2.0, len);

    double m[16];
    segment_view_matrix(x, x2, y, m);
    // Local -z runs along the segment, +y along up, and the origin sits on its start.
    EXPECT_DOUBLE_EQ(-1.0, m[8]);
    EXPECT_DOUBLE_EQ(1.0, m[5]);
    EXPECT_DOUBLE_EQ(1.0, m[12]);
}

TEST(Tube, CircleStoreAndModesOutsideTheTable)
{
    TexgenContext* c = &texgen_contexts[4];
    build_default_circle(c);
    EXPECT_EQ(TEXGEN_CIRCLE_POINTS, c->circle_sides);
    EXPECT_NEAR(0.0, c->circle[5][0], 1e-12);
    EXPECT_NEAR(1.0, c->circle[5][1], 1e-12);
    set_circle_sides(c, 4);
    EXPECT_EQ(4, c->circle_sides);
    EXPECT_NEAR(1.0, c->circle[1][1], 1e-12);
    // Counts of 21 and −1 and a null store are all refused, so the 4 set before stays.
    set_circle_sides(c, 21);
    set_circle_sides(c, -1);
    set_circle_sides(nullptr, 3);
    EXPECT_EQ(4, c->circle_sides);

    set_texgen_mode(0x10D);
    // 0x10D is 269 and the stored mode 13 is its low eight bits; a mode past the table maps to the
    // first texgen context.
    EXPECT_EQ(13, get_texgen_mode());
    EXPECT_EQ(&texgen_contexts[0], current_texgen_context());
    Tube t;
    t.contour = circle(4);
    t.path = straight_path({1.0});
    set_texgen_mode(200);
    const int cap = 3 * (t.ncp() - 2);
    t.out.assign(200, TubeVertex{{0, 0, 0}, {0, 0, 0}, -7.0f, -7.0f});
    ASSERT_GT(extrude_tube_mesh(t.ncp(), t.c(), t.c(), kUpZ, 4, t.p(), nullptr, t.out.data(), 200), 0);
    EXPECT_EQ(-7.0f, t.out[2 * cap].u) << "a mode above 12 makes no coordinates";
}

TEST(Tube, ShortPathsAndSmallArraysWriteNothingBeyondThem)
{
    Tube t;
    t.contour = circle(5);
    t.path = straight_path({1.0, 1.0});
    const int full = tube_mesh_vertex_count(t.ncp(), 5);
    // A capacity of 10 stops output at exactly 10 vertices and leaves slot 10 at the sentinel.
    EXPECT_EQ(10, t.run(10, kUpZ, 10));
    EXPECT_EQ(-7.0f, t.out[10].u);
    EXPECT_EQ(full, t.run(10, kUpZ));

    TubeVertex v[8];
    const double pts[3][3] = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}};
    // Three points give no segment and two fewer still, so nothing is written; a null contour also
    // writes nothing.
    EXPECT_EQ(0, extrude_tube_mesh(t.ncp(), t.c(), t.c(), kUpZ, 3, pts, nullptr, v, 8));
    EXPECT_EQ(0, extrude_tube_mesh(t.ncp(), t.c(), t.c(), kUpZ, 2, pts, nullptr, v, 8));
    EXPECT_EQ(0, extrude_tube_mesh(t.ncp(), nullptr, t.c(), kUpZ, 3, pts, nullptr, v, 8));
}

}  // namespace
