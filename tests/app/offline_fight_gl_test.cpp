#include "app/game_flow.h"

#include <gtest/gtest.h>

#include "app/fight_hooks_install.h"
#include "base/chatlog.h"
#include "base/options.h"
#include "net/flow.h"
#include "render/renderer.h"
#include "scene/frame.h"
#include "simulation/simulation.h"
#include "tests/app/gl_game.h"
#include "tests/render/render_test_env.h"
#include "tests/support/classic_world.h"

// The offline fight as the window shows it: frame callbacks between the
// renderer's begin and end of a frame, on a real GL context.

namespace {

TEST(OfflineFightGlTest, FightPlaysThroughTheRenderer)
{
    std::string saved_cwd, folder;
    if (render_test::open_render_env("offline_fight_gl_test", &saved_cwd, &folder) != 0)
        GTEST_SKIP() << "no display";
    option_get(OPT_SHADERS)->value = 0;
    ASSERT_EQ(gl_game_open(), 0);
    new_local_game();
    const int drawn = get_displayed_frame_count();
    int callbacks = 0;
    for (; callbacks < 200 && get_game_state()->match_frame < 30; callbacks++) {
        // Each frozen turn ends at once, as a player pressing space would end it.
        if (get_game_state()->turn_frame == 0)
            end_turn(0);
        renderer->begin_frame();
        app_frame_callback(0);
        renderer->end_frame();
    }
    EXPECT_EQ(get_game_state()->match_frame, 30);
    EXPECT_EQ(get_displayed_frame_count(), drawn + callbacks);
    // The fixed-function drawing of the fighters comes later; the frame is kept to compare then.
    gl_test_save_artefact("offline_fight_frame30");
    destroy_world();
    set_fight_hooks(nullptr);
    destroy_renderer();
    render_test::close_render_env(saved_cwd, folder);
}

}  // namespace
