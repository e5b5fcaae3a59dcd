#ifndef TESTS_SHADER_GAME_FRAME_H
#define TESTS_SHADER_GAME_FRAME_H

// The shader renderer over frame 0 of a fresh local fight at 1280 x 720 (soft
// shadows on, fluid and depth of field off): one window, folder and game for a
// suite, the world shader and shader hooks back at their start before every
// test. Needs a display (xvfb-run).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/gl.h"
#include "app/game_flow.h"
#include "base/camera.h"
#include "base/options.h"
#include "render/screen_copy.h"
#include "shader/render_shader.h"
#include "shader/shader_hooks.h"
#include "shader/world_shader.h"
#include "simulation/fight_hooks.h"
#include "simulation/simulation.h"
#include "simulation/world.h"
#include "tests/app/gl_game.h"
#include "tests/render/render_test_env.h"
#include "tests/shader/shader_suite.h"
#include "tests/support/fight_camera.h"
#include "tests/support/gl_window.h"

namespace shader_test {

const int kWidth = 1280;
const int kHeight = 720;

// One picture of the window, rows from the top.
struct Picture {
    std::vector<unsigned char> rgb;  // as GL reads them: rows from the bottom
    const unsigned char* at(int x, int y_top) const { return &rgb[3 * ((kHeight - 1 - y_top) * kWidth + x)]; }
};

class GameFrame : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!open_suite(0))
            return;
        saved_world = *get_world_shader();
        saved_hooks = *get_shader_hooks();
        ready = true;
    }
    static void TearDownTestSuite()
    {
        destroy_world();
        set_fight_hooks(nullptr);
        destroy_renderer();
        option_get(OPT_SHADERS)->value = 0;
        option_get(OPT_RAYTRACING)->value = 0;
        if (!saved_cwd.empty() && chdir(saved_cwd.c_str()) == 0)
            render_test::remove_folder(folder);
        gl_test_window_close();
    }

    // The window, a work folder named after the suite, and the game with the shader renderer, or
    // with `raytracing` the ray tracer; true when that renderer runs.
    static bool open_suite(int raytracing)
    {
        if (gl_test_window_open(kWidth, kHeight) != 0)
            return false;
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd))
            return false;
        saved_cwd = cwd;
        folder = render_test::make_work_folder(testing::UnitTest::GetInstance()->current_test_suite()->name(), true);
        if (chdir(folder.c_str()) != 0)
            return false;
        option_get(OPT_WIDTH)->value = kWidth;
        option_get(OPT_HEIGHT)->value = kHeight;
        // The window copies of depth of field take the size the game's window sets.
        set_screen_copy_size(kWidth, kHeight);
        option_get(OPT_SHADERS)->value = 1;
        option_get(OPT_RAYTRACING)->value = raytracing;
        option_get(OPT_SOFTSHADOW)->value = 1;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int result = gl_game_open();
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        if (result != 0)
            return false;
        return raytracing ? dynamic_cast<RenderShaderRaytrace*>(renderer) != nullptr
                          : dynamic_cast<RenderShader*>(renderer) != nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(ready) << "needs a display (run under xvfb-run) and the shader renderer";
        r = dynamic_cast<RenderShader*>(renderer);
        ASSERT_NE(nullptr, r);
        *get_world_shader() = saved_world;
        set_shader_hooks(&saved_hooks);
        r->apply_world_shader();
        fresh_fight(3.0f);
        while (glGetError() != GL_NO_ERROR) {}
    }

    // A new local fight with reflections and hair on, fluid and depth of field off: both fighters
    // side by side in the middle of the picture, seen across the line between them from their own
    // height, `spacing` times their distance away, so that the upper part of the picture is sky.
    static void fresh_fight(float spacing)
    {
        option_get(OPT_REFLECTION)->value = 1;
        option_get(OPT_HAIRQUALITY)->value = 1;
        option_get(OPT_FLUID)->value = 0;
        option_get(OPT_DEPTHOFFIELD)->value = 0;
        new_local_game();
        vk_test_support::look_across_fighters(1.2f, spacing, 1.6f);
    }
    void TearDown() override
    {
        if (!ready)
            return;
        if (!dynamic_cast<RenderShader*>(renderer))
            start_renderer(1);
        *get_world_shader() = saved_world;
        set_shader_hooks(&saved_hooks);
    }

    // Makes the renderer the option "shaders" chooses and sets the GL state up for it, as the
    // game does when the option changes.
    static void start_renderer(int shaders)
    {
        shader_test::start_renderer(shaders);
        render_init_gl_state();
    }

    // Frame `frames` times (the last one is read): begin, scene pass, finish pass, end.
    Picture frame(int frames = 1)
    {
        for (int i = 0; i < frames; i++) {
            r->begin_frame();
            r->draw_scene();
            r->finish_scene();
            r->end_frame();
        }
        glFinish();
        return Picture{gl_test_read_window()};
    }

    // The window row (from the top) of the floor's visible edge straight ahead.
    int horizon_row()
    {
        r->begin_frame();
        const float dx = camera_target[0] - camera_pos[0], dy = camera_target[1] - camera_pos[1];
        const float len = sqrtf(dx * dx + dy * dy);
        double out[3];
        r->project(camera_pos[0] + dx / len * 900.0f, camera_pos[1] + dy / len * 900.0f, 0.0f, out);
        return (int)out[1];
    }

    static inline bool ready = false;
    static inline std::string saved_cwd, folder;
    static inline WorldShader saved_world;
    static inline ShaderHooks saved_hooks;
    RenderShader* r = nullptr;
};

}  // namespace shader_test

#endif
