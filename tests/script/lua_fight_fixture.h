#ifndef TESTS_SCRIPT_LUA_FIGHT_FIXTURE_H
#define TESTS_SCRIPT_LUA_FIGHT_FIXTURE_H

// Scripts on a headless fight: the shell's script hooks installed, the
// replay cache allocated and the game's own start-up script loaded; fights
// come from the headless fight driver (bench/fight_driver) or are started and
// stepped frame by frame.

#include <cstring>
#include <filesystem>
#include <string>

#include "bench/fight_driver.h"
#include "net/fight_hooks_fill.h"
#include "net/replay_cache.h"
#include "simulation/simulation.h"
#include "tests/script/script_fixture.h"

// What the shell installs: every script entry goes to the global host.
inline void install_script_hooks()
{
    FightHooks h{};
    h.script_enter_frame = [] {
        if (LuaHost* l = get_lua_host())
            l->hook_enter_frame();
    };
    h.script_end_game = [](int kind) {
        if (LuaHost* l = get_lua_host())
            l->hook_end_game(kind);
    };
    h.script_enter_freeze = [] {
        if (LuaHost* l = get_lua_host())
            l->hook_enter_freeze();
    };
    h.script_exit_freeze = [] {
        if (LuaHost* l = get_lua_host())
            l->hook_exit_freeze();
    };
    h.script_match_begin = [] {
        if (LuaHost* l = get_lua_host())
            l->hook_match_begin();
    };
    h.script_leave_game = [] {
        if (LuaHost* l = get_lua_host())
            l->hook_leave_game();
    };
    h.script_load = [](const char* command) {
        LuaHost* l = get_lua_host();
        return l ? l->load_script(command) : 1;
    };
    fill_headless_fight_hooks(&h);
    set_fight_hooks(&h);
}

class LuaFightTest : public ScriptTest {
protected:
    FightOutcome outcome{};

    void SetUp() override
    {
        ScriptTest::SetUp();
        ASSERT_EQ(0, replaycache_alloc());
        install_script_hooks();
        start_host_with_own_startup();
        ASSERT_EQ(0, host->script_error);
    }

    void TearDown() override
    {
        set_fight_hooks(nullptr);
        replaycache_free();
        ScriptTest::TearDown();
    }

    void play_standard_fight()
    {
        static FightScript moves;
        ASSERT_EQ(0, fight_script_load(VK_TEST_DATA_DIR "/../support/standard_fight.moves", &moves));
        FightSetup setup = {};
        setup.matchframes = 500;
        setup.script = &moves;
        ASSERT_EQ(0, play_fight(&setup, &outcome));
    }

    // Starts an offline fight and its first turn, running: the built-in world for a null mod, else
    // the test data's mod of that name (copied to data/mod/); the rule flags given are set.
    void start_running_fight(const char* mod, int flags)
    {
        if (!recorded_frame_get(0) || !get_ode_world()) {
            install_ode_message_handlers();
            ASSERT_EQ(0, game_init());
        }
        MatchRules rules;
        memset(&rules, 0, sizeof rules);
        fill_default_rules(0, &rules);
        if (mod) {
            std::filesystem::create_directories("data/mod");
            std::filesystem::copy_file(std::string(VK_TEST_DATA_DIR "/mods/") + mod, std::string("data/mod/") + mod,
                                       std::filesystem::copy_options::overwrite_existing);
            n_strncpyz(rules.mod, mod, (int)sizeof rules.mod);
        }
        rules.flags |= flags;
        get_client_state()->replay_mode = 0;
        start_fight(GAME_OFFLINE, 0, &rules, 1);
        ASSERT_EQ(0, get_mod_load_failed());
        begin_turn(0);
        ASSERT_EQ(0, get_game_state()->game_paused);
        ASSERT_EQ(0, get_game_state()->match_over);
    }
};

#endif
