// Opening the options window (its 24 rows filled from the settings) and one GUI frame of it over a
// cleared frame (goal: under 5 ms on Mesa's software GL). Run under xvfb-run without a display.

#include <benchmark/benchmark.h>

#include "base/options.h"
#include "bench/bench_font_window.h"
#include "bench/bench_gui_frame.h"
#include "gui/gui_manager.h"
#include "gui/screens.h"

namespace {

const int WIDTH = 1280;
const int HEIGHT = 720;

BenchFontWindow* win;

void BM_OptionsOpenAndFrame(benchmark::State& state)
{
    if (!win->ok) {
        state.SkipWithError("no display or fonts (run under xvfb-run)");
        return;
    }
    GuiManager* gui = new GuiManager();
    set_gui_manager(gui);
    // Warm the glyph caches once, as the running game has.
    for (int i = 0; i < 2; i++) {
        gui->toggle_display(SCREEN_OPTIONS);
        bench_gui_frame(gui);
        gui->toggle_display(SCREEN_OPTIONS);
    }
    for (auto _ : state) {
        gui->toggle_display(SCREEN_OPTIONS);
        bench_gui_frame(gui);
        state.PauseTiming();
        gui->toggle_display(SCREEN_OPTIONS);
        state.ResumeTiming();
    }
    set_gui_manager(nullptr);
    delete gui;
}
BENCHMARK(BM_OptionsOpenAndFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    BenchFontWindow w(WIDTH, HEIGHT, "/tmp/options_bench-XXXXXX", bench_gl_set_rgba, bench_gl_set_rgb);
    win = &w;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
