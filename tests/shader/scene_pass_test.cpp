#include "shader/scene_pass.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "render/gl.h"
#include "app/game_flow.h"
#include "base/camera.h"
#include "base/options.h"
#include "shader/render_shader.h"
#include "shader/shader_hooks.h"
#include "shader/shader_programs.h"
#include "shader/world_shader.h"
#include "simulation/fight_hooks.h"
#include "simulation/fight_start.h"
#include "simulation/mod.h"
#include "simulation/rules.h"
#include "simulation/simulation.h"
#include "simulation/world.h"
#include "tests/render/render_test_env.h"
#include "tests/shader/game_frame.h"
#include "tests/support/fight_camera.h"
#include "tests/support/gl_window.h"
#include "tests/support/layer_hooks.h"

// The shader renderer's scene and floor passes on frame 0 of a fresh local fight at 1280 x 720:
// the fighters where the fixed-function renderer draws them, the sky, the floor's mirror and sun
// shadows, the fog rate, the GL state the passes leave and a frame without render targets.
// Pictures go to the artefacts folder.

namespace {

using shader_test::kHeight;
using shader_test::kWidth;
using shader_test::Picture;
using ScenePass = shader_test::GameFrame;

// Distinct colours of the rows row0 .. row1 - 1 left of the fighters.
int distinct_colours(const Picture& p, int row0, int row1)
{
    std::set<int> seen;
    for (int y = row0; y < row1; y++)
        for (int x = 0; x < kWidth / 4; x += 2) {
            const unsigned char* c = p.at(x, y);
            seen.insert(c[0] << 16 | c[1] << 8 | c[2]);
        }
    return (int)seen.size();
}

// Pixels of the near floor at least 8 levels of red below their row's median.
int dark_floor_pixels(const Picture& p)
{
    int n = 0;
    std::vector<int> red(kWidth);
    for (int y = kHeight * 2 / 3; y < kHeight; y++) {
        for (int x = 0; x < kWidth; x++)
            red[x] = p.at(x, y)[0];
        std::vector<int> sorted = red;
        std::nth_element(sorted.begin(), sorted.begin() + kWidth / 2, sorted.end());
        const int median = sorted[kWidth / 2];
        for (int x = 0; x < kWidth; x++)
            if (red[x] < median - 8)
                n++;
    }
    return n;
}

// One frame through the active renderer as the game draws it, saved as `artefact`, and the mask
// of its pixels that are neither floor nor sky: the nearest surface drawn there lies more than
// 2 cm above the floor. The floor plane, the mirror images under it and the shadows on it lie
// lower; the sky and the empty background leave the depth cleared. 255 in the mask's bytes, rows
// from the bottom.
std::vector<unsigned char> fighter_mask(const char* artefact)
{
    renderer->begin_frame();
    double modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    renderer->draw_scene();
    renderer->finish_scene();
    glFinish();
    std::vector<float> depth((size_t)kWidth * kHeight);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth, kHeight, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    gl_test_save_artefact(artefact);
    renderer->end_frame();
    std::vector<unsigned char> mask(depth.size());
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
            const size_t i = (size_t)y * kWidth + x;
            double wx, wy, wz;
            if (depth[i] >= 1.0f ||
                gluUnProject(x + 0.5, y + 0.5, depth[i], modelview, projection, viewport, &wx, &wy, &wz) != GL_TRUE)
                continue;
            mask[i] = wz > 0.02 ? 255 : 0;
        }
    return mask;
}

// The masks as one picture: white where both have the pixel, red only in `a`, green only in `b`.
void save_masks(const char* name, const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    std::vector<unsigned char> rgb(a.size() * 3);
    for (size_t i = 0; i < a.size(); i++) {
        rgb[3 * i] = a[i] ? 255 : 0;
        rgb[3 * i + 1] = b[i] ? 255 : 0;
        rgb[3 * i + 2] = a[i] && b[i] ? 255 : 0;
    }
    gl_test_save_pixels(name, rgb);
}

// The fighters stand where the fixed-function renderer draws them (shaders "0"), on the same frame
// from the same camera: the two masks of what is neither floor nor sky mostly overlap.
TEST_F(ScenePass, FightersStandWhereTheFixedFunctionRendererDrawsThem)
{
    const std::vector<unsigned char> shaded = fighter_mask("scene_pass_fighters_shaders");
    start_renderer(0);
    ASSERT_NE(nullptr, renderer);
    ASSERT_EQ(nullptr, dynamic_cast<RenderShader*>(renderer)) << "the fixed-function renderer";
    const std::vector<unsigned char> plain = fighter_mask("scene_pass_fighters_no_shaders");
    save_masks("scene_pass_fighters_masks", shaded, plain);
    long both = 0, either = 0, shaded_n = 0, plain_n = 0;
    for (size_t i = 0; i < shaded.size(); i++) {
        both += shaded[i] && plain[i];
        either += shaded[i] || plain[i];
        shaded_n += shaded[i] != 0;
        plain_n += plain[i] != 0;
    }
    // Both fighters fill far more than this from three metres.
    EXPECT_GT(plain_n, (long)kWidth * kHeight / 50);
    EXPECT_GT(shaded_n, (long)kWidth * kHeight / 50);
    ASSERT_GT(either, 0);
    const double iou = (double)both / (double)either;
    RecordProperty("iou", std::to_string(iou));
    EXPECT_GE(iou, 0.7) << both << " pixels in both masks, " << either << " in either";
}

bool same(const unsigned char* a, const unsigned char* b, int tolerance)
{
    for (int k = 0; k < 3; k++)
        if (abs((int)a[k] - (int)b[k]) > tolerance)
            return false;
    return true;
}

TEST_F(ScenePass, AboveTheHorizonIsTheTexturedSky)
{
    const int horizon = horizon_row();
    ASSERT_GT(horizon, 40) << "the camera must see some sky";
    struct Row {
        int sky_on;
        bool textured;
    } rows[] = {{1, true}, {0, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sky_on);
        get_world_shader()->sky_on = row.sky_on != 0;
        get_world_shader()->sharp_shadow = false;
        // A sky that fades from the background at the horizon to its own colour above.
        ASSERT_EQ(0, set_worldshader_setting(15, 3.0f, 0.0f, 0.0f, 0.0f));
        const Picture p = frame();
        gl_test_save_artefact(row.sky_on ? "scene_pass_sky" : "scene_pass_no_sky");
        const int colours = distinct_colours(p, 0, horizon - 10);
        if (row.textured)
            EXPECT_GE(colours, 10) << "a gradient of the sky texture";
        else
            EXPECT_EQ(1, colours) << "the plain clear colour";
    }
}

TEST_F(ScenePass, TheMirrorChangesOnlyTheFloor)
{
    const int horizon = horizon_row();
    option_get(OPT_REFLECTION)->value = 0;
    const Picture plain = frame();
    option_get(OPT_REFLECTION)->value = 1;
    const Picture mirrored = frame();
    gl_test_save_artefact("scene_pass_reflection");
    int sky_changed = 0, floor_changed = 0;
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
            if (same(plain.at(x, y), mirrored.at(x, y), 1))
                continue;
            if (y < horizon - 2)
                sky_changed++;
            else
                floor_changed++;
        }
    EXPECT_EQ(0, sky_changed);
    EXPECT_GT(floor_changed, kWidth * 20);
}

// Without a sky the scene pass paints the floor in the mirrored background, only when the floor
// mirrors; nothing else is drawn before the finish pass.
TEST_F(ScenePass, TheMirroredBackgroundWithoutSky)
{
    const int horizon = horizon_row();
    WorldShader* w = get_world_shader();
    w->sky_on = false;
    for (int reflection : {1, 0}) {
        SCOPED_TRACE(reflection);
        option_get(OPT_REFLECTION)->value = reflection;
        glClearColor(0.0f, 0.0f, 1.0f, 0.0f);
        r->begin_frame();
        r->draw_scene();
        unsigned char floor[3], sky[3];
        gl_test_read_pixel(kWidth / 8, (horizon + kHeight) / 2, floor);
        gl_test_read_pixel(kWidth / 8, horizon / 2, sky);
        r->finish_scene();
        r->end_frame();
        EXPECT_EQ(0, sky[0]);
        EXPECT_EQ(255, sky[2]);
        if (reflection) {
            for (int c = 0; c < 3; c++)
                EXPECT_NEAR(255.0f * w->mirror_color[c] * w->background_color[c], floor[c], 1.5f) << c;
        } else {
            EXPECT_EQ(0, floor[0]);
            EXPECT_EQ(255, floor[2]);
        }
    }
}

// The sun low ahead of the camera, so that its sprite is in the picture and the fighters' shadows
// fall towards the camera; the floor's marks are left out so that they cannot pass for shadows.
TEST_F(ScenePass, SharpShadowsDarkenTheFloorAndShowTheSun)
{
    ShaderHooks no_marks = saved_hooks;
    no_marks.draw_dq_rings = nullptr;
    no_marks.draw_dojo = nullptr;
    no_marks.draw_selection_box = nullptr;
    no_marks.draw_trails_and_particles = nullptr;
    no_marks.draw_ground_textures = nullptr;
    set_shader_hooks(&no_marks);
    ASSERT_EQ(0, set_worldshader_setting(3, 0.75f, 0.45f, 0.2f, 0.0f));
    const float ahead[2] = {camera_target[0] - camera_pos[0], camera_target[1] - camera_pos[1]};
    ASSERT_EQ(0, set_worldshader_setting(9, ahead[0], ahead[1], 0.1f * hypotf(ahead[0], ahead[1]), 0.0f));
    ASSERT_EQ(0, set_worldshader_setting(6, 0.0f, 0.0f, 0.0f, 0.0f));
    const Picture dull = frame();
    gl_test_save_artefact("scene_pass_soft_shadow");
    ASSERT_EQ(0, set_worldshader_setting(6, 1.0f, 0.0f, 0.0f, 0.0f));
    const Picture sunny = frame();
    gl_test_save_artefact("scene_pass_sharp_shadow");

    const float* d = get_world_shader()->sun_light_dir;
    r->begin_frame();
    double sun[3];
    r->project(r->camera_eye[0] + 550.0f * d[0], r->camera_eye[1] + 550.0f * d[1], 550.0f * d[2], sun);
    ASSERT_TRUE(sun[0] > 0 && sun[0] < kWidth && sun[1] > 0 && sun[1] < kHeight) << "the sun is in view";
    EXPECT_FALSE(same(dull.at((int)sun[0], (int)sun[1]), sunny.at((int)sun[0], (int)sun[1]), 20))
        << "the sun sprite shows";

    // Near floor (the far floor fades into the fog): the sun brightens the floor, and the
    // fighters' shadows stand out darker than the lit floor of their row.
    int lit = 0;
    for (int y = kHeight * 2 / 3; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++)
            if (sunny.at(x, y)[0] > dull.at(x, y)[0] + 4)
                lit++;
    EXPECT_GT(lit, kWidth * 20);
    EXPECT_GT(dark_floor_pixels(sunny), dark_floor_pixels(dull) + 2000) << "the fighters' shadows";
}

TEST_F(ScenePass, OutlinesOnlyWhileTheFightIsQueued)
{
    static GLint mode_during[2];
    ShaderHooks spy = saved_hooks;
    spy.draw_fight_scene = [] {
        glGetIntegerv(GL_POLYGON_MODE, mode_during);
        saved_hooks.draw_fight_scene();
    };
    for (int wire : {0, 1}) {
        SCOPED_TRACE(wire);
        spy.wireframe_mode = wire ? +[] { return 1; } : +[] { return 0; };
        set_shader_hooks(&spy);
        r->begin_frame();
        r->draw_scene();
        EXPECT_EQ(wire ? GL_LINE : GL_FILL, mode_during[0]) << "front faces";
        GLint after[2];
        glGetIntegerv(GL_POLYGON_MODE, after);
        EXPECT_EQ(GL_FILL, after[0]);
        r->finish_scene();
        r->end_frame();
    }
}

struct StateCheck {
    const char* name;
    GLenum what;
    GLint expected;
};

void expect_state(const StateCheck* checks, int n)
{
    for (int i = 0; i < n; i++) {
        SCOPED_TRACE(checks[i].name);
        GLint v = -1;
        glGetIntegerv(checks[i].what, &v);
        EXPECT_EQ(checks[i].expected, v);
    }
}

TEST_F(ScenePass, TheGlStateAfterEachPass)
{
    r->begin_frame();
    r->draw_scene();
    glActiveTexture(GL_TEXTURE0);
    const StateCheck after_scene[] = {
        {"program", GL_CURRENT_PROGRAM, 0},         {"blend", GL_BLEND, GL_FALSE},
        {"depth test", GL_DEPTH_TEST, GL_FALSE},    {"texture 2d", GL_TEXTURE_2D, GL_FALSE},
        {"front face", GL_FRONT_FACE, GL_CCW},      {"cull face", GL_CULL_FACE_MODE, GL_BACK},
        {"framebuffer", GL_FRAMEBUFFER_BINDING, 0},
    };
    expect_state(after_scene, (int)(sizeof after_scene / sizeof *after_scene));
    r->finish_scene();
    const StateCheck after_finish[] = {
        {"program", GL_CURRENT_PROGRAM, 0},
        {"blend", GL_BLEND, GL_TRUE},
        {"blend source", GL_BLEND_SRC_RGB, GL_SRC_ALPHA},
        {"blend destination", GL_BLEND_DST_RGB, GL_ONE_MINUS_SRC_ALPHA},
        {"blend equation", GL_BLEND_EQUATION_RGB, GL_FUNC_ADD},
        {"depth test", GL_DEPTH_TEST, GL_TRUE},
        {"depth writes", GL_DEPTH_WRITEMASK, GL_TRUE},
        {"stencil test", GL_STENCIL_TEST, GL_FALSE},
        {"texture 2d", GL_TEXTURE_2D, GL_FALSE},
        {"front face", GL_FRONT_FACE, GL_CCW},
        {"framebuffer", GL_FRAMEBUFFER_BINDING, 0},
        {"array buffer", GL_ARRAY_BUFFER_BINDING, 0},
    };
    expect_state(after_finish, (int)(sizeof after_finish / sizeof *after_finish));
    r->end_frame();
    EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

TEST(FogRate, DistanceToRate)
{
    const struct {
        float distance;
        float rate;
    } rows[] = {
        {46.0f, -0.031363f},  {1.0f, -1.442695f},
        {0.001f, -1442.695f}, {0.0f, -1442.695f},  // a file line without a value
        {-3.0f, -1442.695f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.distance);
        EXPECT_NEAR(row.rate, fog_rate(row.distance), fabsf(row.rate) * 1e-5f);
    }
}

TEST_F(ScenePass, AFogDistanceWithoutValueKeepsTheFogFinite)
{
    parse_worldshader_line("fog_distance");
    ASSERT_EQ(0.0f, get_world_shader()->fog_distance);
    frame();
    float fog[4] = {};
    glGetUniformfv(active_programs.copy, glGetUniformLocation(active_programs.copy, "fogcolor"), fog);
    EXPECT_TRUE(std::isfinite(fog[3]));
    EXPECT_FLOAT_EQ(fog_rate(MIN_FOG_DISTANCE), fog[3]);
}

// The uniforms of the last occlusion batch are those the ground program keeps.
TEST_F(ScenePass, OccludersGoInBatches)
{
    ASSERT_EQ(12, ground_ao_level) << "soft shadows with the twelve-sphere ground program";
    const GLuint ground = active_programs.ground;
    const struct {
        int spheres;
        int first_of_last_batch;  // sphere in "occa" after the pass
        int filled;               // uniforms of the last batch that hold a sphere
    } rows[] = {{13, 12, 1}, {12, 0, 12}, {25, 24, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.spheres);
        r->begin_frame();
        r->draw_scene();
        r->shadow_sphere_end = r->shadow_spheres;
        for (int i = 0; i < row.spheres; i++)
            *r->shadow_sphere_end++ = {0.1f * i, 1.0f, 0.5f, 0.2f + 0.01f * i};
        draw_floor_and_fog(r);
        static const char* names[12] = {"occa", "occb", "occc", "occd", "occe", "occf",
                                        "occg", "occh", "occi", "occj", "occk", "occl"};
        for (int k = 0; k < 12; k++) {
            float v[4] = {-1, -1, -1, -1};
            glGetUniformfv(ground, glGetUniformLocation(ground, names[k]), v);
            if (k < row.filled) {
                const ShadowSphere& s = r->shadow_spheres[row.first_of_last_batch + k];
                EXPECT_EQ(s.x, v[0]) << names[k];
                EXPECT_EQ(s.r, v[3]) << names[k];
            } else {
                EXPECT_EQ(0.0f, v[0]) << names[k];
                EXPECT_EQ(0.0f, v[3]) << names[k];
            }
        }
        r->finish_scene();
        r->end_frame();
    }
}

// After the driver refused the targets the frame still runs until the window is made again: the
// floor pass neither binds nor clears a target it does not have, so the sky stays.
TEST_F(ScenePass, AFrameWithoutRenderTargets)
{
    const int horizon = horizon_row();
    ASSERT_EQ(0, set_worldshader_setting(15, 3.0f, 0.0f, 0.0f, 0.0f));
    delete_render_targets(r);
    ASSERT_EQ(0, r->render_target_count);
    const Picture p = frame();
    gl_test_save_artefact("scene_pass_no_targets");
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(0, bound);
    EXPECT_GE(distinct_colours(p, 0, horizon - 10), 10) << "the sky is not cleared away";
    EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
    EXPECT_EQ(0, create_render_targets(r));
}

// A mod of two opaque boxes, a red one (static) just in front of fighter 1 and a green one (free)
// in front of fighter 0, both towards the camera; started as a local fight, seen as the suite's
// camera sees it. Returns the window positions of the two boxes' centres.
void start_two_box_fight(double red_px[2], double green_px[2])
{
    const dReal* a = dBodyGetPosition(player_get(0)->bodies[BODY_STOMACH]);
    const dReal* b = dBodyGetPosition(player_get(1)->bodies[BODY_STOMACH]);
    const double fa[3] = {a[0], a[1], a[2]}, fb[3] = {b[0], b[1], b[2]};
    // Towards the camera: across the line between the fighters, as look_across_fighters places it.
    const double across[2] = {-(fb[1] - fa[1]), fb[0] - fa[0]};
    const double len = std::sqrt(across[0] * across[0] + across[1] * across[1]);
    const double out[2] = {across[0] / len, across[1] / len};
    char mod[1024];
    snprintf(mod, sizeof mod,
             "version 12\n"
             "env_obj 1\n   shape box\n   pos %.3f %.3f 1.0\n   sides 0.5 0.5 0.7\n   color 1 0 0 1.0\n   flag 8\n"
             "env_obj 2\n   shape box\n   pos %.3f %.3f 1.0\n   sides 0.5 0.5 0.7\n   mass 1\n   color 0 1 0 1.0\n",
             fb[0] + out[0] * 0.5, fb[1] + out[1] * 0.5, fa[0] + out[0] * 0.5, fa[1] + out[1] * 0.5);
    mkdir("data", 0755);
    mkdir("data/mod", 0755);
    FILE* f = fopen("data/mod/two_boxes.vkm", "w");
    ASSERT_NE(nullptr, f);
    fputs(mod, f);
    fclose(f);
    MatchRules rules;
    memset(&rules, 0, sizeof rules);
    fill_default_rules(0, &rules);
    snprintf(rules.mod, sizeof rules.mod, "two_boxes.vkm");
    start_fight(GAME_OFFLINE, 0, &rules, 1);
    ASSERT_EQ(0, get_mod_load_failed());
    vk_test_support::look_across_fighters(1.2f, 3.0f, 1.6f);
    renderer->begin_frame();
    double p[3];
    renderer->project((float)(fb[0] + out[0] * 0.5), (float)(fb[1] + out[1] * 0.5), 1.0f, p);
    red_px[0] = p[0], red_px[1] = p[1];
    renderer->project((float)(fa[0] + out[0] * 0.5), (float)(fa[1] + out[1] * 0.5), 1.0f, p);
    green_px[0] = p[0], green_px[1] = p[1];
}

// Over a square of 21 pixels round a window point (rows from the top): pixels whose `channel` is
// at least 50 and twice each other channel.
int pure_pixels(const Picture& p, const double at[2], int channel)
{
    int n = 0;
    for (int y = (int)at[1] - 10; y <= (int)at[1] + 10; y++)
        for (int x = (int)at[0] - 10; x <= (int)at[0] + 10; x++) {
            if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
                continue;
            const unsigned char* c = p.at(x, y);
            bool pure = c[channel] >= 50;
            for (int k = 0; k < 3; k++)
                if (k != channel && !(c[channel] >= 2 * c[k]))
                    pure = false;
            n += pure;
        }
    return n;
}

// Opaque environment objects are drawn solid and lit by both renderers: the boxes' pixels show
// their own colour, unmixed with the fighter behind them or the sky, and lie where the
// fixed-function renderer puts them.
TEST_F(ScenePass, OpaqueObjectsAreSolidAsWithoutShaders)
{
    double red[2], green[2];
    start_two_box_fight(red, green);
    if (HasFatalFailure())
        return;
    Picture shaded = frame(2);
    gl_test_save_pixels("scene_pass_boxes_shaders", shaded.rgb);
    const std::vector<unsigned char> shaded_mask = fighter_mask("scene_pass_boxes_shaders_frame");
    start_renderer(0);
    ASSERT_EQ(nullptr, dynamic_cast<RenderShader*>(renderer));
    renderer->begin_frame();
    renderer->draw_scene();
    renderer->finish_scene();
    glFinish();
    Picture plain{gl_test_read_window()};
    gl_test_save_pixels("scene_pass_boxes_no_shaders", plain.rgb);
    renderer->end_frame();
    const std::vector<unsigned char> plain_mask = fighter_mask("scene_pass_boxes_no_shaders_frame");
    save_masks("scene_pass_boxes_masks", shaded_mask, plain_mask);
    const double* at[2] = {red, green};
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i == 0 ? "red box" : "green box");
        const int want = 21 * 21 * 9 / 10;
        EXPECT_GE(pure_pixels(plain, at[i], i), want) << "without shaders";
        EXPECT_GE(pure_pixels(shaded, at[i], i), want) << "with shaders";
    }
    long both = 0, either = 0;
    for (size_t i = 0; i < shaded_mask.size(); i++) {
        both += shaded_mask[i] && plain_mask[i];
        either += shaded_mask[i] || plain_mask[i];
    }
    ASSERT_GT(either, 0);
    EXPECT_GE((double)both / (double)either, 0.7);
}

// A world-shader file of NaN, infinities and huge numbers changes nothing the frame shows: each
// line is refused with one message, and the picture is the one before it, not a black or
// one-coloured window.
TEST_F(ScenePass, AWorldShaderFileOfNonFiniteValuesLeavesThePicture)
{
    const Picture before = frame(2);
    FILE* f = fopen("hostile.inc", "w");
    ASSERT_NE(nullptr, f);
    fputs("fog_distance inf\nbackground_color nan nan nan\nfloor_color 1e38 1e38 1e38\nsun_light_dir 1e40 1e40 1e40\n"
          "ambient_color -inf 0 0\nsky_color nan 1 1\n",
          f);
    fclose(f);
    testing::internal::CaptureStderr();
    ASSERT_EQ(0, load_worldshader("hostile.inc"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(6, std::count(err.begin(), err.end(), '\n')) << err;
    EXPECT_NE(std::string::npos, err.find("hostile.inc line 1: fog_distance takes finite numbers")) << err;
    const Picture after = frame(2);
    gl_test_save_pixels("scene_pass_hostile_world_shader", after.rgb);
    long differ = 0;
    for (size_t i = 0; i < before.rgb.size(); i++)
        differ += std::abs((int)before.rgb[i] - (int)after.rgb[i]) > 2;
    EXPECT_EQ(0, differ);
    remove("hostile.inc");
}

}  // namespace
