// The ray tracer's frame on Mesa's software GL, frame 0 of a fresh local fight at 1280 x 720:
// the same picture as the shader renderer's away from the fighters, the fighters' parts tinted
// by the sky and floor they mirror (both pictures go to the artefacts folder), and the mirrored
// scene left out without its sphere program.
#include "tests/shader/game_frame.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "shader/queued_passes.h"
#include "shader/raytrace.h"
#include "shader/scene_pass.h"
#include "shader/shader_programs.h"
#include "tests/support/fight_camera.h"
#include "tests/support/layer_hooks.h"

namespace {

using shader_test::kHeight;
using shader_test::kWidth;
using shader_test::Picture;

// Where the fighters are in the window: a box round every body part (with a margin) and the
// pixel at each part's centre.
struct FighterMask {
    std::vector<bool> near;    // rows from the top
    std::vector<int> centres;  // x, y pairs
    bool is_near(int x, int y) const { return near[y * kWidth + x]; }
};

class RaytracePasses : public shader_test::GameFrame {
protected:
    static void SetUpTestSuite() { ready = open_suite(1); }
    void SetUp() override
    {
        ASSERT_TRUE(ready) << "needs a display (run under xvfb-run) and the ray tracer";
        use_renderer(true);
        r = dynamic_cast<RenderShader*>(renderer);
        fresh_fight(3.5f);
    }
    void TearDown() override {}

    // The ray tracer with one whole frame of the fight drawn; nullptr when it is not the renderer.
    static RenderShaderRaytrace* traced_frame()
    {
        RenderShaderRaytrace* tracer = dynamic_cast<RenderShaderRaytrace*>(renderer);
        if (!tracer)
            return nullptr;
        tracer->begin_frame();
        tracer->draw_scene();
        tracer->finish_scene();
        tracer->end_frame();
        return tracer;
    }

    // Makes the ray tracer (or the plain shader renderer) the active renderer.
    void use_renderer(bool raytracing)
    {
        if ((dynamic_cast<RenderShaderRaytrace*>(renderer) != nullptr) == raytracing)
            return;
        destroy_renderer();
        option_get(OPT_SHADERS)->value = 1;
        option_get(OPT_RAYTRACING)->value = raytracing ? 1 : 0;
        shader_test::create_renderer_quietly();
        render_init_gl_state();
        r = dynamic_cast<RenderShader*>(renderer);
    }

    // The fighters' boxes in the window, from the camera the frame used.
    static FighterMask fighter_mask()
    {
        FighterMask m;
        m.near.assign(kWidth * kHeight, false);
        renderer->begin_frame();
        const int margin = 12;
        for (int p = 0; p < 2; p++)
            for (int b = 0; b < NUM_BODIES; b++) {
                const dReal* c = dBodyGetPosition(player_get(p)->bodies[b]);
                const float reach = 0.2f;
                int x0 = kWidth, y0 = kHeight, x1 = -1, y1 = -1;
                for (int corner = 0; corner < 8; corner++) {
                    double out[3];
                    renderer->project((float)c[0] + (corner & 1 ? reach : -reach),
                                      (float)c[1] + (corner & 2 ? reach : -reach),
                                      (float)c[2] + (corner & 4 ? reach : -reach), out);
                    x0 = std::min(x0, (int)out[0]), x1 = std::max(x1, (int)out[0]);
                    y0 = std::min(y0, (int)out[1]), y1 = std::max(y1, (int)out[1]);
                }
                for (int y = std::max(0, y0 - margin); y <= std::min(kHeight - 1, y1 + margin); y++)
                    for (int x = std::max(0, x0 - margin); x <= std::min(kWidth - 1, x1 + margin); x++)
                        m.near[y * kWidth + x] = true;
                double centre[3];
                renderer->project((float)c[0], (float)c[1], (float)c[2], centre);
                if (centre[0] >= 0 && centre[0] < kWidth && centre[1] >= 0 && centre[1] < kHeight) {
                    m.centres.push_back((int)centre[0]);
                    m.centres.push_back((int)centre[1]);
                }
            }
        return m;
    }
};

int difference(const unsigned char* a, const unsigned char* b)
{
    int d = 0;
    for (int k = 0; k < 3; k++)
        d = std::max(d, abs((int)a[k] - (int)b[k]));
    return d;
}

TEST_F(RaytracePasses, TheFightersMirrorSkyAndFloorWhileTheRestMatchesTheShaderRenderer)
{
    use_renderer(false);
    const Picture plain = frame();
    gl_test_save_artefact("raytrace_frame0_shader");
    use_renderer(true);
    const Picture traced = frame();
    gl_test_save_artefact("raytrace_frame0_raytraced");
    const FighterMask mask = fighter_mask();
    ASSERT_GE(mask.centres.size(), 2u * 30) << "the fighters must be in view";

    long away = 0, away_changed = 0;
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
            if (mask.is_near(x, y))
                continue;
            away++;
            if (difference(plain.at(x, y), traced.at(x, y)) > 6)
                away_changed++;
        }
    ASSERT_GT(away, (long)kWidth * kHeight / 3);
    EXPECT_LT(away_changed, away / 200) << "of " << away << " pixels away from the fighters";

    // At the parts' centres the picture differs, and comes nearer to the sky or the floor it
    // mirrors (sampled left of the fighters, above and below the horizon).
    auto distance = [](const unsigned char* a, const unsigned char* b) {
        float d = 0.0f;
        for (int k = 0; k < 3; k++)
            d += ((float)a[k] - (float)b[k]) * ((float)a[k] - (float)b[k]);
        return sqrtf(d);
    };
    const unsigned char* sky = plain.at(4, 4);
    const unsigned char* floor = plain.at(4, kHeight - 4);
    ASSERT_FALSE(mask.is_near(4, 4) || mask.is_near(4, kHeight - 4));
    int changed = 0, tinted = 0;
    const int parts = (int)mask.centres.size() / 2;
    for (int i = 0; i < parts; i++) {
        const unsigned char* a = plain.at(mask.centres[2 * i], mask.centres[2 * i + 1]);
        const unsigned char* b = traced.at(mask.centres[2 * i], mask.centres[2 * i + 1]);
        if (difference(a, b) > 10)
            changed++;
        if (std::min(distance(b, sky), distance(b, floor)) < std::min(distance(a, sky), distance(a, floor)))
            tinted++;
    }
    EXPECT_GT(changed, parts * 3 / 4) << "of " << parts << " part centres";
    EXPECT_GT(tinted, parts * 2 / 3) << "of " << parts << " part centres";
}

TEST_F(RaytracePasses, WithoutTheSphereProgramNoSceneIsMirroredAndNothingBreaks)
{
    RenderShaderRaytrace* tracer = dynamic_cast<RenderShaderRaytrace*>(renderer);
    ASSERT_NE(nullptr, tracer);
    const uint32_t sphere = program_named("sh_reflection");
    const uint32_t capsule = program_named("sh_capsulereflection");
    ASSERT_NE(0u, sphere);
    ASSERT_NE(0u, capsule);
    // A frame up to the object pass's fighters, with their stencil indices.
    tracer->begin_frame();
    tracer->draw_scene();
    set_default_3d_state();
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    int k = 0;
    float c[4];
    for (const DrawnObject* o = tracer->body_objects; o < tracer->body_objects_end; o++, k++) {
        glStencilFunc(GL_ALWAYS, k, 255);
        ambient_tint(o, c);
        draw_lit_record(tracer, o, 0.0f, c, &o->main_mesh->mesh, 0);
    }
    glDisable(GL_STENCIL_TEST);
    glDepthFunc(GL_LEQUAL);
    ASSERT_GT(build_reflection_mesh(tracer) + tracer->reflection_mesh.vertex_count, 0);
    glFinish();
    const std::vector<unsigned char> before = gl_test_read_window();
    draw_mesh_reflections(tracer, 0, capsule);
    glFinish();
    EXPECT_TRUE(before == gl_test_read_window()) << "the capsule program alone draws nothing";
    EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
    draw_mesh_reflections(tracer, sphere, capsule);
    glFinish();
    EXPECT_FALSE(before == gl_test_read_window()) << "with both programs the parts mirror the scene";
    glUseProgram(0);
    unbind_vertex_arrays();
    tracer->finish_scene();
    tracer->end_frame();
    EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

TEST_F(RaytracePasses, TheFightersReflectionsAreDrawnOnThemOnly)
{
    RenderShaderRaytrace* tracer = traced_frame();
    ASSERT_NE(nullptr, tracer);
    // Both fighters' 42 parts reflect; their neighbours are traced in batches.
    int reflecting = 0;
    for (const DrawnObject* o = tracer->body_objects; o < tracer->body_objects_end; o++)
        reflecting += o->object_class == 1 ? 1 : 0;
    EXPECT_GE(reflecting, 2 * NUM_BODIES);
    EXPECT_GT(tracer->trace_primitive_end - tracer->trace_primitives, 2 * NUM_BODIES);
    set_default_3d_state();
    glEnable(GL_STENCIL_TEST);
    EXPECT_GT(draw_primitive_reflections(tracer), reflecting) << "most parts have neighbours to trace";
    glUseProgram(0);
    unbind_vertex_arrays();
    EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

// A fight's traced frame gives its sphere tree one leaf per trace primitive the frame queued,
// each carrying its primitive.
TEST_F(RaytracePasses, AFightsTracedFrameFeedsItsSphereTreeALeafPerPrimitive)
{
    RenderShaderRaytrace* tracer = traced_frame();
    ASSERT_NE(nullptr, tracer);
    const int traced = (int)(tracer->trace_primitive_end - tracer->trace_primitives);
    ASSERT_GT(traced, 2 * NUM_BODIES) << "both fighters' parts are traced";
    ASSERT_LE(traced, SPHERE_TREE_NODES) << "a fight's frame fits the pool";
    ASSERT_EQ(traced, tracer->sphere_tree.count);
    for (int i = 0; i < traced; i++) {
        const SphereNode& n = tracer->sphere_tree.nodes[i];
        const TracePrimitive& t = tracer->trace_primitives[i];
        ASSERT_EQ((const void*)&t, n.payloads[0]) << i;
        ASSERT_EQ(t.bound_radius, n.radius) << i;
        ASSERT_EQ(0, memcmp(t.centre, n.center, sizeof n.center)) << i;
    }
}

// Where a convex mirror shows a point, solved independently of the programs: in the plane of the
// centre c, the eye e and the point p, the normal's angle t from e's direction at which the
// reflection law holds (the signed sines of the two legs against the normal cancel), found by
// bisection. Returns false when the point is not mirrored (hidden behind the sphere).
bool mirror_point(const double c[3], double r, const double e[3], const double p[3], double s[3])
{
    double ce[3], cp[3];
    for (int k = 0; k < 3; k++)
        ce[k] = e[k] - c[k], cp[k] = p[k] - c[k];
    const double a = std::sqrt(ce[0] * ce[0] + ce[1] * ce[1] + ce[2] * ce[2]);
    const double b = std::sqrt(cp[0] * cp[0] + cp[1] * cp[1] + cp[2] * cp[2]);
    double ex[3], ey[3];
    double along = 0;
    for (int k = 0; k < 3; k++)
        ex[k] = ce[k] / a, along += cp[k] * ex[k];
    double side = 0;
    for (int k = 0; k < 3; k++)
        ey[k] = cp[k] - ex[k] * along, side += ey[k] * ey[k];
    side = std::sqrt(side);
    for (double& v : ey)
        v /= side;
    const double phi = std::atan2(side, along);
    auto error = [&](double t) {
        const double n[2] = {std::cos(t), std::sin(t)};
        const double u[2] = {a - n[0] * r, -n[1] * r};
        const double v[2] = {b * std::cos(phi) - n[0] * r, b * std::sin(phi) - n[1] * r};
        return (n[0] * u[1] - n[1] * u[0]) / std::hypot(u[0], u[1]) +
               (n[0] * v[1] - n[1] * v[0]) / std::hypot(v[0], v[1]);
    };
    double lo = 0, hi = phi;
    for (int i = 0; i < 60; i++) {
        const double mid = (lo + hi) / 2;
        (error(mid) > 0 ? lo : hi) = mid;
    }
    const double t = (lo + hi) / 2;
    double n[3];
    for (int k = 0; k < 3; k++) {
        n[k] = ex[k] * std::cos(t) + ey[k] * std::sin(t);
        s[k] = c[k] + n[k] * r;
    }
    double facing_eye = 0, facing_point = 0;
    for (int k = 0; k < 3; k++) {
        facing_eye += n[k] * (e[k] - s[k]);
        facing_point += n[k] * (p[k] - s[k]);
    }
    return facing_eye > 0 && facing_point > 0;
}

// The same for a capsule standing upright round c, its straight part `half` radii either side:
// across the axis its cylinder mirrors as a circle would, along it the mirror point divides the
// eye's and the point's heights as the two legs divide the path; past an end the end sphere
// mirrors. An eye within one radius of the axis line sees no cylinder: each end sphere is
// bisected and the mirror point kept that lies on that sphere's outer half, beyond its end of the
// straight part, facing the eye and the point.
bool capsule_mirror_point(const double c[3], double r, double half, const double e[3], const double p[3], double s[3])
{
    const double origin[3] = {0, 0, 0};
    const double e2[3] = {e[0] - c[0], e[1] - c[1], 0}, p2[3] = {p[0] - c[0], p[1] - c[1], 0};
    const double ze = e[2] - c[2], zp = p[2] - c[2];
    double s2[3];
    if (std::hypot(e2[0], e2[1]) <= r) {
        for (double side : {1.0, -1.0}) {
            const double end[3] = {c[0], c[1], c[2] + side * half * r};
            if (mirror_point(end, r, e, p, s) && side * (s[2] - end[2]) >= 0)
                return true;
        }
        return false;
    }
    const bool seen = mirror_point(origin, r, e2, p2, s2);
    const double le = std::hypot(e2[0] - s2[0], e2[1] - s2[1]), lp = std::hypot(p2[0] - s2[0], p2[1] - s2[1]);
    const double zs = ze + (zp - ze) * le / (le + lp);
    if (std::fabs(zs) <= half * r) {
        s[0] = c[0] + s2[0], s[1] = c[1] + s2[1], s[2] = c[2] + zs;
        return seen;
    }
    const double end[3] = {c[0], c[1], c[2] + (zs > 0 ? half * r : -half * r)};
    return mirror_point(end, r, e, p, s);
}

// The centre of the lit pixels of the window (rows from the bottom); false when none is lit.
bool lit_centre(const std::vector<unsigned char>& rgb, double out[2])
{
    double sx = 0, sy = 0;
    long n = 0;
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
            const unsigned char* c = &rgb[3 * (y * kWidth + x)];
            if (c[0] + c[1] + c[2] > 30)
                sx += x, sy += y, n++;
        }
    if (n == 0)
        return false;
    out[0] = sx / n + 0.5, out[1] = sy / n + 0.5;
    return true;
}

// The mirror programs move each vertex of the scene mesh to the point of the fighter's sphere or
// capsule where the camera sees it mirrored: a single vertex drawn through them lands on the
// window where that point projects, within a pixel and a half; a vertex hidden behind the sphere
// or within two radii of it stays where it is.
TEST_F(RaytracePasses, TheMirrorProgramsPutEachVertexWhereTheSphereMirrorsIt)
{
    const GLuint sphere = program_named("sh_reflection");
    const GLuint capsule = program_named("sh_capsulereflection");
    ASSERT_NE(0u, sphere);
    ASSERT_NE(0u, capsule);
    const double side_eye[3] = {0.0, -4.0, 1.5};
    // Above the capsule: on its axis line, and within a radius of it.
    const double axis_eye[3] = {0.0, 0.0, 4.0};
    const double near_axis_eye[3] = {0.2, -0.15, 4.0};
    const double c[3] = {0.0, 0.0, 1.0};
    const double radius = 0.3;
    struct Row {
        const char* what;
        const double* eye;
        double p[3];
        bool mirrored;
        double half;  // < 0: the sphere; else an upright capsule of that half-length in radii
    } rows[] = {
        {"beside the sphere", side_eye, {1.5, 0.0, 1.0}, true, -1},
        {"behind and to the side", side_eye, {1.0, 1.5, 1.3}, true, -1},
        {"in front, off to the side", side_eye, {-1.2, -1.5, 0.6}, true, -1},
        {"above and near", side_eye, {0.2, -0.3, 1.8}, true, -1},
        {"behind: hidden", side_eye, {0.1, 2.0, 1.0}, false, -1},
        {"within two radii", side_eye, {0.45, 0.0, 1.0}, false, -1},
        {"beside the capsule's straight part", side_eye, {1.5, 0.0, 1.0}, true, 2},
        {"behind and to the side of the capsule", side_eye, {1.0, 1.5, 0.8}, true, 2},
        {"far above the capsule: its end sphere", side_eye, {0.8, 0.5, 3.5}, true, 1},
        {"eye far from the axis, point below: the lower end sphere", side_eye, {1.2, -1.0, -1.5}, true, 2},
        {"eye on the axis line, point beside and below: the upper end", axis_eye, {1.5, 0.3, 0.2}, true, 2},
        {"eye on the axis line, point beside and above: the upper end", axis_eye, {-1.0, 1.2, 2.6}, true, 2},
        {"eye near the axis line, point beside and below: the upper end", near_axis_eye, {1.5, 0.3, 0.2}, true, 2},
        {"eye near the axis line, point off the other way", near_axis_eye, {-1.1, 1.4, 0.9}, true, 2},
    };
    glViewport(0, 0, kWidth, kHeight);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glPointSize(3.0f);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const double* eye = row.eye;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(40.0, (double)kWidth / kHeight, 0.1, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Looking down the axis, the world's y is up on the screen.
        const bool from_above = std::hypot(eye[0] - c[0], eye[1] - c[1]) < radius;
        gluLookAt(eye[0], eye[1], eye[2], c[0], c[1], c[2], 0, from_above ? 1 : 0, from_above ? 0 : 1);
        double mv[16], pr[16];
        GLint vp[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, mv);
        glGetDoublev(GL_PROJECTION_MATRIX, pr);
        glGetIntegerv(GL_VIEWPORT, vp);
        const bool through_capsule = row.half >= 0;
        const GLuint program = through_capsule ? capsule : sphere;
        glUseProgram(program);
        set_background_uniforms(dynamic_cast<RenderShaderRaytrace*>(renderer), program);
        glUniform4f(glGetUniformLocation(program, "reflectorsphere"), (float)c[0], (float)c[1], (float)c[2],
                    (float)radius);
        glUniform4f(glGetUniformLocation(program, "capsule"), 0.0f, 0.0f, 1.0f, (float)row.half);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBegin(GL_POINTS);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glNormal3f(0.0f, 0.0f, 1.0f);
        glVertex3d(row.p[0], row.p[1], row.p[2]);
        glEnd();
        glFinish();
        const std::vector<unsigned char> rgb = gl_test_read_window();
        glUseProgram(0);
        double got[2];
        ASSERT_TRUE(lit_centre(rgb, got)) << "the vertex was drawn";
        double s[3];
        const bool mirrored = through_capsule ? capsule_mirror_point(c, radius, row.half, eye, row.p, s)
                                              : mirror_point(c, radius, eye, row.p, s);
        const double from_centre =
            std::sqrt((row.p[0] - c[0]) * (row.p[0] - c[0]) + (row.p[1] - c[1]) * (row.p[1] - c[1]) +
                      (row.p[2] - c[2]) * (row.p[2] - c[2]));
        if (from_centre >= 2 * radius) {
            ASSERT_EQ(row.mirrored, mirrored) << "the case is what its name says";
        }
        const double* at = row.mirrored ? s : row.p;
        double want[3];
        ASSERT_EQ(GL_TRUE, gluProject(at[0], at[1], at[2], mv, pr, vp, &want[0], &want[1], &want[2]));
        EXPECT_NEAR(want[0], got[0], 1.5);
        EXPECT_NEAR(want[1], got[1], 1.5);
    }
    EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

// The ray tracer's picture of the two fighters close up: each part mirrors the sky, the floor
// and its neighbours; saved for a person to look at.
TEST_F(RaytracePasses, TheFightersMirrorTheirNeighboursArtefact)
{
    vk_test_support::look_across_fighters(1.3f, 1.6f, 1.5f);
    frame(2);
    EXPECT_EQ(0, gl_test_save_artefact("raytrace_neighbours_close"));
}

}  // namespace
