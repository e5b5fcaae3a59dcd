// The shader renderers' mesh builders on small fixtures: merging within the
// tolerance and in first-match order, the shadow-volume form of closed and
// open meshes, in-place rebuilds, tangents, the sphere subdivision and the
// texture-coordinate generators and seam fix.
#include "render/gl.h"
#include "shader/mesh_build.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tests/support/gl_window.h"

namespace {

// Defaults give a +z normal and zero texture coordinates, so most fixtures only need to vary the
// position.
MeshVertex vertex(float x, float y, float z, float nx = 0, float ny = 0, float nz = 1, float u = 0, float v = 0)
{
    return MeshVertex{{x, y, z}, {nx, ny, nz}, {u, v}};
}

// The unit octahedron as a triangle list, each corner with its own texture coordinates.
std::vector<MeshVertex> octahedron_records()
{
    std::vector<MeshVertex> v;
    // Eight faces of three corners give 24 records, each with its position as its normal. u = f /
    // 8 and v = k / 3 give every face-corner its own coordinates; face 2, corner 1 for example
    // gets (0.25, 0.333), so corners shared by several faces differ in uv.
    for (int f = 0; f < 8; f++)
        for (int k = 0; k < 3; k++) {
            const float* c = octahedron_corner(f, k);
            v.push_back(vertex(c[0], c[1], c[2], c[0], c[1], c[2], (float)f / 8.0f, (float)k / 3.0f));
        }
    return v;
}

class ShaderMeshes : public testing::Test {
protected:
    // One GL window serves the whole suite; the result is kept so that each test can stop with a
    // hint when there is no display.
    static void SetUpTestSuite() { window_result = gl_test_window_open(64, 64); }
    static void TearDownTestSuite()
    {
        if (window_result == 0)
            gl_test_window_close();
    }
    void SetUp() override
    {
        ASSERT_EQ(0, window_result) << "needs a display (run under xvfb-run)";
        // Each test gets a freshly initialised MeshBuffer. TearDown destroys it and fails the test
        // if any GL error is left behind.
        mb.init();
    }
    void TearDown() override
    {
        mb.destroy();
        EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
    }

    // Builds from v with stderr captured; returns what was written there.
    std::string build(const std::vector<MeshVertex>& v, int flags)
    {
        testing::internal::CaptureStderr();
        // Three records make one triangle, so the triangle count is size / 3; the stride is the
        // record size because the records lie packed in a vector.
        build_mesh(&mb, v.data(), sizeof(MeshVertex), (int)v.size() / 3, flags);
        return testing::internal::GetCapturedStderr();
    }

    static inline int window_result = 1;
    MeshBuffer mb;
};

TEST_F(ShaderMeshes, CornersMergeWithinTheToleranceOnly)
{
    struct Case {
        float gap;
        int merged;
    } cases[] = {{0.0f, 3}, {0.0009f, 3}, {0.0011f, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        // Two triangles sharing the corner (1, 0, 0), the second's copy moved along y.
        std::vector<MeshVertex> v = {vertex(0, 0, 0), vertex(1, 0, 0),     vertex(0, 1, 0),
                                     vertex(0, 0, 0), vertex(1, c.gap, 0), vertex(0, 1, 0)};
        EXPECT_EQ("", build(v, 0));
        // With no flags vertex_count equals unique_count: the merged records are what gets
        // uploaded.
        EXPECT_EQ(c.merged, mb.unique_count);
        EXPECT_EQ(6, mb.index_count);
        EXPECT_EQ(c.merged, mb.vertex_count);
    }
}

TEST_F(ShaderMeshes, TextureCoordinatesSplitCornersOnlyWithTheirFlag)
{
    struct Case {
        const char* name;
        float u, v;  // of the second triangle's copy of the corner (1, 0, 0)
        int flags;
        int merged;
    } cases[] = {
        {"equal coordinates", 0.5f, 0.25f, MESH_MERGE_TEXCOORDS, 3},
        {"another u", 0.75f, 0.25f, MESH_MERGE_TEXCOORDS, 4},
        {"another v alone", 0.5f, 0.5f, MESH_MERGE_TEXCOORDS, 4},
        {"another v without the flag", 0.5f, 0.5f, 0, 3},
    };
    // With MESH_MERGE_TEXCOORDS any difference in u or in v keeps the two copies apart; without
    // the flag uv is ignored and they merge.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MeshVertex> v = {vertex(0, 0, 0), vertex(1, 0, 0, 0, 0, 1, 0.5f, 0.25f), vertex(0, 1, 0),
                                     vertex(0, 0, 0), vertex(1, 0, 0, 0, 0, 1, c.u, c.v),    vertex(0, 1, 0)};
        EXPECT_EQ("", build(v, c.flags));
        EXPECT_EQ(c.merged, mb.unique_count);
    }
}

TEST_F(ShaderMeshes, TheFirstAgreeingVertexInOrderIsTaken)
{
    // The fourth corner lies within the tolerance of both the first (0.0009 away) and the
    // second (0.0006 away): the first in order wins, not the nearest.
    std::vector<MeshVertex> v = {vertex(0, 0, 0),       vertex(0.0015f, 0, 0), vertex(5, 0, 0),
                                 vertex(0.0009f, 0, 0), vertex(5, 0, 0),       vertex(9, 9, 9)};
    // Corner 3, at x 0.0009, is within the tolerance of records 0 and 1 and goes to record 0.
    // Corner 4, at x 5, goes to record 2. Only (9, 9, 9) adds a new record, which gives the
    // indices 0 1 2 0 2 3.
    build(v, 0);
    ASSERT_EQ(4, mb.unique_count);
    const uint16_t expected[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(expected[i], mb.build_indices[i]) << i;
    // The merged record keeps the first corner's values.
    EXPECT_EQ(0.0f, mb.build_source[0].position[0]);
}

TEST_F(ShaderMeshes, MergingMatchesALinearSearchInOrder)
{
    // Corners jittered around points on cell faces and corners of any grid of power-of-two
    // cells, so agreeing vertices keep landing in neighbouring cells; with bit 0 normals too.
    std::mt19937 random(57);
    // c picks one of 8 base points: x is 0 or 0.5, y is -0.0078125 or 0.4921875, and z is 0 or
    // 0.5.
    std::uniform_int_distribution<int> centre(0, 7);
    // A jitter of up to 0.0012 per axis scatters the copies of one base point, so agreeing corners
    // fall on both sides of the grid cell borders named in the comment above.
    std::uniform_real_distribution<float> jitter(-0.0012f, 0.0012f);
    std::vector<MeshVertex> v;
    for (int i = 0; i < 3 * 400; i++) {
        const int c = centre(random);
        const float base[3] = {(c & 1) * 0.5f, (c & 2) * 0.25f - 0.0078125f, (c & 4) * 0.125f};
        // Base points with an odd c keep the exact normal (0, 0, 1); the others jitter in z, so
        // with MESH_MERGE_NORMALS their copies may split.
        v.push_back(vertex(base[0] + jitter(random), base[1] + jitter(random), base[2] + jitter(random), 0, 0,
                           (c & 1) ? 1.0f : 1.0f + jitter(random)));
    }
    for (int flags : {0, MESH_MERGE_NORMALS}) {
        SCOPED_TRACE(flags);
        build(v, flags);
        std::vector<MeshVertex> merged;
        // Brute-force reference: each corner takes the first earlier unique record whose position
        // agrees (and, with the flag, whose normal agrees too), otherwise it becomes a new record.
        // The builder's index for corner i must equal that record's number j.
        for (size_t i = 0; i < v.size(); i++) {
            size_t j = 0;
            for (; j < merged.size(); j++) {
                auto agree = [](const float* a, const float* b) {
                    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
                    // The reference compares the squared distance with MESH_MERGE_TOLERANCE, and
                    // the builder must agree with it corner by corner.
                    return dx * dx + dy * dy + dz * dz <= MESH_MERGE_TOLERANCE;
                };
                if (agree(merged[j].position, v[i].position) &&
                    (!(flags & MESH_MERGE_NORMALS) || agree(merged[j].normal, v[i].normal)))
                    break;
            }
            if (j == merged.size())
                merged.push_back(v[i]);
            ASSERT_EQ(j, mb.build_indices[i]) << i;
        }
        EXPECT_EQ((int)merged.size(), mb.unique_count);
        // More than the 8 base points shows that some copies split, and fewer than all corners
        // shows that some merged, so the fixture exercises both outcomes.
        EXPECT_GT(mb.unique_count, 8);
        EXPECT_LT(mb.unique_count, (int)v.size());
    }
}

TEST_F(ShaderMeshes, NormalsSplitCornersOnlyWithBitZeroAndNeverOnARebuild)
{
    // The corner (0, 0, 0) has normal +z in the first triangle and +x in the second; every other
    // shared corner has the same normal in both.
    std::vector<MeshVertex> v = {vertex(0, 0, 0, 0, 0, 1), vertex(1, 0, 0), vertex(0, 1, 0),
                                 vertex(0, 0, 0, 1, 0, 0), vertex(0, 1, 0), vertex(-1, 0, 0)};
    // With normal merging the origin splits into two records, giving 5; without it there are 4.
    build(v, MESH_MERGE_NORMALS);
    EXPECT_EQ(5, mb.unique_count);
    build(v, 0);
    EXPECT_EQ(4, mb.unique_count);
    build(v, MESH_MERGE_NORMALS);
    ASSERT_EQ(5, mb.unique_count);
    // rebuild_mesh returns 0 and rebuilds in place. Although MESH_MERGE_NORMALS is passed, the
    // count drops to 4, the position-only result, and the index count stays 6.
    EXPECT_EQ(0, rebuild_mesh(&mb, v.data(), MESH_MERGE_NORMALS));
    EXPECT_EQ(4, mb.unique_count);
    EXPECT_EQ(6, mb.index_count);
}

TEST_F(ShaderMeshes, TheOctahedronInBothForms)
{
    std::vector<MeshVertex> v = octahedron_records();
    // Texture coordinates differ per face, so nothing merges with bit 1; by position, 6 vertices.
    EXPECT_EQ("", build(v, MESH_MERGE_TEXCOORDS));
    EXPECT_EQ(24, mb.unique_count);
    EXPECT_EQ(24, mb.index_count);
    EXPECT_EQ("", build(v, 0));
    EXPECT_EQ(6, mb.unique_count);
    // Shadow volume: 24 vertices, 24 + 12 edges x 6 indices, no CPU copy, closed so no message.
    EXPECT_EQ("", build(v, MESH_SHADOW_VOLUME));
    // In this form unique_count is 0, unlike the merged forms above, while vertex_count still
    // reports the uploaded records.
    EXPECT_EQ(0, mb.unique_count);
    EXPECT_EQ(24, mb.vertex_count);
    EXPECT_EQ(96, mb.index_count);
    EXPECT_EQ(nullptr, mb.vertex_copy);
}

TEST_F(ShaderMeshes, AnOpenShadowVolumeReportsItsEdgesAndTheCount)
{
    std::vector<MeshVertex> v = {vertex(0, 0, 0), vertex(1, 0, 0), vertex(0, 1, 0)};
    // Of the three edges only 2 -> 0 runs from a higher welded number to a lower one.
    EXPECT_EQ("Bug: create elementbuffer\nBug: 2 create elementbuffer 3 != 12\n", build(v, MESH_SHADOW_VOLUME));
    // Although its edges cannot be paired, the volume still keeps the triangle's 3 vertices and 3
    // indices.
    EXPECT_EQ(3, mb.vertex_count);
    EXPECT_EQ(3, mb.index_count);
}

TEST_F(ShaderMeshes, ShadowVolumeVerticesCarryTheFaceNormal)
{
    std::vector<MeshVertex> v = octahedron_records();
    build(v, MESH_SHADOW_VOLUME);
    std::vector<PlainVertex> out(mb.vertex_count);
    // Reads the uploaded vertex buffer back, because in the shadow form each record carries its
    // face's normal rather than the corner's own.
    glBindBuffer(GL_ARRAY_BUFFER, mb.vertex_buffer);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, (GLsizeiptr)(out.size() * sizeof(PlainVertex)), out.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Face 1 (x, y, z axes): (q1 - q0) x unit(q2 - q0) points outwards along (1, 1, 1).
    for (int k = 0; k < 3; k++) {
        SCOPED_TRACE(k);
        // For the corners (1,0,0), (0,1,0), (0,0,1): q1 - q0 = (-1,1,0) and q2 - q0 = (-1,0,1),
        // whose length is sqrt 2. Their cross product (1,1,1), divided by sqrt 2, gives 0.7071 on
        // each axis.
        EXPECT_NEAR(1.0f / sqrtf(2.0f), out[k].normal[0], 1e-6f);
        EXPECT_NEAR(1.0f / sqrtf(2.0f), out[k].normal[1], 1e-6f);
        EXPECT_NEAR(1.0f / sqrtf(2.0f), out[k].normal[2], 1e-6f);
    }
}

TEST_F(ShaderMeshes, ModelsBeyondSixteenBitIndicesAreRefused)
{
    // 21,846 separate triangles: 65,538 corners that merge with nothing.
    const int triangles = MESH_MAX_SHADOW_TRIANGLES + 1;
    std::vector<MeshVertex> v;
    v.reserve(3 * triangles);
    for (int t = 0; t < triangles; t++) {
        const float x = (float)(t % 200), y = (float)(t / 200);
        v.push_back(vertex(x, y, 0));
        v.push_back(vertex(x + 0.5f, y, 0));
        v.push_back(vertex(x, y + 0.5f, 1));
    }
    // Both refusals leave index_count at 0, so a refused build never keeps a half-built mesh.
    EXPECT_EQ("Refused mesh of 21846 triangles: more than 65536 vertices\n", build(v, 0));
    EXPECT_EQ(0, mb.index_count);
    EXPECT_EQ(0, mb.unique_count);
    EXPECT_EQ("Refused shadow volume of 21846 triangles: more than 21845\n", build(v, MESH_SHADOW_VOLUME));
    EXPECT_EQ(0, mb.index_count);
    // One triangle fewer fits both forms.
    v.resize(3 * (triangles - 1));
    EXPECT_EQ("", build(v, 0));
    EXPECT_EQ(MESH_MAX_VERTICES - 1, mb.unique_count);
}

TEST_F(ShaderMeshes, TangentsFollowUAndSkipCollinearTextureCoordinates)
{
    // u runs along x in the first triangle; the second's coordinates lie on one line.
    std::vector<MeshVertex> v = {vertex(0, 0, 0, 0, 0, 1, 0, 0),       vertex(1, 0, 0, 0, 0, 1, 1, 0),
                                 vertex(0, 1, 0, 0, 0, 1, 0, 1),       vertex(5, 0, 0, 0, 0, 1, 0.5f, 0.5f),
                                 vertex(6, 0, 0, 0, 0, 1, 0.5f, 0.5f), vertex(5, 1, 0, 0, 0, 1, 0.5f, 0.5f)};
    // Each output record takes its position and uv from its source record, plus a tangent derived
    // from the triangle's uv.
    std::vector<uint16_t> idx = {0, 1, 2, 3, 4, 5};
    std::vector<TexturedVertex> out(6);
    compute_tangents(6, v.data(), 6, idx.data(), out.data());
    for (int k = 0; k < 3; k++) {
        SCOPED_TRACE(k);
        // In the first triangle u grows along +x, so each of its corners gets a tangent along x.
        EXPECT_FLOAT_EQ(1.0f, out[k].tangent[0]);
        EXPECT_FLOAT_EQ(0.0f, out[k].tangent[1]);
        EXPECT_FLOAT_EQ(v[k].position[0], out[k].position[0]);
        EXPECT_FLOAT_EQ(v[k].uv[1], out[k].uv[1]);
    }
    // With all three uv equal, u has no direction over the triangle, so the tangent stays all
    // zero.
    for (int k = 3; k < 6; k++)
        for (float t : out[k].tangent)
            EXPECT_EQ(0.0f, t) << k;
}

TEST_F(ShaderMeshes, TheSubdivisionWritesItsCountOnTheSphere)
{
    const float offset[3] = {0, 0, 1};
    for (int depth = 1; depth <= 4; depth++) {
        SCOPED_TRACE(depth);
        // Each level splits a triangle into four: depth 1 writes 3 records, depth 2 writes 12,
        // depth 4 writes 192. The one spare record leaves room in case the cursor runs one record
        // too far.
        const int expected = 3 << (2 * (depth - 1));
        std::vector<MeshVertex> v(expected + 1);
        MeshVertex* cursor = v.data();
        mesh_subdivide_sphere_triangle(&cursor, octahedron_corner(0, 0), octahedron_corner(0, 1),
                                       octahedron_corner(0, 2), depth, offset);
        ASSERT_EQ(expected, cursor - v.data());
        for (int i = 0; i < expected; i++) {
            const float* p = v[i].position;
            // Every point lies on the unit sphere around offset (0, 0, 1), and the normal's z is
            // the point's z minus that offset: the normal is the unit direction from the centre.
            EXPECT_NEAR(1.0f, sqrtf(p[0] * p[0] + p[1] * p[1] + (p[2] - 1) * (p[2] - 1)), 1e-6f);
            EXPECT_FLOAT_EQ(p[2] - 1.0f, v[i].normal[2]);
        }
    }
    std::vector<MeshVertex> hemi(48);
    MeshVertex* cursor = hemi.data();
    // Depth 2 writes 48 records here, as many as four depth-2 triangles of 12 each.
    add_hemisphere(&cursor, 2);
    EXPECT_EQ(48, cursor - hemi.data());
}

TEST_F(ShaderMeshes, TheSeamFixLiftsTheSmallerCoordinateInPairOrder)
{
    struct Case {
        float in[3], out[3];
    } cases[] = {
        {{0.25f, 1.0f, 1.0f}, {1.25f, 1.0f, 1.0f}},
        {{0.9f, 0.1f, 0.5f}, {0.9f, 1.1f, 1.5f}},
        {{0.0f, 0.6f, 0.2f}, {1.0f, 1.6f, 1.2f}},
        {{0.1f, 0.3f, 0.5f}, {0.1f, 0.3f, 0.5f}},
    };
    for (const Case& c : cases) {
        // All three corners get the same value in u and v, so both columns must change alike. The
        // cases fit pair order (0,1), (0,2), (1,2). Case two: 0.1 is 0.8 below 0.9 and becomes
        // 1.1; 0.5 is within 0.4 of 0.9, then 0.6 below 1.1, and becomes 1.5. A gap of 0.6 or more
        // lifts the smaller value by 1, a gap of 0.4 or less does not.
        SCOPED_TRACE(testing::Message() << c.in[0] << " " << c.in[1] << " " << c.in[2]);
        MeshVertex t[3];
        for (int k = 0; k < 3; k++) {
            t[k] = vertex(0, 0, 0, 0, 0, 1, c.in[k], c.in[k]);
        }
        fix_texcoord_seams(t, t + 3);
        for (int k = 0; k < 3; k++) {
            EXPECT_FLOAT_EQ(c.out[k], t[k].uv[0]) << k;
            EXPECT_FLOAT_EQ(c.out[k], t[k].uv[1]) << k;
        }
    }
}

TEST_F(ShaderMeshes, TextureCoordinateGeneratorsMapTheAxes)
{
    struct Case {
        void (*generate)(MeshVertex*, MeshVertex*);
        float pos[3];
        float u, v;
    } cases[] = {
        {spherical_texcoords, {1, 0, 0}, 0.75f, 0.5f},  {spherical_texcoords, {0, -1, 0}, 0.5f, 0.5f},
        {spherical_texcoords, {-1, 0, 0}, 0.25f, 0.5f}, {spherical_texcoords, {0, 1, 0}, 1.0f, 0.5f},
        {spherical_texcoords, {1, 0, 1}, 0.75f, 0.75f}, {polar_texcoords, {0, 0, 1}, 0.5f, 0.5f},
        {polar_texcoords, {0, 0, -1}, 0.5f, 0.5f},      {polar_texcoords, {1, 0, 0}, 0.999975f, 0.5f},
        {polar_texcoords, {0, 0, 0}, 0.5f, 0.5f},       {dome_texcoords, {0, 0, 1}, 0.5f, 0.5f},
        {dome_texcoords, {0, -2, 0}, 0.5f, 0.0f},
    };
    // Around z, spherical u is 0.25 at -x, 0.5 at -y, 0.75 at +x and 1.0 at +y. Its v is 0.5 on
    // the equator and 0.75 at 45 degrees up. Polar maps both poles and the origin to the centre
    // (0.5, 0.5).
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos[0] << " " << c.pos[1] << " " << c.pos[2]);
        MeshVertex v = vertex(c.pos[0], c.pos[1], c.pos[2]);
        // Each generator runs over a one-record range that starts at v and ends one past it.
        c.generate(&v, &v + 1);
        EXPECT_NEAR(c.u, v.uv[0], 1e-6f);
        EXPECT_NEAR(c.v, v.uv[1], 1e-6f);
    }
}

TEST_F(ShaderMeshes, BadArgumentsLeaveAnEmptyMesh)
{
    std::vector<MeshVertex> v = octahedron_records();
    build(v, 0);
    testing::internal::CaptureStderr();
    // A stride of 44, a null source and a negative count each return 1 with a message, and the
    // mesh built just before is left empty.
    EXPECT_EQ(1, build_mesh(&mb, v.data(), 44, 8, 0));
    EXPECT_EQ(1, build_mesh(&mb, nullptr, sizeof(MeshVertex), 8, 0));
    EXPECT_EQ(1, build_mesh(&mb, v.data(), sizeof(MeshVertex), -1, 0));
    EXPECT_NE("", testing::internal::GetCapturedStderr());
    EXPECT_EQ(0, mb.index_count);
    // Nothing general to rebuild in an empty mesh.
    EXPECT_EQ(1, rebuild_mesh(&mb, v.data(), 0));
}

}  // namespace
