// display_frame of an offline fight in full swing with every HUD piece on, at
// 1024 x 768 through the fixed-function renderer, on Mesa's software GL
// (LP_NUM_THREADS=2 xvfb-run -a ./frame_bench); and the repeated run of a
// 30 fps pass, which moves the effects and draws nothing.

#include <benchmark/benchmark.h>

#include "app/fight_hooks_install.h"
#include "app/game_flow.h"
#include "base/chatlog.h"
#include "base/options.h"
#include "bench/bench_gl_window.h"
#include "gui/screens.h"
#include "net/flow.h"
#include "render/renderer.h"
#include "scene/frame.h"
#include "scene/message.h"
#include "scene/scene_hooks.h"
#include "simulation/simulation.h"
#include "tests/app/gl_game.h"

namespace {

const int kWidth = 1024;
const int kHeight = 768;
// Far enough into the fight that the fighters are locked together.
const int kFightFrames = 120;

const int kHudOptions[] = {OPT_HUD,       OPT_TEXT,        OPT_CHAT,        OPT_NAME,         OPT_SCORE, OPT_TIMER,
                           OPT_HINT,      OPT_FEEDBACK,    OPT_MESSAGE,     OPT_INFO,         OPT_EMOTE, OPT_SHOUT,
                           OPT_ALTIMETER, OPT_SPEEDOMETER, OPT_DAMAGEMETER, OPT_SCORINGMETER, OPT_GRIP,  OPT_BLOOD,
                           OPT_FLUID,     OPT_EQUIPMENT,   OPT_DL,          OPT_PARTICLES,    OPT_HAIR,  OPT_KEYFRAMES};

int repeat_yes() { return 1; }

// A fight mid-way, with chat lines and a message over it, made once for both benchmarks and left
// to the end of the program. Returns 0, or 1 without a window.
int set_up_fight()
{
    static int result = -1;
    if (result >= 0)
        return result;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    result = 1;
    if (bench_gl_window_open(kWidth, kHeight, &window, &context) != 0 || bench_run_folder_enter("frame_bench") != 0)
        return 1;
    option_get(OPT_WIDTH)->value = kWidth;
    option_get(OPT_HEIGHT)->value = kHeight;
    option_get(OPT_SHADERS)->value = 0;
    for (int id : kHudOptions)
        option_get(id)->value = 1;
    if (gl_game_open() != 0)
        return 1;
    new_local_game();
    set_screen(SCREEN_PLAY);
    for (int i = 0; i < 12; i++)
        chatlog_print("zuli: the ancient art takes patience, and a good grip on the opponent", MSG_USER);
    while (get_game_state()->match_frame < kFightFrames) {
        if (get_game_state()->turn_frame == 0)
            end_turn(0);
        renderer->begin_frame();
        app_frame_callback(0);
        renderer->end_frame();
    }
    show_message(get_game_state(), 0, 7, 3600, "ROUND ONE", "fight", "", 0, 0);
    result = 0;
    return 0;
}

void BM_DisplayFrameOfflineHud(benchmark::State& state)
{
    if (set_up_fight() != 0) {
        state.SkipWithError("no display or GL (run under xvfb-run)");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        renderer->begin_frame();
        glFinish();
        state.ResumeTiming();
        display_frame(get_match_rules(), get_mp_match());
        glFinish();
        state.PauseTiming();
        renderer->end_frame();
        state.ResumeTiming();
    }
    state.SetLabel("goal: at most 16 ms");
}
BENCHMARK(BM_DisplayFrameOfflineHud)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

void BM_DisplayFrameRepeatedRun(benchmark::State& state)
{
    if (set_up_fight() != 0) {
        state.SkipWithError("no display or GL (run under xvfb-run)");
        return;
    }
    // The main loop marks the second run of a 30 fps pass; here the record says so for every run.
    const SceneHooks saved = *scene_hooks();
    scene_hooks()->is_frame_repeat = &repeat_yes;
    for (auto _ : state)
        display_frame(get_match_rules(), get_mp_match());
    glFinish();
    *scene_hooks() = saved;
    state.SetLabel("goal: under 0.05 ms");
}
BENCHMARK(BM_DisplayFrameRepeatedRun)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
