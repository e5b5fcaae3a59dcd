#ifndef TESTS_SHADER_SHADER_SUITE_H
#define TESTS_SHADER_SHADER_SUITE_H

// A suite on the real shader renderer: one window, folder and RenderShader for
// all its tests (shaders on, ray tracing off), queues and options back at
// their start before every test. Needs a display (xvfb-run).

#include <gtest/gtest.h>

#include <string>

#include "render/gl.h"
#include "base/options.h"
#include "shader/render_shader.h"
#include "shader/world_shader.h"
#include "tests/render/render_test_env.h"
#include "tests/support/layer_hooks.h"

namespace shader_test {

// Starts the renderer the options choose in the open window (in place of the one running); returns
// what its start wrote to standard error (its standard output is dropped).
inline std::string create_renderer_quietly()
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    create_renderer();
    testing::internal::GetCapturedStdout();
    return testing::internal::GetCapturedStderr();
}

// Starts the renderer that the option "shaders" set to `shaders` chooses, ray tracing off, as
// create_renderer_quietly does.
inline std::string start_renderer(int shaders)
{
    option_get(OPT_SHADERS)->value = shaders;
    option_get(OPT_RAYTRACING)->value = 0;
    return create_renderer_quietly();
}

// Ends what start_renderer started and sets the option "shaders" back to off.
inline void stop_shader_renderer()
{
    destroy_renderer();
    option_get(OPT_SHADERS)->value = 0;
}

class ShaderSuite : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        env_result = render_test::open_render_env(testing::UnitTest::GetInstance()->current_test_suite()->name(),
                                                  &saved_cwd, &folder);
        if (env_result != 0)
            return;
        init_messages = start_renderer(1);
    }
    static void TearDownTestSuite()
    {
        stop_shader_renderer();
        if (env_result == 0)
            render_test::close_render_env(saved_cwd, folder);
    }
    void SetUp() override
    {
        take_renderer();
        if (HasFatalFailure())
            return;
        option_get(OPT_REFLECTION)->value = 1;
        option_get(OPT_HAIRQUALITY)->value = 1;
        option_get(OPT_FLUID)->value = 1;
        option_get(OPT_BLOODSTAINS)->value = 1;
        option_get(OPT_BUMPMAPPING)->value = 0;
        get_world_shader()->sharp_shadow = false;
        r->set_color(1.0f, 1.0f, 1.0f, 1.0f);
        r->draw_scene();
        while (glGetError() != GL_NO_ERROR) {}
    }

    // The suite's renderer into r; a fatal failure without a display or when it did not start.
    void take_renderer()
    {
        ASSERT_EQ(0, env_result) << "needs a display (run under xvfb-run)";
        r = dynamic_cast<RenderShader*>(renderer);
        ASSERT_NE(nullptr, r) << "the shader renderer did not start";
    }

    static inline int env_result = 1;
    static inline std::string saved_cwd, folder;
    static inline std::string init_messages;  // what the renderer's start wrote to stderr
    RenderShader* r = nullptr;
};

// Counts the lines of `text` equal to `line` (without its line feed).
inline int count_lines(const std::string& text, const std::string& line)
{
    int n = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (text.compare(start, end - start, line) == 0)
            n++;
        start = end + 1;
    }
    return n;
}

}  // namespace shader_test

#endif
