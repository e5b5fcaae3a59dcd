/*
 * Checks the GL resources a renderer builds and frees. It reads the generated shade-ramp and
 * sprite-disc textures back texel by texel, and loads interface and flag textures from files the
 * test writes into the working folder. It also checks that the texture tables published as globals
 * are cleared by destroy_renderer, and that every texture and display-list name dies with its
 * renderer over repeated cycles. The colour setters and the sun's light position are covered too.
 * One window and font folder serve the whole suite, each test makes its own renderer, and a death
 * test runs in a folder without fonts.
 */
#include "render/gl.h"
#include "render/renderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/camera.h"
#include "base/colors.h"
#include "render/texture.h"
#include "scene/chat_caches.h"
#include "tests/render/render_test_env.h"
#include "tests/support/layer_hooks.h"

namespace {

// Suite state is static: the window and work folder are opened once for all tests, and each test
// creates a renderer that TearDown destroys.
class RenderResourcesTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        env_result = render_test::open_render_env("render_resources_test", &saved_cwd, &folder);
    }

    static void TearDownTestSuite()
    {
        // Only a successful open is undone, so a missing display leaves nothing to close.
        if (env_result == 0)
            render_test::close_render_env(saved_cwd, folder);
    }

    void SetUp() override
    {
        // Every test stops here when the suite-level open failed.
        ASSERT_EQ(0, env_result) << "needs a display (run under xvfb-run)";
        // With both options cleared, create_renderer builds the fixed-function renderer, as
        // RealRenderersFollowTheOptions in renderer_select_test checks.
        option_get(OPT_SHADERS)->value = 0;
        option_get(OPT_RAYTRACING)->value = 0;
    }

    // Also runs after tests that already destroyed their renderer; destroy_renderer with no
    // renderer does nothing (DestroyWithoutARendererDoesNothing).
    void TearDown() override { destroy_renderer(); }

    // Texture level 0 of `id` as RGBA bytes.
    static std::vector<unsigned char> texels(GLuint id, int w, int h)
    {
        // The size_t cast keeps the product out of int arithmetic, and four bytes per texel match
        // the GL_RGBA / GL_UNSIGNED_BYTE readback.
        std::vector<unsigned char> out((size_t)w * h * 4);
        glBindTexture(GL_TEXTURE_2D, id);
        // Byte alignment makes GL write rows back to back, matching the tightly sized buffer for
        // any width.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        return out;
    }

    static int env_result;
    static std::string saved_cwd;
    static std::string folder;
};

// Starts at 1 (failure) so SetUp refuses to run if SetUpTestSuite never reached a successful open.
int RenderResourcesTest::env_result = 1;
std::string RenderResourcesTest::saved_cwd;
std::string RenderResourcesTest::folder;

// A 2 x 2 opaque red uncompressed 32-bit TGA.
void write_tga(const char* path)
{
    FILE* f = fopen(path, "wb");
    ASSERT_NE(nullptr, f);
    // The header bytes are written as given, with no per-field meaning relied on here.
    unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 8};
    fwrite(header, 1, sizeof header, f);
    for (int i = 0; i < 4; i++) {
        // TGA stores pixels as blue, green, red, alpha, so these bytes are opaque red.
        const unsigned char bgra[4] = {0, 0, 255, 255};
        fwrite(bgra, 1, 4, f);
    }
    fclose(f);
}

TEST_F(RenderResourcesTest, ShadeRampAlphaRisesAcrossTheMiddleRows)
{
    create_renderer();
    ASSERT_NE(0u, renderer->shade_ramp_texture);
    std::vector<unsigned char> t = texels(renderer->shade_ramp_texture, SHADE_RAMP_WIDTH, SHADE_RAMP_HEIGHT);
    for (int row = 0; row < SHADE_RAMP_HEIGHT; row++) {
        SCOPED_TRACE(row);
        // All texels are white and only alpha varies by row: 127 up to row 30, then 131, 191 and
        // 251 (60 more per row) on rows 31 to 33, and 255 from row 34 on.
        int expected = row <= 30 ? 127 : row == 31 ? 131 : row == 32 ? 191 : row == 33 ? 251 : 255;
        for (int col = 0; col < SHADE_RAMP_WIDTH; col++) {
            const unsigned char* p = &t[4 * (row * SHADE_RAMP_WIDTH + col)];
            ASSERT_EQ(255, p[0]);
            ASSERT_EQ(255, p[1]);
            ASSERT_EQ(255, p[2]);
            ASSERT_EQ(expected, p[3]);
        }
    }
}

TEST_F(RenderResourcesTest, SpriteDiscIsAFilledDisc)
{
    create_renderer();
    std::vector<unsigned char> t = texels(renderer->sprite_disc_texture, SPRITE_DISC_SIZE, SPRITE_DISC_SIZE);
    int opaque = 0;
    for (int i = 0; i < SPRITE_DISC_SIZE * SPRITE_DISC_SIZE; i++) {
        // The disc has hard edges; no texel may be partly transparent.
        ASSERT_TRUE(t[4 * i + 3] == 0 || t[4 * i + 3] == 255);
        opaque += t[4 * i + 3] == 255;
    }
    // About pi * 64^2, a little under because the edge texels count only when their centre is inside.
    EXPECT_EQ(12644, opaque);
    auto alpha = [&](int row, int col) { return t[4 * (row * SPRITE_DISC_SIZE + col) + 3]; };
    // Texel (64, 64) is the centre and the two opposite corners lie outside the disc.
    EXPECT_EQ(255, alpha(64, 64));
    EXPECT_EQ(0, alpha(0, 0));
    EXPECT_EQ(0, alpha(127, 127));
}

TEST_F(RenderResourcesTest, InterfaceTexturesLoadFromTheTextureFolder)
{
    // Paths are relative to the suite's work folder, whose data/textures directory
    // make_work_folder created.
    write_tga("data/textures/logo.tga");
    write_tga("data/textures/flag1.tga");
    // Load failures are reported on stderr, so it is captured around construction only.
    testing::internal::CaptureStderr();
    create_renderer();
    std::string messages = testing::internal::GetCapturedStderr();
    struct Case {
        int row;
        bool loaded;
    } cases[] = {{UI_TEX_SPLATT, false}, {UI_TEX_LOGO, true}, {UI_TEX_INDICATOR, false}, {UI_TEX_NONE, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Every row gets a Texture object even when its file is missing; only ui_texture_loaded
        // tells them apart.
        ASSERT_NE(nullptr, ui_textures[c.row].texture);
        EXPECT_EQ(c.loaded, ui_texture_loaded(c.row));
    }
    // Indexes outside 0..NUM_UI_TEXTURES-1 answer false rather than reading past the table.
    EXPECT_FALSE(ui_texture_loaded(-1));
    EXPECT_FALSE(ui_texture_loaded(NUM_UI_TEXTURES));
    // flag1.tga was written and flag0 was not, so flag slot 1 loads and slot 0 does not.
    EXPECT_FALSE(flag_textures[0]->is_loaded());
    EXPECT_TRUE(flag_textures[1]->is_loaded());
    // The row without a name stays silent; the missing files say which they are.
    EXPECT_NE(std::string::npos, messages.find("failed to load texture data/textures/splatt1"));
    EXPECT_EQ(std::string::npos, messages.find("logo"));
    EXPECT_EQ(std::string::npos, messages.find("(null)"));
    // Removed so the other tests in this shared folder see the same missing files as before.
    remove("data/textures/logo.tga");
    remove("data/textures/flag1.tga");
}

TEST_F(RenderResourcesTest, TextureTablesArePublishedAndWithdrawn)
{
    create_renderer();
    // The globals are copies of the renderer's own table entries while it lives; a few slots are
    // sampled.
    EXPECT_EQ(renderer->bodypart_textures[1][20], bodypart_textures[1][20]);
    EXPECT_EQ(renderer->head_frame_textures[1][7], head_frame_textures[1][7]);
    EXPECT_EQ(renderer->joint_bump_textures[0][19], joint_bump_textures[0][19]);
    EXPECT_EQ(renderer->hair_textures[1], hair_textures[1]);
    for (int p = 0; p < RENDER_PLAYERS; p++)
        for (int b = 0; b < RENDER_BODY_PARTS; b++)
            ASSERT_NE(nullptr, bodypart_textures[p][b]);
    // The global tables are checked after this destroy, and TearDown's second destroy finds no
    // renderer.
    destroy_renderer();
    EXPECT_EQ(nullptr, renderer);
    EXPECT_EQ(nullptr, bodypart_textures[1][20]);
    EXPECT_EQ(nullptr, dq_textures[0]);
    EXPECT_EQ(nullptr, ui_textures[UI_TEX_LOGO].texture);
    EXPECT_EQ(nullptr, flag_textures[2]);
    // The ring table is cleared back to zero along with the texture tables.
    EXPECT_EQ(0.0f, ring_tables[0][0]);
}

// Every GL name the renderer owns, made into a real object by binding it
// (a generated but never bound name is not yet a texture for glIsTexture).
struct OwnedNames {
    std::vector<GLuint> textures;
    std::vector<GLuint> lists;
};

// Builds the list through a lambda because ASSERT_* can only appear in functions returning void; a
// failing ASSERT returns from the lambda alone, so collection goes on.
OwnedNames collect_names(Render* r)
{
    OwnedNames n;
    auto add = [&](Texture* t) {
        ASSERT_NE(nullptr, t);
        n.textures.push_back(t->id);
    };
    for (int p = 0; p < RENDER_PLAYERS; p++) {
        // Eight head-frame textures per player, the 8 in the kTextures count.
        for (Texture* t : r->head_frame_textures[p])
            add(t);
        for (int b = 0; b < RENDER_BODY_PARTS; b++) {
            add(r->bodypart_textures[p][b]);
            add(r->bodypart_bump_textures[p][b]);
            add(r->obj_textures[p][b]);
        }
        for (int j = 0; j < RENDER_JOINTS; j++) {
            add(r->joint_textures[p][j]);
            add(r->joint_bump_textures[p][j]);
        }
        // Six single textures per player, the 6 in the kTextures count.
        for (Texture* t : {r->two_tone_textures[p], r->icon_textures[p], r->clan_icon_textures[p],
                           r->ground_textures[p], r->dq_textures[p], r->hair_textures[p]})
            add(t);
    }
    for (const UiTextureRow& row : ui_textures)
        add(row.texture);
    for (Texture* t : flag_textures)
        add(t);
    // The two generated textures and the chat-cache textures are raw GL names rather than Texture
    // objects.
    n.textures.push_back(r->shade_ramp_texture);
    n.textures.push_back(r->sprite_disc_texture);
    n.textures.push_back(text_layer_texture());
    n.textures.push_back(chat_fbo_texture());
    for (int i = 0; i < NUM_SCREEN_COPIES; i++)
        n.textures.push_back(screen_copy_texture(i));
    for (GLuint id : n.textures)
        glBindTexture(GL_TEXTURE_2D, id);
    // Leaves no owned texture bound after the binding pass.
    glBindTexture(GL_TEXTURE_2D, 0);
    n.lists = {r->ico_sphere_list, r->sphere_list,       r->fine_sphere_list, r->octagon_list,
               r->xz_disc_list,    r->ring_list,         r->xz_ring_list,     r->marker_quad_list,
               r->wire_box_list,   r->capsule_body_list, r->capsule_top_list, r->capsule_bottom_list};
    return n;
}

TEST_F(RenderResourcesTest, TwentyCyclesLeaveNothingOfTheOldRenderers)
{
    // 2 x (8 + 3 x 21 + 2 x 20 + 6) texture objects, 7 interface rows, 3 flags, 2 generated, 5 chat caches.
    const size_t kTextures = 2 * (8 + 3 * 21 + 2 * 20 + 6) + 7 + 3 + 2 + 5;
    float seen[4] = {0, 0, 0, 0};
    // Repeated cycles catch names left alive, or tables left filled, from an earlier renderer.
    for (int cycle = 0; cycle < 20; cycle++) {
        SCOPED_TRACE(cycle);
        create_renderer();
        ASSERT_NE(nullptr, renderer);
        OwnedNames names = collect_names(renderer);
        // A changed table size or a forgotten resource shows up first as a wrong count.
        ASSERT_EQ(kTextures, names.textures.size());
        for (GLuint id : names.textures)
            ASSERT_TRUE(glIsTexture(id)) << id;
        for (GLuint id : names.lists)
            ASSERT_TRUE(glIsList(id)) << id;
        // While a renderer lives, the named colours draw through it.
        set_named_color(1);
        for (int i = 0; i < 4; i++)
            seen[i] = current_color[i];
        EXPECT_EQ(1.0f, seen[3]);
        destroy_renderer();
        // Checked straight after destroy, before the next create_renderer can hand out the same
        // names again.
        for (GLuint id : names.textures)
            ASSERT_FALSE(glIsTexture(id)) << id;
        for (GLuint id : names.lists)
            ASSERT_FALSE(glIsList(id)) << id;
        // The chat-cache accessors report 0 once their textures are gone.
        EXPECT_EQ(0u, text_layer_texture());
        EXPECT_EQ(0u, chat_fbo_texture());
        EXPECT_EQ(0u, screen_copy_texture(0));
    }
    // No colour output is left installed: a named colour changes nothing now.
    current_color[0] = 0.25f;
    set_named_color_alpha(1, 0.5f);
    EXPECT_EQ(0.25f, current_color[0]);
    // The whole twenty cycles, including the colour calls, must leave no GL error pending.
    EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

TEST_F(RenderResourcesTest, ColoursKeepOrReplaceTheAlpha)
{
    create_renderer();
    render_set_color(0.1f, 0.2f, 0.3f, 0.3f);
    // The keep-alpha form changes only red, green and blue, in both current_color and GL's current
    // colour.
    render_set_color_keep_alpha(0.4f, 0.5f, 0.6f);
    EXPECT_FLOAT_EQ(0.3f, current_color[3]);
    EXPECT_FLOAT_EQ(0.4f, current_color[0]);
    GLfloat gl[4];
    glGetFloatv(GL_CURRENT_COLOR, gl);
    EXPECT_FLOAT_EQ(0.3f, gl[3]);
    // The RGB-only form forces alpha back to 1.
    render_set_color_rgb(0.7f, 0.8f, 0.9f);
    EXPECT_FLOAT_EQ(1.0f, current_color[3]);
    glGetFloatv(GL_CURRENT_COLOR, gl);
    EXPECT_FLOAT_EQ(1.0f, gl[3]);
    EXPECT_FLOAT_EQ(0.9f, gl[2]);
}

TEST_F(RenderResourcesTest, SunFollowsTheCamera)
{
    create_renderer();
    // With an identity modelview, GL stores the light position unchanged, so the readback equals
    // what update_sun passed; w = 0 makes it a directional light.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    struct Case {
        float camera[3];
        float light[4];
    } cases[] = {
        {{0, 0, 0}, {1.0f, 0.4f, 1.0f, 0.0f}},
        {{0, -4, 0}, {1.0f, -3.6f, 1.0f, 0.0f}},
        {{3, 0, 4}, {3.4f, 0.4f, 4.2f, 0.0f}},
    };
    float saved[3] = {camera_pos[0], camera_pos[1], camera_pos[2]};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.camera[0] << " " << c.camera[1] << " " << c.camera[2]);
        for (int i = 0; i < 3; i++)
            camera_pos[i] = c.camera[i];
        renderer->update_sun();
        GLfloat light[4];
        glGetLightfv(GL_LIGHT0, GL_POSITION, light);
        for (int i = 0; i < 4; i++)
            EXPECT_NEAR(c.light[i], light[i], 1e-5f);
    }
    // camera_pos is a global, so it is put back for the tests that follow.
    for (int i = 0; i < 3; i++)
        camera_pos[i] = saved[i];
}

// The work folder is made without fonts, so construction must fail on them.
TEST(RenderFontsDeathTest, MissingFontsEndTheProgram)
{
    // Forked before any window exists (death tests run first), so the child opens its own.
    GTEST_FLAG_SET(death_test_style, "fast");
    // The folder is made and removed by the parent; only the forked child changes into it.
    std::string folder = render_test::make_work_folder("render_fonts_death_test", false);
    EXPECT_EXIT(
        {
            if (chdir(folder.c_str()) != 0 || gl_test_window_open(64, 64) != 0)
                exit(3);
            create_renderer();
            exit(0);
        },
        testing::ExitedWithCode(1), "Failed to load fonts\n");
    render_test::remove_folder(folder);
}

}  // namespace
