// Dragging one hair maker slider with "Update All" ticked: every frame the
// pointer moves over the slider several times (as a drag does between two
// frames), each move sets the parameter on all 16 slots, and the GUI's frame
// step runs. Goals: one hair rebuild (reset_hair_sims) per frame, however
// many moves the frame had, and under 5 ms of GUI work a frame. Run under
// xvfb-run without a display.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/slider.hpp>

#include "bench/bench_font_window.h"
#include "bench/bench_gui_frame.h"
#include "custom/hair.h"
#include "gui/gui_manager.h"
#include "gui/hair_maker.h"
#include "simulation/world.h"
#include "tests/support/mouse_event.h"

namespace {

const int WIDTH = 1280;
const int HEIGHT = 720;
// Pointer moves between two frames of a quick drag.
const int MOVES_PER_FRAME = 4;
const int FRAMES = 60;
// The position_x row.
const int DRAGGED_PARAM = 2;

BenchFontWindow* win;

void push_mouse(GuiManager* gui, Uint32 type, int x, int y)
{
    gui->push_input(vk_test_support::left_mouse_event(type, x, y, true));
}

// One iteration is one frame of the drag: the moves, then logic and drawing rasterised (glFinish).
void BM_HairSliderDragUpdateAll(benchmark::State& state)
{
    if (!win->ok) {
        state.SkipWithError("no display or fonts (run under xvfb-run)");
        return;
    }
    GuiManager* gui = new GuiManager();
    set_gui_manager(gui);
    gui->toggle_display(33);
    HairMaker* maker = gui->hair_maker();
    maker->update_all()->setSelected(true);
    bench_gui_frame(gui);
    int x0 = 0;
    int y0 = 0;
    gcn::Slider* slider = maker->slider(0, DRAGGED_PARAM);
    slider->getAbsolutePosition(x0, y0);
    const int w = slider->getWidth();
    const int y = y0 + slider->getHeight() / 2;
    push_mouse(gui, SDL_MOUSEBUTTONDOWN, x0 + 2, y);
    bench_gui_frame(gui);
    const int reloads_before = hair_reload_count();
    int step = 0;
    for (auto _ : state) {
        for (int m = 0; m < MOVES_PER_FRAME; m++, step++) {
            // Back and forth over the slider, so every move changes the value.
            const int t = step % (2 * (w - 4));
            push_mouse(gui, SDL_MOUSEMOTION, x0 + 2 + (t < w - 4 ? t : 2 * (w - 4) - t), y);
        }
        bench_gui_frame(gui);
    }
    const int reloads = hair_reload_count() - reloads_before;
    push_mouse(gui, SDL_MOUSEBUTTONUP, x0 + 2, y);
    bench_gui_frame(gui);
    state.counters["rebuilds_per_frame"] = (double)reloads / (double)state.iterations();
    const HairSlot* hair = player_get(0)->customs.hair;
    if (hair[15].params[DRAGGED_PARAM] != hair[0].params[DRAGGED_PARAM] || hair[0].params[DRAGGED_PARAM] == 0)
        state.SkipWithError("the drag did not reach all 16 slots");
    set_gui_manager(nullptr);
    delete gui;
}
BENCHMARK(BM_HairSliderDragUpdateAll)->Unit(benchmark::kMillisecond)->Iterations(FRAMES);

// The same window without a drag: what drawing it costs alone.
void BM_HairMakerIdle(benchmark::State& state)
{
    if (!win->ok) {
        state.SkipWithError("no display or fonts (run under xvfb-run)");
        return;
    }
    GuiManager* gui = new GuiManager();
    set_gui_manager(gui);
    gui->toggle_display(33);
    bench_gui_frame(gui);
    for (auto _ : state)
        bench_gui_frame(gui);
    set_gui_manager(nullptr);
    delete gui;
}
BENCHMARK(BM_HairMakerIdle)->Unit(benchmark::kMillisecond)->Iterations(FRAMES);

}  // namespace

int main(int argc, char** argv)
{
    BenchFontWindow w(WIDTH, HEIGHT, "/tmp/hair_maker_bench-XXXXXX", bench_gl_set_rgba, bench_gl_set_rgb);
    win = &w;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
