#include "render/gl.h"
#include "render/render_basic.h"
#include "render/renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shader/render_shader.h"
#include "tests/render/render_test_env.h"
#include "tests/support/layer_hooks.h"

namespace {

// What happened to the renderers create_renderer tried, in order.
std::vector<std::string> events;

// How each kind of stand-in answers init.
struct Behaviour {
    bool init_ok;
    // When true, init turns the shaders option off, so create_renderer then skips the shader
    // renderer and goes to the fixed-function one.
    bool clears_shaders;
};
Behaviour raytrace_behaviour, shader_behaviour, basic_behaviour;

class StandIn : public Render {
public:
    // Construction itself is logged, so the event order shows when each candidate was made.
    StandIn(const char* kind, const Behaviour& b) : kind(kind), behaviour(b) { events.push_back(kind); }
    ~StandIn() override { events.push_back(std::string("delete ") + kind); }
    bool init() override
    {
        events.push_back(std::string("init ") + kind);
        if (behaviour.clears_shaders)
            option_get(OPT_SHADERS)->value = 0;
        return behaviour.init_ok;
    }
    void release() override { events.push_back(std::string("release ") + kind); }

    const char* kind;
    Behaviour behaviour;
};

Render* make_raytrace() { return new StandIn("raytrace", raytrace_behaviour); }

Render* make_shader() { return new StandIn("shader", shader_behaviour); }

Render* make_basic() { return new StandIn("basic", basic_behaviour); }

// Replaces the real constructors until TearDown passes nullptr to set_renderer_makers.
const RendererMakers stand_ins = {&make_raytrace, &make_shader, &make_basic};

class RendererSelectTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        env_result = render_test::open_render_env("renderer_select_test", &saved_cwd, &folder);
    }

    static void TearDownTestSuite()
    {
        if (env_result == 0)
            render_test::close_render_env(saved_cwd, folder);
    }

    void SetUp() override { ASSERT_EQ(0, env_result) << "needs a display (run under xvfb-run)"; }

    void TearDown() override
    {
        destroy_renderer();
        // Restores the real makers so the next test builds real renderers.
        set_renderer_makers(nullptr);
        option_get(OPT_SHADERS)->value = 0;
        option_get(OPT_RAYTRACING)->value = 0;
    }

    static int env_result;
    static std::string saved_cwd;
    static std::string folder;
};

int RendererSelectTest::env_result = 1;
std::string RendererSelectTest::saved_cwd;
std::string RendererSelectTest::folder;

TEST_F(RendererSelectTest, OptionsChooseTheRendererAndItsFallBacks)
{
    // fails_clearing is a failed init that also clears the shaders option.
    const Behaviour ok = {true, false}, fails = {false, false}, fails_clearing = {false, true};
    struct Case {
        const char* name;
        int shaders, raytracing;
        Behaviour raytrace, shader, basic;
        std::vector<std::string> events;
        const char* active;
        int shaders_after;
    } cases[] = {
        {"fixed function", 0, 0, ok, ok, ok, {"basic", "init basic"}, "basic", 0},
        {"ray tracing alone selects nothing", 0, 1, ok, ok, ok, {"basic", "init basic"}, "basic", 0},
        {"shaders", 1, 0, ok, ok, ok, {"shader", "init shader"}, "shader", 1},
        {"ray tracing", 1, 1, ok, ok, ok, {"raytrace", "init raytrace"}, "raytrace", 1},
        {"shader fails",
         1,
         0,
         ok,
         fails,
         ok,
         {"shader", "init shader", "release shader", "delete shader", "basic", "init basic"},
         "basic",
         1},
        {"ray tracer fails, shaders run",
         1,
         1,
         fails,
         ok,
         ok,
         {"raytrace", "init raytrace", "release raytrace", "delete raytrace", "shader", "init shader"},
         "shader",
         1},
        {"both shader renderers fail",
         1,
         1,
         fails,
         fails,
         ok,
         {"raytrace", "init raytrace", "release raytrace", "delete raytrace", "shader", "init shader", "release shader",
          "delete shader", "basic", "init basic"},
         "basic",
         1},
        {"ray tracer fails and switches the shaders off",
         1,
         1,
         fails_clearing,
         ok,
         ok,
         {"raytrace", "init raytrace", "release raytrace", "delete raytrace", "basic", "init basic"},
         "basic",
         0},
        {"the fixed-function renderer stays even when its init fails",
         0,
         0,
         ok,
         ok,
         fails,
         {"basic", "init basic", "release basic", "delete basic", "basic", "init basic"},
         "basic",
         0},
        {"after a failed shader renderer the fixed-function one stays whatever its init says",
         1,
         0,
         ok,
         fails,
         fails,
         {"shader", "init shader", "release shader", "delete shader", "basic", "init basic"},
         "basic",
         1},
    };
    // All three makers return StandIn objects, which is what the cast to StandIn below relies on.
    set_renderer_makers(&stand_ins);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        option_get(OPT_SHADERS)->value = c.shaders;
        option_get(OPT_RAYTRACING)->value = c.raytracing;
        raytrace_behaviour = c.raytrace;
        shader_behaviour = c.shader;
        basic_behaviour = c.basic;
        events.clear();
        create_renderer();
        EXPECT_EQ(c.events, events);
        ASSERT_NE(nullptr, renderer);
        EXPECT_STREQ(c.active, static_cast<StandIn*>(renderer)->kind);
        // A failing shader renderer leaves the option at 1; only the clearing case brings it to 0.
        EXPECT_EQ(c.shaders_after, option_value(OPT_SHADERS));
        // The published textures are the survivor's.
        EXPECT_EQ(renderer->bodypart_textures[1][20], bodypart_textures[1][20]);
        events.clear();
        destroy_renderer();
        // Destroying touches only the survivor: release, then delete.
        EXPECT_EQ(std::vector<std::string>({std::string("release ") + c.active, std::string("delete ") + c.active}),
                  events);
        EXPECT_EQ(nullptr, renderer);
    }
}

TEST_F(RendererSelectTest, RealRenderersFollowTheOptions)
{
    for (int shaders = 0; shaders <= 1; shaders++) {
        for (int raytracing = 0; raytracing <= 1; raytracing++) {
            SCOPED_TRACE(testing::Message() << "shaders " << shaders << " raytracing " << raytracing);
            option_get(OPT_SHADERS)->value = shaders;
            option_get(OPT_RAYTRACING)->value = raytracing;
            // Real renderers print while they start; the output is captured and thrown away.
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            create_renderer();
            testing::internal::GetCapturedStdout();
            testing::internal::GetCapturedStderr();
            EXPECT_EQ(shaders == 0, dynamic_cast<RenderBasic*>(renderer) != nullptr);
            EXPECT_EQ(shaders == 1, dynamic_cast<RenderShader*>(renderer) != nullptr);
            // RenderShader is expected for both shader cases, so the ray-tracing renderer must
            // also be a RenderShader.
            EXPECT_EQ(shaders == 1 && raytracing == 1, dynamic_cast<RenderShaderRaytrace*>(renderer) != nullptr);
            EXPECT_EQ(shaders, option_value(OPT_SHADERS));
            destroy_renderer();
        }
    }
}

TEST_F(RendererSelectTest, DestroyWithoutARendererDoesNothing)
{
    destroy_renderer();
    EXPECT_EQ(nullptr, renderer);
    // Outputs start at 1 so a zero shows they were written, not left alone.
    double near_out[3] = {1, 1, 1}, far_out[3] = {1, 1, 1}, out[3] = {1, 1, 1};
    render_unproject(1, 1, near_out, far_out);
    render_project(1, 2, 3, out);
    EXPECT_EQ(0.0, near_out[0]);
    EXPECT_EQ(0.0, far_out[2]);
    EXPECT_EQ(0.0, out[1]);
    // The interface textures exist only with a renderer; asking without one draws nothing.
    draw_ui_texture(UI_TEX_LOGO, 1, 2);
    draw_ui_icon(UI_TEX_LOGO, 1, 2);
    draw_ui_texture_scaled(UI_TEX_LOGO, 1, 2, 3);
    draw_ui_texture_3d(UI_TEX_LOGO, 1, 2, 3, true);
    draw_ui_texture(-1, 1, 2);
    EXPECT_FALSE(ui_texture_loaded(UI_TEX_LOGO));
}

}  // namespace
