#include "app/camera_modes.h"
#include "base/camera.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/gl.h"
#include "app/fight_hooks_install.h"
#include "app/game_flow.h"
#include "base/chatlog.h"
#include "base/options.h"
#include "gui/screens.h"
#include "net/flow.h"
#include "render/renderer.h"
#include "simulation/simulation.h"
#include "tests/app/gl_game.h"
#include "tests/render/render_test_env.h"
#include "tests/support/classic_world.h"
#include "tests/support/layer_hooks.h"

// The camera as the window shows it: an offline fight drawn through the
// renderer before and after the camera keys turn the default camera.

namespace {

std::vector<unsigned char> read_back_buffer()
{
    std::vector<unsigned char> pixels((size_t)render_test::kWidth * render_test::kHeight * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, render_test::kWidth, render_test::kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// A frame placed by the camera of the previous one, as the main loop draws them.
void draw_frames(int count)
{
    for (int i = 0; i < count; i++) {
        renderer->begin_frame();
        app_frame_callback(0);
        renderer->end_frame();
    }
}

size_t differing_pixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    size_t n = 0;
    for (size_t i = 0; i + 2 < a.size(); i += 3)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2])
            n++;
    return n;
}

TEST(CameraViewGlTest, CameraKeyChangesThePicture)
{
    std::string saved_cwd, folder;
    if (render_test::open_render_env("camera_view_gl_test", &saved_cwd, &folder) != 0)
        GTEST_SKIP() << "no display";
    option_get(OPT_SHADERS)->value = 0;
    ASSERT_EQ(gl_game_open(), 0);
    restore_screen_state();
    camera_reset_state();
    new_local_game();
    // The fight start turned the default camera to fighter 0's side.
    EXPECT_FLOAT_EQ(camera_state()->angle, 45.0f);

    draw_frames(3);
    const std::vector<unsigned char> before = read_back_buffer();
    gl_test_save_artefact("camera_before_key");

    // D held for ten passes of the main loop, then released.
    for (int pass = 0; pass < 10; pass++)
        camera_keys_orbit(CAMERA_KEY_RIGHT, 16);
    EXPECT_GT(camera_state()->angle, 45.0f + 20.0f);
    draw_frames(3);
    const std::vector<unsigned char> after = read_back_buffer();
    gl_test_save_artefact("camera_after_key");

    EXPECT_GT(differing_pixels(before, after), before.size() / 3 / 100) << "under 1% of the pixels changed";

    destroy_world();
    set_fight_hooks(nullptr);
    destroy_renderer();
    render_test::close_render_env(saved_cwd, folder);
}

}  // namespace
