// Trails drawn with the fixed-function pipeline: set up from a fighter's
// appearance (texture from its own folder, else its colour, else hidden), a
// coloured trail behind a moving hand, a lone quad not drawn, GL state back.
#include "render/gl.h"
#include "render/trails.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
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
#include "tests/support/layer_hooks.h"

namespace {

using namespace effects_test;
using WindowEnv = render_test::WindowFolderEnv;
// Registered at static initialisation, so gtest opens the window and font folder before any suite
// and closes them after all of them.
testing::Environment* const window_env = testing::AddGlobalTestEnvironment(new WindowEnv("trails_draw_test", kW, kH));

// The trail colour index these tests expect to come out red, as red_pixels counts it.
const int kRed = 2;

class TrailsDraw : public vk_test_support::LocalFightTest {
protected:
    static void SetUpTestSuite()
    {
        // Without the window nothing is built; SetUp then reports the missing display in each
        // test.
        if (!WindowEnv::ok)
            return;
        // Real makers and shaders off give the fixed-function renderer that these tests draw
        // through.
        set_renderer_makers(nullptr);
        option_get(OPT_SHADERS)->value = 0;
        create_renderer();
        // Created inside the work folder, so the player named bob finds his left-arm trail
        // texture.
        mkdir("custom", 0755);
        mkdir("custom/bob", 0755);
        write_blob_tga("custom/bob/trail_l_arm.tga");
    }
    static void TearDownTestSuite() { destroy_renderer(); }
    void SetUp() override
    {
        LocalFightTest::SetUp();
        ASSERT_TRUE(WindowEnv::ok) << "needs a display (run under xvfb-run)";
        ASSERT_NE(nullptr, renderer);
        vk_test_support::start_local_fight(&rules);
        // Trails are cleared for every test so no points carry over from an earlier fight.
        reset_trails();
        Player* p = player_get(0);
        snprintf(p->name_lower, sizeof p->name_lower, "bob");
        // Every emitter starts with no texture requested and colour 0, which leaves it disabled
        // until a test sets one of them.
        for (int k = 0; k < TRAILS_PER_FIGHTER; k++) {
            p->customs.tex_trail[k] = 1;
            p->customs.trail_color[k] = 0;
        }
    }
    // The right hand swung `frames` times by 5 cm, then the scene from the hand's start, on black.
    std::vector<unsigned char> swing_and_draw(int frames, double hand_px[2])
    {
        dBodyID hand = player_get(0)->bodies[BODY_R_HAND];
        const dReal* h = dBodyGetPosition(hand);
        const double start[3] = {h[0], h[1], h[2]};
        // The first update records the hand's start before it moves.
        update_trails();
        for (int f = 0; f < frames; f++) {
            // Frame f puts the hand 5 cm times f along x and 2 cm times f along z from its start,
            // so after 8 frames it is 40 cm and 16 cm away.
            dBodySetPosition(hand, start[0] + 0.05 * (f + 1), start[1], start[2] + 0.02 * (f + 1));
            update_trails();
        }
        const float black[3] = {0.0f, 0.0f, 0.0f};
        look_at(start, black);
        // Blending lets the translucent trail colours show against the black background.
        glEnable(GL_BLEND);
        draw_trails();
        project(start, hand_px);
        return read_window();
    }
    static int red_pixels(const std::vector<unsigned char>& rgb)
    {
        int n = 0;
        for (int y = 0; y < kH; y++)
            for (int x = 0; x < kW; x++) {
                const unsigned char* p = pixel(rgb, x, y);
                // A pixel counts as red when red is above 40 and green and blue are both under 10.
                n += p[0] > 40 && p[1] < 10 && p[2] < 10;
            }
        return n;
    }
};

TEST_F(TrailsDraw, TheAppearanceChoosesTextureColourOrNothing)
{
    Player* p = player_get(0);
    p->customs.tex_trail[0] = 0;  // l_arm: the user's texture, which exists
    p->customs.tex_trail[1] = 0;  // r_arm: no such file, but a colour
    p->customs.trail_color[1] = kRed;
    // 0 reports success for player 0.
    ASSERT_EQ(0, load_trail_textures(0));
    TrailEmitter* l = trail_emitter(0);
    TrailEmitter* r = trail_emitter(1);
    EXPECT_TRUE(l->enabled);
    EXPECT_EQ(trail_textures[0], l->texture);
    EXPECT_FLOAT_EQ(1.0f, l->color_a[3]);
    EXPECT_TRUE(r->enabled);
    EXPECT_EQ(nullptr, r->texture);
    // The coloured trail fades from alpha 0.6 at one end to 0.15 at the other.
    EXPECT_FLOAT_EQ(0.6f, r->color_a[3]);
    EXPECT_FLOAT_EQ(0.15f, r->color_b[3]);
    EXPECT_FLOAT_EQ(1.0f, r->color_b[0]);
    EXPECT_FALSE(trail_emitter(2)->enabled) << "no texture asked for and no colour";
    // A name that is not one folder under "custom" finds no texture.
    snprintf(p->name_lower, sizeof p->name_lower, "../custom/bob");
    load_trail_textures(0);
    EXPECT_FALSE(l->enabled);
    EXPECT_EQ(1, load_trail_textures(2));
}

TEST_F(TrailsDraw, AColouredTrailIsDrawnBehindTheMovingHand)
{
    player_get(0)->customs.trail_color[1] = kRed;
    ASSERT_EQ(0, load_trail_textures(0));
    double px[2];
    const std::vector<unsigned char> rgb = swing_and_draw(8, px);
    // Saves the frame as a test artefact for inspection.
    gl_test_save_artefact("trail_red_right_arm");
    EXPECT_GT(red_pixels(rgb), 200);
    // Hidden by a script: nothing.
    trail_emitter(1)->visible = false;
    const float black[3] = {0.0f, 0.0f, 0.0f};
    const dReal* h = dBodyGetPosition(player_get(0)->bodies[BODY_R_HAND]);
    const double at[3] = {h[0], h[1], h[2]};
    look_at(at, black);
    draw_trails();
    EXPECT_EQ(0, red_pixels(read_window()));
}

TEST_F(TrailsDraw, ALoneQuadIsNotDrawnAndTheStateIsRestored)
{
    player_get(0)->customs.trail_color[1] = kRed;
    ASSERT_EQ(0, load_trail_textures(0));
    double px[2];
    const std::vector<unsigned char> rgb = swing_and_draw(1, px);
    // One step leaves a single live quad, which is not drawn.
    EXPECT_EQ(1, trail_emitter(1)->live_count);
    EXPECT_EQ(0, red_pixels(rgb));
    // A longer swing makes draw_trails really draw before the GL state is checked.
    swing_and_draw(4, px);
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    GLint func = 0;
    GLfloat ref = 0;
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &func);
    glGetFloatv(GL_ALPHA_TEST_REF, &ref);
    // The alpha-test function and reference must be the values draw_trails found, even though the
    // test itself is off.
    EXPECT_EQ(GL_GREATER, func);
    EXPECT_FLOAT_EQ(0.5f, ref);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    GLint shade = 0;
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    // The shade model draw_trails finds here is GL_FLAT, and it must still be GL_FLAT afterwards.
    EXPECT_EQ(GL_FLAT, shade);
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

}  // namespace
