// The two-fighter scene of a fight's start, drawn through the fixed-function
// renderer at 1280 x 720 for 300 frames a run, on Mesa's software GL with two
// rasteriser threads (LP_NUM_THREADS=2 unless the environment says otherwise).
// Runs in a hidden window (xvfb-run) inside a scratch folder with the fonts.
// - BM_FightScene, without and with 4x antialiasing. Goal: at least 60 fps
//   without antialiasing.
// - BM_EmptyFrame, without and with 4x antialiasing: only the clear and the
//   swap, the part of a frame the driver costs before the game draws.
// - BM_FighterPass: one pass of both fighters alone, 300 times a run, its main-thread
//   time per frame: the floor shadows (arg 0), the joint spheres (1), the body parts (2).
// - BM_BumpScene, with a bump texture on every one of the 2 x 21 body parts
//   (light vectors worked out on the processor at every draw) next to the same
//   scene with none. Goal: bump-mapped at least half the plain frame rate and
//   30 fps or more.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "bench/bench_gl_window.h"
#include "render/render_basic.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "base/camera.h"
#include "net/game_state.h"
#include "scene/fight_scene.h"
#include "base/options.h"
#include "simulation/fight_start.h"
#include "simulation/rules.h"
#include "simulation/world.h"
#include "tests/support/classic_world.h"
#include "tests/support/fight_camera.h"
// The renderer reaches the scene it draws through the hook tables the game fills at start-up.
#include "tests/support/layer_hooks.h"

namespace {

const int W = 1280;
const int H = 720;
const int kFrames = 300;

// Both fighters in their start pose, seen across the line between them.
void start_scene()
{
    vk_test_support::reset_world_globals();
    memset(get_match_rules(), 0, sizeof(MatchRules));
    game_init();
    MatchRules rules;
    memset(&rules, 0, sizeof rules);
    fill_default_rules(0, &rules);
    get_client_state()->replay_mode = 0;
    start_fight(GAME_OFFLINE, 0, &rules, 0);
    get_match_rules()->dojosize = 300;
    option_get(OPT_ZULI)->value = 1;
    option_get(OPT_VAV)->value = 1;
    vk_test_support::look_across_fighters(0.8f, 4.0f, 2.3f);
}

// Opens the window and the fixed-function renderer with the given options; 0 on success.
int open_scene(benchmark::State& state, const char* folder, int samples, SDL_Window** window,
               SDL_GLContext* context)
{
    setenv("LP_NUM_THREADS", "2", 0);
    if (bench_run_folder_enter(folder) != 0) {
        state.SkipWithError("cannot prepare the run folder with the fonts");
        return 1;
    }
    if (bench_gl_window_open(W, H, window, context, samples) != 0) {
        state.SkipWithError(samples ? "no multisampled visual" : "no display or GL (run under xvfb-run)");
        return 1;
    }
    option_get(OPT_WIDTH)->value = W;
    option_get(OPT_HEIGHT)->value = H;
    option_get(OPT_ANTIALIASING)->value = samples ? 1 : 0;
    option_get(OPT_SHADERS)->value = 0;
    create_renderer();
    return 0;
}

// The timed part: 300 frames of the started scene, then the frame rate.
void draw_frames(benchmark::State& state, SDL_Window* window)
{
    start_scene();
    set_game_colors();
    renderer->init_gl_state();
    if (option_get(OPT_ANTIALIASING)->value)
        glEnable(GL_MULTISAMPLE);
    for (auto _ : state) {
        for (int i = 0; i < kFrames; i++) {
            renderer->begin_frame();
            renderer->draw_scene();
            renderer->finish_scene();
            renderer->end_frame();
            SDL_GL_SwapWindow(window);
        }
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter((double)kFrames * state.iterations(), benchmark::Counter::kIsRate);
}

void close_scene(SDL_Window* window, SDL_GLContext context)
{
    destroy_renderer();
    destroy_world();
    // Video stays up for the next run: shutting it down between the two windows unloads the
    // driver's helpers while they still hold memory, which looks lost at exit.
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
}

void BM_FightScene(benchmark::State& state)
{
    const int antialiasing = (int)state.range(0);
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (open_scene(state, "fight_scene_bench", antialiasing ? 4 : 0, &window, &context) != 0)
        return;
    draw_frames(state, window);
    state.SetLabel(antialiasing ? "4x antialiasing" : "no antialiasing; goal: 60 fps or more");
    close_scene(window, context);
}
BENCHMARK(BM_FightScene)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a frame costs before anything is drawn: the renderer's begin and end of a frame (the clear) and
// the swap, which resolves a multisampled window. Without and with 4x antialiasing: the share of the
// multisampled fight scene that is the driver's alone.
void BM_EmptyFrame(benchmark::State& state)
{
    const int antialiasing = (int)state.range(0);
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (open_scene(state, "fight_scene_bench", antialiasing ? 4 : 0, &window, &context) != 0)
        return;
    renderer->init_gl_state();
    if (antialiasing)
        glEnable(GL_MULTISAMPLE);
    for (auto _ : state) {
        for (int i = 0; i < kFrames; i++) {
            renderer->begin_frame();
            renderer->end_frame();
            SDL_GL_SwapWindow(window);
        }
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter((double)kFrames * state.iterations(), benchmark::Counter::kIsRate);
    state.SetLabel(antialiasing ? "4x antialiasing" : "no antialiasing");
    close_scene(window, context);
}
BENCHMARK(BM_EmptyFrame)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One pass of both fighters, the rest of the scene left out: what the pass costs the main thread.
void BM_FighterPass(benchmark::State& state)
{
    const int pass = (int)state.range(0);
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (open_scene(state, "fight_scene_bench", 0, &window, &context) != 0)
        return;
    start_scene();
    set_game_colors();
    renderer->init_gl_state();
    const GameState* gs = get_game_state();
    for (auto _ : state) {
        for (int i = 0; i < kFrames; i++) {
            renderer->begin_frame();
            for (int p = 0; p < 2; p++) {
                if (pass == 0 && p == 0)
                    draw_shadows(gs, 2);
                else if (pass == 1)
                    draw_player_joints(gs, p, PASS_SOLID, 1.0f);
                else if (pass == 2)
                    draw_player_bodies(gs, p, PASS_SOLID, 1.0f);
            }
            renderer->end_frame();
            SDL_GL_SwapWindow(window);
        }
        glFinish();
    }
    static const char* const names[3] = {"floor shadows", "joint spheres", "body parts"};
    state.SetLabel(names[pass]);
    close_scene(window, context);
}
BENCHMARK(BM_FighterPass)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A bumpy normal map: rows of ridges across the part.
void fill_bump(Texture* t)
{
    const int n = 128;
    unsigned char* texels = new unsigned char[n * n * 4];
    for (int y = 0; y < n; y++) {
        const float slope = 0.6f * sinf((float)y * 0.4f);
        const float len = sqrtf(slope * slope + 1.0f);
        for (int x = 0; x < n; x++) {
            unsigned char* p = texels + 4 * (n * y + x);
            p[0] = 128;
            p[1] = (unsigned char)(127.5f + 127.5f * slope / len);
            p[2] = (unsigned char)(127.5f + 127.5f / len);
            p[3] = 255;
        }
    }
    glBindTexture(GL_TEXTURE_2D, t->id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glBindTexture(GL_TEXTURE_2D, 0);
    delete[] texels;
    t->loaded = true;
}

void BM_BumpScene(benchmark::State& state)
{
    const bool bumped = state.range(0) != 0;
    option_get(OPT_BODYTEXTURES)->value = 1;
    option_get(OPT_BUMPMAPPING)->value = 1;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (open_scene(state, "bump_bench", 0, &window, &context) != 0)
        return;
    RenderBasic* basic = dynamic_cast<RenderBasic*>(renderer);
    if (!basic || !basic->bump_mapping) {
        state.SkipWithError("the fixed-function renderer has no bump mapping here");
        close_scene(window, context);
        return;
    }
    int parts = 0;
    if (bumped) {
        for (int p = 0; p < RENDER_PLAYERS; p++) {
            for (int b = 0; b < RENDER_BODY_PARTS; b++) {
                Texture* t = bodypart_bump_textures[p][b];
                if (t) {
                    fill_bump(t);
                    parts++;
                }
            }
        }
    }
    draw_frames(state, window);
    state.counters["bump_parts"] = parts;
    state.SetLabel(bumped ? "bump textures on every body part; goal: half the plain fps, 30 or more"
                          : "no bump textures");
    close_scene(window, context);
}
BENCHMARK(BM_BumpScene)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
