// Hair through the fixed-function renderer: a fighter with 16 HAIR lines in a
// named colour whose head moves for 30 frames, drawn and read back; the
// strand-0 gate; hostile slot values drawn without a read outside any table.
#include "render/gl.h"
#include "render/renderer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <ode/ode.h>

#include "base/camera.h"
#include "base/colors.h"
#include "base/options.h"
#include "custom/custom_lines.h"
#include "custom/hair.h"
#include "custom/hair_hooks.h"
#include "net/game_state.h"
#include "render/forward.h"
#include "scene/bool_funcs.h"
#include "simulation/world.h"
#include "tests/render/render_test_env.h"
#include "tests/support/fight_recorder.h"
#include "tests/support/gl_window.h"
#include "tests/support/layer_hooks.h"

namespace {

const int kW = 1280;
const int kH = 720;
const int kGreen = 10;  // the named colour "green"

using WindowEnv = render_test::WindowFolderEnv;
testing::Environment* const window_env = testing::AddGlobalTestEnvironment(new WindowEnv("hair_draw_test", kW, kH));

// 16 strands fanned round the head, green, untextured.
void give_hair(int fighter, int segments, int slices, int mode)
{
    PlayerCustoms* c = &player_get(fighter)->customs;
    for (int s = 0; s < HAIR_SLOTS; s++) {
        char line[256];
        snprintf(line, sizeof line, "HAIR%d 0;1 8 %d %d 20 %d %d 20 8 4 20 15 %d %d 0 40", s, (s * 360) / 16,
                 60 + (s % 4) * 20, segments, slices, kGreen, mode);
        ASSERT_EQ(0, parse_custom(line, c)) << line;
    }
}

struct Counts {
    int green_near_head = 0;
    int green = 0;
};

Counts count_green(const std::vector<unsigned char>& rgb, const double head[3])
{
    Counts n;
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++) {
            const unsigned char* p = &rgb[((kH - 1 - y) * kW + x) * 3];
            // Lit green: green well above red and blue.
            if (!(p[1] > 40 && p[1] > 2 * p[0] && p[1] > 2 * p[2]))
                continue;
            n.green++;
            if (std::fabs(x - head[0]) < 250 && std::fabs(y - head[1]) < 250)
                n.green_near_head++;
        }
    return n;
}

class HairDraw : public vk_test_support::LocalFightTest {
protected:
    static void SetUpTestSuite()
    {
        if (!WindowEnv::ok)
            return;
        set_renderer_makers(nullptr);
        option_get(OPT_SHADERS)->value = 0;
        create_renderer();
        create_bool_funcs();
    }
    static void TearDownTestSuite()
    {
        destroy_bool_funcs();
        destroy_renderer();
    }
    void SetUp() override
    {
        LocalFightTest::SetUp();
        ASSERT_TRUE(WindowEnv::ok) << "needs a display (run under xvfb-run)";
        ASSERT_NE(nullptr, renderer);
        for (int i = 0; i < NUM_HAIR_STATES; i++)
            ASSERT_EQ(0, init_hair_state(&states[i]));
        set_hair_states(states);
        vk_test_support::start_local_fight(&rules);
        option_get(OPT_ZULI)->value = 1;
        option_get(OPT_VAV)->value = 1;
        option_get(OPT_HAIR)->value = 1;
        option_get(OPT_ANTIALIASING)->value = 0;
        camera_set_mode(CAMERA_DEFAULT);
        // Look at fighter 0's head from 2.5 m to its side.
        const dReal* h = dBodyGetPosition(player_get(0)->bodies[BODY_HEAD]);
        for (int k = 0; k < 3; k++)
            camera_target[k] = (float)h[k];
        camera_pos[0] = (float)h[0] + 2.5f;
        camera_pos[1] = (float)h[1] - 0.8f;
        camera_pos[2] = (float)h[2] + 0.4f;
    }
    void TearDown() override
    {
        set_hair_hooks(nullptr);
        set_hair_states(nullptr);
        for (int i = 0; i < NUM_HAIR_STATES; i++)
            free_hair_state(&states[i]);
        LocalFightTest::TearDown();
    }
    // Draws the scene and reads it back, with the head's window position.
    std::vector<unsigned char> draw(double head_px[3])
    {
        set_game_colors();
        renderer->init_gl_state();
        renderer->begin_frame();
        renderer->draw_scene();
        glFinish();
        std::vector<unsigned char> rgb(kW * kH * 3);
        gl_read_back_buffer(kW, kH, rgb.data());
        const dReal* h = dBodyGetPosition(player_get(0)->bodies[BODY_HEAD]);
        render_project((float)h[0], (float)h[1], (float)h[2], head_px);
        return rgb;
    }
    HairState states[NUM_HAIR_STATES];
};

TEST_F(HairDraw, SixteenGreenStrandsFollowTheMovingHead)
{
    double px[3];
    EXPECT_EQ(0, count_green(draw(px), px).green) << "nothing green without hair";

    give_hair(0, 10, 6, 0);
    build_hair(&states[0], 0, 5);
    dBodyID head = player_get(0)->bodies[BODY_HEAD];
    const dReal* start = dBodyGetPosition(head);
    const double base[3] = {start[0], start[1], start[2]};
    Counts first, last;
    double first_px[3] = {0, 0, 0};
    for (int f = 0; f < 30; f++) {
        dBodySetPosition(head, base[0], base[1] + 0.3 * sin(f * 0.2), base[2] - 0.01 * f);
        step_hair(&states[0], 0);
        if (f != 0 && f != 29)
            continue;
        const std::vector<unsigned char> rgb = draw(px);
        const Counts n = count_green(rgb, px);
        gl_test_save_artefact(f == 0 ? "hair_first_frame" : "hair_last_frame");
        (f == 0 ? first : last) = n;
        if (f == 0)
            memcpy(first_px, px, sizeof px);
    }
    EXPECT_GT(first.green_near_head, 200);
    EXPECT_GT(last.green_near_head, 200);
    EXPECT_GT(std::fabs(px[0] - first_px[0]) + std::fabs(px[1] - first_px[1]), 5.0) << "the head moved on screen";
    // The hair hangs from the head it belongs to: little green lies far from it.
    EXPECT_GT(last.green_near_head, last.green * 9 / 10);
}

TEST_F(HairDraw, StrandZeroSwitchesTheWholeHeadOfHair)
{
    give_hair(0, 10, 6, 0);
    build_hair(&states[0], 0, 5);
    double px[3];
    ASSERT_GT(count_green(draw(px), px).green, 200);
    player_get(0)->customs.hair[0].enabled = 0;
    // Fighter 1 has strands but its hair was never laid out: nothing to draw either.
    give_hair(1, 10, 6, 0);
    EXPECT_EQ(0, count_green(draw(px), px).green);
    // The other strands go on moving.
    const float before = states[0].particles[15].pos[2];
    dBodySetPosition(player_get(0)->bodies[BODY_HEAD], 0.0, 0.0, 2.5);
    step_hair(&states[0], 0);
    EXPECT_NE(before, states[0].particles[15].pos[2]);
}

TEST_F(HairDraw, HostileSlotValuesDrawInsideTheirTables)
{
    struct Row {
        const char* line;
    } rows[] = {
        {"HAIR0 0;1 8 0 90 20 2147483647 1000 20 8 4 20 15 10 255 0 40"},
        {"HAIR1 0;1 8 90 90 20 2 5 20 8 0 20 15 10 10 0 0"},
        {"HAIR2 0;1 8 180 90 20 -3 2 20 8 4 20 15 10 10 0 40"},
        {"HAIR3 0;1 1 270 90 20 1 -7 20 8 4 20 15 10 12 100 40"},
    };
    for (const Row& r : rows)
        ASSERT_EQ(0, parse_custom(r.line, &player_get(0)->customs));
    build_hair(&states[0], 0, 5);
    step_hair(&states[0], 0);
    double px[3];
    draw(px);
    EXPECT_EQ(2147483647, player_get(0)->customs.hair[0].params[5]) << "the slot keeps what it received";

    // A record nobody brought into range still stays inside the strand's particles and the circle.
    HairStrand wild{1, 1000, 1000, 0.1f, 0.05f, kGreen, 255};
    renderer->draw_hair_strand(states[0].particles, &wild, 0, 1.0f, 0, 0.0f, 0.0f, 1.0f, 0);
    HairStrand two{1, 2, 5, 0.1f, 0.05f, kGreen, 3};
    renderer->draw_hair_strand(states[0].particles, &two, 0, 0.5f, 0, 0.0f, 0.0f, 1.0f, 0);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

// Lines of the largest and smallest numbers: radii and lengths of millions of metres would wrap
// the camera in one strand and leave the view one flat colour.
TEST_F(HairDraw, HostileSizesDrawAStrandOfSliderSizeAndKeepTheirNumbers)
{
    struct Row {
        const char* line;
        int param;  // a number the slot must keep as received
        int kept;
    } rows[] = {
        {"HAIR0 0;1 5 2147483647 -2147483648 2147483647 10 6 2147483647 2147483647 2147483647 2147483647 "
         "2147483647 10 0 2147483647 2147483647",
         7, 2147483647},
        {"HAIR2 0;1 1 0 0 0 100000 100000 100000 100000 100000 100000 100000 10 0 0 50", 9, 100000},
        {"HAIR4 0;1 8 90 -2147483648 0 10 6 -2147483648 -2147483648 -2147483648 -2147483648 -2147483648 10 0 "
         "-2147483648 -2147483648",
         3, -2147483647 - 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        std::memset(player_get(0)->customs.hair, 0, sizeof player_get(0)->customs.hair);
        ASSERT_EQ(0, parse_custom(r.line, &player_get(0)->customs));
        build_hair(&states[0], 0, 5);
        for (int f = 0; f < 3; f++)
            step_hair(&states[0], 0);
        double px[3];
        const std::vector<unsigned char> rgb = draw(px);
        const Counts n = count_green(rgb, px);
        // A strand of at most a metre's width and ten of a metre's segments covers some of the
        // frame but never most of it (at the sliders' maxima, close to the camera, about a third).
        EXPECT_LT(n.green, kW * kH / 2);
        const int slot = r.line[4] - '0';
        const HairSlot& h = player_get(0)->customs.hair[slot];
        EXPECT_EQ(r.kept, h.params[r.param]) << "the slot keeps what it received";
        // The sliders' largest value 100 is a metre (squared hundredths); angles stay in a turn.
        for (float v :
             {h.radius_start, h.radius_end, h.segment_base_length, h.segment_start_length, h.segment_end_length})
            EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << v;
        for (float v : {h.position_x, h.position_y})
            EXPECT_TRUE(v >= 0.0f && v <= 6.2832f) << v;

        // Whatever the body parts show: not one flat colour.
        int differ = 0;
        for (int i = 3; i < kW * kH * 3; i += 3)
            differ += rgb[i] != rgb[0] || rgb[i + 1] != rgb[1] || rgb[i + 2] != rgb[2];
        EXPECT_GT(differ, kW * kH / 20);
    }
    gl_test_save_artefact("hair_hostile_sizes");
}

}  // namespace
