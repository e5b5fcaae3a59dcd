// The GUI's per-frame step with the main menu open: logic and drawing of the
// seven menu buttons over a cleared frame (goal: under 2 ms a frame on Mesa's
// software GL). Run under xvfb-run without a display.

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

// One pass of logic_and_draw, rasterised before the next (glFinish).
void BM_MenuLogicAndDraw(benchmark::State& state)
{
    if (!win->ok) {
        state.SkipWithError("no display or fonts (run under xvfb-run)");
        return;
    }
    GuiManager* gui = new GuiManager();
    set_gui_manager(gui);
    gui->toggle_display(SCREEN_MAIN_MENU);
    for (int frame = 0; frame < 3; frame++) {
        bench_gui_frame(gui);
    }
    for (auto _ : state) {
        bench_gui_frame(gui);
    }
    set_gui_manager(nullptr);
    delete gui;
}
BENCHMARK(BM_MenuLogicAndDraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    BenchFontWindow w(WIDTH, HEIGHT, "/tmp/menu_bench-XXXXXX", bench_gl_set_rgba, bench_gl_set_rgb);
    win = &w;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
