// One live frame callback of an offline fight at 1280 x 720 through the
// renderer, on Mesa's software GL (xvfb-run -a ./frame_callback_bench): the
// fight step, the ghost preview between turns and the scene.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "app/fight_hooks_install.h"
#include "app/game_flow.h"
#include "base/chatlog.h"
#include "base/options.h"
#include "bench/bench_gl_window.h"
#include "net/flow.h"
#include "render/renderer.h"
#include "simulation/simulation.h"
#include "tests/app/gl_game.h"
#include "tests/support/test_fonts.h"

namespace {

// Times one live frame callback of an offline fight at 1280 x 720 on the fixed-function renderer.
// A GL window is opened, then a scratch font folder is made and entered, because the renderer's
// construction reads its fonts from there. Each iteration ends a waiting turn, runs the callback
// between begin_frame and end_frame, and waits for the GPU. Tear-down frees the world, hooks and
// renderer, re-enters the start folder, removes the font folder and closes the window.
const int kWidth = 1280;
const int kHeight = 720;

// The renderer's construction reads the three font faces from data/fonts.
std::string make_font_folder()
{
    // The process id in the name keeps concurrent runs out of each other's folder.
    std::string folder = "/tmp/frame_callback_bench-" + std::to_string(getpid());
    // An empty string reports failure to the caller.
    if (copy_test_fonts(folder) != 0)
        return "";
    return folder;
}

void BM_LiveFrameCallback(benchmark::State& state)
{
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (bench_gl_window_open(kWidth, kHeight, &window, &context) != 0) {
        state.SkipWithError("no display or GL (run under xvfb-run)");
        return;
    }
    std::string folder = make_font_folder();
    char cwd[4096];
    // The start folder is saved before the chdir so it can be re-entered after the run.
    if (folder.empty() || !getcwd(cwd, sizeof cwd) || chdir(folder.c_str()) != 0) {
        state.SkipWithError("cannot make the font folder");
        bench_gl_window_close(window, context);
        return;
    }
    option_get(OPT_WIDTH)->value = kWidth;
    option_get(OPT_HEIGHT)->value = kHeight;
    option_get(OPT_SHADERS)->value = 0;
    if (gl_game_open() != 0) {
        state.SkipWithError("no renderer");
        bench_gl_window_close(window, context);
        return;
    }
    new_local_game();
    for (auto _ : state) {
        const GameState* gs = get_game_state();
        // A finished match is restarted with timing paused, so its set-up is not counted.
        if (gs->match_over) {
            state.PauseTiming();
            new_local_game();
            state.ResumeTiming();
        }
        // A turn waiting at frame 0 is ended so that the fight keeps running.
        if (gs->turn_frame == 0)
            end_turn(0);
        renderer->begin_frame();
        app_frame_callback(0);
        renderer->end_frame();
        // Without glFinish the timing would cover only queuing the GL calls, not drawing them.
        glFinish();
    }
    state.SetLabel("goal: under 8 ms");
    destroy_world();
    set_fight_hooks(nullptr);
    destroy_renderer();
    if (chdir(cwd) != 0)
        state.SkipWithError("cannot return to the start folder");
    std::string cmd = "rm -rf '" + folder + "'";
    (void)system(cmd.c_str());
    bench_gl_window_close(window, context);
}
BENCHMARK(BM_LiveFrameCallback)->Unit(benchmark::kMillisecond)->Iterations(500)->UseRealTime();

}  // namespace
