// The mod editor over the fight at 1280 x 720: a whole frame (the renderer's
// fight scene and the GUI) with the editor closed and open, and one apply
// (the world written as the edited mod, read back and the match restarted),
// and one drag step of a picked part.
// Goals: the open editor adds at most 2 ms to a frame (BM_FrameEditorAdds's
// "added_ms"; the closed and open frames show it less steadily); one apply with the
// fixed-function renderer takes at most 20 ms, and with a full arena (all 128
// environment objects and all 16 joints defined) one frame at 30 fps (33 ms).
// Showing a body part (every field of the Body, Body II and Body Score pages
// refilled) takes under 1 ms; a score commit (both fighters' value, the apply
// and a new game) stays within one frame at 30 fps (33 ms) with the
// fixed-function renderer. The argument picks the
// renderer: 0 fixed-function, 1 shaders. Run under xvfb-run with
// LP_NUM_THREADS set (8 and 2).

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <guichan/actionevent.hpp>
#include <guichan/event.hpp>
#include <guichan/mouseevent.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/window.hpp>
#include <ode/ode.h>

#include <chrono>
#include <string>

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
    bench_draw_renderer_scene();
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

void BM_FrameEditorClosed(benchmark::State& state) { frames(state, false); }
BENCHMARK(BM_FrameEditorClosed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_FrameEditorOpen(benchmark::State& state) { frames(state, true); }
BENCHMARK(BM_FrameEditorOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);

// The editor open over the fight with the renderer the argument names; nullptr when it did not open.
ModMaker* open_editor(benchmark::State& state, GuiManager* gui)
{
    set_screen(SCREEN_MOD_MAKER);
    ModMaker* editor = gui->mod_maker();
    if (!editor || !editor->is_open()) {
        state.SkipWithError("the editor did not open");
        return nullptr;
    }
    return editor;
}

// What the open editor adds to a frame, measured as the difference between a frame with its window
// shown and the next with it hidden (which costs as much as a closed editor, within noise): the
// two frames of a pair meet the same machine, so the figure does not drift with the machine's
// speed as two separate benchmarks do. The time is the shown frame's; "added_ms" the mean difference.
void BM_FrameEditorAdds(benchmark::State& state)
{
    GuiManager* gui = start_game(state);
    if (!gui)
        return;
    ModMaker* editor = open_editor(state, gui);
    if (!editor) {
        stop_game(gui);
        return;
    }
    frame(gui);
    double added = 0.0;
    for (auto _ : state) {
        editor->frame()->setVisible(false);
        const auto t0 = std::chrono::steady_clock::now();
        frame(gui);
        editor->frame()->setVisible(true);
        const auto t1 = std::chrono::steady_clock::now();
        frame(gui);
        const auto t2 = std::chrono::steady_clock::now();
        const double shown = std::chrono::duration<double>(t2 - t1).count();
        added += shown - std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(shown);
    }
    state.counters["added_ms"] = 1000.0 * added / (double)state.iterations();
    stop_game(gui);
}
BENCHMARK(BM_FrameEditorAdds)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100)->UseManualTime();

void BM_Apply(benchmark::State& state)
{
    GuiManager* gui = start_game(state);
    if (!gui)
        return;
    ModMaker* editor = open_editor(state, gui);
    if (!editor) {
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

// Every object in a 16 x 8 grid of boxes on the floor, every joint joining two of the first 17
// objects (the ones a joint may use).
void define_full_arena()
{
    ModMaker::set_object_defaults();
    WorldDef* w = get_world_def();
    for (int i = 0; i < MAX_ENV_OBJS; i++) {
        EnvObjDef* o = &w->objects[i];
        o->defined = 1;
        o->pos[0] = -4.0 + (i % 16) * 0.6;
        o->pos[1] = 3.0 + (i / 16) * 0.6;
        o->sides[0] = o->sides[1] = o->sides[2] = 0.3;
    }
    for (int j = 0; j < MAX_ENV_JOINTS; j++) {
        EnvJointDef* d = &w->env_joints[j];
        d->defined = 1;
        d->obj1 = j;
        d->obj2 = j + 1;
        d->axis[0] = 1.0f;
        d->visible = 1;
    }
}

void BM_ApplyFullArena(benchmark::State& state)
{
    GuiManager* gui = start_game(state);
    if (!gui)
        return;
    ModMaker* editor = open_editor(state, gui);
    if (!editor) {
        stop_game(gui);
        return;
    }
    define_full_arena();
    editor->apply();
    int defined = 0;
    for (int j = 0; j < MAX_ENV_JOINTS; j++)
        defined += get_world_def()->env_joints[j].defined;
    for (int i = 0; i < MAX_ENV_OBJS; i++)
        defined += get_world_def()->objects[i].defined;
    if (defined != MAX_ENV_OBJS + MAX_ENV_JOINTS) {
        state.SkipWithError("the arena did not survive the apply");
        stop_game(gui);
        return;
    }
    for (auto _ : state) {
        editor->apply();
        glFinish();
    }
    stop_game(gui);
}
BENCHMARK(BM_ApplyFullArena)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_ShowBody(benchmark::State& state)
{
    GuiManager* gui = start_game(state);
    if (!gui)
        return;
    ModMaker* editor = open_editor(state, gui);
    if (!editor) {
        stop_game(gui);
        return;
    }
    int part = 0;
    for (auto _ : state) {
        editor->show_body(part);
        part = (part + 1) % BODYPARTS;
    }
    stop_game(gui);
}
BENCHMARK(BM_ShowBody)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_ScoreCommit(benchmark::State& state)
{
    GuiManager* gui = start_game(state);
    if (!gui)
        return;
    ModMaker* editor = open_editor(state, gui);
    if (!editor) {
        stop_game(gui);
        return;
    }
    // The scoring pages as a person reaches them: "Next Page" twice, the foot chosen; each commit is
    // the field left with a new number, as the editor hears it.
    for (int k = 0; k < 2; k++)
        editor->action(gcn::ActionEvent(editor->button(3), "Next Page"));
    editor->show_body(BODY_L_FOOT);
    gcn::EditField* field = editor->score_body_field(0);
    int points = 0;
    for (auto _ : state) {
        field->setText(std::to_string(++points));
        editor->focusLost(gcn::Event(field));
        glFinish();
    }
    stop_game(gui);
}
BENCHMARK(BM_ScoreCommit)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(50);

// One drag step of a picked body part: the part moved, the mod written and read back and the
// match restarted on the world kept. Goal: within one frame at 30 fps (33 ms) with the
// fixed-function renderer on 8 and on 2 threads.
void BM_DragStep(benchmark::State& state)
{
    GuiManager* gui = start_game(state);
    if (!gui)
        return;
    ModMaker* editor = open_editor(state, gui);
    if (!editor) {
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
