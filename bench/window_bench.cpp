// The window side's timings under a real X display (xvfb-run -a ./window_bench, from any folder):
// how long the game takes from nothing to a shown window, and how long one
// pass of the paced main loop lasts at frame rates 30 and 60.

#include <SDL.h>

#include <chrono>
#include <cstdlib>

#include <benchmark/benchmark.h>

#include "app/sdl.h"
#include "base/options.h"
#include "bench/bench_gl_window.h"
#include "render/renderer.h"

namespace {

const int kPasses = 300;

bool have_display(benchmark::State& state)
{
    if (!getenv("DISPLAY") || !getenv("DISPLAY")[0]) {
        state.SkipWithError("no X display (run under xvfb-run)");
        return false;
    }
    // The renderer loads the game's fonts relative to the working folder: a scratch one holds them.
    if (bench_run_folder_enter("window_bench") != 0) {
        state.SkipWithError("cannot prepare the run folder with the fonts");
        return false;
    }
    return true;
}

void open_window()
{
    init_sdl(option_value(OPT_WIDTH), option_value(OPT_HEIGHT));
    create_renderer();
    render_init_gl_state();
}

// SDL, the window with its GL context, audio, cursors and the renderer, up to
// the first presented frame: what the player waits for after starting the game.
void BM_StartToWindow(benchmark::State& state)
{
    if (!have_display(state))
        return;
    AppCallbacks callbacks{};
    for (auto _ : state) {
        open_window();
        main_loop_frame(&callbacks);
        state.PauseTiming();
        shutdown_sdl();
        state.ResumeTiming();
    }
    state.SetLabel("goal: under 2 s");
}
BENCHMARK(BM_StartToWindow)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// 300 paced passes (events, frame, present) at frame rate state.range(0).
void BM_PassLength(benchmark::State& state)
{
    if (!have_display(state))
        return;
    option_get(OPT_FIXEDFRAMERATE)->value = 1;
    option_get(OPT_FRAMERATE)->value = (int)state.range(0);
    open_window();
    AppCallbacks callbacks{};
    double total_ms = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kPasses; i++) {
            process_events(&callbacks);
            main_loop_frame(&callbacks);
        }
        total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    shutdown_sdl();
    state.counters["ms_per_pass"] = total_ms / ((double)state.iterations() * kPasses);
    state.SetLabel(state.range(0) == 30 ? "goal: 32 +- 1 ms" : "goal: 16 +- 1 ms");
}
BENCHMARK(BM_PassLength)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
