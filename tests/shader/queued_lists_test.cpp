// The passes over the queued records, driven as finish_scene drives them:
// the fighters drawn where they stand, mirror images only above the floor,
// the stencil ids running on across both lists, the exact occluder lookup,
// the full-queue lines once per frame, and the GL state each pass leaves.
#include "render/gl.h"
#include "shader/queued_passes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/options.h"
#include "render/texture.h"
#include "shader/render_shader.h"
#include "shader/scene_pass.h"
#include "shader/shader_hooks.h"
#include "shader/shader_programs.h"
#include "shader/world_shader.h"
#include "tests/render/render_test_env.h"
#include "tests/shader/shader_suite.h"
#include "tests/support/fighter_pair_scene.h"
#include "tests/support/gl_window.h"
#include "tests/support/layer_hooks.h"

namespace {

// The window size also bounds project and turns GL's bottom-up rows into top-down ones.
const int kW = 1280;
const int kH = 720;

using WindowEnv = render_test::WindowFolderEnv;
// The window is registered as a global environment at static initialisation; WindowEnv::ok tells
// every fixture whether it came up.
testing::Environment* const window_env = testing::AddGlobalTestEnvironment(new WindowEnv("queued_lists_test", kW, kH));

using shader_test::count_lines;
using vk_test_support::ScenePrimitive;

class QueuedLists : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The renderer is started only when the window exists. SetUp then fails each test with a
        // message instead of touching GL.
        if (WindowEnv::ok)
            shader_test::start_renderer(1);
    }
    static void TearDownTestSuite() { shader_test::stop_shader_renderer(); }
    void SetUp() override
    {
        ASSERT_TRUE(WindowEnv::ok) << "needs a display (run under xvfb-run)";
        // The dynamic_cast gives null when the global renderer is not a RenderShader, which the
        // next line reports.
        r = dynamic_cast<RenderShader*>(renderer);
        ASSERT_NE(nullptr, r) << "the shader renderer did not start";
        // Reflection on and sharp shadows off are reset before every test, since several tests
        // change both.
        option_get(OPT_REFLECTION)->value = 1;
        get_world_shader()->sharp_shadow = false;
        r->set_color(1.0f, 1.0f, 1.0f, 1.0f);
        // draw_scene starts a fresh frame, so no records are left from an earlier test.
        r->draw_scene();
        look_at_fighters();
        // glGetError returns one pending flag per call, so it is read until clear. Each test's
        // GL_NO_ERROR checks then see only its own calls.
        while (glGetError() != GL_NO_ERROR) {}
    }
    void TearDown() override { get_world_shader()->sharp_shadow = false; }

    // The whole window cleared to black, the camera on the two fighters from their side.
    static void look_at_fighters()
    {
        glClearColor(0, 0, 0, 0);
        // The stencil is cleared to 0 as well, so stencil_at reads 0 wherever no pass marked a
        // pixel.
        glClearStencil(0);
        glClearDepth(1.0);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        vk_test_support::look_at_fighter_pair(kW, kH);
    }

    // Both fighters queued, with their occluder spheres.
    void queue_fighters()
    {
        // The first NUM_BODIES primitives are queued in one colour and the next NUM_BODIES in
        // another. Then all FIGHTER_PAIR_PRIMITIVES are queued again with PASS_SHADOW as occluder
        // spheres.
        fighter_pair_primitives(fighters);
        r->set_color(0.9f, 0.75f, 0.6f, 1.0f);
        vk_test_support::draw_fighter_pair(r, fighters, NUM_BODIES, PASS_SOLID, false);
        r->set_color(0.45f, 0.55f, 0.9f, 1.0f);
        vk_test_support::draw_fighter_pair(r, fighters + NUM_BODIES, NUM_BODIES, PASS_SOLID, false);
        vk_test_support::draw_fighter_pair(r, fighters, FIGHTER_PAIR_PRIMITIVES, PASS_SHADOW, false);
    }

    // These are the two passes in the order the tests drive them: the mirror and shadow pass
    // first, then the lit pass over the queued records.
    void run_passes()
    {
        set_default_3d_state();
        r->draw_reflections_and_shadows();
        r->draw_queued_lists();
    }

    RenderShader* r = nullptr;
    ScenePrimitive fighters[FIGHTER_PAIR_PRIMITIVES];
};

// Window pixel of a world point, y from the top; false when it is off screen.
bool project(const float p[3], int* x, int* y)
{
    double mv[16], pr[16], wx, wy, wz;
    int vp[4];
    // The matrices and viewport are read live, so the result depends on the camera
    // look_at_fighters set.
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glGetDoublev(GL_PROJECTION_MATRIX, pr);
    glGetIntegerv(GL_VIEWPORT, vp);
    gluProject(p[0], p[1], p[2], mv, pr, vp, &wx, &wy, &wz);
    *x = (int)wx;
    *y = kH - 1 - (int)wy;
    return *x >= 0 && *x < kW && *y >= 0 && *y < kH && wz < 1.0;
}

long lit_pixels(const std::vector<unsigned char>& rgb)
{
    long n = 0;
    // The buffer is taken as tightly packed RGB triples, and a pixel counts when any channel is
    // non-zero.
    for (size_t k = 0; k + 2 < rgb.size(); k += 3)
        n += rgb[k] != 0 || rgb[k + 1] != 0 || rgb[k + 2] != 0;
    return n;
}

bool lit_at(const float p[3])
{
    int x, y;
    // An off-screen point counts as unlit.
    if (!project(p, &x, &y))
        return false;
    unsigned char rgb[3];
    // The pixel is read with the top-down y that project returns.
    gl_test_read_pixel(x, y, rgb);
    return rgb[0] != 0 || rgb[1] != 0 || rgb[2] != 0;
}

TEST_F(QueuedLists, FightersAreDrawnWhereTheyStandAndMirroredBelow)
{
    queue_fighters();
    run_passes();
    ASSERT_EQ(GL_NO_ERROR, glGetError());
    gl_test_save_artefact("queued_lists_fighters");
    // At least a fiftieth of the window must be lit: 1280 × 720 / 50 = 18432 pixels.
    EXPECT_GT(lit_pixels(gl_test_read_window()), (long)kW * kH / 50);
    int seen = 0, mirrored = 0;
    for (const ScenePrimitive& p : fighters) {
        SCOPED_TRACE("primitive at " + std::to_string(p.pos[0]) + " " + std::to_string(p.pos[1]) + " " +
                     std::to_string(p.pos[2]));
        int x, y;
        if (!project(p.pos, &x, &y))
            continue;
        EXPECT_TRUE(lit_at(p.pos));
        seen++;
        // The mirror image is the primitive's point reflected through the floor plane z = 0.
        const float below[3] = {p.pos[0], p.pos[1], -p.pos[2]};
        if (project(below, &x, &y)) {
            EXPECT_TRUE(lit_at(below)) << "mirror image";
            mirrored++;
        }
    }
    // More than half the primitives must be on screen, and at least one mirror point must also be
    // on screen and lit.
    EXPECT_GT(seen, FIGHTER_PAIR_PRIMITIVES / 2);
    EXPECT_GT(mirrored, 0);
}

TEST_F(QueuedLists, WireframeDrawsTheFightersAsOutlines)
{
    queue_fighters();
    run_passes();
    const long filled = lit_pixels(gl_test_read_window());
    const ShaderHooks saved = *get_shader_hooks();
    // The hook table is copied whole so only wireframe_mode differs, and saved is put back before
    // any check can fail.
    ShaderHooks outlines = saved;
    outlines.wireframe_mode = [] { return 1; };
    set_shader_hooks(&outlines);
    option_get(OPT_REFLECTION)->value = 0;
    look_at_fighters();
    run_passes();
    set_shader_hooks(&saved);
    GLint mode[2];
    // After drawing outlines, the passes must leave polygon mode back at GL_FILL.
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(GL_FILL, mode[0]);
    gl_test_save_artefact("queued_lists_wireframe");
    const long outlined = lit_pixels(gl_test_read_window());
    EXPECT_GT(outlined, 0);
    // The outlines must light some pixels, but fewer than half of the filled drawing.
    EXPECT_LT(outlined, filled / 2);
}

// Samples drawn by slot 69 for one record.
GLuint mirror_samples(RenderShader* r)
{
    GLuint query = 0, samples = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    r->draw_reflections_and_shadows();
    glEndQuery(GL_SAMPLES_PASSED);
    // GL_QUERY_RESULT waits until the query has finished, so samples is final when read.
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
    glDeleteQueries(1, &query);
    return samples;
}

TEST_F(QueuedLists, MirrorImagesOnlyAboveTheFloorAndNeverSeeThrough)
{
    struct Row {
        const char* name;
        bool world, see_through;
        float z;
        bool drawn;
    };
    // draw_sphere queues a fighter record and draw_object_sphere a scene object. The z column
    // shows a mirror image only for z strictly above 0: 0 is not drawn, 0.001 is.
    const Row rows[] = {
        {"fighter at z 0", false, false, 0.0f, false},
        {"fighter at z 0.001", false, false, 0.001f, true},
        {"fighter below the floor", false, false, -0.5f, false},
        {"scene object at z 1", true, false, 1.0f, true},
        {"see-through scene object at z 1", true, true, 1.0f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        r->draw_scene();
        look_at_fighters();
        const float pos[3] = {1.0f, 1.45f, row.z};
        if (row.world)
            r->draw_object_sphere(pos, nullptr, nullptr, identity_rotation, 0.5f, PASS_SOLID, nullptr, nullptr, false,
                                  0);
        else
            r->draw_sphere(pos, nullptr, nullptr, identity_rotation, 0.5f, PASS_SOLID, nullptr, nullptr, 0);
        if (row.see_through)
            r->world_objects[0].see_through = true;
        set_default_3d_state();
        const GLuint samples = mirror_samples(r);
        if (row.drawn)
            EXPECT_GT(samples, 0u);
        else
            EXPECT_EQ(0u, samples);
    }
    // With reflection off, the same record that was mirrored above draws no samples at all.
    option_get(OPT_REFLECTION)->value = 0;
    r->draw_scene();
    const float high[3] = {1.0f, 1.45f, 1.0f};
    r->draw_sphere(high, nullptr, nullptr, identity_rotation, 0.5f, PASS_SOLID, nullptr, nullptr, 0);
    EXPECT_EQ(0u, mirror_samples(r)) << "no mirror images with reflection off";
}

TEST_F(QueuedLists, StencilIdsRunOnAcrossBothListsModulo256)
{
    struct Row {
        int body, world, ids;
        GLint reference;
    };
    // Ids count on from the body list into the world list, and the reference left is (records − 1)
    // mod 256. So 256 records leave 255, while 257 records, or 200 + 57, leave 0, and 258 leave 1.
    // Without ids, or with no records, the 77 set before the call stays.
    const Row rows[] = {{1, 0, 1, 0},   {256, 0, 1, 255}, {257, 0, 1, 0}, {200, 57, 1, 0},
                        {0, 258, 1, 1}, {300, 0, 0, 77},  {0, 0, 1, 77}};
    const float pos[3] = {1.0f, 1.45f, 1.0f};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.body) + " + " + std::to_string(row.world) + (row.ids ? " with ids" : ""));
        r->draw_scene();
        for (int k = 0; k < row.body; k++)
            r->draw_sphere(pos, nullptr, nullptr, identity_rotation, 0.1f, PASS_SOLID, nullptr, nullptr, 0);
        for (int k = 0; k < row.world; k++)
            r->draw_object_sphere(pos, nullptr, nullptr, identity_rotation, 0.1f, PASS_SOLID, nullptr, nullptr, false,
                                  0);
        // The 77 set here is what the reference should still be when ids are off.
        glStencilFunc(GL_ALWAYS, 77, 255);
        draw_object_lists(r, active_programs.simp, active_programs.simptex, COLOR_DIRECT, row.ids);
        GLint reference = -1, func = 0;
        glGetIntegerv(GL_STENCIL_REF, &reference);
        glGetIntegerv(GL_STENCIL_FUNC, &func);
        EXPECT_EQ(row.reference, reference);
        // The stencil function becomes GL_EQUAL only when ids are on and at least one record was
        // drawn.
        EXPECT_EQ(row.ids && row.body + row.world > 0 ? GL_EQUAL : GL_ALWAYS, func);
        GLint program = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        EXPECT_EQ(0, program);
    }
}

TEST_F(QueuedLists, TexturedProgramOnlyForALoadedTexture)
{
    Texture tex;
    struct Row {
        const char* name;
        int pass;
        bool loaded, textured_program, bound;
    };
    // A texture is bound only in the first row, where the record is textured, its texture is
    // loaded and a textured program is given. Each other row removes one of these.
    const Row rows[] = {
        {"textured record, loaded texture", PASS_TEXTURED, true, true, true},
        {"texture not loaded", PASS_TEXTURED, false, true, false},
        {"no textured program", PASS_TEXTURED, true, false, false},
        {"plain record", PASS_SOLID, true, true, false},
    };
    const float pos[3] = {1.0f, 1.45f, 1.0f};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        r->draw_scene();
        tex.loaded = row.loaded;
        r->draw_object_sphere(pos, nullptr, nullptr, identity_rotation, 0.3f, row.pass, &tex, nullptr, false, 0);
        glActiveTexture(GL_TEXTURE0);
        // Texture unit 0 is unbound first, so a binding left from an earlier row cannot pass for
        // one made by this call.
        glBindTexture(GL_TEXTURE_2D, 0);
        // A textured program of 0 stands for none being available.
        draw_object_lists(r, active_programs.simp, row.textured_program ? active_programs.simptex : 0, COLOR_REFLECTED,
                          0);
        GLint bound = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(row.bound ? (GLint)tex.id : 0, bound);
        EXPECT_EQ(GL_NO_ERROR, glGetError());
    }
    tex.release();
}

TEST_F(QueuedLists, HasShadowSphereIsExactEquality)
{
    const float centre[3] = {0.5f, 1.25f, 2.0f};
    r->draw_sphere(centre, nullptr, nullptr, identity_rotation, 0.3f, PASS_SHADOW, nullptr, nullptr, 0);
    struct Row {
        const char* name;
        float x, y, z, radius;
        int found;
    };
    // std::nextafter gives the neighbouring float, so each row is one step off in a single field.
    // The row names show the lookup matches exact values only.
    const Row rows[] = {
        {"the same sphere", 0.5f, 1.25f, 2.0f, 0.3f, 1},
        {"r one step larger", 0.5f, 1.25f, 2.0f, std::nextafter(0.3f, 1.0f), 0},
        {"r one step smaller", 0.5f, 1.25f, 2.0f, std::nextafter(0.3f, 0.0f), 0},
        {"another x", std::nextafter(0.5f, 1.0f), 1.25f, 2.0f, 0.3f, 0},
        {"another z", 0.5f, 1.25f, 2.5f, 0.3f, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const float c[3] = {row.x, row.y, row.z};
        EXPECT_EQ(row.found, has_shadow_sphere(r, c, row.radius));
    }
    // After draw_scene the shadow list is empty, so even the sphere added above is no longer
    // found.
    r->draw_scene();
    EXPECT_EQ(0, has_shadow_sphere(r, centre, 0.3f)) << "an empty list";
}

TEST_F(QueuedLists, FullQueuesSayItOncePerFrame)
{
    const float pos[3] = {1.0f, 1.45f, 1.0f};
    // The second frame shows that draw_scene lets the full-queue message be printed again.
    for (int frame = 0; frame < 2; frame++) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        r->draw_scene();
        testing::internal::CaptureStderr();
        // Spheres fill the body list and boxes the world list; each gets three calls past
        // DRAWN_OBJECTS_MAX, but each list must print just one line.
        for (int k = 0; k < DRAWN_OBJECTS_MAX + 3; k++) {
            r->draw_sphere(pos, nullptr, nullptr, identity_rotation, 0.1f, PASS_SOLID, nullptr, nullptr, 0);
            r->draw_object_box(pos, nullptr, nullptr, identity_rotation, pos, PASS_SOLID, nullptr, nullptr, false, 0);
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(2, count_lines(err, "Error: Maximum number of objects drawn already")) << "one per full queue";
        EXPECT_EQ(DRAWN_OBJECTS_MAX, r->body_objects_end - r->body_objects);
        EXPECT_EQ(DRAWN_OBJECTS_MAX, r->world_objects_end - r->world_objects);
    }
}

TEST_F(QueuedLists, SixHundredOccludersFillTheListAndNothingPastIt)
{
    for (int frame = 0; frame < 2; frame++) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        r->draw_scene();
        // The first sphere_meshes entry is copied before the spheres are queued, and compared byte
        // for byte after, so calls past the full list must not write to it.
        MeshPair* const next_member = r->sphere_meshes;
        const MeshPair saved = *next_member;
        testing::internal::CaptureStderr();
        for (int k = 0; k < 600; k++) {
            // Each centre's x equals its queue index, so the last kept sphere has x
            // SHADOW_SPHERES_MAX − 1, and the first one dropped has x SHADOW_SPHERES_MAX.
            const float centre[3] = {(float)k, 0.0f, 1.0f};
            r->draw_sphere(centre, nullptr, nullptr, identity_rotation, 0.1f, PASS_SHADOW, nullptr, nullptr, 0);
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(1, count_lines(err, "Error: Maximum number of shadow spheres drawn already"));
        ASSERT_EQ(r->shadow_spheres + SHADOW_SPHERES_MAX, r->shadow_sphere_end);
        EXPECT_EQ((float)(SHADOW_SPHERES_MAX - 1), r->shadow_spheres[SHADOW_SPHERES_MAX - 1].x);
        EXPECT_EQ(0, memcmp(&saved, next_member, sizeof saved));
        const float last[3] = {(float)SHADOW_SPHERES_MAX, 0.0f, 1.0f};
        EXPECT_EQ(0, has_shadow_sphere(r, last, 0.1f)) << "the 513th was dropped";
    }
}

GLubyte stencil_at(const float p[3])
{
    int x, y;
    GLubyte s = 0;
    if (project(p, &x, &y))
        glReadPixels(x, kH - 1 - y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &s);
    return s;
}

TEST_F(QueuedLists, SharpShadowVolumesMarkWhatLiesInTheRecordsShadowOnly)
{
    struct Row {
        const char* name;
        int reflection;
        bool sharp;
    };
    const Row rows[] = {{"direct only", 0, true}, {"with the mirror image", 1, true}, {"sharp shadow off", 1, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        option_get(OPT_REFLECTION)->value = row.reflection;
        get_world_shader()->sharp_shadow = row.sharp;
        r->draw_scene();
        look_at_fighters();
        // The sun straight above: the shadow falls right under the sphere.
        glUseProgram(active_programs.shadow);
        // vlightdir is set on the shadow program directly, before the pass runs.
        glUniform3f(glGetUniformLocation(active_programs.shadow, "vlightdir"), 0.0f, 0.0f, 1.0f);
        glUseProgram(0);
        // A table top under the sphere: its depth is what the volumes are counted against.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        // Depth test and writes are on while colour writes are off, so the quad leaves only depth.
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glBegin(GL_QUADS);
        glVertex3f(-20, -20, 0.5f);
        glVertex3f(20, -20, 0.5f);
        glVertex3f(20, 20, 0.5f);
        glVertex3f(-20, 20, 0.5f);
        glEnd();
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The sphere spans z 1.1 to 1.9, above the table at 0.5. The point under it lies in its
        // shadow; the point aside, at y 3.5, is 2.05 away sideways.
        const float pos[3] = {1.0f, 1.45f, 1.5f};
        r->draw_sphere(pos, nullptr, nullptr, identity_rotation, 0.4f, PASS_SOLID, nullptr, nullptr, 0);
        set_default_3d_state();
        r->draw_reflections_and_shadows();
        const float under[3] = {1.0f, 1.45f, 0.5f}, aside[3] = {1.0f, 3.5f, 0.5f};
        if (row.sharp)
            EXPECT_NE(0, stencil_at(under)) << "in the shadow";
        else
            EXPECT_EQ(0, stencil_at(under)) << "no volumes";
        EXPECT_EQ(0, stencil_at(aside)) << "beside it";
        EXPECT_EQ(GL_NO_ERROR, glGetError());
    }
}

// What every pass leaves, whatever it drew.
void expect_common_end_state()
{
    // Each check reuses v, preset to −1, so a query that writes nothing cannot read as 0.
    GLint v = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &v);
    EXPECT_EQ(0, v);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &v);
    EXPECT_EQ(0, v);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &v);
    EXPECT_EQ(0, v);
    for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_COLOR_ARRAY})
        EXPECT_FALSE(glIsEnabled(array)) << "client array " << array;
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

void expect_blend_over()
{
    // Blending must be on with GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA under GL_FUNC_ADD, ordinary
    // alpha-over compositing.
    GLint src = 0, dst = 0, equation = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(GL_SRC_ALPHA, src);
    EXPECT_EQ(GL_ONE_MINUS_SRC_ALPHA, dst);
    EXPECT_EQ(GL_FUNC_ADD, equation);
}

TEST_F(QueuedLists, EachPassLeavesItsState)
{
    // Every pair of reflection and sharp shadow settings runs the three passes in frame order,
    // checking the state after each one.
    for (int reflection : {0, 1})
        for (bool sharp : {false, true}) {
            SCOPED_TRACE(std::string("reflection ") + std::to_string(reflection) + (sharp ? " sharp" : ""));
            option_get(OPT_REFLECTION)->value = reflection;
            get_world_shader()->sharp_shadow = sharp;
            r->draw_scene();
            look_at_fighters();
            queue_fighters();
            const float pos[3] = {1.0f, 1.0f, 1.0f};
            // The 0.5 alpha makes this sphere a see-through record, so the last pass has something
            // to draw.
            r->set_color(1.0f, 1.0f, 1.0f, 0.5f);
            r->draw_sphere(pos, nullptr, nullptr, identity_rotation, 0.3f, PASS_SOLID, nullptr, nullptr, 0);
            set_default_3d_state();
            // GL_NEVER with reference 5 is a marker: without sharp shadows the reference must
            // still be 5 after the pass.
            glStencilFunc(GL_NEVER, 5, 7);

            r->draw_reflections_and_shadows();
            SCOPED_TRACE("after slot 69");
            expect_common_end_state();
            expect_blend_over();
            EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
            EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
            GLint v = -1;
            glGetIntegerv(GL_STENCIL_REF, &v);
            // The lit pass leaves the last record's stencil id.
            const long records = (r->body_objects_end - r->body_objects) + (r->world_objects_end - r->world_objects);
            // For example, 30 queued records would leave the reference at 29.
            EXPECT_EQ(sharp ? (int)((records - 1) % 256) : 5, v) << "stencil untouched without sharp shadows";
            glGetIntegerv(GL_DEPTH_FUNC, &v);
            EXPECT_EQ(GL_LEQUAL, v);
            glGetIntegerv(GL_FRONT_FACE, &v);
            EXPECT_EQ(GL_CCW, v);
            GLboolean mask[4] = {0, 0, 0, 0}, depth = 0;
            glGetBooleanv(GL_COLOR_WRITEMASK, mask);
            glGetBooleanv(GL_DEPTH_WRITEMASK, &depth);
            EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
            EXPECT_TRUE(depth);

            r->draw_queued_lists();
            SCOPED_TRACE("after slot 68");
            expect_common_end_state();
            expect_blend_over();
            EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
            EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
            EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
            EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
            EXPECT_FALSE(glIsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE));
            glGetIntegerv(GL_DEPTH_FUNC, &v);
            EXPECT_EQ(GL_LEQUAL, v);

            // Depth writes are turned off around the see-through records and turned back on
            // afterwards, so the next loop round starts with them on.
            glDepthMask(GL_FALSE);
            r->draw_transparent_objects(active_programs.ghost, COLOR_PLAIN);
            SCOPED_TRACE("after the see-through records");
            expect_common_end_state();
            glDepthMask(GL_TRUE);
        }
}

TEST_F(QueuedLists, SeeThroughRecordsDrawnPlainAndAsTheirFloorImage)
{
    const float pos[3] = {1.0f, 1.45f, 1.0f};
    r->set_color(0.1f, 0.1f, 0.1f, 0.5f);
    r->draw_sphere(pos, nullptr, nullptr, identity_rotation, 0.5f, PASS_SOLID, nullptr, nullptr, 0);
    // The 0.5 alpha set above makes draw_sphere queue this sphere as a see-through record.
    ASSERT_EQ(1, r->transparent_objects_end - r->transparent_objects);
    // One query serves both modes; its result is read into samples[0] for plain and samples[1] for
    // the mirror image.
    GLuint query = 0, samples[2] = {0, 0};
    glGenQueries(1, &query);
    for (int mode : {COLOR_PLAIN, COLOR_MIRROR_GHOST}) {
        SCOPED_TRACE("colour mode " + std::to_string(mode));
        look_at_fighters();
        set_default_3d_state();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        if (mode == COLOR_MIRROR_GHOST) {
            // Flipping z reverses the winding of every triangle, so the front face is switched to
            // GL_CW to keep culling on the same faces.
            glScalef(1.0f, 1.0f, -1.0f);
            glFrontFace(GL_CW);
        }
        glBeginQuery(GL_SAMPLES_PASSED, query);
        r->draw_transparent_objects(active_programs.ghost, mode);
        glEndQuery(GL_SAMPLES_PASSED);
        glPopMatrix();
        // Placed by the record's transform: the sphere or its floor image, nothing at the origin.
        const float where[3] = {pos[0], pos[1], mode == COLOR_PLAIN ? pos[2] : -pos[2]};
        EXPECT_TRUE(lit_at(where));
        const float origin[3] = {0, 0, 0};
        EXPECT_FALSE(lit_at(origin));
        // GL_CCW is restored before the checks and the next mode, matching the state
        // set_default_3d_state is expected to leave.
        glFrontFace(GL_CCW);
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples[mode == COLOR_PLAIN ? 0 : 1]);
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        const float* m = get_world_shader()->mirror_color;
        // Plain mode leaves the record's own colour, 0.1 with alpha 0.5. The floor image leaves
        // 0.6 times mirror_color with alpha 0.25.
        const float expect[4] = {mode == COLOR_PLAIN ? 0.1f : 0.6f * m[0], mode == COLOR_PLAIN ? 0.1f : 0.6f * m[1],
                                 mode == COLOR_PLAIN ? 0.1f : 0.6f * m[2], mode == COLOR_PLAIN ? 0.5f : 0.25f};
        for (int k = 0; k < 4; k++)
            EXPECT_NEAR(expect[k], colour[k], 1e-5f) << "component " << k;
    }
    glDeleteQueries(1, &query);
    EXPECT_GT(samples[0], 0u);
    EXPECT_GT(samples[1], 0u);
}

}  // namespace
