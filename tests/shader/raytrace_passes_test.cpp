// The ray tracer's frame on Mesa's software GL, frame 0 of a fresh local fight at 1280 x 720:
// the same picture as the shader renderer's away from the fighters, the fighters' parts tinted
// by the sky and floor they mirror (both pictures go to the artefacts folder), and the mirrored
// scene left out without its sphere program.
#include "tests/shader/game_frame.h"

#include <cstdlib>

#include "shader/queued_passes.h"
#include "shader/raytrace.h"
#include "shader/scene_pass.h"
#include "shader/shader_programs.h"
#include "tests/support/layer_hooks.h"

namespace {

using shader_test::kHeight;
using shader_test::kWidth;
using shader_test::Picture;

// Where the fighters are in the window: a box round every body part (with a margin) and the
// pixel at each part's centre.
struct FighterMask {
    std::vector<bool> near;  // rows from the top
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
    RenderShaderRaytrace* tracer = dynamic_cast<RenderShaderRaytrace*>(renderer);
    ASSERT_NE(nullptr, tracer);
    tracer->begin_frame();
    tracer->draw_scene();
    tracer->finish_scene();
    tracer->end_frame();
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

}  // namespace
