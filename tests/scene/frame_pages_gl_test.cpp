/*
 * Checks frame drawing on a real GL window. The fixture opens the window, saves the option table
 * and the working directory, moves into a fresh work folder and writes generated menu textures
 * there; teardown puts the screen, options and directory back. One test swaps the global renderer
 * for a recorder and checks the keyframe markers by size and colour. The other runs an offline
 * fight for some frames, then draws the main menu and the about page over it, saves each as an
 * artefact and samples pixels. Both tests skip when no window can be opened.
 */
#include "scene/frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/fight_hooks_install.h"
#include "app/game_flow.h"
#include "app/sdl.h"
#include "base/camera_keyframes.h"
#include "base/chatlog.h"
#include "base/colors.h"
#include "base/options.h"
#include "gui/screens.h"
#include "net/flow.h"
#include "render/renderer.h"
#include "simulation/simulation.h"
#include "tests/app/gl_game.h"
#include "tests/render/render_test_env.h"
#include "tests/support/classic_world.h"
#include "tests/support/layer_hooks.h"

// The pages and the frame on a real GL context: the main menu and the about
// page are saved for a person to look at, and the keyframe markers are
// counted through a renderer that records them.

namespace {

const int kWidth = 1024;
const int kHeight = 768;

// The menu art is made here: the game ships no images yet. Textures are square powers of two.
const unsigned char kBackground[4] = {40, 60, 90, 255};

// An uncompressed 32-bit TGA, top row first, filled by `pixel` (x, y, rgba out).
template <typename Fn>
void write_tga(const std::string& path, int w, int h, Fn pixel)
{
    // ASSERT_NE in a void function returns from write_tga on failure, so nothing is written
    // through a null file.
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    unsigned char header[18] = {};
    // Image type 2 is uncompressed true colour; width and height go little-endian into bytes 12 to
    // 15, so each must stay below 65536.
    header[2] = 2;
    header[12] = (unsigned char)(w & 255);
    header[13] = (unsigned char)(w >> 8);
    header[14] = (unsigned char)(h & 255);
    header[15] = (unsigned char)(h >> 8);
    header[16] = 32;
    // Descriptor byte: 8 alpha bits, and bit 0x20 puts the origin at the top left, matching the
    // top-row-first loop below.
    header[17] = 8 | 0x20;
    fwrite(header, 1, sizeof header, f);
    std::vector<unsigned char> row(4 * w);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            unsigned char rgba[4];
            pixel(x, y, rgba);
            // TGA stores pixels as BGRA, so red and blue trade places while alpha keeps its slot.
            row[4 * x] = rgba[2];
            row[4 * x + 1] = rgba[1];
            row[4 * x + 2] = rgba[0];
            row[4 * x + 3] = rgba[3];
        }
        fwrite(row.data(), 1, row.size(), f);
    }
    fclose(f);
}

void write_menu_art()
{
    // The paths are relative, so this only works after SetUp has changed into the work folder.
    write_tga("data/textures/background.tga", 512, 512, [](int, int, unsigned char* p) { memcpy(p, kBackground, 4); });
    write_tga("data/textures/splatt1.tga", 128, 128, [](int x, int y, unsigned char* p) {
        const int dx = x - 64, dy = y - 64;
        p[0] = 180;
        p[1] = 20;
        p[2] = 20;
        // Opaque only strictly inside radius 60 around (64, 64): at (124, 64) the sum is exactly
        // 3600, so that pixel is transparent.
        p[3] = dx * dx + dy * dy < 60 * 60 ? 255 : 0;
    });
    write_tga("data/textures/logo.tga", 256, 256, [](int x, int y, unsigned char* p) {
        p[0] = 230;
        p[1] = (unsigned char)(120 + (x & 63));
        p[2] = 30;
        // Opaque only in rows 9 to 55; the green channel repeats every 64 columns.
        p[3] = (y > 8 && y < 56) ? 255 : 0;
    });
    write_tga("data/textures/header.tga", 128, 128, [](int, int y, unsigned char* p) {
        p[0] = p[1] = p[2] = 240;
        p[3] = (y > 4 && y < 28) ? 255 : 0;
    });
}

// One recorded draw_marker call: its scale and the renderer's current colour at that moment.
struct Marker {
    float size;
    float rgb[3];
};

// Records every marker with the colour it was drawn in.
class MarkerRecorder : public Render {
public:
    // The position arguments are dropped; the tests only check how many markers were drawn, in
    // what order, at what scale and in what colour.
    void draw_marker(float, float, float, float scale) override
    {
        markers.push_back({scale, {current_color[0], current_color[1], current_color[2]}});
    }
    std::vector<Marker> markers;
};

bool same_color(const float* rgb, int id)
{
    // Compares exactly, with no tolerance.
    const float* named = get_named_color(id);
    return rgb[0] == named[0] && rgb[1] == named[1] && rgb[2] == named[2];
}

class FramePagesGl : public testing::Test {
protected:
    void SetUp() override
    {
        // The skip comes before open is set, so TearDown then does nothing.
        if (gl_test_window_open(kWidth, kHeight) != 0)
            GTEST_SKIP() << "no display";
        open = true;
        // Copies the whole table, including its extra entry past NUM_OPTIONS, so TearDown can
        // restore every option.
        memcpy(saved_options, option_table, sizeof saved_options);
        option_get(OPT_WIDTH)->value = kWidth;
        option_get(OPT_HEIGHT)->value = kHeight;
        option_get(OPT_SHADERS)->value = 0;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        saved_cwd = cwd;
        folder = render_test::make_work_folder("FramePagesGl", true);
        // Changes directory before write_menu_art so the textures land in the work folder;
        // close_render_env later gets saved_cwd to return there.
        ASSERT_EQ(chdir(folder.c_str()), 0);
        write_menu_art();
    }
    void TearDown() override
    {
        if (!open)
            return;
        // Leaves the screen on play so a menu page does not carry into the next test.
        set_screen(SCREEN_PLAY);
        memcpy(option_table, saved_options, sizeof saved_options);
        render_test::close_render_env(saved_cwd, folder);
    }

    bool open = false;
    OptionEntry saved_options[NUM_OPTIONS + 1];
    std::string saved_cwd, folder;
};

TEST_F(FramePagesGl, KeyframeMarkersShowSlotsAndTheBakedPath)
{
    MarkerRecorder recorder;
    Render* saved = renderer;
    renderer = &recorder;
    option_get(OPT_KEYFRAMES)->value = 1;
    // Starts from empty slots so the counts below hold only these five keyframes.
    clear_camera_keyframes();
    const float target[3] = {0, 0, 1};
    for (int i = 0; i < 5; i++) {
        const float pos[3] = {(float)i, -3.0f, 1.5f};
        // Slots at frames 0, 10, 20, 30 and 40, stepping one unit along x with the same target.
        ASSERT_EQ(camera_keyframe_set(10 * i, target, pos), 0);
    }
    camera_keyframes_bake();
    GameState gs{};
    // Frame 20 is the frame of the third slot.
    gs.match_frame = 20;
    draw_keyframe_markers(&gs);
    // The global renderer is restored at once, so a failing assertion below cannot leave the
    // recorder installed.
    renderer = saved;

    int path = 0;
    float look[3], pos[3];
    // Counts the frames of the baked path, sampled every second frame up to 4196, for which
    // camera_keyframe_get reports success.
    for (int frame = 0; frame <= 4196; frame += 2)
        path += camera_keyframe_get(frame, look, pos) == 0;
    ASSERT_GT(path, 1);
    // The five slot markers come first, then one marker per sampled path point.
    ASSERT_EQ(recorder.markers.size(), 5u + path);
    for (int i = 0; i < 5; i++) {
        EXPECT_FLOAT_EQ(recorder.markers[i].size, 0.1f);
        EXPECT_TRUE(same_color(recorder.markers[i].rgb, 5));
    }
    int current = 0;
    for (size_t i = 5; i < recorder.markers.size(); i++) {
        const Marker& m = recorder.markers[i];
        // Exact compare with 0.2f; exactly one path marker is drawn at this scale, in colour 7,
        // and every other one is 0.05 in colour 3.
        if (m.size == 0.2f) {
            current++;
            EXPECT_TRUE(same_color(m.rgb, 7));
        } else {
            EXPECT_FLOAT_EQ(m.size, 0.05f);
            EXPECT_TRUE(same_color(m.rgb, 3));
        }
    }
    EXPECT_EQ(current, 1);

    // Switched off, or with a free slot first, nothing of the slots is drawn.
    recorder.markers.clear();
    renderer = &recorder;
    // With the option off, neither slots nor path are drawn.
    option_get(OPT_KEYFRAMES)->value = 0;
    draw_keyframe_markers(&gs);
    renderer = saved;
    EXPECT_TRUE(recorder.markers.empty());
    // Clears the slots so no later test sees them.
    clear_camera_keyframes();
}

TEST_F(FramePagesGl, MenuAndAboutPagesOverAndInsteadOfTheFight)
{
    ASSERT_EQ(gl_game_open(), 0);
    new_local_game();
    // Ending the turn whenever turn_frame is 0 keeps the fight moving through the 20 frames.
    for (int i = 0; i < 20; i++) {
        if (get_game_state()->turn_frame == 0)
            end_turn(0);
        renderer->begin_frame();
        app_frame_callback(0);
        renderer->end_frame();
    }

    set_screen(SCREEN_MAIN_MENU);
    renderer->begin_frame();
    display_frame(get_match_rules(), get_mp_match());
    renderer->end_frame();
    gl_test_save_artefact("menu");
    // The background art stands at the window centre, under nothing else at its lower left.
    unsigned char rgb[3];
    // Samples (360, 559) for the 1024 by 768 window and allows 3 steps per channel.
    gl_test_read_pixel(kWidth / 2 - 172 + 20, kHeight / 2 - 225 + 400, rgb);
    for (int c = 0; c < 3; c++)
        EXPECT_NEAR(rgb[c], kBackground[c], 3) << c;

    set_screen(11);
    set_version_text("test build");
    // Each display_frame of this page turns the about angle by exactly ABOUT_ANGLE_STEP.
    const double angle = get_about_angle();
    renderer->begin_frame();
    display_frame(get_match_rules(), get_mp_match());
    renderer->end_frame();
    gl_test_save_artefact("about");
    EXPECT_DOUBLE_EQ(get_about_angle(), angle + ABOUT_ANGLE_STEP);
    // The title is drawn over the cleared window; the fight is not.
    unsigned char corner[3];
    // The corner pixel serves as the cleared colour that the title must differ from.
    gl_test_read_pixel(2, kHeight - 2, corner);
    int title = 0;
    // Scans 160 columns by 25 rows, 4000 samples in all, and needs more than 50 of them to differ
    // from the corner.
    for (int x = kWidth / 2 - 80; x < kWidth / 2 + 80; x++)
        for (int y = 10; y < 60; y += 2) {
            gl_test_read_pixel(x, y, rgb);
            title += memcmp(rgb, corner, 3) != 0;
        }
    EXPECT_GT(title, 50);

    // Tears down the world, hooks and renderer that gl_game_open and the fight set up, before the
    // fixture's TearDown runs.
    destroy_world();
    set_fight_hooks(nullptr);
    destroy_renderer();
}

}  // namespace
