// What scripts' hooks cost a frame: a 500-frame offline fight at 1280 x 720
// on Mesa's software GL (xvfb-run -a ./lua_frame_bench), option
// "fixedframerate" off, one live frame callback per iteration with the script
// host installed. hooks:0 runs with no hook set; hooks:1 with an empty Lua
// function on each of the 24 hooks the program fires (goal: the difference
// under 2% of the mean frame time of hooks:0).

#include <unistd.h>

#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "app/fight_hooks_install.h"
#include "app/game_flow.h"
#include "base/chatlog.h"
#include "base/options.h"
#include "bench/bench_gl_window.h"
#include "net/flow.h"
#include "render/renderer.h"
#include "script/lua_host.h"
#include "simulation/simulation.h"
#include "tests/app/gl_game.h"
#include "tests/support/test_fonts.h"

namespace {

const int kWidth = 1280;
const int kHeight = 720;
// Hooks 0 to 23 are the ones the program fires at its events.
const int kFiredHooks = 24;

void BM_FightFrameWithHooks(benchmark::State& state)
{
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (bench_gl_window_open(kWidth, kHeight, &window, &context) != 0) {
        state.SkipWithError("no display or GL (run under xvfb-run)");
        return;
    }
    const std::string folder = "/tmp/lua_frame_bench-" + std::to_string(getpid());
    char cwd[4096];
    if (copy_test_fonts(folder) != 0 || !getcwd(cwd, sizeof cwd) || chdir(folder.c_str()) != 0) {
        state.SkipWithError("cannot make the font folder");
        bench_gl_window_close(window, context);
        return;
    }
    option_get(OPT_WIDTH)->value = kWidth;
    option_get(OPT_HEIGHT)->value = kHeight;
    option_get(OPT_SHADERS)->value = 0;
    option_get(OPT_FIXEDFRAMERATE)->value = 0;
    if (gl_game_open() != 0) {
        state.SkipWithError("no renderer");
        bench_gl_window_close(window, context);
        return;
    }
    LuaHost* host = new LuaHost();
    set_lua_host(host);
    if (state.range(0)) {
        for (int h = 0; h < kFiredHooks; h++) {
            const std::string code = std::string("set_event_hook('") + lua_hook_name(h) + "', function() end)";
            if (luaL_loadstring(host->state, code.c_str()) != 0 || lua_pcall(host->state, 0, 0, 0) != 0)
                abort();
        }
    }
    new_local_game();
    for (auto _ : state) {
        const GameState* gs = get_game_state();
        if (gs->match_over) {
            state.PauseTiming();
            new_local_game();
            state.ResumeTiming();
        }
        if (gs->turn_frame == 0)
            end_turn(0);
        renderer->begin_frame();
        app_frame_callback(0);
        renderer->end_frame();
        glFinish();
    }
    state.SetLabel(state.range(0) ? "empty functions on the 24 fired hooks" : "no hook set");
    set_lua_host(nullptr);
    delete host;
    destroy_world();
    set_fight_hooks(nullptr);
    destroy_renderer();
    if (chdir(cwd) != 0)
        state.SkipWithError("cannot return to the start folder");
    const std::string cmd = "rm -rf '" + folder + "'";
    (void)system(cmd.c_str());
    bench_gl_window_close(window, context);
}
BENCHMARK(BM_FightFrameWithHooks)
    ->ArgName("hooks")
    ->Arg(0)
    ->Arg(1)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(500)
    ->UseRealTime();

}  // namespace
