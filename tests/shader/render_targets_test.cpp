/*
 * Checks the shader renderer's off-screen render targets on a live GL context: how the window
 * image is split into bands and mapped into a larger texture, which targets each option
 * combination creates and at what size, how a failed target rolls back its option group, how
 * binding is cached, and that every GL object is freed. Pure band arithmetic is tested without GL;
 * the rest runs in a suite that opens a render environment once and tears the renderer and its
 * options down after each test. Options are set before create_renderer because initialisation
 * reads them to decide which targets to build.
 */
#include "render/gl.h"
#include "shader/render_shader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/options.h"
#include "render/screen_copy.h"
#include "shader/shader_hooks.h"
#include "shader/shader_programs.h"
#include "shader/stain_hook.h"
#include "tests/render/render_test_env.h"
#include "tests/support/gl_window.h"
#include "tests/support/layer_hooks.h"

namespace {

TEST(RenderTargets, EachBandShowsItsOwnSliceOfTheImage)
{
    // Window and texture sizes with the expected horizontal extent s and full vertical extent t;
    // e.g. 1280 / 2048 = 0.625 and 720 / 1024 = 0.703125.
    struct Case {
        int window_w, window_h, tex_w, tex_h;
        float s, t;
    } cases[] = {
        {1280, 720, 2048, 1024, 0.625f, 0.703125f},
        {320, 240, 512, 256, 0.625f, 0.9375f},
        {1024, 1024, 1024, 1024, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window_w << "x" << c.window_h << " in " << c.tex_w << "x" << c.tex_h);
        for (int band = 0; band < SCREEN_BANDS; band++) {
            SCOPED_TRACE(band);
            // Each band is an equal strip of clip space and of the image's rows; for band 3 at
            // 1280 x 720 this expects y from -0.625 to -0.5 and t0 = 0.703125 * 3 / 16 ≈ 0.1318.
            ScreenBand b = screen_band(band, c.window_w, c.window_h, c.tex_w, c.tex_h);
            // The clip-space step of 0.125 and the /16 below assume sixteen bands spanning -1 to
            // 1.
            EXPECT_FLOAT_EQ(band * 0.125f - 1.0f, b.y0);
            EXPECT_FLOAT_EQ((band + 1) * 0.125f - 1.0f, b.y1);
            EXPECT_FLOAT_EQ(c.s, b.s);
            EXPECT_FLOAT_EQ(c.t * band / 16.0f, b.t0);
            EXPECT_FLOAT_EQ(c.t * (band + 1) / 16.0f, b.t1);
        }
        // The bands meet: together they cover the whole image once.
        EXPECT_FLOAT_EQ(c.t, screen_band(15, c.window_w, c.window_h, c.tex_w, c.tex_h).t1);
    }
    // A texture without pixels gives no coordinates rather than a division by zero.
    EXPECT_EQ(0.0f, screen_band(3, 320, 240, 0, 0).s);
}

class RenderTargetsGl : public testing::Test {
protected:
    // open_render_env returns 0 on success and also reports the working folder to restore;
    // env_result starts at 1 so every test fails in SetUp if this never succeeded.
    static void SetUpTestSuite() { env_result = render_test::open_render_env("RenderTargets", &saved_cwd, &folder); }
    static void TearDownTestSuite()
    {
        // The environment is only closed when it was opened, so a failed open leaves nothing to
        // undo.
        if (env_result == 0)
            render_test::close_render_env(saved_cwd, folder);
    }
    void SetUp() override { ASSERT_EQ(0, env_result) << "needs a display (run under xvfb-run)"; }
    void TearDown() override
    {
        // Options are process-wide, so each test puts back the ones it may have changed for the
        // next test.
        destroy_renderer();
        option_get(OPT_SHADERS)->value = 0;
        option_get(OPT_DEPTHOFFIELD)->value = 0;
        option_get(OPT_ANAGLYPHIC)->value = 0;
    }

    // A shader renderer with the given options; null when it did not start.
    static RenderShader* start(int depth_of_field, int anaglyph)
    {
        option_get(OPT_SHADERS)->value = 1;
        // Ray tracing is forced off so the plain shader renderer is built and the target counts
        // below are those of that renderer.
        option_get(OPT_RAYTRACING)->value = 0;
        option_get(OPT_DEPTHOFFIELD)->value = depth_of_field;
        option_get(OPT_ANAGLYPHIC)->value = anaglyph;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // Initialisation output is captured and thrown away; the dynamic_cast gives null if the
        // renderer created is not a shader renderer.
        create_renderer();
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        return dynamic_cast<RenderShader*>(renderer);
    }

    static inline int env_result = 1;
    static inline std::string saved_cwd, folder;
};

TEST_F(RenderTargetsGl, InitCreatesTheTargetsTheOptionsAskFor)
{
    struct Case {
        int dof, anaglyph;
        // Expected width and height per target index, in creation order: quarter-size, stain, then
        // depth-of-field and anaglyph groups at window size; anaglyph_target is the anaglyph
        // target's index, 0 when there is none.
        std::vector<std::pair<int, int>> sizes;
        int anaglyph_target;
    } cases[] = {
        {0, 0, {{80, 60}, {4096, 4096}}, 0},
        {0, 1, {{80, 60}, {4096, 4096}, {320, 240}}, 2},
        {1, 1, {{80, 60}, {4096, 4096}, {320, 240}, {320, 240}, {320, 240}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth of field " << c.dof << ", anaglyph " << c.anaglyph);
        RenderShader* r = start(c.dof, c.anaglyph);
        ASSERT_NE(nullptr, r);
        ASSERT_EQ((int)c.sizes.size(), r->render_target_count);
        EXPECT_EQ(1, r->stain_target);
        EXPECT_EQ(c.anaglyph_target, r->anaglyph_target);
        for (int i = 0; i < r->render_target_count; i++) {
            SCOPED_TRACE(i);
            EXPECT_EQ(c.sizes[i].first, r->render_targets[i].width);
            EXPECT_EQ(c.sizes[i].second, r->render_targets[i].height);
            // Binding must give a complete frame buffer and a viewport matching the target's own
            // size, not the window's.
            bind_render_target(r, i);
            EXPECT_EQ((GLenum)GL_FRAMEBUFFER_COMPLETE_EXT, glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT));
            GLint viewport[4];
            glGetIntegerv(GL_VIEWPORT, viewport);
            EXPECT_EQ(c.sizes[i].first, viewport[2]);
            EXPECT_EQ(c.sizes[i].second, viewport[3]);
        }
        // Index -1 stands for the window: frame buffer 0 and a viewport of the window's width.
        bind_render_target(r, -1);
        GLint bound = -1, viewport[4];
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(0, bound);
        EXPECT_EQ(render_test::kWidth, viewport[2]);
        EXPECT_EQ(1, option_value(OPT_SHADERS));
        destroy_renderer();
    }
}

// Shared with the hooks below, which are plain function pointers and cannot carry their own state;
// each test resets them before use.
int refused_target = -1;
int resize_calls = 0, resize_w = 0, resize_h = 0;

// Refusal hook: answers true for the one target index the current case wants to fail.
bool refuse_one(int index) { return index == refused_target; }

// Resize hook: counts calls and keeps the last requested size so the test can check it.
void record_resize(int w, int h)
{
    resize_calls++;
    resize_w = w;
    resize_h = h;
}

TEST_F(RenderTargetsGl, SizesFollowTheWindowInWholePixels)
{
    option_get(OPT_WIDTH)->value = 1283;
    option_get(OPT_HEIGHT)->value = 722;
    // The odd window size checks rounding: the quarter-size target is 1283 / 4 = 320 and 722 / 4 =
    // 180, cut down to whole pixels, while the full-size targets keep 1283 x 722.
    RenderShader* r = start(1, 0);
    // The window size options are put back at once so a failed assertion below cannot leave them
    // changed.
    option_get(OPT_WIDTH)->value = render_test::kWidth;
    option_get(OPT_HEIGHT)->value = render_test::kHeight;
    ASSERT_NE(nullptr, r);
    const int sizes[4][2] = {{320, 180}, {4096, 4096}, {1283, 722}, {1283, 722}};
    ASSERT_EQ(4, r->render_target_count);
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        GLint w = 0, h = 0;
        glBindTexture(GL_TEXTURE_2D, r->render_targets[i].texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        EXPECT_EQ(sizes[i][0], w);
        EXPECT_EQ(sizes[i][1], h);
    }
}

// An incomplete frame buffer raises no GL error; it must still count as a failed target.
TEST_F(RenderTargetsGl, AnIncompleteTargetRollsBackItsGroup)
{
    struct Case {
        const char* what;
        int dof, anaglyph, refused;
        // count is the target count left after init, shaders/dof_after/anaglyph_after the options
        // afterwards, resizes how often a window resize was requested.
        int count, shaders, dof_after, anaglyph_after, resizes;
    } cases[] = {
        {"quarter-size target", 0, 0, 0, 0, 0, 0, 0, 1},           {"stain target", 1, 1, 1, 0, 0, 1, 1, 1},
        {"second depth-of-field target", 1, 0, 3, 2, 1, 0, 0, 0},  {"anaglyph target", 0, 1, 2, 2, 1, 0, 0, 0},
        {"anaglyph after depth of field", 1, 1, 4, 4, 1, 1, 0, 0},
    };
    // The hooks are copied so only the resize hook changes; the saved copy is put back after the
    // loop.
    ShaderHooks hooks = *get_shader_hooks();
    const ShaderHooks saved = hooks;
    hooks.request_window_resize = &record_resize;
    set_shader_hooks(&hooks);
    set_render_target_refusal(&refuse_one);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Refusing target 0 or 1 turns the shaders off and asks once for a resize to the window
        // size; refusing a later target drops the count back to before that target's group (e.g.
        // refusing 3 leaves 2) and turns only that group's option off.
        refused_target = c.refused;
        resize_calls = 0;
        option_get(OPT_SHADERS)->value = 1;
        option_get(OPT_RAYTRACING)->value = 0;
        option_get(OPT_DEPTHOFFIELD)->value = c.dof;
        option_get(OPT_ANAGLYPHIC)->value = c.anaglyph;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        create_renderer();
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        RenderShader* r = dynamic_cast<RenderShader*>(renderer);
        ASSERT_NE(nullptr, r) << "init goes on whatever the targets";
        // Init must report the failure on stderr even though no GL error was raised.
        EXPECT_NE(std::string::npos, err.find("Insufficient Video Memory. Abort.\n")) << err;
        EXPECT_EQ(c.count, r->render_target_count);
        EXPECT_EQ(c.shaders, option_value(OPT_SHADERS));
        EXPECT_EQ(c.dof_after, option_value(OPT_DEPTHOFFIELD));
        EXPECT_EQ(c.anaglyph_after, option_value(OPT_ANAGLYPHIC));
        EXPECT_EQ(c.resizes, resize_calls);
        if (c.resizes) {
            EXPECT_EQ(render_test::kWidth, resize_w);
            EXPECT_EQ(render_test::kHeight, resize_h);
        }
        // Without the stain target the stain slots touch no target.
        const float pos[3] = {0.1f, 0.1f, 0}, vel[3] = {0, 0, 0}, rgb[3] = {0.5f, 0, 0};
        float shape[RENDER_STAIN_SHAPE_FLOATS] = {};
        // Bloodstains are switched on so the stain calls take their real path with a target count
        // that may be zero.
        option_get(OPT_BLOODSTAINS)->value = 1;
        r->add_bloodstain(pos, vel, 0.03f, rgb, shape);
        r->draw_bloodstains();
        r->clear_bloodstains();
        // The queue must be emptied by clear_bloodstains whatever targets exist.
        EXPECT_TRUE(r->stain_queue.empty());
        EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
        destroy_renderer();
    }
    set_render_target_refusal(nullptr);
    set_shader_hooks(&saved);
}

// Binding is cached: the same target again only resets the viewport, the window twice binds
// frame buffer 0 once.
TEST_F(RenderTargetsGl, BindingTheBoundTargetAgainOnlySetsTheViewport)
{
    RenderShader* r = start(0, 0);
    ASSERT_NE(nullptr, r);
    GLint bound = -1, viewport[4];
    bind_render_target(r, r->stain_target);
    // Frame buffer 0 is bound directly so the cache no longer matches GL; if bind_render_target
    // rebound, the binding read back would be the stain target's.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);  // behind the cache's back
    glViewport(0, 0, 1, 1);
    bind_render_target(r, r->stain_target);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(0, bound) << "not bound again";
    EXPECT_EQ(STAIN_TARGET_SIZE, viewport[2]);
    EXPECT_EQ(STAIN_TARGET_SIZE, viewport[3]);

    bind_render_target(r, -1);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, r->render_targets[0].framebuffer);
    // The cache now says the window is bound, so this call must not rebind frame buffer 0, leaving
    // target 0's frame buffer bound while still resetting the viewport to the window size.
    bind_render_target(r, -1);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ((GLint)r->render_targets[0].framebuffer, bound) << "the window was bound once only";
    EXPECT_EQ(render_test::kWidth, viewport[2]);
    EXPECT_EQ(render_test::kHeight, viewport[3]);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

TEST_F(RenderTargetsGl, ClearingWithShadersOffChangesNothing)
{
    RenderShader* r = start(0, 0);
    ASSERT_NE(nullptr, r);
    const float pos[3] = {0.1f, 0.1f, 0}, vel[3] = {0, 0, 0}, rgb[3] = {0.5f, 0, 0};
    float shape[RENDER_STAIN_SHAPE_FLOATS] = {};
    option_get(OPT_BLOODSTAINS)->value = 1;
    // Adding a stain fills the floor patch map and the queue so the clear below has something to
    // remove.
    r->add_bloodstain(pos, vel, 0.03f, rgb, shape);
    const size_t patches = r->floor_patch_map.size(), queued = r->stain_queue.size();
    ASSERT_GT(patches, 0u);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    // With the shaders option off the clear must leave the GL clear colour, patch map and queue
    // exactly as they were.
    option_get(OPT_SHADERS)->value = 0;
    r->clear_bloodstains();
    option_get(OPT_SHADERS)->value = 1;
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(0.25f, clear[0]);
    EXPECT_EQ(0.75f, clear[2]);
    EXPECT_EQ(patches, r->floor_patch_map.size());
    EXPECT_EQ(queued, r->stain_queue.size());
    // With shaders on the clear empties both containers and leaves a clear colour with red 1 and
    // alpha 0, which the checks read back.
    r->clear_bloodstains();
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(1.0f, clear[0]);
    EXPECT_EQ(0.0f, clear[3]);
    EXPECT_TRUE(r->floor_patch_map.empty());
    EXPECT_TRUE(r->stain_queue.empty());
}

TEST_F(RenderTargetsGl, ASeventeenthTargetIsRefused)
{
    RenderShader* r = start(0, 0);
    ASSERT_NE(nullptr, r);
    // Extra 4 x 4 targets fill every free slot; create_render_target returns 0 for success.
    while (r->render_target_count < MAX_RENDER_TARGETS)
        ASSERT_EQ(0, create_render_target(r, 4, 4));
    testing::internal::CaptureStderr();
    // One past the limit returns 1, prints the message and leaves the count unchanged.
    EXPECT_EQ(1, create_render_target(r, 4, 4));
    EXPECT_EQ("create_render_target: all 16 targets in use\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ(MAX_RENDER_TARGETS, r->render_target_count);
}

TEST_F(RenderTargetsGl, TheStainResetClearsTheStainTarget)
{
    RenderShader* r = start(0, 0);
    ASSERT_NE(nullptr, r);
    bind_render_target(r, r->stain_target);
    // The stain target is filled with opaque red first so a later zero can only come from the
    // reset.
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char before[4] = {0, 0, 0, 0}, after[4] = {9, 9, 9, 9};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, before);
    EXPECT_EQ(255, before[0]);
    // The window is bound again before the reset so the readback below has to rebind the stain
    // target itself.
    bind_render_target(r, -1);
    renderer_reset_stains();
    bind_render_target(r, r->stain_target);
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, after);
    bind_render_target(r, -1);
    EXPECT_EQ(0, after[0]);
    EXPECT_EQ(0, after[3]);
}

// The window image in a larger texture, drawn back through the bands with
// "sh_texture": every window row gets its own row of the image.
TEST_F(RenderTargetsGl, BandsDrawTheWindowImageOnce)
{
    RenderShader* r = start(0, 0);
    ASSERT_NE(nullptr, r);
    const int tw = 512, th = 256;
    // Red encodes the window row and green the window column; texels outside the window's 320 x
    // 240 corner stay 0, so reading from the wrong part of the texture shows up as a wrong colour.
    std::vector<unsigned char> image(tw * th * 4, 0);
    for (int y = 0; y < th; y++)
        for (int x = 0; x < tw; x++) {
            unsigned char* p = &image[4 * (y * tw + x)];
            p[0] = (unsigned char)(y < render_test::kHeight ? y * 255 / (render_test::kHeight - 1) : 0);
            p[1] = (unsigned char)(x < render_test::kWidth ? x * 255 / (render_test::kWidth - 1) : 0);
            p[2] = 64;
            p[3] = 255;
        }
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tw, th, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    const uint32_t program = *shader_program_table[44].handle;
    ASSERT_TRUE(glIsProgram(program));
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "texture0"), 0);
    bind_render_target(r, -1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    draw_screen_bands(tw, th);
    glUseProgram(0);
    gl_test_save_artefact("shader_screen_bands");
    // Rows 15 and 16 and 119 and 120 sit on both sides of band edges, checking that neighbouring
    // bands neither overlap nor leave a gap.
    for (int y : {0, 7, 15, 16, 100, 119, 120, 200, 239}) {
        SCOPED_TRACE(y);
        unsigned char rgb[3];
        // gl_test_read_pixel counts rows from the top.
        gl_test_read_pixel(160, render_test::kHeight - 1 - y, rgb);
        // Red expected from the row, e.g. row 100 gives 100 * 255 / 239 = 106, within 2.
        EXPECT_NEAR(y * 255 / (render_test::kHeight - 1), rgb[0], 2);
        EXPECT_NEAR(160 * 255 / (render_test::kWidth - 1), rgb[1], 2);
    }
    glDeleteTextures(1, &tex);
    GLint mode = 0;
    // Drawing the bands must leave the matrix mode as GL_MODELVIEW for code that follows.
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(GL_MODELVIEW, mode);
}

using ScreenQuad = RenderTargetsGl;

// A test pattern copied from the window with glCopyTexImage2D into a texture of the screen-copy
// size (linear filtering, as the depth-of-field copies) and drawn back through the bands with
// "sh_texture" gives the pattern again, pixel for pixel, also in power-of-two copies.
TEST_F(ScreenQuad, ACopyOfTheWindowDrawsBackPixelForPixel)
{
    RenderShader* r = start(0, 0);
    ASSERT_NE(nullptr, r);
    const int w = render_test::kWidth, h = render_test::kHeight;
    std::vector<unsigned char> pattern(w * h * 4);
    // A fixed-seed linear congruential generator gives the same noise on every run; alpha is
    // always 255 and only the top bits of each step are used.
    unsigned seed = 12345;
    for (size_t i = 0; i < pattern.size(); i++) {
        seed = seed * 1103515245u + 12345u;
        pattern[i] = (i % 4 == 3) ? 255 : (unsigned char)(seed >> 16);
    }
    const uint32_t program = *shader_program_table[44].handle;
    ASSERT_TRUE(glIsProgram(program));
    const ScreenCopySize saved = *get_screen_copy();
    struct Row {
        bool pow2;
        int copy_w, copy_h;
    } rows[] = {{false, 320, 240}, {true, 512, 256}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pow2 ? "power-of-two copy" : "window-sized copy");
        get_screen_copy()->pow2 = row.pow2;
        set_screen_copy_size(w, h);
        ASSERT_EQ(row.copy_w, get_screen_copy()->width);
        ASSERT_EQ(row.copy_h, get_screen_copy()->height);
        bind_render_target(r, -1);
        glUseProgram(0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // With identity matrices the raster position (-1, -1) is the window's bottom-left corner,
        // so glDrawPixels fills the whole window with the pattern.
        glRasterPos2f(-1.0f, -1.0f);
        glDrawPixels(w, h, GL_RGBA, GL_UNSIGNED_BYTE, pattern.data());
        GLuint tex = 0;
        glGenTextures(1, &tex);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        // Linear filtering is what the depth-of-field copies use; any texture coordinate off a
        // texel centre would blend neighbouring random values and break the exact match.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, get_screen_copy()->width, get_screen_copy()->height, 0);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "texture0"), 0);
        draw_screen_bands(get_screen_copy()->width, get_screen_copy()->height);
        glUseProgram(0);
        EXPECT_EQ(GL_NO_ERROR, glGetError());
        gl_test_save_artefact(row.pow2 ? "screen_quad_pow2" : "screen_quad");
        std::vector<unsigned char> back(w * h * 4);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, back.data());
        int wrong = 0, first = -1;
        for (int i = 0; i < w * h; i++)
            if (memcmp(&back[4 * i], &pattern[4 * i], 3) != 0 && wrong++ == 0)
                first = i;
        EXPECT_EQ(0, wrong) << "first at x " << first % w << " y " << first / w;
        glDeleteTextures(1, &tex);
    }
    *get_screen_copy() = saved;
}

// Every GL object the renderer made, by kind.
struct Owned {
    // Shaders are gathered but not checked while alive, only for being gone after release.
    std::vector<GLuint> programs, shaders, textures, framebuffers;
};

Owned owned_by(const RenderShader* r)
{
    Owned o;
    for (int i = 0; i < NUM_SHADER_PROGRAMS; i++) {
        o.programs.push_back(*shader_program_table[i].handle);
        o.shaders.push_back(shader_program_table[i].vertex_shader);
        o.shaders.push_back(shader_program_table[i].fragment_shader);
    }
    for (int i = 0; i < r->render_target_count; i++) {
        o.textures.push_back(r->render_targets[i].texture);
        o.framebuffers.push_back(r->render_targets[i].framebuffer);
    }
    // The anaglyph textures exist only with the option on.
    for (GLuint t : {r->sky_texture, r->sun_texture, r->anaglyph_textures[0], r->anaglyph_textures[1]})
        if (t)
            o.textures.push_back(t);
    return o;
}

void expect_all_alive(const Owned& o)
{
    for (GLuint p : o.programs)
        EXPECT_TRUE(glIsProgram(p));
    for (GLuint t : o.textures)
        EXPECT_TRUE(glIsTexture(t));
    for (GLuint f : o.framebuffers)
        EXPECT_TRUE(glIsFramebufferEXT(f));
}

void expect_all_gone(const Owned& o)
{
    for (GLuint p : o.programs)
        EXPECT_FALSE(glIsProgram(p)) << p;
    for (GLuint s : o.shaders)
        EXPECT_FALSE(glIsShader(s)) << s;
    for (GLuint t : o.textures)
        EXPECT_FALSE(glIsTexture(t)) << t;
    for (GLuint f : o.framebuffers)
        EXPECT_FALSE(glIsFramebufferEXT(f)) << f;
}

TEST_F(RenderTargetsGl, ReleaseLeavesNothingOfTheRenderer)
{
    RenderShader* r = start(1, 1);
    ASSERT_NE(nullptr, r);
    Owned o = owned_by(r);
    // With both options on there are five targets, each with its own frame buffer.
    EXPECT_EQ(5u, o.framebuffers.size());
    // Four textures beyond the targets means the sky, sun and both anaglyph textures all exist.
    EXPECT_EQ(4u, o.textures.size() - o.framebuffers.size());
    expect_all_alive(o);
    r->release();
    // release frees the targets and resets the count to zero while the renderer object itself
    // stays usable.
    EXPECT_EQ(0, r->render_target_count);
    // A second release finds nothing more to do.
    r->release();
    expect_all_gone(o);
    // The white texture lives until the object goes.
    const GLuint white = r->white_texture;
    EXPECT_TRUE(glIsTexture(white));
    destroy_renderer();
    EXPECT_FALSE(glIsTexture(white));
}

TEST_F(RenderTargetsGl, TogglingTheShadersTenTimesLeaksNothing)
{
    for (int round = 0; round < 10; round++) {
        SCOPED_TRACE(round);
        // round % 2 alternates depth of field, so rounds with different target counts are both
        // torn down.
        RenderShader* r = start(round % 2, 0);
        ASSERT_NE(nullptr, r);
        Owned o = owned_by(r);
        expect_all_alive(o);
        // Back to the fixed-function renderer, as the settings window does.
        option_get(OPT_SHADERS)->value = 0;
        testing::internal::CaptureStderr();
        // Creating the renderer with shaders off replaces the shader renderer, which must free
        // every GL object recorded above.
        create_renderer();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(nullptr, dynamic_cast<RenderShader*>(renderer));
        expect_all_gone(o);
    }
}

}  // namespace
