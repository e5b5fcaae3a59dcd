// Flames drawn through the fixed-function renderer: an additive flame on a
// dark background and a darkening one on white, each near its body part and
// the same pixels twice from the same drand48 seed; the texture fallback, the
// reflection pass and the GL state left behind.
#include "render/gl.h"
#include "render/flames.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <vector>

#include <ode/ode.h>

#include "base/options.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "simulation/world.h"
#include "tests/render/effects_gl.h"
#include "tests/render/render_test_env.h"
#include "tests/support/fight_recorder.h"
#include "tests/support/gl_window.h"
#include "tests/support/hostile_flame.h"
#include "tests/support/layer_hooks.h"

namespace {

using namespace effects_test;
using WindowEnv = render_test::WindowFolderEnv;
testing::Environment* const window_env = testing::AddGlobalTestEnvironment(new WindowEnv("flames_draw_test", kW, kH));

class FlamesDraw : public vk_test_support::LocalFightTest {
protected:
    static void SetUpTestSuite()
    {
        if (!WindowEnv::ok)
            return;
        set_renderer_makers(nullptr);
        option_get(OPT_SHADERS)->value = 0;
        create_renderer();
        mkdir("custom", 0755);
        mkdir("custom/vav", 0755);
        write_blob_tga("custom/vav/flame.tga");
    }
    static void TearDownTestSuite() { destroy_renderer(); }
    void SetUp() override
    {
        LocalFightTest::SetUp();
        ASSERT_TRUE(WindowEnv::ok) << "needs a display (run under xvfb-run)";
        ASSERT_NE(nullptr, renderer);
        vk_test_support::start_local_fight(&rules);
        option_get(OPT_ZULI)->value = 1;
        option_get(OPT_VAV)->value = 1;
        option_get(OPT_SHADERS)->value = 0;
        ASSERT_EQ(0, load_flame_texture(0));
    }
    // Fighter 0's slot 0 on the head: a bright orange flame rising, blended as asked.
    void give_flame(int blend)
    {
        const int set[][2] = {{0, BODY_HEAD}, {3, blend}, {5, 255}, {6, 140}, {7, 20},  {20, 60}, {17, 30},
                              {21, 12},       {22, 0},    {33, 0},  {36, 20}, {26, 10}, {27, 10}, {28, 10}};
        FlameParams* f = &player_get(0)->customs.flames[0];
        for (int k = 0; k < FLAME_PARAMS; k++)
            set_flame_param(f, k, flame_param_table[k].default_value);
        for (const auto& kv : set)
            set_flame_param(f, kv[0], (float)kv[1]);
    }
    // 20 emission passes from fresh contexts and a fixed seed, drawn on bg.
    std::vector<unsigned char> burn(const float bg[3], double head_px[2])
    {
        free_flame_contexts();
        EXPECT_EQ(0, create_flame_contexts());
        srand48(1234);
        for (int i = 0; i < 20; i++)
            emit_flames();
        const dReal* h = dBodyGetPosition(player_get(0)->bodies[BODY_HEAD]);
        const double head[3] = {h[0], h[1], h[2]};
        if (wide) {
            // The head and its mirror image under the floor both in view.
            const double floor[3] = {h[0], h[1], 0.0};
            look_at(floor, bg, 8.0);
        } else {
            look_at(head, bg);
        }
        draw_flames();
        project(head, head_px);
        return read_window();
    }
    bool wide = false;
    // Pixels differing from bg by more than 30 in any channel: near the head (within 80 px) and all.
    static void count_changed(const std::vector<unsigned char>& rgb, const float bg[3], const double c[2], int* near,
                              int* all)
    {
        *near = *all = 0;
        for (int y = 0; y < kH; y++)
            for (int x = 0; x < kW; x++) {
                const unsigned char* p = pixel(rgb, x, y);
                bool changed = false;
                for (int k = 0; k < 3; k++)
                    changed |= std::abs(p[k] - (int)(bg[k] * 255)) > 30;
                if (!changed)
                    continue;
                (*all)++;
                if (std::fabs(x - c[0]) < 80 && std::fabs(y - c[1]) < 80)
                    (*near)++;
            }
    }
};

TEST_F(FlamesDraw, AnAdditiveFlameGlowsNearItsBodyPartOnDark)
{
    give_flame(1);
    const float dark[3] = {0.05f, 0.05f, 0.1f};
    double px[2];
    const std::vector<unsigned char> first = burn(dark, px);
    gl_test_save_artefact("flame_additive_on_dark");
    int near = 0, all = 0;
    count_changed(first, dark, px, &near, &all);
    EXPECT_GT(near, 100);
    EXPECT_GT(near, all * 9 / 10) << "the flame stays by the head";
    // Added light: red grows more than blue.
    const unsigned char* c = pixel(first, (int)px[0], (int)px[1] - 10);
    EXPECT_GT(c[0], c[2]);
    EXPECT_EQ(first, burn(dark, px)) << "the same seed draws the same pixels";
}

TEST_F(FlamesDraw, ADarkeningFlameShadesWhite)
{
    give_flame(0);
    const float white[3] = {1.0f, 1.0f, 1.0f};
    double px[2];
    const std::vector<unsigned char> first = burn(white, px);
    gl_test_save_artefact("flame_darkening_on_white");
    int near = 0, all = 0;
    count_changed(first, white, px, &near, &all);
    EXPECT_GT(near, 100);
    EXPECT_GT(near, all * 9 / 10);
    // Destination x (1 - source colour): the orange flame takes away red most and blue least.
    const unsigned char* c = pixel(first, (int)px[0], (int)px[1] - 10);
    EXPECT_LT(c[2], 250);
    EXPECT_LT(c[0], c[2]);
    EXPECT_EQ(first, burn(white, px));
}

TEST_F(FlamesDraw, NothingIsDrawnWithoutARunningSlotOrTexture)
{
    const float dark[3] = {0.0f, 0.0f, 0.0f};
    double px[2];
    int near = 0, all = 0;
    // Default flames never run.
    count_changed(burn(dark, px), dark, px, &near, &all);
    EXPECT_EQ(0, all);
    EXPECT_FALSE(flames_active);
    // Option "zuli" off: neither emitted nor drawn.
    give_flame(1);
    option_get(OPT_ZULI)->value = 0;
    count_changed(burn(dark, px), dark, px, &near, &all);
    EXPECT_EQ(0, all);
    // A missing fallback texture: the message, and no flames for that fighter.
    option_get(OPT_ZULI)->value = 1;
    rename("custom/vav/flame.tga", "custom/vav/flame.keep");
    flame_textures[0]->unload();
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, load_flame_texture(0));
    EXPECT_EQ("failed to load custom/vav/flame.tga\n", testing::internal::GetCapturedStderr());
    count_changed(burn(dark, px), dark, px, &near, &all);
    EXPECT_EQ(0, all);
    rename("custom/vav/flame.keep", "custom/vav/flame.tga");
}

TEST_F(FlamesDraw, TheFightersOwnFolderComesFirstAndOnlyOneFolderDeep)
{
    mkdir("custom/bob", 0755);
    ASSERT_TRUE(write_blob_tga("custom/bob/flame.tga"));
    snprintf(player_get(1)->name_lower, sizeof player_get(1)->name_lower, "bob");
    EXPECT_EQ(0, load_flame_texture(1));
    EXPECT_STREQ("custom/bob/flame", flame_textures[1]->name);
    // A name that climbs out of "custom" goes straight to the fallback.
    snprintf(player_get(1)->name_lower, sizeof player_get(1)->name_lower, "../custom/bob");
    EXPECT_EQ(0, load_flame_texture(1));
    EXPECT_STREQ("custom/vav/flame", flame_textures[1]->name);
    EXPECT_EQ(1, load_flame_texture(2));
    remove("custom/bob/flame.tga");
}

TEST_F(FlamesDraw, HostileFlamesBurnAndDrawAHundredFrames)
{
    ASSERT_TRUE(vk_test_support::give_hostile_flames(&player_get(0)->customs, &player_get(1)->customs));
    ASSERT_EQ(0, load_flame_texture(1));
    option_get(OPT_SHADERS)->value = 1;
    option_get(OPT_REFLECTION)->value = 1;
    const float dark[3] = {0.0f, 0.0f, 0.0f};
    const dReal* h = dBodyGetPosition(player_get(0)->bodies[BODY_HEAD]);
    const double head[3] = {h[0], h[1], h[2]};
    testing::internal::CaptureStderr();
    // Screen-filling particles are slow to rasterise in software: every 25th frame is drawn.
    for (int frame = 0; frame < 100; frame++) {
        emit_flames();
        if (frame % 25 != 24)
            continue;
        look_at(head, dark);
        draw_flames();
    }
    option_get(OPT_SHADERS)->value = 0;
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_GT(particle_group_count(flame_contexts[1]), 0);
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

TEST_F(FlamesDraw, TheReflectionPassAndTheStateLeftBehind)
{
    give_flame(1);
    const float dark[3] = {0.0f, 0.0f, 0.0f};
    double px[2];
    int near = 0, plain = 0, mirrored = 0;
    wide = true;
    count_changed(burn(dark, px), dark, px, &near, &plain);
    // With shaders and reflection the flames are drawn again under the floor.
    option_get(OPT_SHADERS)->value = 1;
    option_get(OPT_REFLECTION)->value = 1;
    std::vector<unsigned char> rgb = burn(dark, px);
    option_get(OPT_SHADERS)->value = 0;
    count_changed(rgb, dark, px, &near, &mirrored);
    EXPECT_GT(mirrored, plain);

    GLint depth_before = 0, depth_after = 0;
    glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &depth_before);
    glDisable(GL_BLEND);
    draw_flames();
    glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &depth_after);
    EXPECT_EQ(depth_before, depth_after);
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_TRUE(mask);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(GL_SRC_ALPHA, src);
    EXPECT_EQ(GL_ONE, dst);
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

// The fallback texture the game ships, drawn as a fighter's flame with either blend on the
// fixed-function renderer's white background: each particle must fade out at its edges. A
// texture whose colour stays white where its alpha is 0 prints every darkening particle as a
// hard-edged square, seen as steps of many levels between neighbouring pixels.
TEST_F(FlamesDraw, TheShippedTextureDrawsSoftFlamesInBothBlends)
{
    ASSERT_EQ(0, rename("custom/vav/flame.tga", "custom/vav/flame.blob"));
    std::ifstream in(VK_RUN_CUSTOM_DIR "/vav/flame.tga", std::ios::binary);
    ASSERT_TRUE(in) << "the generated texture " VK_RUN_CUSTOM_DIR "/vav/flame.tga";
    {
        std::ofstream out("custom/vav/flame.tga", std::ios::binary);
        out << in.rdbuf();
    }
    flame_textures[0]->unload();
    ASSERT_EQ(0, load_flame_texture(0));
    const float white[3] = {1.0f, 1.0f, 1.0f};
    const float dark[3] = {0.05f, 0.05f, 0.1f};
    struct Row {
        int blend;
        const float* bg;
        bool shows;  // added light cannot show on white
        const char* artefact;
    } rows[] = {
        {0, white, true, "flame_shipped_darkening_on_white"},
        {1, white, false, "flame_shipped_additive_on_white"},
        {1, dark, true, "flame_shipped_additive_on_dark"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.artefact);
        give_flame(r.blend);
        double px[2];
        const std::vector<unsigned char> rgb = burn(r.bg, px);
        gl_test_save_artefact(r.artefact);
        // A square's edge is a step of a hundred levels or more; overlapping soft discs stay
        // well below 60 between neighbours.
        int steps = 0;
        for (int y = 0; y < kH; y++)
            for (int x = 1; x < kW; x++) {
                const unsigned char* a = pixel(rgb, x - 1, y);
                const unsigned char* b = pixel(rgb, x, y);
                for (int k = 0; k < 3; k++)
                    if (std::abs(a[k] - b[k]) > 60) {
                        steps++;
                        break;
                    }
            }
        EXPECT_LT(steps, 20) << "hard edges between neighbouring pixels";
        int near = 0, all = 0;
        count_changed(rgb, r.bg, px, &near, &all);
        if (r.shows) {
            EXPECT_GT(near, 100) << "the flame shows";
            EXPECT_GT(near, all * 9 / 10);
        }
    }
    remove("custom/vav/flame.tga");
    ASSERT_EQ(0, rename("custom/vav/flame.blob", "custom/vav/flame.tga"));
    flame_textures[0]->unload();
    ASSERT_EQ(0, load_flame_texture(0));
}

}  // namespace
