/*
 * Checks that install_fight_hooks fills the game's hook tables, through which the simulation,
 * screens, scene, editor, scripts and network reach the game. The fixture installs the hooks
 * before every test and sets the fight table back to null after it, so each test reads a freshly
 * installed table. Option writes go in as pushed OPTION_SET events and come back through the
 * table's option_get. The headless entries are compared by function pointer with those that
 * fill_headless_fight_hooks gives.
 */
#include "app/fight_hooks_install.h"

#include <gtest/gtest.h>

#include "app/sdl.h"
#include "base/camera.h"
#include "base/camera_keyframes.h"
#include "base/colors.h"
#include "base/options.h"
#include "gui/gui_hooks.h"
#include "modmaker/mod_maker_hooks.h"
#include "net/fight_hooks_fill.h"
#include "net/net_hooks.h"
#include "scene/scene_hooks.h"
#include "script/script_hooks.h"
#include "simulation/fight_hooks.h"

namespace {

class FightHooksInstallTest : public ::testing::Test {
protected:
    void SetUp() override { install_fight_hooks(); }
    void TearDown() override { set_fight_hooks(nullptr); }
};

// The simulation writes an option through its record of what happened.
static void option_set_event(const char* name, int value)
{
    // The event carries the value in arg[0] and the option's name as its first text; the test
    // reads the value straight back, so the push must apply the write at once.
    FightEvent ev = fight_event_make(FIGHT_EVENT_OPTION_SET);
    ev.arg[0] = value;
    const char* texts[3] = {name, nullptr, nullptr};
    fight_event_push(&ev, texts);
}

TEST_F(FightHooksInstallTest, OptionsByName)
{
    const FightHooks* h = fight_hooks();
    ASSERT_NE(h->option_get, nullptr);
    // The test writes the real option row, so the saved value is put back directly on the row
    // afterwards.
    int saved = option_value(OPT_BEGINNER);
    option_set_event("beginner", 0);
    EXPECT_EQ(option_value(OPT_BEGINNER), 0);
    EXPECT_EQ(h->option_get("beginner"), 0);
    option_set_event("beginner", 1);
    EXPECT_EQ(h->option_get("beginner"), 1);
    option_get(OPT_BEGINNER)->value = saved;
    // The simulation's own write reaches rows a player may not set by name.
    int shaders = option_value(OPT_SHADERS);
    option_set_event("shaders", 1);
    EXPECT_EQ(h->option_get("shaders"), 1);
    option_get(OPT_SHADERS)->value = shaders;
    // Unknown names and a null name both read as 0 rather than failing.
    EXPECT_EQ(h->option_get("nosuchoption"), 0);
    EXPECT_EQ(h->option_get(nullptr), 0);
    // No expectation follows this push to an unknown name: it only has to return.
    option_set_event("nosuchoption", 5);
}

TEST_F(FightHooksInstallTest, BloodColourOfNamedColours)
{
    // As these cases expect, blood_color_rgb answers 0 and fills rgb for ids 1 to NUM_NAMED_COLORS
    // - 1, and answers 1 for id 0, negative ids and ids past the table.
    struct Case {
        int id;
        int result;
    } cases[] = {{0, 1}, {-1, 1}, {1, 0}, {NUM_NAMED_COLORS - 1, 0}, {NUM_NAMED_COLORS, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // rgb starts at -1 so an entry left unfilled would not match the named colour; on failure
        // rgb is not checked.
        float rgb[3] = {-1, -1, -1};
        EXPECT_EQ(fight_hooks()->blood_color_rgb(c.id, rgb), c.result);
        if (c.result == 0) {
            const float* expected = get_named_color(c.id);
            for (int i = 0; i < 3; i++)
                EXPECT_EQ(rgb[i], expected[i]);
        }
    }
}

TEST_F(FightHooksInstallTest, CameraKeysScriptsAndWindow)
{
    const FightHooks* h = fight_hooks();
    // The list is cleared first so the one key set at frame 10 is index 0; index -1 gives 1, and
    // the list is cleared again for later tests.
    clear_camera_keyframes();
    const float target[3] = {1, 2, 3};
    const float pos[3] = {4, 5, 6};
    ASSERT_EQ(camera_keyframe_set(10, target, pos), 0);
    ReplayCameraKey key{};
    EXPECT_EQ(h->replay_camera_key(0, &key), 0);
    EXPECT_EQ(h->replay_camera_key(-1, &key), 1);
    clear_camera_keyframes();
    // Without a window nothing is minimised; without a script host the hooks do nothing.
    EXPECT_EQ(h->window_minimized(), 0);
    // Each script hook is called bare: with no script host it must simply return, and loading a
    // script reports 1.
    h->script_enter_frame();
    h->script_end_game(0);
    h->script_enter_freeze();
    h->script_exit_freeze();
    h->script_match_begin();
    h->script_leave_game();
    EXPECT_EQ(h->script_load("startup.lua"), 1);
    EXPECT_NE(h->apply_event, nullptr);
}

// The game's fight keeps its replay cache, trails and looks as the headless driver's does.
TEST_F(FightHooksInstallTest, HeadlessEntriesAsTheDriverHasThem)
{
    // Equal pointers show that these five entries are the very functions the headless driver uses.
    FightHooks headless{};
    fill_headless_fight_hooks(&headless);
    const FightHooks* h = fight_hooks();
    EXPECT_EQ(h->apply_event, headless.apply_event);
    EXPECT_EQ(h->replay_cache_ready, headless.replay_cache_ready);
    EXPECT_EQ(h->encode_move_string, headless.encode_move_string);
    EXPECT_EQ(h->clear_player_customs, headless.clear_player_customs);
    EXPECT_EQ(h->rpg_line, headless.rpg_line);
}

// The screens reach the game's input, the window and the game flow only through their table.
TEST_F(FightHooksInstallTest, GuiHooksReachInputAndWindow)
{
    const GuiHooks* h = gui_hooks();
    ASSERT_NE(h->new_local_game, nullptr);
    ASSERT_NE(h->start_tutorial, nullptr);
    ASSERT_NE(h->quit_game, nullptr);
    ASSERT_NE(h->request_window_resize, nullptr);
    ASSERT_NE(h->refresh_replay_list, nullptr);
    ASSERT_NE(h->refresh_mod_list, nullptr);
    ASSERT_NE(h->refresh_script_list, nullptr);
    ASSERT_NE(h->refresh_shader_list, nullptr);
    // The input flag is global, so its earlier value is kept and it is disabled again only if it
    // was off before.
    const int was = get_game_input_enabled();
    h->disable_game_input();
    EXPECT_EQ(get_game_input_enabled(), 0);
    EXPECT_EQ(h->enable_game_input(), 0);
    EXPECT_NE(get_game_input_enabled(), 0);
    if (!was)
        h->disable_game_input();
    EXPECT_EQ(h->is_window_minimized(), 0);
    // The frame delta seen by the screens stays within 1 to 200 ms, even with no window.
    const int ms = h->get_frame_delta_ms();
    EXPECT_GE(ms, 1);
    EXPECT_LE(ms, 200);
    h->set_camera_grab(0);
    EXPECT_EQ(get_camera_grab(), 0);
}

// The scene, the editor and the scripts move the camera through their tables; the NEWGAME handler
// reaches the create-room window through the network's.
TEST_F(FightHooksInstallTest, CameraStepsAndRoomOptionsReachTheLayersBelow)
{
    ASSERT_NE(scene_hooks()->update_camera_view, nullptr);
    ASSERT_NE(mod_maker_hooks()->update_camera_view, nullptr);
    ASSERT_NE(script_hooks()->camera_start_shop, nullptr);
    EXPECT_NE(net_hooks()->send_room_options, nullptr);
    // The camera is reset and put in shop mode, so camera_start_shop(30) through the script table
    // must leave a nonzero shop offset; it is reset again afterwards.
    camera_reset_state();
    camera_set_mode(CAMERA_SHOP);
    script_hooks()->camera_start_shop(30.0f);
    const CameraState* c = camera_state();
    EXPECT_NE(c->shop_offset, 0.0f);
    camera_reset_state();
}

}  // namespace
