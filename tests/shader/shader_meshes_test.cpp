// The shader renderer's meshes on a real renderer: the shapes init builds
// (counts, closed shadow volumes, the mappings at known corners), hair
// strands built once and rebuilt in place without allocating, and attached
// items read from OBJ files the test writes.
#include "render/gl.h"
#include "shader/render_shader.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <execinfo.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/colors.h"
#include "base/options.h"
#include "custom/hair.h"
#include "custom/obj_mesh.h"
#include "render/obj_load.h"
#include "shader/mesh_build.h"
#include "shader/world_shader.h"
#include "tests/shader/shader_suite.h"
#include "tests/support/gl_window.h"
#include "tests/support/layer_hooks.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocation hooks (its header does not come with GCC).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {

// Every block taken from the allocator while counting is on (under the sanitizer's hooks).
long allocations = 0;
bool counting = false;

#if defined(__SANITIZE_ADDRESS__)
// Whether the allocation being made comes from inside the GL driver: Mesa keeps its own
// transfer records for every buffer upload, which is none of the renderer's doing.
bool from_gl_driver()
{
    void* frames[64];
    const int n = backtrace(frames, 64);
    for (int i = 0; i < n; i++) {
        Dl_info info;
        if (dladdr(frames[i], &info) && info.dli_fname &&
            (strstr(info.dli_fname, "_dri.so") || strstr(info.dli_fname, "libGL") ||
             strstr(info.dli_fname, "libgallium") || strstr(info.dli_fname, "libLLVM")))
            return true;
    }
    return false;
}

void count_malloc(const volatile void*, size_t)
{
    if (!counting)
        return;
    counting = false;  // the unwinder must not count itself
    if (!from_gl_driver())
        allocations++;
    counting = true;
}
void ignore_free(const volatile void*) {}
#endif

// The suite's renderer with its own per-test options: reflections and hair quality on.
class ShaderMeshes : public shader_test::ShaderSuite {
protected:
    void SetUp() override
    {
        take_renderer();
        if (HasFatalFailure())
            return;
        option_get(OPT_REFLECTION)->value = 1;
        option_get(OPT_HAIRQUALITY)->value = 1;
        get_world_shader()->sharp_shadow = false;
    }
};

// Edges of the plain triangles (the first quarter of the indices) of a shadow volume read back
// from GL that are not matched by exactly one edge running the other way.
int unmatched_edges(const MeshBuffer& mb)
{
    std::vector<PlainVertex> v(mb.vertex_count);
    std::vector<uint16_t> idx(mb.vertex_count);
    glBindBuffer(GL_ARRAY_BUFFER, mb.vertex_buffer);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, (GLsizeiptr)(v.size() * sizeof(PlainVertex)), v.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mb.index_buffer);
    glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, (GLsizeiptr)(idx.size() * 2), idx.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // The volume's vertices carry the welded positions, so equal positions are one point.
    std::map<std::vector<float>, int> ids;
    auto id = [&](int i) {
        std::vector<float> key(v[i].position, v[i].position + 3);
        return ids.emplace(key, (int)ids.size()).first->second;
    };
    std::map<std::pair<int, int>, int> directed;
    for (size_t t = 0; t + 2 < idx.size(); t += 3)
        for (int k = 0; k < 3; k++)
            directed[{id(idx[t + k]), id(idx[t + (k + 1) % 3])}]++;
    int bad = 0;
    for (const auto& e : directed) {
        auto back = directed.find({e.first.second, e.first.first});
        if (e.second != 1 || back == directed.end() || back->second != 1)
            bad++;
    }
    return bad;
}

TEST_F(ShaderMeshes, InitBuildsEveryShapeWithItsTriangleCount)
{
    struct Row {
        const char* name;
        MeshPair* pair;
        int triangles;
        bool volume;  // the shadow in the shadow-volume form
    };
    std::vector<Row> rows;
    const int curved[4] = {8, 24, 80, 288};
    for (int d = 1; d <= 4; d++) {
        const int sphere = 8 << (2 * (d - 1));
        const int capsule[4] = {16, 48, 160, 576};
        rows.push_back({"sphere", &r->sphere_meshes[d], sphere, true});
        rows.push_back({"polar sphere", &r->curved_meshes[CURVED_POLAR_SPHERE][d], sphere, true});
        rows.push_back({"capsule", &r->capsule_meshes[d], capsule[d - 1], true});
        for (int s = 0; s < 4; s++) {
            rows.push_back({"joint", &r->curved_meshes[CURVED_JOINT + s][d], curved[d - 1], true});
            rows.push_back({"polar joint", &r->curved_meshes[CURVED_POLAR_JOINT + s][d], curved[d - 1], true});
        }
    }
    rows.push_back({"box", &r->box_meshes[1], 12, true});
    rows.push_back({"cut box", &r->box_meshes[2], 108, true});
    rows.push_back({"dome", &r->curved_meshes[CURVED_DOME][SKY_DOME_LEVEL], 1152, false});
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.name << " of " << row.triangles);
        EXPECT_EQ(3 * row.triangles, row.pair->mesh.index_count);
        EXPECT_GT(row.pair->mesh.unique_count, 0);
        EXPECT_EQ(row.pair->mesh.unique_count, row.pair->mesh.vertex_count);
        EXPECT_NE(nullptr, row.pair->mesh.vertex_copy);
        if (row.volume) {
            EXPECT_EQ(3 * row.triangles, row.pair->shadow_volume.vertex_count);
            EXPECT_EQ(12 * row.triangles, row.pair->shadow_volume.index_count);
            EXPECT_EQ(0, unmatched_edges(row.pair->shadow_volume));
        } else {
            EXPECT_EQ(3 * row.triangles, row.pair->shadow_volume.index_count);
        }
    }
    // Faces lit the same way merge: a box has 4 corners per face, the cut box 16.
    EXPECT_EQ(24, r->box_meshes[1].mesh.unique_count);
    EXPECT_EQ(96, r->box_meshes[2].mesh.unique_count);
    // The closed shapes built without a complaint; entries no builder fills stay empty.
    EXPECT_EQ(std::string::npos, init_messages.find("Bug"));
    for (MeshPair* p : {&r->sphere_meshes[0], &r->sphere_meshes[5], &r->box_meshes[3], &r->capsule_meshes[0],
                        &r->curved_meshes[CURVED_DOME][3], &r->curved_meshes[CURVED_JOINT][5]})
        EXPECT_EQ(0, p->mesh.index_count + p->shadow_volume.index_count);
}

// The merged record behind input corner i of a general-form mesh.
const MeshVertex& corner(const MeshBuffer& mb, int i) { return mb.build_source[mb.build_indices[i]]; }

TEST_F(ShaderMeshes, ShapesHaveTheirGeometryAndMappingAtKnownCorners)
{
    // Sphere 1: the six axis points; after the seam fix u runs from 0.5 to 1.5.
    const MeshBuffer& sphere = r->sphere_meshes[1].mesh;
    for (int i = 0; i < sphere.unique_count; i++) {
        const MeshVertex& v = sphere.build_source[i];
        EXPECT_NEAR(1.0f, fabsf(v.position[0]) + fabsf(v.position[1]) + fabsf(v.position[2]), 1e-6f);
        EXPECT_GE(v.uv[0], 0.5f - 1e-6f);
        EXPECT_LE(v.uv[0], 1.5f + 1e-6f);
    }
    // Capsule 1: z from -2 to 2; the side (after the caps' 24 corners) starts at (-1, 0, 1), (0, 1, 1).
    const MeshBuffer& capsule = r->capsule_meshes[1].mesh;
    float low = 0, high = 0;
    for (int i = 0; i < capsule.unique_count; i++) {
        low = fminf(low, capsule.build_source[i].position[2]);
        high = fmaxf(high, capsule.build_source[i].position[2]);
    }
    EXPECT_FLOAT_EQ(-2.0f, low);
    EXPECT_FLOAT_EQ(2.0f, high);
    const float side[3][3] = {{-1, 0, 1}, {0, 1, 1}, {0, 1, -1}};
    for (int k = 0; k < 3; k++)
        for (int c = 0; c < 3; c++)
            EXPECT_NEAR(side[k][c], corner(capsule, 24 + k).position[c], 1e-6f) << k << " " << c;

    // Joint shapes, depth 1: base rim corners at 90, 180, 270 and 360 degrees after the 12 hemisphere corners.
    const float rim[4][3] = {{0, -1, 0}, {-1, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    for (int s = 0; s < 4; s++) {
        const MeshBuffer& joint = r->curved_meshes[CURVED_JOINT + s][1].mesh;
        for (int k = 0; k < 4; k++) {
            const MeshVertex& v = corner(joint, 12 + 3 * k);
            for (int c = 0; c < 3; c++)
                EXPECT_NEAR(rim[k][c], v.position[c], 1e-6f) << s << " " << k;
        }
    }
    // Joint shape 2's base: u 0.15 or -0.25 by the sign of the zero in atan2, v from atan2(y, 0.5).
    struct Uv {
        int k;
        float u, v;
    } rows[] = {{0, 0.15f, 0.1476f}, {1, 0.15f, 0.5f}, {2, -0.25f, 0.8524f}, {3, -0.25f, 0.5f}};
    const MeshBuffer& shape2 = r->curved_meshes[CURVED_JOINT + 2][1].mesh;
    for (const Uv& row : rows) {
        SCOPED_TRACE(row.k);
        const MeshVertex& v = corner(shape2, 12 + 3 * row.k);
        EXPECT_NEAR(row.u, v.uv[0], 1e-4f);
        EXPECT_NEAR(row.v, v.uv[1], 1e-4f);
    }
    // The polar twins map both poles to the disc's centre.
    const MeshBuffer& polar = r->curved_meshes[CURVED_POLAR_SPHERE][1].mesh;
    for (int i = 0; i < polar.unique_count; i++)
        if (fabsf(polar.build_source[i].position[2]) == 1.0f) {
            EXPECT_NEAR(0.5f, polar.build_source[i].uv[0], 1e-6f);
            EXPECT_NEAR(0.5f, polar.build_source[i].uv[1], 1e-6f);
        }
}

// A strand of ten particles leaving the head sideways and drooping.
struct StrandFixture {
    HairParticle points[HAIR_SEGMENTS] = {};
    HairStrand strand = {1, 10, 5, 0.02f, 0.01f, 0, 0};
    float anchor[3] = {0.5f, 0.25f, 1.5f};
    StrandFixture()
    {
        for (int k = 0; k < HAIR_SEGMENTS; k++) {
            points[k].pos[0] = anchor[0] + 0.1f * (k + 1);
            points[k].pos[1] = anchor[1];
            points[k].pos[2] = anchor[2] - 0.02f * k * k;
        }
    }
};

int build(RenderShader* r, StrandFixture& f, int player, int index)
{
    const StrandMeshFlags flags = {129, 129, 160, MESH_SHADOW_VOLUME};
    return build_strand_meshes(r, f.points, &f.strand, player, f.anchor, index, flags);
}

TEST_F(ShaderMeshes, AStrandIsBuiltOnceAndLeftAloneAtRest)
{
    StrandFixture f;
    MeshPair& pair = r->hair_meshes[HAIR_MESHES_PER_FIGHTER * 1 + 3];
    r->draw_hair_strand(f.points, &f.strand, 0, 0.5f, 1, f.anchor[0], f.anchor[1], f.anchor[2], 3);
    // 10 segments, 5 slices: 12 path points, 6 contour points, 348 records, 116 triangles.
    EXPECT_EQ(348, pair.mesh.index_count);
    EXPECT_EQ(348, pair.shadow_volume.index_count);
    EXPECT_GT(pair.mesh.unique_count, 0);
    // Colour: the slot's 0 falls back to colour 1, with the given alpha.
    float rgb[3];
    get_named_color_rgb(1, rgb);
    EXPECT_FLOAT_EQ(rgb[0], current_color[0]);
    EXPECT_FLOAT_EQ(0.5f, current_color[3]);
    // The tube lies around the particles relative to the head, within a radius of the path.
    for (int i = 0; i < pair.mesh.unique_count; i++) {
        EXPECT_LT(pair.mesh.build_source[i].position[0], 1.0f + 0.03f);
        EXPECT_GT(pair.mesh.build_source[i].position[0], -0.03f);
        EXPECT_LT(fabsf(pair.mesh.build_source[i].position[1]), 0.03f);
    }
    EXPECT_EQ(0, build(r, f, 1, 3));
    // Another fighter's strand of the same index is its own mesh.
    EXPECT_EQ(0, r->hair_meshes[3].mesh.index_count);
}

TEST_F(ShaderMeshes, AMovingStrandIsRebuiltInPlaceWithoutAllocating)
{
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "counts allocations through the sanitizer's hooks";
#else
    StrandFixture f;
    get_world_shader()->sharp_shadow = true;
    ASSERT_EQ(1, build(r, f, 0, 5));
    MeshPair& pair = r->hair_meshes[5];
    f.points[4].pos[0] += 1e-3f;
    ASSERT_EQ(1, build(r, f, 0, 5));  // the copies and buffers reach their final sizes
    const MeshBuffer before = pair.mesh;
    const MeshBuffer shadow_before = pair.shadow_volume;
    static bool installed = false;
    if (!installed)
        installed = __sanitizer_install_malloc_and_free_hooks(count_malloc, ignore_free) != 0;
    ASSERT_TRUE(installed);
    void* warm[4];
    backtrace(warm, 4);  // loads the unwinder before anything is counted
    int rebuilt = 0;
    allocations = 0;
    counting = true;
    for (int frame = 0; frame < 20; frame++) {
        f.points[9].vel[1] = 0.001f * frame;  // a velocity change alone counts as a move
        f.points[frame % HAIR_SEGMENTS].pos[2] += 1e-4f;
        rebuilt += build(r, f, 0, 5);
    }
    counting = false;
    EXPECT_EQ(20, rebuilt);
    EXPECT_EQ(0, allocations);
    EXPECT_EQ(before.build_source, pair.mesh.build_source);
    EXPECT_EQ(before.build_indices, pair.mesh.build_indices);
    EXPECT_EQ(before.build_vertices, pair.mesh.build_vertices);
    EXPECT_EQ(before.vertex_copy, pair.mesh.vertex_copy);
    EXPECT_EQ(before.vertex_buffer, pair.mesh.vertex_buffer);
    EXPECT_EQ(shadow_before.build_source, pair.shadow_volume.build_source);
    EXPECT_EQ(348, pair.mesh.index_count);
    // The copies now hold the particles: at rest again, nothing is rebuilt.
    EXPECT_EQ(0, build(r, f, 0, 5));
    // The hook counts: one allocation shows.
    counting = true;
    void* p = malloc(16);
    counting = false;
    EXPECT_EQ(1, allocations);
    free(p);
#endif
}

TEST_F(ShaderMeshes, ChangingTheStrandsShapeBuildsItAnew)
{
    StrandFixture f;
    ASSERT_EQ(1, build(r, f, 0, 7));
    MeshPair& pair = r->hair_meshes[7];
    struct Case {
        int points, sides, indices;
    } cases[] = {
        {10, 6, 6 * 7 * 9 + 6 * 5},  // more slices: particles unchanged, the size says stale
        {4, 6, 6 * 7 * 3 + 6 * 5},
        {2, 3, 6 * 4 * 1 + 6 * 2},      // two particles: the tip radius, no division by zero
        {50, 99, 6 * 21 * 9 + 6 * 19},  // out of range: brought to 10 segments, 20 slices
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points, " << c.sides << " sides");
        f.strand.points = c.points;
        f.strand.sides = c.sides;
        EXPECT_EQ(1, build(r, f, 0, 7));
        EXPECT_EQ(c.indices, pair.mesh.index_count);
        EXPECT_EQ(c.indices, pair.shadow_volume.index_count);
        for (int i = 0; i < pair.mesh.unique_count; i++)
            for (float x : pair.mesh.build_source[i].position)
                ASSERT_TRUE(std::isfinite(x));
    }
    // One particle or none: nothing to sweep, the meshes stay as they were.
    for (int points : {1, 0, -3}) {
        f.strand.points = points;
        f.points[0].pos[0] += 1.0f;
        EXPECT_EQ(0, build(r, f, 0, 7));
        EXPECT_EQ(6 * 21 * 9 + 6 * 19, pair.mesh.index_count);
    }
}

TEST_F(ShaderMeshes, WithoutHairQualityTheStrandIsDrawnAtOnce)
{
    StrandFixture f;
    option_get(OPT_HAIRQUALITY)->value = 0;
    r->draw_hair_strand(f.points, &f.strand, 0, 1.0f, 0, f.anchor[0], f.anchor[1], f.anchor[2], 11);
    EXPECT_EQ(0, r->hair_meshes[11].mesh.index_count);
    option_get(OPT_HAIRQUALITY)->value = 1;
    option_get(OPT_REFLECTION)->value = 0;
    r->draw_hair_strand(f.points, &f.strand, 0, 1.0f, 0, f.anchor[0], f.anchor[1], f.anchor[2], 11);
    EXPECT_EQ(0, r->hair_meshes[11].mesh.index_count);
    option_get(OPT_REFLECTION)->value = 1;
    r->draw_hair_strand(f.points, &f.strand, 0, 1.0f, 0, f.anchor[0], f.anchor[1], f.anchor[2], 11);
    EXPECT_EQ(348, r->hair_meshes[11].mesh.index_count);
    // Out-of-range fighters and strands build nothing.
    EXPECT_EQ(0, build(r, f, 2, 0));
    EXPECT_EQ(0, build(r, f, 0, 16));
    EXPECT_EQ(0, build(r, f, -1, 0));
}

// Writes `text` to a file of this test and returns its name.
std::string write_obj(const char* name, const std::string& text)
{
    const std::string path = std::string(name) + "-" + std::to_string(getpid()) + ".obj";
    FILE* f = fopen(path.c_str(), "w");
    if (f) {
        fputs(text.c_str(), f);
        fclose(f);
    }
    return path;
}

// Loads text as an OBJ model; null when refused.
ObjMesh* load_text(const char* name, const std::string& text)
{
    const std::string path = write_obj(name, text);
    testing::internal::CaptureStderr();
    ObjMesh* mesh = load_obj_mesh(path.c_str());
    testing::internal::GetCapturedStderr();
    remove(path.c_str());
    return mesh;
}

TEST_F(ShaderMeshes, ItemsGetTheirNormalsOnlyWhereTheFileHasEnough)
{
    const std::string square = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n";
    struct Case {
        const char* name;
        std::string text;
        int triangles;
        bool normals;
        bool texcoords;
    } cases[] = {
        {"no_normals", square + "f 1 2 3\nf 1 3 4\n", 2, false, false},
        {"texcoords", square + "f 1/1 2/2 3/3\nf 1/1 3/3 4/4\n", 2, false, true},
        // One normal for two triangles: fewer than three floats per triangle.
        {"few_normals", square + "vn 0 0 1\nf 1//1 2//1 3//1\nf 1//1 3//1 4//1\n", 2, false, false},
        {"normals", square + "vn 0 0 1\nvn 0 0 1\nf 1//1 2//1 3//2\nf 1//2 3//2 4//2\n", 2, true, false},
        {"negative", square + "f -4 -3 -2\n", 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjMesh* mesh = load_text(c.name, c.text);
        ASSERT_NE(nullptr, mesh);
        r->build_obj_mesh(1, 20, mesh);
        free_obj_mesh(mesh);
        const MeshPair& pair = r->obj_meshes[1][20];
        EXPECT_EQ(3 * c.triangles, pair.mesh.index_count);
        EXPECT_EQ(3 * c.triangles, pair.shadow_volume.index_count);
        for (int i = 0; i < 3 * c.triangles; i++) {
            const MeshVertex& v = corner(pair.mesh, i);
            EXPECT_EQ(c.normals ? 1.0f : 0.0f, v.normal[2]) << i;
            EXPECT_LE(v.position[0], 1.0f);
            if (!c.texcoords) {
                EXPECT_EQ(0.0f, v.uv[0] + v.uv[1]) << i;
            }
        }
    }
    // The corner 1/1 of the texture case: (0, 0) at (0, 0, 0); the square's far corner (1, 1).
    ObjMesh* mesh = load_text("texcoords", square + "f 1/1 2/2 3/3\n");
    ASSERT_NE(nullptr, mesh);
    r->build_obj_mesh(0, 0, mesh);
    free_obj_mesh(mesh);
    EXPECT_FLOAT_EQ(1.0f, corner(r->obj_meshes[0][0].mesh, 2).uv[1]);
}

TEST_F(ShaderMeshes, AnEmptyOrMissingItemEmptiesItsMeshes)
{
    ObjMesh* mesh = load_text("one", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    ASSERT_NE(nullptr, mesh);
    r->build_obj_mesh(0, 4, mesh);
    ASSERT_EQ(3, r->obj_meshes[0][4].mesh.index_count);
    ObjMesh empty = {};
    r->build_obj_mesh(0, 4, &empty);
    EXPECT_EQ(0, r->obj_meshes[0][4].mesh.index_count);
    EXPECT_EQ(0, r->obj_meshes[0][4].shadow_volume.index_count);
    r->build_obj_mesh(0, 4, mesh);
    r->build_obj_mesh(0, 4, nullptr);
    EXPECT_EQ(0, r->obj_meshes[0][4].mesh.index_count);
    // Out of range: nothing touched, nothing read.
    r->build_obj_mesh(2, 0, mesh);
    r->build_obj_mesh(0, 21, mesh);
    r->build_obj_mesh(-1, -1, mesh);
    free_obj_mesh(mesh);
}

TEST_F(ShaderMeshes, TheRayTracerBuildsStrands)
{
    destroy_renderer();
    option_get(OPT_RAYTRACING)->value = 1;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    create_renderer();
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    option_get(OPT_RAYTRACING)->value = 0;
    RenderShaderRaytrace* rt = dynamic_cast<RenderShaderRaytrace*>(renderer);
    ASSERT_NE(nullptr, rt);
    EXPECT_EQ(96, rt->box_meshes[2].mesh.unique_count);
    StrandFixture f;
    rt->draw_hair_strand(f.points, &f.strand, 0, 1.0f, 0, f.anchor[0], f.anchor[1], f.anchor[2], 0);
    EXPECT_EQ(348, rt->hair_meshes[0].mesh.index_count);
    // Back to the plain shader renderer for the suite's other tests.
    destroy_renderer();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    create_renderer();
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
}

}  // namespace
