/*
 * Checks when the floor's stains under the shader renderer are cleared. SetUp opens a render
 * environment in a scratch folder, turns shaders and bloodstains on and raytracing off, opens the
 * game with its output swallowed and takes the renderer as a RenderShader. Each test puts one
 * stain straight into the renderer, then looks at floor_patch_map, floor_patch_count and
 * stain_queue after a new game, a restart that keeps the world, or a pushed reset event.
 */
#include "app/game_flow.h"

#include <gtest/gtest.h>

#include "base/options.h"
#include "shader/render_shader.h"
#include "simulation/fight_hooks.h"
#include "simulation/simulation.h"
#include "tests/app/gl_game.h"
#include "tests/render/render_test_env.h"
#include "tests/support/layer_hooks.h"

// The floor's stains under the shader renderer: a new local game and a restored replay
// snapshot start a clean floor; the mod editor's restart keeps it.

namespace {

class StainResets : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, render_test::open_render_env("new_game_stains_gl_test", &saved_cwd, &folder))
            << "needs a display (run under xvfb-run)";
        // Set only once the environment is open, so a failed open does not close what was never
        // opened.
        opened = true;
        option_get(OPT_SHADERS)->value = 1;
        option_get(OPT_RAYTRACING)->value = 0;
        option_get(OPT_BLOODSTAINS)->value = 1;
        testing::internal::CaptureStdout();
        const int result = gl_game_open();
        // Capture is ended before the result is asserted, so a failed open does not leave stdout
        // captured.
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(0, result);
        // Null if the started renderer is not the shader one.
        r = dynamic_cast<RenderShader*>(renderer);
        ASSERT_NE(nullptr, r) << "the shader renderer did not start";
    }
    void TearDown() override
    {
        destroy_world();
        set_fight_hooks(nullptr);
        destroy_renderer();
        // The option table is shared by the whole process; shaders go back off for later tests.
        option_get(OPT_SHADERS)->value = 0;
        if (opened)
            render_test::close_render_env(saved_cwd, folder);
    }
    void stain()
    {
        const float pos[3] = {0.3f, 0.4f, 0.0f}, vel[3] = {1, 0, 0}, rgb[3] = {0.5f, 0, 0};
        float shape[16] = {};
        r->add_bloodstain(pos, vel, 0.03f, rgb, shape);
        // Every test relies on the floor holding at least one patch before its reset.
        ASSERT_FALSE(r->floor_patch_map.empty());
    }

    std::string saved_cwd, folder;
    bool opened = false;
    RenderShader* r = nullptr;
};

TEST_F(StainResets, ANewLocalGameStartsACleanFloor)
{
    new_local_game();
    stain();
    new_local_game();
    EXPECT_TRUE(r->floor_patch_map.empty());
    EXPECT_EQ(0, r->floor_patch_count);
    EXPECT_TRUE(r->stain_queue.empty());
}

TEST_F(StainResets, TheEditorsRestartKeepsTheStains)
{
    new_local_game();
    stain();
    new_local_game_keep_world();
    EXPECT_FALSE(r->floor_patch_map.empty());
}

TEST_F(StainResets, TheSnapshotRestoreReachesTheRenderer)
{
    stain();
    // The reset only reaches the renderer through the installed fight hook's apply_event.
    ASSERT_NE(nullptr, fight_hooks()->apply_event);
    fight_event_push_args(FIGHT_EVENT_BLOODSTAINS_RESET);
    EXPECT_TRUE(r->floor_patch_map.empty());
}

}  // namespace
