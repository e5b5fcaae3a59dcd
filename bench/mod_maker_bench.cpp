// The mod editor over the fight at 1280 x 720: a whole frame (the renderer's
// fight scene and the GUI) with the editor closed and open, and one apply
// (the world written as the edited mod, read back and the match restarted),
// and one drag step of a picked part.
// Goals: the open editor adds at most 2 ms to a frame; one apply with the
// fixed-function renderer takes at most 20 ms. The argument picks the
// renderer: 0 fixed-function, 1 shaders. Run under xvfb-run with
// LP_NUM_THREADS set (8 and 2).

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <guichan/mouseevent.hpp>
#include <ode/ode.h>

#include "app/fight_hooks_install.h"
#include "app/game_flow.h"
#include "base/camera.h"
#include "base/options.h"
#include "bench/bench_font_window.h"
#include "bench/bench_gui_frame.h"
#include "gui/gui_manager.h"
#include "gui/screens.h"
#include "modmaker/mod_maker.h"
#include "render/forward.h"
#include "render/renderer.h"
#include "simulation/fight_start.h"
#include "simulation/simulation.h"
#include "simulation/world.h"
#include "tests/support/classic_world.h"

namespace {

const int WIDTH = 1280;
const int HEIGHT = 720;

BenchFontWindow* win;

// The game as the editor finds it: hooks, the built-in world, an offline fight, the renderer
// the argument names and the GUI. Returns the GUI, or nullptr (the state then says why).
GuiManager* start_game(benchmark::State& state)
{
    if (!win->ok) {
        state.SkipWithError("no display or fonts (run under xvfb-run)");
        return nullptr;
    }
    vk_test_support::reset_world_globals();
    memset(get_match_rules(), 0, sizeof(MatchRules));
    fill_default_rules(0, get_local_rules());
    install_fight_hooks();
    game_init();
    option_get(OPT_SHADERS)->value = (int)state.range(0);
    create_renderer();
    if (state.range(0) && option_get(OPT_SHADERS)->value == 0) {
        destroy_renderer();
        state.SkipWithError("no shader renderer on this driver");
        return nullptr;
    }
    renderer->init_gl_state();
    new_local_game();
    GuiManager* gui = new GuiManager();
    set_gui_manager(gui);
    return gui;
}

void stop_game(GuiManager* gui)
{
    set_gui_manager(nullptr);
    delete gui;
    destroy_renderer();
    destroy_world();
}

void frame(GuiManager* gui)
{
    renderer->begin_frame();
    renderer->draw_scene();
    renderer->finish_scene();
    renderer->end_frame();
    bench_gui_frame(gui);
}

void frames(benchmark::State& state, bool editor_open)
{
    GuiManager* gui = start_game(state);
    if (!gui)
        return;
    if (editor_open)
        set_screen(SCREEN_MOD_MAKER);
    if (editor_open != (gui->mod_maker() && gui->mod_maker()->is_open()))
        state.SkipWithError("the editor did not open");
    frame(gui);
    for (auto _ : state)
        frame(gui);
    stop_game(gui);
}

void BM_FrameEditorClosed(benchmark::State& state)
{
    frames(state, false);
}
BENCHMARK(BM_FrameEditorClosed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_FrameEditorOpen(benchmark::State& state)
{
    frames(state, true);
}
BENCHMARK(BM_FrameEditorOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_Apply(benchmark::State& state)
{
    GuiManager* gui = start_game(state);
    if (!gui)
        return;
    set_screen(SCREEN_MOD_MAKER);
    ModMaker* editor = gui->mod_maker();
    if (!editor || !editor->is_open()) {
        state.SkipWithError("the editor did not open");
        stop_game(gui);
        return;
    }
    for (auto _ : state) {
        editor->apply();
        glFinish();
    }
    stop_game(gui);
}
BENCHMARK(BM_Apply)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);

// One drag step of a picked body part: the part moved, the mod written and read back and the
// match restarted on the world kept. Goal: within one frame at 30 fps (33 ms) with the
// fixed-function renderer on 8 and on 2 threads.
void BM_DragStep(benchmark::State& state)
{
    GuiManager* gui = start_game(state);
    if (!gui)
        return;
    set_screen(SCREEN_MOD_MAKER);
    ModMaker* editor = gui->mod_maker();
    if (!editor || !editor->is_open()) {
        state.SkipWithError("the editor did not open");
        stop_game(gui);
        return;
    }
    // Zuli's head in the middle of the view, seen level from the side.
    const dReal* head = dGeomGetPosition(player_get(0)->body_geoms[BODY_HEAD]);
    for (int k = 0; k < 3; k++)
        camera_target[k] = (float)head[k];
    camera_pos[0] = camera_target[0] + 3.0f;
    camera_pos[1] = camera_target[1];
    camera_pos[2] = camera_target[2];
    render_set_perspective(50.0f);
    renderer->begin_frame();
    const int x = WIDTH / 2, y = HEIGHT / 2;
    gcn::Widget* view = editor->view_field();
    auto event = [&](unsigned int type, int ex, int ey) {
        return gcn::MouseEvent(view, false, false, false, false, type, gcn::MouseEvent::LEFT, ex, ey, 1);
    };
    gcn::MouseEvent down = event(gcn::MouseEvent::PRESSED, x, y);
    gcn::MouseEvent up = event(gcn::MouseEvent::RELEASED, x, y);
    editor->mousePressed(down);
    editor->mouseReleased(up);
    editor->mousePressed(down);
    if (editor->pick_state().picked_player != 0) {
        state.SkipWithError("the head was not picked");
        stop_game(gui);
        return;
    }
    int dy = 1;
    for (auto _ : state) {
        gcn::MouseEvent drag = event(gcn::MouseEvent::DRAGGED, x, y + dy);
        editor->mouseDragged(drag);
        glFinish();
        dy = -dy;
    }
    editor->mouseReleased(up);
    stop_game(gui);
}
BENCHMARK(BM_DragStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv)
{
    BenchFontWindow w(WIDTH, HEIGHT, "/tmp/mod_maker_bench-XXXXXX", bench_gl_set_rgba, bench_gl_set_rgb);
    win = &w;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
