#ifndef TESTS_SHELL_GL_GAME_H
#define TESTS_SHELL_GL_GAME_H

// The shell's game on a real GL context, for tests and benchmarks: the
// renderer made and set up, the built-in world fresh, the shell's hooks
// installed. The caller opened the window and starts the game it wants.

#include <cstring>

#include "app/fight_hooks_install.h"
#include "base/chatlog.h"
#include "render/renderer.h"
#include "simulation/simulation.h"
#include "tests/support/classic_world.h"

/// Returns 0, or 1 when no renderer could be made.
inline int gl_game_open()
{
    create_renderer();
    if (!renderer)
        return 1;
    render_init_gl_state();
    destroy_world();
    vk_test_support::reset_world_globals();
    memset(get_match_rules(), 0, sizeof(MatchRules));
    fill_default_rules(0, get_local_rules());
    clear_loaded_mod_name();
    chatlog_init();
    install_fight_hooks();
    game_init();
    return 0;
}

#endif
