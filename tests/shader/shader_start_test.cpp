/*
 * Starts the renderer with shaders on under Mesa's software GL and checks what each start leaves
 * behind: the single line in GL_STATS_FILE and its outcome, which renderer is running, the shaders
 * option, the saved setup and the GLSL programs left in the context. One render environment is
 * opened for the whole suite. Each test begins with the stats file removed, shaders on and ray
 * tracing off. TearDown destroys the renderer, clears both hooks and removes the stats and config
 * files, so no test sees another's state. The two hooks fake the reported GL capabilities or
 * refuse a shader row, which forces the two fallbacks.
 */
#include "render/gl.h"
#include "shader/render_shader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/options.h"
#include "render/render_basic.h"
#include "render/screen_copy.h"
#include "shader/gl_stats.h"
#include "shader/shader_programs.h"
#include "tests/render/render_test_env.h"
#include "tests/shader/shader_suite.h"
#include "tests/support/layer_hooks.h"

// The shader renderer as the game starts it on Mesa's software GL: the capability line, the
// fallbacks to the fixed-function renderer and what they leave behind.

namespace {

std::string read_file(const char* path)
{
    // A file that cannot be opened copies nothing into the stream, so the result is an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The GLSL programs alive in the context.
int count_programs()
{
    int programs = 0;
    // Probes names 1 to 4095 one at a time; a program whose name lies above that range is not
    // counted.
    for (GLuint name = 1; name < 4096; name++)
        programs += glIsProgram(name) ? 1 : 0;
    return programs;
}

// Advertises the three shader extensions but not GL_EXT_framebuffer_object, which is what makes
// the start abort in the fallback test.
const char* const kNoFramebuffers = "GL_ARB_shader_objects GL_ARB_fragment_shader GL_ARB_vertex_shader";

class ShaderStart : public testing::Test {
protected:
    // The result is kept so that every test can fail with a clear message instead of calling GL
    // without a display.
    static void SetUpTestSuite() { env_result = render_test::open_render_env("ShaderStart", &saved_cwd, &folder); }
    static void TearDownTestSuite()
    {
        // Only an environment that actually opened is closed.
        if (env_result == 0)
            render_test::close_render_env(saved_cwd, folder);
    }
    void SetUp() override
    {
        // An ASSERT in SetUp keeps the test body from running at all.
        ASSERT_EQ(0, env_result) << "needs a display (run under xvfb-run)";
        remove(GL_STATS_FILE);
        option_get(OPT_SHADERS)->value = 1;
        option_get(OPT_RAYTRACING)->value = 0;
    }
    void TearDown() override
    {
        destroy_renderer();
        // The hooks are process-wide, so they must be cleared here or a later start would still
        // see the fake capabilities or refusals.
        set_gl_capabilities_source(nullptr);
        set_shader_row_refusal(nullptr);
        option_get(OPT_SHADERS)->value = 0;
        remove(GL_STATS_FILE);
        remove(CONFIG_FILE);
    }
    // Starts the renderer the options ask for; returns what it wrote on standard error.
    static std::string start() { return shader_test::create_renderer_quietly(); }

    // Stays at 1 until the suite's setup succeeds, so a setup that never ran counts as a failure.
    static inline int env_result = 1;
    static inline std::string saved_cwd, folder;
};

TEST_F(ShaderStart, TwoStartsLeaveOneLineNamingTheDriversRenderer)
{
    // Read from the context before any start, to be matched against the renderer name in the stats
    // line.
    const std::string gl_renderer = (const char*)glGetString(GL_RENDERER);
    const bool pow2_before = get_screen_copy()->pow2;
    for (int n = 0; n < 2; n++) {
        start();
        ASSERT_NE(nullptr, dynamic_cast<RenderShader*>(renderer));
        EXPECT_GT(count_programs(), 0);
        destroy_renderer();
        EXPECT_EQ(0, count_programs()) << "release deletes the programs";
        // Set back on so that the second pass again asks for the shader renderer.
        option_get(OPT_SHADERS)->value = 1;
    }
    const std::string text = read_file(GL_STATS_FILE);
    // rfind starting at position 0 can only match at the very start, so this checks that the file
    // begins with this prefix.
    ASSERT_EQ(0u, text.rfind("STAT_GRF 0;VK4.7-beta4," + gl_renderer + ",LINUX,", 0)) << text;
    // ",SUCCESS\n" is 9 characters long. Its first match lying 9 characters before the end,
    // together with the single line feed being the last character, means the file holds exactly
    // one line.
    EXPECT_EQ(text.size() - 9, text.find(",SUCCESS\n")) << "one line, ending the file";
    EXPECT_EQ(text.find('\n'), text.size() - 1);
    // Mesa names no ATI or Radeon: the screen copies keep the window's size.
    EXPECT_EQ(pow2_before, get_screen_copy()->pow2);
}

TEST_F(ShaderStart, AMissingExtensionFallsBackAndTheSavedSetupHasShadersOff)
{
    // A setup saved with shaders on.
    testing::internal::CaptureStderr();
    // The current setup is read first so that writing it back keeps the rest of it; the messages
    // it prints are dropped.
    config_read(get_config(), CONFIG_FILE);
    testing::internal::GetCapturedStderr();
    config_set(get_config(), "shaders", "1");
    ASSERT_EQ(0, config_write(get_config()));
    ASSERT_NE(std::string::npos, read_file(CONFIG_FILE).find("shaders \"1\""));
    set_gl_capabilities_source([](GlCapabilities* out) {
        *out = GlCapabilities{"GPU", "1.20", kNoFramebuffers, true};
    });
    const std::string err = start();
    EXPECT_NE(std::string::npos, err.find("GL_EXT_framebuffer_object not supported. Abort.\n")) << err;
    EXPECT_NE(nullptr, dynamic_cast<RenderBasic*>(renderer));
    EXPECT_EQ(0, option_value(OPT_SHADERS));
    const std::string line = read_file(GL_STATS_FILE);
    ASSERT_GE(line.size(), 10u);
    EXPECT_EQ(",NOSHADER\n", line.substr(line.size() - 10)) << line;
    // Saving on exit must write shaders off, so the next start does not try the shader renderer
    // again.
    EXPECT_EQ(0, save_settings_on_exit());
    const std::string cfg = read_file(CONFIG_FILE);
    EXPECT_NE(std::string::npos, cfg.find("shaders \"0\"")) << cfg;
}

TEST_F(ShaderStart, AFailedProgramFallsBackAndLeavesNoProgram)
{
    // Only row 0 is refused, so the other rows still compile and link before the failure, and the
    // final check shows their programs are deleted as well.
    set_shader_row_refusal([](int row) { return row == 0; });
    start();
    EXPECT_NE(nullptr, dynamic_cast<RenderBasic*>(renderer));
    EXPECT_EQ(0, option_value(OPT_SHADERS));
    const std::string line = read_file(GL_STATS_FILE);
    ASSERT_GE(line.size(), 6u);
    EXPECT_EQ(",FAIL\n", line.substr(line.size() - 6)) << line;
    // The other rows linked before the failure was known; none of their programs is left.
    EXPECT_EQ(0, count_programs());
}

}  // namespace
