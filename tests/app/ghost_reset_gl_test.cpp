#include "simulation/ghosts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "render/gl.h"
#include "app/game_flow.h"
#include "base/options.h"
#include "gui/screens.h"
#include "net/flow.h"
#include "render/renderer.h"
#include "scene/fight_scene.h"
#include "scene/frame.h"
#include "scene/frame_steps.h"
#include "simulation/envobj.h"
#include "simulation/motors.h"
#include "simulation/simulation.h"
#include "simulation/text.h"
#include "tests/app/gl_game.h"
#include "tests/render/render_test_env.h"
#include "tests/support/gl_window.h"

// The ghosts as the window shows them after a fight start: a new game or a mod loaded while a
// preview of the previous fight was stored shows no ghost until the new fight's preview is made,
// and that preview starts where the new fighters and objects are.

namespace {

namespace fs = std::filesystem;

// The built-in world's fight with fighter 0 relaxed: its stored preview shows it collapsing.
void store_collapsing_preview()
{
    new_local_game();
    ASSERT_EQ(0, player_relax_all(0));
    ghost_refresh(1);
    for (int i = 0; i < 4 * MAX_GHOST_FRAMES && !get_ghost_done(); i++)
        step_ghost_frame();
    ASSERT_EQ(1, get_ghost_done());
    ASSERT_GT(ghost_last_frame(), 50);
}

void start_arena_mod()
{
    clear_loaded_mod_name();
    get_match_rules()->mod[0] = '\0';
    n_strncpyz(get_local_rules()->mod, "arena.vkm", RULE_TEXT_SIZE);
    new_local_game();
    get_local_rules()->mod[0] = '\0';
}

class GhostResets : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, render_test::open_render_env("ghost_reset_gl_test", &saved_cwd, &folder))
            << "needs a display (run under xvfb-run)";
        opened = true;
        option_get(OPT_SHADERS)->value = 0;
        // The camera takes its place at once, so that two pictures of one state are alike.
        smoothcam = option_get(OPT_SMOOTHCAM)->value;
        option_get(OPT_SMOOTHCAM)->value = 0;
        ASSERT_EQ(0, gl_game_open());
        restore_screen_state();
        fs::create_directories("data/mod");
        fs::copy_file(std::string(VK_TEST_DATA_DIR) + "/mods/arena.vkm", "data/mod/arena.vkm");
    }
    void TearDown() override
    {
        option_get(OPT_SMOOTHCAM)->value = smoothcam;
        destroy_world();
        set_fight_hooks(nullptr);
        destroy_renderer();
        if (opened)
            render_test::close_render_env(saved_cwd, folder);
    }

    // The present state drawn as the window shows it, without advancing the game.
    static std::vector<unsigned char> picture()
    {
        renderer->begin_frame();
        display_frame(get_match_rules(), get_mp_match());
        std::vector<unsigned char> rgb = gl_test_read_window();
        renderer->end_frame();
        return rgb;
    }

    // The scene's ghost step as it runs with the ghosts off: the objects' joints and the
    // see-through objects, nothing of the ghosts.
    static void draw_without_ghosts(const GameState* gs)
    {
        GameState off = *gs;
        off.ghost_mode = 0;
        draw_ghosts_and_transparent(&off);
    }

    // The frame the window shows now, and how many of its pixels the ghosts change: the same
    // frame drawn with the scene's ghost step off is the reference. Both go to the artefacts.
    static size_t ghost_pixels(const std::string& name)
    {
        // A frame places the camera for the next one: the first after a fight start still shows
        // the start's placement.
        picture();
        const std::vector<unsigned char> shown = picture();
        gl_test_save_pixels(name.c_str(), shown);
        FrameSteps steps = *default_frame_steps();
        steps.draw_ghosts_and_transparent = &draw_without_ghosts;
        set_frame_steps(&steps);
        const std::vector<unsigned char> plain = picture();
        set_frame_steps(nullptr);
        gl_test_save_pixels((name + "_no_ghosts").c_str(), plain);
        size_t n = 0;
        for (size_t i = 0; i + 2 < shown.size() && i + 2 < plain.size(); i += 3)
            n += shown[i] != plain[i] || shown[i + 1] != plain[i + 1] || shown[i + 2] != plain[i + 2];
        return n;
    }

    std::string saved_cwd, folder;
    bool opened = false;
    int smoothcam = 1;
};

TEST_F(GhostResets, AFightStartShowsNoGhostOfTheFightBefore)
{
    struct Row {
        const char* shot;
        void (*start)();
    } rows[] = {{"ghost_after_new_game", &new_local_game}, {"ghost_after_mod_load", &start_arena_mod}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.shot);
        store_collapsing_preview();
        r.start();
        const GameState* gs = get_game_state();
        ASSERT_EQ(1, gs->ghost_mode);
        ASSERT_EQ(0, get_client_state()->selected_player);
        // No preview of this fight exists yet: no record to draw from.
        EXPECT_EQ(-1, ghost_last_frame());
        EXPECT_EQ(nullptr, ghost_frame(0));
        EXPECT_EQ(0, get_ghost_done());
        EXPECT_EQ(0u, ghost_pixels(r.shot));
    }
}

TEST_F(GhostResets, TheNextPreviewStartsWhereTheNewWorldStands)
{
    store_collapsing_preview();
    start_arena_mod();
    ghost_refresh(1);
    ASSERT_EQ(0, step_ghost_frame());
    const GhostFrame* f = ghost_frame(0);
    ASSERT_NE(nullptr, f);
    // The arena's loose sphere and capsule (the box is static), and the fighter's head.
    int loose = 0;
    for (int slot = 0; slot < GHOST_FRAME_OBJS; slot++) {
        const EnvObj* o = env_obj_get(slot);
        if (!o || !o->body)
            continue;
        SCOPED_TRACE(slot);
        loose++;
        const dReal* pos = dGeomGetPosition(o->geom);
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(pos[k], f->objects[slot].pos[k], 1e-4) << k;
    }
    EXPECT_EQ(2, loose);
    const dReal* head = dGeomGetPosition(player_get(0)->body_geoms[BODY_HEAD]);
    for (int k = 0; k < 3; k++)
        EXPECT_NEAR(head[k], f->bodies[0][BODY_HEAD].pos[k], 1e-4) << k;
    EXPECT_GT(ghost_pixels("ghost_preview_after_mod_load"), 0u);
}

}  // namespace
