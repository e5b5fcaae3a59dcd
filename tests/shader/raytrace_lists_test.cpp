// The ray tracer's per-frame lists on Mesa's software GL: its start from a saved setup, the
// records and trace primitives each drawing operation adds, the candidates and batches of the
// traced reflections, and the guards of the fixed lists (512 trace primitives, 65,536 vertices
// and indices of the reflection mesh), each saying so once per frame.
#include "render/gl.h"
#include "shader/raytrace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "base/config.h"
#include "base/options.h"
#include "custom/hair.h"
#include "shader/gl_stats.h"
#include "shader/scene_pass.h"
#include "shader/shader_programs.h"
#include "shader/world_shader.h"
#include "tests/render/render_test_env.h"
#include "tests/shader/shader_suite.h"
#include "tests/support/layer_hooks.h"

namespace {

using WindowEnv = render_test::WindowFolderEnv;
// Adds the window environment for the whole test binary, which gtest then owns; SetUp refuses to
// run any test when that environment has no display.
testing::Environment* const window_env =
    testing::AddGlobalTestEnvironment(new WindowEnv("raytrace_lists_test", 1280, 720));

using shader_test::count_lines;

// A rotation in the 12-float layout the draw calls take: three rows of four, with the fourth
// column zero. Here it is the identity.
const float kIdentity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
const float kZero[3] = {0, 0, 0};
// The exact stderr lines that count_lines looks for. Each guard must print its line only once per
// frame.
const char* const kTraceFull = "Error: Maximum number of trace primitives drawn already";
const char* const kQueueFull = "Error: Maximum number of objects drawn already";

// Reads a whole file in binary mode, so stats lines compare byte for byte; a file that cannot be
// opened gives an empty string.
std::string read_file(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class RaytraceLists : public testing::Test {
protected:
    // Turns both options off and deletes the stats and config files, so later suites start with
    // neither the ray tracer nor this suite's saved setup.
    static void TearDownTestSuite()
    {
        destroy_renderer();
        option_get(OPT_SHADERS)->value = 0;
        option_get(OPT_RAYTRACING)->value = 0;
        remove(GL_STATS_FILE);
        remove(CONFIG_FILE);
    }
    // Reuses one ray tracer across tests and starts a new one only when the current renderer is
    // not one, for example after a test destroyed it. The draw_scene call empties the frame's
    // lists, so each test counts from zero; its stderr output and any pending GL errors are
    // dropped so that only the test's own show up later.
    void SetUp() override
    {
        ASSERT_TRUE(WindowEnv::ok) << "needs a display (run under xvfb-run)";
        if (!dynamic_cast<RenderShaderRaytrace*>(renderer)) {
            option_get(OPT_SHADERS)->value = 1;
            option_get(OPT_RAYTRACING)->value = 1;
            start();
        }
        r = dynamic_cast<RenderShaderRaytrace*>(renderer);
        ASSERT_NE(nullptr, r) << "the ray tracer did not start";
        option_get(OPT_REFLECTION)->value = 1;
        option_get(OPT_HAIRQUALITY)->value = 1;
        r->set_color(1.0f, 1.0f, 1.0f, 1.0f);
        testing::internal::CaptureStderr();
        r->draw_scene();
        testing::internal::GetCapturedStderr();
        while (glGetError() != GL_NO_ERROR) {}
    }
    // Starts the renderer the options ask for; returns what it wrote on standard error.
    static std::string start() { return shader_test::create_renderer_quietly(); }
    // Counts the trace primitives added this frame as the distance between the list's end pointer
    // and its start.
    int traced() const { return (int)(r->trace_primitive_end - r->trace_primitives); }

    RenderShaderRaytrace* r = nullptr;
};

TEST_F(RaytraceLists, TheSavedSetupStartsTheRayTracerWhichAddsItsOwnStatsLine)
{
    // Removes the stats file first, so it holds only the lines written by this test.
    destroy_renderer();
    remove(GL_STATS_FILE);
    option_get(OPT_SHADERS)->value = 1;
    option_get(OPT_RAYTRACING)->value = 0;
    // A shader-only start writes the first stats line, which must carry ",NORAYTRACER".
    start();
    ASSERT_NE(nullptr, dynamic_cast<RenderShader*>(renderer));
    destroy_renderer();
    // Sets shaders back to 0, so the value 1 seen afterwards can only come from the config file.
    option_get(OPT_SHADERS)->value = 0;
    {
        // The inner scope closes and flushes the stream before config_read opens the file.
        std::ofstream cfg(CONFIG_FILE);
        cfg << "shaders \"1\"\nraytracing \"1\"\n";
    }
    testing::internal::CaptureStderr();
    config_read(get_config(), CONFIG_FILE);
    load_settings();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(1, option_value(OPT_RAYTRACING));
    // This start writes a second line, which must not carry ",NORAYTRACER".
    start();
    EXPECT_NE(nullptr, dynamic_cast<RenderShaderRaytrace*>(renderer));
    const std::string text = read_file(GL_STATS_FILE);
    const size_t first_end = text.find('\n');
    ASSERT_NE(std::string::npos, first_end) << text;
    const std::string second = text.substr(first_end + 1);
    EXPECT_NE(std::string::npos, text.substr(0, first_end).find(",NORAYTRACER")) << text;
    EXPECT_EQ(std::string::npos, second.find(",NORAYTRACER")) << text;
    // ",SUCCESS\n" is 9 characters long, so it sits at size − 9 only if it ends the text.
    EXPECT_EQ(second.size() - 9, second.find(",SUCCESS\n")) << text;
    // The only newline in the second part must be its last character, so the file holds exactly
    // two lines.
    EXPECT_EQ(second.find('\n'), second.size() - 1) << "two lines: " << text;
    // A second start of the same renderer finds its line there already.
    destroy_renderer();
    // Restarting with the same settings must leave the file byte-identical.
    start();
    EXPECT_EQ(text, read_file(GL_STATS_FILE));
}

TEST_F(RaytraceLists, AFailedRayTraceProgramHandsOverToTheShaderRenderer)
{
    destroy_renderer();
    option_get(OPT_SHADERS)->value = 1;
    option_get(OPT_RAYTRACING)->value = 1;
    // Makes program compilation fail for the sh_reflection row only, which forces the ray tracer
    // to give up during its start.
    set_shader_row_refusal([](int row) { return strcmp(shader_program_table[row].name, "sh_reflection") == 0; });
    const std::string err = start();
    // Clears the hook straight after the start, so later starts compile every row.
    set_shader_row_refusal(nullptr);
    EXPECT_EQ(1, count_lines(err, "Ray tracing renderer not available")) << err;
    EXPECT_EQ(nullptr, dynamic_cast<RenderShaderRaytrace*>(renderer));
    ASSERT_NE(nullptr, dynamic_cast<RenderShader*>(renderer));
    // The fallback clears the ray tracing option but leaves shaders on.
    EXPECT_EQ(0, option_value(OPT_RAYTRACING));
    EXPECT_EQ(1, option_value(OPT_SHADERS));
    // The shader renderer draws its frames without the mirror program.
    renderer->begin_frame();
    renderer->draw_scene();
    renderer->finish_scene();
    renderer->end_frame();
    EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
    // Destroys the fallback renderer so the next SetUp starts a fresh ray tracer.
    destroy_renderer();
}

TEST_F(RaytraceLists, AnOpaqueCapsuleTracesItselfAndBothEnds)
{
    // Turned a quarter about x: its axis (local z) points along +y.
    const float rot[12] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0};
    const float pos[3] = {1.0f, 2.0f, 3.0f};
    r->set_color(0.2f, 0.4f, 0.6f, 1.0f);
    // Uses a solid pass at full alpha, so the capsule is queued as a body record and traced.
    r->draw_capsule(pos, kZero, kZero, rot, 0.5f, 0.1f, PASS_SOLID, nullptr, nullptr, 0);
    ASSERT_EQ(1, r->body_objects_end - r->body_objects);
    const DrawnObject& o = r->body_objects[0];
    EXPECT_EQ(1, o.object_class);
    // An opaque body capsule uses mesh 1 for its copy, mesh 4 as its main mesh and mesh 3 for its
    // reflection.
    EXPECT_EQ(&r->capsule_meshes[1], o.copy_mesh);
    EXPECT_EQ(&r->capsule_meshes[4], o.main_mesh);
    EXPECT_EQ(&r->capsule_meshes[3], o.reflection_mesh);
    ASSERT_EQ(3, traced());
    const TracePrimitive* t = r->trace_primitives;
    EXPECT_EQ(TRACE_CAPSULE, t[0].kind);
    EXPECT_EQ(8, t[0].data_count);
    // The expected data are the centre (1, 2, 3), the radius 0.1, the axis turned onto +y, and 0.4
    // as the offset of each end along the axis.
    const float capsule[8] = {1, 2, 3, 0.1f, 0, 1, 0, 0.4f};
    for (int i = 0; i < 8; i++)
        EXPECT_NEAR(capsule[i], t[0].data[i], 1e-6f) << i;
    // The bound radius is √(0.1² + 0.4²) = √0.17 ≈ 0.412, which covers the whole capsule.
    EXPECT_NEAR(sqrtf(0.01f + 0.16f), t[0].bound_radius, 1e-6f);
    const float color[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    // The +axis end first, then the -axis end, each 0.99 of the radius.
    const float ends[2][3] = {{1.0f, 2.4f, 3.0f}, {1.0f, 1.6f, 3.0f}};
    for (int e = 0; e < 2; e++) {
        SCOPED_TRACE(e);
        EXPECT_EQ(TRACE_SPHERE, t[1 + e].kind);
        EXPECT_EQ(4, t[1 + e].data_count);
        for (int i = 0; i < 3; i++) {
            EXPECT_NEAR(ends[e][i], t[1 + e].data[i], 1e-6f);
            EXPECT_NEAR(ends[e][i], t[1 + e].centre[i], 1e-6f);
        }
        // The end spheres are traced at 0.99 × 0.1 = 0.099, but each keeps the full 0.1 as its
        // bound radius.
        EXPECT_NEAR(0.099f, t[1 + e].data[3], 1e-6f);
        EXPECT_NEAR(0.1f, t[1 + e].bound_radius, 1e-6f);
        for (int i = 0; i < 4; i++)
            EXPECT_FLOAT_EQ(color[i], t[1 + e].color[i]);
    }
}

TEST_F(RaytraceLists, EachOperationQueuesAndTracesAsItsTableSays)
{
    const float pos[3] = {0.5f, 0.5f, 1.0f};
    const float box[3] = {0.2f, 0.4f, 0.6f};
    // Each row gives the alpha and the draw call, then the expected counts for the body, world and
    // see-through lists, the number of trace primitives, and the class of the first queued record.
    struct Case {
        const char* name;
        float alpha;
        void (*draw)(RenderShaderRaytrace* r, const float* pos, const float* box);
        int body, world, see_through, traced, object_class;
    } cases[] = {
        {"alpha 0.999 capsule", 0.999f,
         [](RenderShaderRaytrace* r, const float* p, const float*) {
             // Alpha 0.999 already counts as see-through: the capsule goes to the transparent list
             // and is not traced.
             r->draw_capsule(p, kZero, kZero, kIdentity, 0.4f, 0.1f, PASS_SOLID, nullptr, nullptr, 0);
         },
         0, 0, 1, 0, 0},
        {"object capsule", 1.0f,
         [](RenderShaderRaytrace* r, const float* p, const float*) {
             r->draw_object_capsule(p, kZero, kZero, kIdentity, 0.4f, 0.1f, PASS_SOLID, nullptr, nullptr, false, 0);
         },
         0, 1, 0, 3, 3},
        {"see-through object sphere in an opaque colour", 1.0f,
         [](RenderShaderRaytrace* r, const float* p, const float*) {
             // The see-through flag alone sends the sphere to the transparent list, even though
             // its colour is opaque.
             r->draw_object_sphere(p, kZero, kZero, kIdentity, 0.2f, PASS_SOLID, nullptr, nullptr, true, 0);
         },
         0, 0, 1, 0, 0},
        {"textured box", 1.0f,
         [](RenderShaderRaytrace* r, const float* p, const float* b) {
             r->draw_box(p, kZero, kZero, kIdentity, b, PASS_TEXTURED, nullptr, nullptr, 0);
         },
         1, 0, 0, 1, 1},
        {"box in pass 5 draws nothing", 1.0f,
         [](RenderShaderRaytrace* r, const float* p, const float* b) {
             // Pass 5 adds nothing to any list.
             r->draw_box(p, kZero, kZero, kIdentity, b, 5, nullptr, nullptr, 0);
         },
         0, 0, 0, 0, 0},
        {"joint in pass 7 queues as pass 0", 1.0f,
         [](RenderShaderRaytrace* r, const float* p, const float*) {
             // Pass 7 is queued like a solid body joint: one body record of class 1 with one
             // sphere.
             r->draw_joint(p, kIdentity, 0.15f, 7, 2, nullptr, nullptr);
         },
         1, 0, 0, 1, 1},
        {"object joint", 1.0f,
         [](RenderShaderRaytrace* r, const float* p, const float*) {
             r->draw_object_joint(p, kIdentity, 0.15f, PASS_SOLID, 0, nullptr, nullptr, false);
         },
         0, 1, 0, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties every list before each case, so the counts below belong to that case alone.
        r->draw_scene();
        r->set_color(0.5f, 0.5f, 0.5f, c.alpha);
        c.draw(r, pos, box);
        EXPECT_EQ(c.body, r->body_objects_end - r->body_objects);
        EXPECT_EQ(c.world, r->world_objects_end - r->world_objects);
        EXPECT_EQ(c.see_through, r->transparent_objects_end - r->transparent_objects);
        EXPECT_EQ(c.traced, traced());
        // Takes the first list that received a record, checking body before world before
        // see-through. Cases that queue nothing skip the class check.
        const DrawnObject* o = c.body          ? r->body_objects
                               : c.world       ? r->world_objects
                               : c.see_through ? r->transparent_objects
                                               : nullptr;
        if (o) {
            EXPECT_EQ(c.object_class, o->object_class);
        }
    }
}

TEST_F(RaytraceLists, ABoxHasSixPlanesAndOneShadowSphere)
{
    const float sides[3] = {0.2f, 0.4f, 0.6f};
    // The sides 0.2, 0.4 and 0.6 give half-sides of 0.1, 0.2 and 0.3.
    r->draw_box(kZero, kZero, kZero, kIdentity, sides, PASS_SOLID, nullptr, nullptr, 0);
    ASSERT_EQ(1, r->body_objects_end - r->body_objects);
    const DrawnObject& o = r->body_objects[0];
    // The bound radius is √(0.1² + 0.2² + 0.3²) = √0.14 ≈ 0.374; the inner radius is 0.8 of that.
    EXPECT_NEAR(sqrtf(0.14f), o.bound_radius, 1e-6f);
    EXPECT_NEAR(0.8f * sqrtf(0.14f), o.inner_radius, 1e-6f);
    EXPECT_EQ(&r->box_meshes[2], o.copy_mesh);
    ASSERT_EQ(1, traced());
    const TracePrimitive& t = r->trace_primitives[0];
    EXPECT_EQ(TRACE_BOX, t.kind);
    // The data hold 28 floats: 4 leading values, with the bound radius at index 3, then six planes
    // of 4 floats each.
    EXPECT_EQ(28, t.data_count);
    EXPECT_NEAR(sqrtf(0.14f), t.data[3], 1e-6f);
    EXPECT_NEAR(sqrtf(0.14f), t.bound_radius, 1e-6f);
    // Each plane is an outward unit normal followed by the half-side along it.
    const float planes[6][4] = {{1, 0, 0, 0.1f},  {-1, 0, 0, 0.1f}, {0, 1, 0, 0.2f},
                                {0, -1, 0, 0.2f}, {0, 0, 1, 0.3f},  {0, 0, -1, 0.3f}};
    for (int p = 0; p < 6; p++)
        for (int i = 0; i < 4; i++)
            EXPECT_NEAR(planes[p][i], t.data[4 + 4 * p + i], 1e-6f) << "plane " << p;
    // The same box drawn in the shadow pass adds a shadow sphere instead of a record.
    r->draw_box(kZero, kZero, kZero, kIdentity, sides, PASS_SHADOW, nullptr, nullptr, 0);
    ASSERT_EQ(1, r->shadow_sphere_end - r->shadow_spheres);
    // m is the mean of √0.1, √0.2 and √0.3, about 0.437, and the stored r is m² ≈ 0.191.
    const float m = (sqrtf(0.1f) + sqrtf(0.2f) + sqrtf(0.3f)) / 3.0f;
    EXPECT_NEAR(m * m, r->shadow_spheres[0].r, 1e-6f);
    EXPECT_EQ(1, traced()) << "a shadow adds no trace primitive";
}

TEST_F(RaytraceLists, ASphereShadowListedTwiceIsKeptOnce)
{
    const float pos[3] = {0.3f, 0.2f, 1.1f};
    // Draws the same shadow sphere four times, through both the plain and the object call. All
    // four must collapse into one occluder.
    for (int i = 0; i < 2; i++) {
        r->draw_sphere(pos, kZero, kZero, kIdentity, 0.2f, PASS_SHADOW, nullptr, nullptr, 0);
        r->draw_object_sphere(pos, kZero, kZero, kIdentity, 0.2f, PASS_SHADOW, nullptr, nullptr, false, 0);
    }
    EXPECT_EQ(1, r->shadow_sphere_end - r->shadow_spheres);
    // A radius of 0.25 at the same place is a different occluder and is kept.
    r->draw_sphere(pos, kZero, kZero, kIdentity, 0.25f, PASS_SHADOW, nullptr, nullptr, 0);
    EXPECT_EQ(2, r->shadow_sphere_end - r->shadow_spheres) << "another radius is another occluder";
}

TEST_F(RaytraceLists, TheJointIsTurnedByItsRowAndHasNoMeshToMirror)
{
    const float pos[3] = {0.0f, 0.0f, 1.0f};
    r->draw_joint(pos, kIdentity, 0.2f, PASS_SOLID, 1, nullptr, nullptr);
    ASSERT_EQ(1, r->body_objects_end - r->body_objects);
    const DrawnObject& o = r->body_objects[0];
    EXPECT_EQ(nullptr, o.copy_mesh);
    // Row 1 turns the half by pi about y: x and z flip.
    EXPECT_NEAR(-0.2f, o.basis[0], 1e-6f);
    EXPECT_NEAR(0.2f, o.basis[4], 1e-6f);
    EXPECT_NEAR(-0.2f, o.basis[8], 1e-6f);
    ASSERT_EQ(1, traced());
    EXPECT_EQ(TRACE_SPHERE, r->trace_primitives[0].kind);
    // The joint traces as one sphere of 0.99 × 0.2 = 0.198.
    EXPECT_NEAR(0.198f, r->trace_primitives[0].data[3], 1e-6f);
    // Returns the number of records left out; here none are left out and no vertex is added.
    EXPECT_EQ(0, build_reflection_mesh(r));
    EXPECT_EQ(0, r->reflection_mesh.vertex_count) << "a joint adds nothing to the mirrored scene";
}

TEST_F(RaytraceLists, The513thRecordIsRefusedWithItsTracePrimitive)
{
    testing::internal::CaptureStderr();
    // Draws one sphere past the queue limit. The 0.01 spacing makes every position distinct.
    for (int i = 0; i < DRAWN_OBJECTS_MAX + 1; i++) {
        const float pos[3] = {0.01f * (float)i, 0.0f, 1.0f};
        r->draw_sphere(pos, kZero, kZero, kIdentity, 0.05f, PASS_SOLID, nullptr, nullptr, 0);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(DRAWN_OBJECTS_MAX, r->body_objects_end - r->body_objects) << "the 512th is queued";
    EXPECT_EQ(1, count_lines(err, kQueueFull)) << err;
    // The first DRAWN_OBJECTS_MAX spheres fill the trace list exactly, and the refused sphere adds
    // nothing to it, so the trace-full line never appears.
    EXPECT_EQ(TRACE_PRIMITIVES_MAX, traced()) << "the refused record adds no trace primitive";
    EXPECT_EQ(0, count_lines(err, kTraceFull)) << err;
}

// Three capsules need three records: the 171st capsule finds two and adds none.
TEST_F(RaytraceLists, ThreeHundredCapsulesAndManyMeshesStayInsideTheFixedLists)
{
    // Captures stderr for the whole test, so each guard's line can be counted once at the end.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 300; i++) {
        const float pos[3] = {0.05f * (float)(i % 20), 0.05f * (float)(i / 20), 1.0f};
        // All 300 capsules are queued, but only the first 170 fit in the trace list: 170 × 3 = 510
        // primitives.
        r->draw_capsule(pos, kZero, kZero, kIdentity, 0.3f, 0.05f, PASS_SOLID, nullptr, nullptr, 0);
    }
    // Scene boxes until their mirrored copies pass the reflection mesh's 65,536 vertices or indices.
    const MeshBuffer& box = r->box_meshes[2].mesh;
    const MeshBuffer& capsule = r->capsule_meshes[1].mesh;
    ASSERT_GT(box.vertex_count, 0);
    // Estimates the mirrored size from the 300 capsule copies, then adds box copies until the
    // vertex or index total passes MESH_MAX_VERTICES.
    int vertices = 300 * capsule.vertex_count, indices = 300 * capsule.index_count, boxes = 0;
    while (vertices <= MESH_MAX_VERTICES && indices <= MESH_MAX_VERTICES) {
        vertices += box.vertex_count;
        indices += box.index_count;
        boxes++;
    }
    // Adds one more box, so that at least one whole box cannot fit.
    boxes++;
    // Releases the capture before the assertion can end the test, so it does not leak into later
    // tests.
    if (boxes > DRAWN_OBJECTS_MAX)
        testing::internal::GetCapturedStderr();
    ASSERT_LE(boxes, DRAWN_OBJECTS_MAX);
    const float sides[3] = {0.1f, 0.1f, 0.1f};
    for (int i = 0; i < boxes; i++) {
        // Places the boxes at negative x, a 20-wide grid away from the capsules.
        const float pos[3] = {-1.0f - 0.2f * (float)(i % 20), 0.2f * (float)(i / 20), 0.5f};
        r->draw_object_box(pos, kZero, kZero, kIdentity, sides, PASS_SOLID, nullptr, nullptr, false, 0);
    }
    const int left_out = build_reflection_mesh(r);
    // The next frame says so again, once.
    build_reflection_mesh(r);
    r->draw_scene();
    // In the new frame the capsule gets its three primitives again and prints no trace-full line.
    r->draw_capsule(kZero, kZero, kZero, kIdentity, 0.3f, 0.05f, PASS_SOLID, nullptr, nullptr, 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(3, traced()) << "a new frame has room again";
    EXPECT_EQ(1, count_lines(err, kTraceFull)) << err;
    EXPECT_GT(left_out, 0);
    EXPECT_EQ(1, count_lines(err, "Reflection mesh full: " + std::to_string(left_out) + " objects not mirrored"))
        << err;
    const ReflectionMesh& m = r->reflection_mesh;
    EXPECT_LE(m.vertex_count, MESH_MAX_VERTICES);
    EXPECT_LE(m.index_count, MESH_MAX_VERTICES);
    // The mesh holds as many whole records as fit, so not even one more box copy would fit in it.
    EXPECT_TRUE(m.vertex_count + box.vertex_count > MESH_MAX_VERTICES ||
                m.index_count + box.index_count > MESH_MAX_VERTICES)
        << "filled as far as whole records go";
    // Every index must point at a vertex that was actually copied, with no index left from a
    // record that was dropped.
    int highest = 0;
    for (int i = 0; i < m.index_count; i++)
        highest = m.indices[i] > highest ? m.indices[i] : highest;
    EXPECT_LT(highest, m.vertex_count);
    EXPECT_EQ(m.vertex_count, m.mesh.vertex_count) << "uploaded whole";
}

// A traced frame's sphere tree holds one leaf per trace primitive of the frame, in list order,
// with its centre, bound radius and record, as far as the pool's 400 nodes go; the next frame
// starts it empty.
TEST_F(RaytraceLists, TheFramesSphereTreeHoldsALeafPerTracePrimitiveUpToItsPool)
{
    struct Case {
        const char* name;
        // Per case: how many capsules, spheres and boxes to draw, and the trace primitives
        // expected. Capsules add 3 each; spheres and boxes add 1 each.
        int capsules, spheres, boxes;
        int primitives;
    } cases[] = {
        {"one of each", 1, 1, 1, 5},
        {"a pool's worth", 100, 80, 20, 400},
        {"past the pool", 120, 100, 50, 510},
        {"the list full", 0, 520, 0, TRACE_PRIMITIVES_MAX},
        {"a small frame after a full one", 0, 2, 0, 2},
    };
    const float sides[3] = {0.1f, 0.2f, 0.3f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        r->draw_scene();
        int placed = 0;
        // Lays positions out on a 23-wide grid, so no two shapes share a place.
        auto next = [&placed](float out[3]) {
            out[0] = 0.07f * (float)(placed % 23), out[1] = 0.09f * (float)(placed / 23), out[2] = 1.0f;
            placed++;
        };
        float pos[3];
        for (int i = 0; i < c.capsules; i++) {
            next(pos);
            r->draw_capsule(pos, kZero, kZero, kIdentity, 0.3f, 0.05f, PASS_SOLID, nullptr, nullptr, 0);
        }
        for (int i = 0; i < c.spheres; i++) {
            next(pos);
            // Half of them as scene objects, which trace the same way.
            if (i % 2)
                r->draw_object_sphere(pos, kZero, kZero, kIdentity, 0.04f, PASS_SOLID, nullptr, nullptr, false, 0);
            else
                r->draw_sphere(pos, kZero, kZero, kIdentity, 0.04f, PASS_SOLID, nullptr, nullptr, 0);
        }
        for (int i = 0; i < c.boxes; i++) {
            next(pos);
            r->draw_object_box(pos, kZero, kZero, kIdentity, sides, PASS_SOLID, nullptr, nullptr, false, 0);
        }
        // Drops stderr, because the full cases print their guard lines.
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(c.primitives, traced());
        const SphereTree& tree = r->sphere_tree;
        // Only the first SPHERE_TREE_NODES primitives get leaves; the rest of the list has none.
        const int leaves = std::min(c.primitives, SPHERE_TREE_NODES);
        ASSERT_EQ(leaves, tree.count);
        // The pool is handed out in order, so next_free sits just past the last leaf.
        EXPECT_EQ(tree.nodes + leaves, tree.next_free);
        EXPECT_EQ(nullptr, tree.root) << "the renderer does not build it";
        for (int i = 0; i < leaves; i++) {
            SCOPED_TRACE(i);
            const SphereNode& n = tree.nodes[i];
            const TracePrimitive& t = r->trace_primitives[i];
            ASSERT_EQ(1, n.payload_count);
            // Each leaf carries exactly one payload, a pointer to the trace primitive at the same
            // index.
            ASSERT_EQ((const void*)&t, n.payloads[0]);
            ASSERT_EQ(t.bound_radius, n.radius);
            for (int k = 0; k < 3; k++)
                ASSERT_EQ(t.centre[k], n.center[k]);
            ASSERT_EQ(nullptr, n.child_b);
        }
    }
}

TEST_F(RaytraceLists, TheFrameCountsFromAnEmptyTraceList)
{
    r->draw_sphere(kZero, kZero, kZero, kIdentity, 0.1f, PASS_SOLID, nullptr, nullptr, 0);
    ASSERT_EQ(1, traced());
    // Starting a frame resets the trace list's end pointer to its start.
    r->draw_scene();
    EXPECT_EQ(0, traced());
}

TEST_F(RaytraceLists, HairQueuesWithTheSceneAsItsOwnMeshUntraced)
{
    // Static because HAIR_PARTICLES entries may be too large for the stack; it is zeroed again on
    // every run.
    static HairParticle points[HAIR_PARTICLES];
    memset(points, 0, sizeof points);
    HairStrand strands[HAIR_STRANDS];
    memset(strands, 0, sizeof strands);
    for (int s = 0; s < 2; s++) {
        // Only the first two strands are filled. Each strand's particles start at s ×
        // HAIR_SEGMENTS, and four points are set per strand.
        strands[s] = {1, 4, 6, 0.02f, 0.01f, 3, 0};
        for (int k = 0; k < 4; k++) {
            points[s * HAIR_SEGMENTS + k].pos[0] = 0.05f * (float)s + 0.03f * (float)k;
            points[s * HAIR_SEGMENTS + k].pos[2] = 2.0f - 0.05f * (float)k;
        }
    }
    struct Case {
        int quality;
        float alpha;
        int queued;
    } cases[] = {{1, 1.0f, 2}, {1, 0.5f, 2}, {0, 1.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hairquality " << c.quality << " alpha " << c.alpha);
        option_get(OPT_HAIRQUALITY)->value = c.quality;
        r->draw_scene();
        // Starts from an empty frame for each case, then draws the hair.
        r->draw_hair(points, strands, 0, c.alpha, 1, 0.0f, 0.0f, 2.1f, HAIR_SEGMENTS, HAIR_STRANDS);
        EXPECT_EQ(0, r->body_objects_end - r->body_objects);
        ASSERT_EQ(c.queued, r->world_objects_end - r->world_objects);
        // Hair adds no trace primitive at any quality or alpha.
        EXPECT_EQ(0, traced());
        for (int s = 0; s < c.queued; s++) {
            const DrawnObject& o = r->world_objects[s];
            EXPECT_EQ(3, o.shape);
            EXPECT_EQ(3, o.object_class);
            // Each strand uses its own mesh from index HAIR_MESHES_PER_FIGHTER onward, for both
            // copy and main.
            EXPECT_EQ(&r->hair_meshes[HAIR_MESHES_PER_FIGHTER + s], o.copy_mesh);
            EXPECT_EQ(o.copy_mesh, o.main_mesh);
        }
    }
    // Puts the option back to the value SetUp uses.
    option_get(OPT_HAIRQUALITY)->value = 1;
}

TEST_F(RaytraceLists, CandidatesLieNearTheRecordButNotAtItsCentre)
{
    r->draw_sphere(kZero, kZero, kZero, kIdentity, 0.1f, PASS_SOLID, nullptr, nullptr, 0);
    // The record is a sphere of radius 0.1 at the origin; its own trace primitive is cleared just
    // below.
    const DrawnObject* part = r->body_objects;
    struct Case {
        const char* name;
        float x;
        bool candidate;
    } cases[] = {
        {"its own primitive", 0.0f, false},  {"exactly 0.001 away", 0.001f, false},
        {"just past 0.001", 0.0011f, true},  {"inside bound + 2 inner", 0.29f, true},
        {"at bound + 2 inner", 0.3f, false},
    };
    // Empties the trace list, so the five spheres added next sit at indices 0–4, matching the
    // cases.
    r->trace_primitive_end = r->trace_primitives;
    for (const Case& c : cases) {
        const float centre[3] = {c.x, 0.0f, 0.0f};
        const float basis[9] = {0.1f, 0, 0, 0, 0.1f, 0, 0, 0, 0.1f};
        const float color[4] = {1, 1, 1, 1};
        // Adds five spheres along x, each with the 0.1-scaled basis, to be tested as candidates.
        add_trace_primitive(r, TRACE_SPHERE, centre, basis, 0.0f, color);
    }
    int found[TRACE_PRIMITIVES_MAX];
    // Lists the indices of same-kind primitives that are near the record. A primitive counts when
    // it lies more than 0.001 from the record's centre and strictly below the distance the case
    // names give: 0.29 counts, 0.3 does not.
    const int n = trace_candidates(r, part, TRACE_SPHERE, found);
    int expected = 0;
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE(cases[i].name);
        bool listed = false;
        for (int k = 0; k < n; k++)
            listed = listed || found[k] == i;
        EXPECT_EQ(cases[i].candidate, listed);
        expected += cases[i].candidate ? 1 : 0;
    }
    EXPECT_EQ(expected, n);
    // All the primitives are spheres, so asking for boxes finds none.
    EXPECT_EQ(0, trace_candidates(r, part, TRACE_BOX, found));
}

TEST_F(RaytraceLists, CandidatesAreBatchedIntoTheRowsOfTheirCount)
{
    struct Case {
        int kind, count;
        std::vector<int> sizes;
    } cases[] = {
        {TRACE_SPHERE, 8, {6, 2}},     {TRACE_BOX, 7, {2, 2, 2, 1}}, {TRACE_CAPSULE, 4, {4}},
        {TRACE_CAPSULE, 9, {4, 4, 1}}, {TRACE_SPHERE, 0, {}},
    };
    // Indexed by kind, so the order must follow the kind values.
    const char* names[3] = {"sh_raytracespheres", "sh_raytracecylinders", "sh_raytraceboxes"};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << names[c.kind] << " x " << c.count);
        int sizes[TRACE_PRIMITIVES_MAX];
        // Fills sizes with one entry per batch and returns the number of batches; a count of 0
        // gives none.
        const int n = trace_batches(c.kind, c.count, sizes);
        EXPECT_EQ(c.sizes, std::vector<int>(sizes, sizes + n));
        for (int b = 0; b < n; b++) {
            const std::string prefix = "const int ocount = " + std::to_string(sizes[b]) + ";";
            uint32_t row_program = 0;
            // The table ends at a row with a null name. A row matches when its name matches and
            // its prefix is exactly the ocount line for that batch size.
            for (const ShaderProgram* row = shader_program_table; row->name; row++)
                if (strcmp(row->name, names[c.kind]) == 0 && prefix == row->prefix)
                    row_program = *row->handle;
            // A zero handle would mean no row was compiled for that batch size.
            EXPECT_NE(0u, row_program);
            EXPECT_EQ(row_program, trace_batch_program(c.kind, sizes[b]));
        }
    }
}

TEST_F(RaytraceLists, TheFloorAndFogColoursOfTheCommonHeader)
{
    // Works on a copy, so the renderer's own world shader stays unchanged.
    WorldShader w = *get_world_shader();
    const float sunshine[3] = {1, 2, 3}, ambient[3] = {0.1f, 0.1f, 0.1f}, floor[3] = {0.2f, 0.3f, 0.4f};
    const float up[3] = {0, 0, 1};
    memcpy(w.sunshine_color, sunshine, sizeof sunshine);
    memcpy(w.ambient_color, ambient, sizeof ambient);
    memcpy(w.floor_color, floor, sizeof floor);
    memcpy(w.sun_light_dir, up, sizeof up);
    float out[4];
    trace_floor_color(&w, out);
    // With the sun straight up, each channel is floor × (sunshine + ambient): 0.2 × 1.1 = 0.22,
    // 0.3 × 2.1 = 0.63, 0.4 × 3.1 = 1.24, with alpha 1.
    const float expected[4] = {0.22f, 0.63f, 1.24f, 1.0f};
    for (int i = 0; i < 4; i++)
        EXPECT_NEAR(expected[i], out[i], 1e-6f) << i;
    w.fog_distance = 46.0f;
    w.background_color[0] = 0.5f;
    trace_fog_color(&w, out);
    EXPECT_FLOAT_EQ(0.5f, out[0]);
    // The fourth value is −1 / (fog_distance × ln 2); for 46 that is about −0.0314.
    EXPECT_NEAR(-1.0f / (46.0f * logf(2.0f)), out[3], 1e-7f);
}

}  // namespace
