#ifndef TESTS_SHELL_OFFLINE_GAME_FIXTURE_H
#define TESTS_SHELL_OFFLINE_GAME_FIXTURE_H

// An offline fight of the built-in world with the shell's hooks installed,
// frozen at its first turn, in a scratch folder of its own; no window. Its
// base, ShellWorldTest, is the world and folder without the fight.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/fight_hooks_install.h"
#include "app/game_flow.h"
#include "app/input.h"
#include "base/camera.h"
#include "base/chatlog.h"
#include "base/frame_time.h"
#include "base/options.h"
#include "gui/screens.h"
#include "net/playback.h"
#include "net/replay_cache.h"
#include "simulation/simulation.h"
#include "tests/support/classic_world.h"

// The built-in world with the shell's hooks installed, in a scratch folder of
// its own named after the test file, on the play screen with playback stopped.
class ShellWorldTest : public testing::Test {
protected:
    void enter_world(const char* name)
    {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        saved_cwd = cwd;
        folder = saved_cwd + "/" + name + "-" + std::to_string(getpid()) + ".tmp";
        mkdir(folder.c_str(), 0755);
        ASSERT_EQ(chdir(folder.c_str()), 0);
        destroy_world();
        vk_test_support::reset_world_globals();
        memset(get_match_rules(), 0, sizeof(MatchRules));
        fill_default_rules(0, get_local_rules());
        clear_loaded_mod_name();
        rule_locks_remembered_clear();
        chatlog_init();
        install_fight_hooks();
        game_init();
        set_screen(SCREEN_PLAY);
        set_playback_speed(0.0);
        set_saved_playback_speed(0.0);
    }
    void TearDown() override
    {
        destroy_world();
        set_fight_hooks(nullptr);
        replaycache_free();
        ASSERT_EQ(chdir(saved_cwd.c_str()), 0);
        std::string cmd = "rm -rf '" + folder + "'";
        (void)system(cmd.c_str());
    }
    std::string saved_cwd;
    std::string folder;
};

class OfflineGameTest : public ShellWorldTest {
protected:
    void SetUp() override
    {
        enter_world("offline_game");
        set_cache_playback(0);
        camera_reset_state();
        set_camera_keys(0);
        set_camera_input_blocked(0);
        input_reset_last_key();
        SDL_SetModState(KMOD_NONE);
        option_get(OPT_ZULI)->value = 1;
        option_get(OPT_VAV)->value = 1;
        option_get(OPT_MOUSEBUTTONS)->value = 0;
        option_get(OPT_BACKGROUNDCLICK)->value = 0;
        new_local_game();
    }
    void TearDown() override
    {
        SDL_SetModState(KMOD_NONE);
        ShellWorldTest::TearDown();
    }
    /// Selects fighter p and joint j as a click would.
    static void select(int p, int j)
    {
        ClientState* cs = get_client_state();
        cs->selected_player = p;
        cs->selected_joint = j;
        cs->selected_body = -1;
    }
};

#endif
