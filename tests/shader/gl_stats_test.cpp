/*
 * Tests how the GL statistics line is built, checked and stored. GlStatsLine points the capability
 * reader at read_fake, so write_gl_stats and check_gl_extensions see whatever a test has put in
 * fake. Its TearDown sets the options it touched back to 0, so later tests start from a known
 * state. GlStatsFile runs each test in a folder of its own, since save_gl_stats writes
 * GL_STATS_FILE relative to the working folder. GlStats opens a real render environment once per
 * suite, starts the real renderers and checks the line they leave in the file against a grammar.
 */
#include "render/gl.h"
#include "shader/gl_stats.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "base/options.h"
#include "render/render_basic.h"
#include "shader/render_shader.h"
#include "tests/render/render_test_env.h"
#include "tests/support/layer_hooks.h"

namespace {

// Shared by read_fake and the tests: whatever is stored here just before a call is what the code
// under test reads as the driver's capabilities.
GlCapabilities fake;

// Each read copies fake as it stands at that moment, so a test can change fake between two calls
// and see the second call pick up the change.
void read_fake(GlCapabilities* out) { *out = fake; }

// Holds all four extensions the checks look for, so with ray tracing on check_gl_extensions
// appends no flag and returns 0, as in the "everything" case.
const char* const kAll = "GL_ARB_shader_objects GL_ARB_fragment_shader GL_ARB_vertex_shader GL_EXT_framebuffer_object";

// Reads the whole file as raw bytes; a missing or unopenable file yields an empty string, which
// the equality checks then report as a mismatch rather than a crash.
std::string read_file(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class GlStatsLine : public testing::Test {
protected:
    void SetUp() override
    {
        // TearDown installs nullptr again, so tests in other suites no longer read this fake.
        set_gl_capabilities_source(&read_fake);
        // The fourth field is the OpenGL 2.0 flag, filled from c.gl20 further down; with a GLSL
        // version and every extension this baseline passes every check.
        fake = GlCapabilities{"Test GPU", "1.20", kAll, true};
        option_get(OPT_SHADERS)->value = 1;
        option_get(OPT_RAYTRACING)->value = 1;
    }
    void TearDown() override
    {
        set_gl_capabilities_source(nullptr);
        option_get(OPT_SHADERS)->value = 0;
        option_get(OPT_RAYTRACING)->value = 0;
        option_get(OPT_REFLECTION)->value = 0;
        option_get(OPT_FLUID)->value = 0;
        option_get(OPT_SOFTSHADOW)->value = 0;
    }
};

TEST_F(GlStatsLine, HeadCarriesVersionRendererAndOptions)
{
    // CAPABILITY_LINE_SIZE counts the terminator, so the longest line write_gl_stats may leave has
    // CAPABILITY_LINE_SIZE - 1 characters, which the last check of this test asserts.
    char line[CAPABILITY_LINE_SIZE];
    // Only the \r\n is dropped; the text after it stays glued to the name, as the expected string
    // shows.
    fake.renderer = "llvmpipe (LLVM 15.0.7, 256 bits)\r\nSTAT_GRF 1";
    option_get(OPT_REFLECTION)->value = 1;
    option_get(OPT_FLUID)->value = 0;
    option_get(OPT_SOFTSHADOW)->value = 1;
    write_gl_stats(line);
    // A line end in the driver's name must not start a second line for the server.
    EXPECT_STREQ("STAT_GRF 0;VK4.7-beta4,llvmpipe (LLVM 15.0.7, 256 bits)STAT_GRF 1,LINUX,REF1,FLD0,SFT1", line);
    // A null renderer name leaves an empty field between the two commas instead of failing.
    fake.renderer = nullptr;
    write_gl_stats(line);
    EXPECT_STREQ("STAT_GRF 0;VK4.7-beta4,,LINUX,REF1,FLD0,SFT1", line);
    // A name longer than the line is cut, never overrun.
    std::string huge(6000, 'x');
    // At 6000 characters the name alone is far longer than the buffer, so the line must be cut and
    // still end with a terminator.
    fake.renderer = huge.c_str();
    write_gl_stats(line);
    EXPECT_EQ(CAPABILITY_LINE_SIZE - 1u, strlen(line));
}

TEST_F(GlStatsLine, ExtensionFindingsAndOutcome)
{
    struct Case {
        const char* name;
        const char* glsl;
        const char* extensions;
        bool gl20;
        int raytracing;
        const char* flags;
        int result;
        const char* message;
    } cases[] = {
        {"everything", "1.20", kAll, true, 1, "", 0, ""},
        {"ray tracing off", "1.20", kAll, true, 0, ",NORAYTRACER", 0, ""},
        {"no GLSL", nullptr, kAll, true, 1, ",NOGLSL", 1, ""},
        {"OpenGL 2.0 without the ARB extensions", "1.10", "GL_EXT_framebuffer_object", true, 1,
         ",NOGLARB,NOGLARBFS,NOGLARBVS", 0, ""},
        {"no OpenGL 2.0, only the vertex shader extension", "1.10", "GL_ARB_vertex_shader GL_EXT_framebuffer_object",
         false, 1, ",NOOGL20,NOGLARB,NOGLARBFS", 0, ""},
        {"no OpenGL 2.0, no shader extension", "1.10", "GL_EXT_framebuffer_object", false, 1,
         ",NOOGL20,NOGLARB,NOGLARBFS,NOGLARBVS", 1, "No shader extension found. Abort\n"},
        {"no framebuffer objects", "1.20", "GL_ARB_shader_objects GL_ARB_fragment_shader GL_ARB_vertex_shader", true, 1,
         "", 1, "GL_EXT_framebuffer_object not supported. Abort.\n"},
        {"no extension list", "1.20", nullptr, true, 1, ",NOGLARB,NOGLARBFS,NOGLARBVS", 1,
         "GL_EXT_framebuffer_object not supported. Abort.\n"},
    };
    // Each case rebuilds fake and sets both options again, because a failing check switches
    // OPT_SHADERS off and the next case would otherwise inherit that.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake = GlCapabilities{"GPU", c.glsl, c.extensions, c.gl20};
        option_get(OPT_SHADERS)->value = 1;
        option_get(OPT_RAYTRACING)->value = c.raytracing;
        // check_gl_extensions appends to what the buffer already holds; the "HEAD" prefix shows
        // that the prefix is kept and only the flags follow it.
        char line[CAPABILITY_LINE_SIZE] = "HEAD";
        // Abort messages go to stderr; for the cases that pass, the capture must stay empty.
        testing::internal::CaptureStderr();
        int result = check_gl_extensions(line);
        EXPECT_EQ(c.message, testing::internal::GetCapturedStderr());
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(std::string("HEAD") + c.flags, line);
        // A result of 1 must leave shaders off and a result of 0 must leave them on. The "no
        // framebuffer objects" case shows that a failure can come with no flag at all.
        EXPECT_EQ(c.result ? 0 : 1, option_value(OPT_SHADERS));
    }
}

// data/stats.dat is relative to the working folder: each test works in a folder of its own.
class GlStatsFile : public testing::Test {
protected:
    void SetUp() override
    {
        char cwd[4096];
        // Saved so that TearDown can step back out of the work folder before removing it.
        ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
        saved_cwd = cwd;
        // The folder name carries the test name, so the two file tests never share a stats file.
        folder = render_test::make_work_folder(
            (std::string("GlStats.") + testing::UnitTest::GetInstance()->current_test_info()->name()).c_str(), false);
        ASSERT_EQ(0, chdir(folder.c_str()));
    }
    void TearDown() override
    {
        ASSERT_EQ(0, chdir(saved_cwd.c_str()));
        render_test::remove_folder(folder);
    }
    std::string saved_cwd, folder;
};

TEST_F(GlStatsFile, EachDistinctLineIsKeptOnce)
{
    // A second save of the very same line leaves one copy, because save_gl_stats skips a line the
    // file already holds.
    save_gl_stats("STAT_GRF 0;VKx,GPU,LINUX,REF0,FLD1,SFT0,SUCCESS\n");
    save_gl_stats("STAT_GRF 0;VKx,GPU,LINUX,REF0,FLD1,SFT0,SUCCESS\n");
    EXPECT_EQ("STAT_GRF 0;VKx,GPU,LINUX,REF0,FLD1,SFT0,SUCCESS\n", read_file(GL_STATS_FILE));
    // Another option value is another line.
    save_gl_stats("STAT_GRF 0;VKx,GPU,LINUX,REF0,FLD0,SFT0,SUCCESS\n");
    // The first line saved again after a different one is still a duplicate, so the file keeps two
    // lines in the order they were first saved.
    save_gl_stats("STAT_GRF 0;VKx,GPU,LINUX,REF0,FLD1,SFT0,SUCCESS\n");
    EXPECT_EQ("STAT_GRF 0;VKx,GPU,LINUX,REF0,FLD1,SFT0,SUCCESS\nSTAT_GRF 0;VKx,GPU,LINUX,REF0,FLD0,SFT0,SUCCESS\n",
              read_file(GL_STATS_FILE));
}

TEST_F(GlStatsFile, AnUnwritableFileIsSkippedSilently)
{
    // A folder where the file should be: it can be neither read nor appended to.
    ASSERT_EQ(0, mkdir(GL_STATS_FILE, 0755));
    // The folder can be neither opened for reading nor appended to, and save_gl_stats must give up
    // without printing anything.
    testing::internal::CaptureStderr();
    save_gl_stats("STAT_GRF 0;VKx,GPU,LINUX,REF0,FLD0,SFT0,SUCCESS\n");
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    rmdir(GL_STATS_FILE);
}

// The real renderers on Mesa's software GL.
class GlStats : public testing::Test {
protected:
    // Opened once for the whole suite; the result is kept so that each test can stop with a hint,
    // rather than crash, when no display is available.
    static void SetUpTestSuite() { env_result = render_test::open_render_env("GlStats", &saved_cwd, &folder); }
    static void TearDownTestSuite()
    {
        // Only an environment that was opened successfully is closed.
        if (env_result == 0)
            render_test::close_render_env(saved_cwd, folder);
    }
    void SetUp() override
    {
        ASSERT_EQ(0, env_result) << "needs a display (run under xvfb-run)";
        // Each test starts with no stats file, so the text it reads back holds only lines written
        // during that test.
        remove(GL_STATS_FILE);
    }
    void TearDown() override
    {
        // The renderer is destroyed and the options are reset even after an early failure, so the
        // next create_renderer picks its kind afresh.
        destroy_renderer();
        set_gl_capabilities_source(nullptr);
        option_get(OPT_SHADERS)->value = 0;
        option_get(OPT_RAYTRACING)->value = 0;
        remove(GL_STATS_FILE);
    }
    // Starts at 1, a failure, so SetUp refuses to run if SetUpTestSuite never assigned a result.
    static inline int env_result = 1;
    static inline std::string saved_cwd, folder;
};

// Starts the renderer the options select and returns what it printed to stderr; stdout is captured
// only to keep it quiet and is thrown away.
std::string start_renderer()
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    create_renderer();
    testing::internal::GetCapturedStdout();
    return testing::internal::GetCapturedStderr();
}

TEST_F(GlStats, TwoStartsLeaveOneLine)
{
    // One round with ray tracing off and one with it on; each round clears the file, so its two
    // starts are checked on their own.
    for (int raytracing = 0; raytracing <= 1; raytracing++) {
        SCOPED_TRACE(raytracing ? "ray tracer" : "shader renderer");
        remove(GL_STATS_FILE);
        // Two starts with identical options write identical lines, which save_gl_stats keeps once,
        // so the regex below must match exactly one line.
        for (int start = 0; start < 2; start++) {
            option_get(OPT_SHADERS)->value = 1;
            option_get(OPT_RAYTRACING)->value = raytracing;
            start_renderer();
            ASSERT_NE(nullptr, dynamic_cast<RenderShader*>(renderer));
            EXPECT_EQ(raytracing == 1, dynamic_cast<RenderShaderRaytrace*>(renderer) != nullptr);
            destroy_renderer();
        }
        std::string text = read_file(GL_STATS_FILE);
        // The renderer field may hold anything except a line break. The grammar lets the flags
        // come in any order or repeat, and the line must end in SUCCESS.
        std::regex grammar("STAT_GRF 0;VK4\\.7-beta4,[^\r\n]*,LINUX,REF[01],FLD[01],SFT[01]"
                           "(,NOGLSL|,NOOGL20|,NORAYTRACER|,NOGLARB|,NOGLARBFS|,NOGLARBVS)*,SUCCESS\n");
        EXPECT_TRUE(std::regex_match(text, grammar)) << text;
        // NORAYTRACER must appear exactly when ray tracing was off.
        EXPECT_EQ(raytracing == 0, text.find(",NORAYTRACER") != std::string::npos) << text;
    }
}

TEST_F(GlStats, NoGlslFallsBackToTheFixedFunctionRenderer)
{
    // Reports no GLSL version, which makes the extension check fail with NOGLSL.
    set_gl_capabilities_source([](GlCapabilities* out) { *out = GlCapabilities{"GPU", nullptr, kAll, true}; });
    option_get(OPT_SHADERS)->value = 1;
    option_get(OPT_RAYTRACING)->value = 1;
    option_get(OPT_REFLECTION)->value = 0;
    option_get(OPT_FLUID)->value = 0;
    option_get(OPT_SOFTSHADOW)->value = 0;
    start_renderer();
    // After the failed check OPT_SHADERS is 0 and create_renderer falls back to RenderBasic; the
    // stored line then ends in NOSHADER instead of SUCCESS.
    EXPECT_NE(nullptr, dynamic_cast<RenderBasic*>(renderer));
    EXPECT_EQ(0, option_value(OPT_SHADERS));
    EXPECT_EQ("STAT_GRF 0;VK4.7-beta4,GPU,LINUX,REF0,FLD0,SFT0,NOGLSL,NOSHADER\n", read_file(GL_STATS_FILE));
}

}  // namespace
