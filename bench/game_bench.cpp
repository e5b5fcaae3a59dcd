// The whole game, pass by pass, as a player runs it: the command line read, the
// window, renderer and GUI made by the game's own start-up, then the main
// loop's own passes (events, frame callback with the physics, scene, HUD,
// GUI, swap) at 1280 x 720 on Mesa's software GL with two rasteriser threads.
// Run under xvfb-run -a -s "-screen 0 1280x1024x24"; each benchmark opens and
// closes the game in a scratch copy of the run folder.
// - BM_GameFight/aa: an offline fight with both fighters acting (a random
//   opener each turn), unpaced; fps is drawn frames a second, cpu_ms the main
//   thread's time per pass, ghost_share the share of passes that drew the
//   ghosts (the scene benchmarks draw none). Goal: 60 fps or more without antialiasing.
// - BM_GameFightPaced: the same at the defaults (4x antialiasing, frame rate
//   30, fixed pacing). Goal: 30 drawn frames a second.
// - BM_GameMenu/aa/draw_passes: the main menu over a finished fight replaying
//   from the cache, fixed pacing at frame rate 30, with and without
//   antialiasing, the replay drawn on every pass (1, as before) or on every
//   third (3, the game's own); proc_cpu_pct is the whole process's processor
//   use, scene_fps how often the replay under the menu shows another frame.
//   Goal: 50% or less at the defaults, 25% without antialiasing.
// - BM_GameMenuBetweenTurns/aa: the same over a fight waiting for its next
//   turn with the ghosts shown. Same goals.
// - BM_GameFightShaders/aa: BM_GameFight with the shader renderer. Goal: 0.7x the
//   frame rate of the shader frame benchmark (scene_pass_bench) or more.
// - BM_GameFightFlush/shaders: BM_GameFight without antialiasing, the scene handed to the GL
//   in parts as it is drawn or left queued until the swap, in alternating blocks of passes.
// - BM_GameFightBeside/shaders/fight: BM_GameFight without antialiasing beside its own frames drawn as
//   fight_scene_bench and scene_pass_bench draw theirs, in alternating blocks of one run, seen by the
//   game's camera and by the benchmarks' camera; vs_bench_view compares the live fight with the
//   benchmark view (goals 0.6 and 0.7), game_adds with its own frame, view_cost the two views. Twelve
//   fights (their openers from twelve seeds): the game's view costs more the closer the fighters come
//   to its camera, so the goals are judged by the median over the fights.
// - BM_GameScene/aa/shaders/camera: the same live fight frozen after its first
//   passes, each pass only the renderer's frame and the swap, as fight_scene_bench
//   and scene_pass_bench draw theirs: the game's own scene beside its whole pass,
//   in the same process and window; seen by the game's camera (camera 0) or the
//   benchmarks' camera across the fighters (camera 1).
// - BM_GameFightSteps/shaders: where a pass of BM_GameFight goes, in ms of real
//   time per pass for each drawing step (the GPU finished around each), the
//   whole pass and the rest (physics, the frame's set-up, the GUI, the swap).
// - BM_GameFirstFight/page_thread: the first fight after start-up at the
//   defaults, the replay cache's pages mapped by its own thread or faulted in
//   by the fight's writes; longest_ms is the longest pass (longest_at which),
//   longest_later_ms the longest after the first (which draws everything for
//   the first time), over_50ms how many passed 50 ms, main_faults the main
//   thread's page faults during the fight. Goal: no pass over 50 ms.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "render/gl.h"
#include "app/game_flow.h"
#include "app/joint_actions.h"
#include "app/sdl.h"
#include "app/startup.h"
#include "base/heap.h"
#include "base/options.h"
#include "bench/bench_gl_window.h"
#include "bench/gl_call_count.h"
#include "gui/screens.h"
#include "net/flow.h"
#include "net/game_state.h"
#include "net/playback.h"
#include "net/replay_cache.h"
#include "render/renderer.h"
#include "scene/frame_steps.h"
#include "shader/world_shader.h"
#include "simulation/world.h"
#include "tests/support/fight_camera.h"

#include <SDL.h>

#include <map>

namespace {

const int kPasses = 120;
// An idle menu passes five times a second: fewer passes keep its run short.
const int kMenuPasses = 40;

double thread_cpu_s()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

double process_cpu_s()
{
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec * 1e-6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec * 1e-6;
}

long thread_faults()
{
    rusage u;
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_minflt + u.ru_majflt;
}

double wall_s()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

std::string& start_folder()
{
    static std::string folder;
    return folder;
}

// A fresh copy of the run folder's data (an empty "default.cfg", no replays), entered. Returns 0 or 1. The
// settings file is there but empty so that the game starts as on any day but the first, whatever the screen: a first
// start on a display 749 pixels high or less re-creates the window at 960 x 540 with the shaders off.
int enter_scratch_folder(std::string* folder)
{
    if (start_folder().empty()) {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd))
            return 1;
        start_folder() = cwd;
    }
    *folder = start_folder() + "/game_bench-" + std::to_string(getpid()) + ".tmp";
    // The run folder's data, empty settings and empty user folders: nothing of earlier runs.
    const std::string make = "rm -rf '" + *folder + "' && cp -r '" VK_RUN_DIR "' '" + *folder + "' && cd '" + *folder +
                             "' && rm -rf default.cfg stderr.txt history.log replay/* autosave/* && : > default.cfg";
    if (system(make.c_str()) != 0 || chdir(folder->c_str()) != 0) {
        fprintf(stderr, "Unable to prepare %s\n", folder->c_str());
        return 1;
    }
    return 0;
}

void leave_scratch_folder(const std::string& folder)
{
    if (chdir(start_folder().c_str()) != 0)
        return;
    const std::string remove = "rm -rf '" + folder + "'";
    (void)system(remove.c_str());
}

// The seeds of the openers' sequence, one fight each: every benchmark plays the first, and
// BM_GameFightBeside all of them, since how close the fighters come to the camera depends on the
// fight, and the cost of the game's view with it.
const unsigned kFightSeeds[] = {12345, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
const int kFights = (int)(sizeof kFightSeeds / sizeof kFightSeeds[0]);
// Started again from the fight's seed whenever a benchmark opens the game, so that a benchmark plays
// the same fight whichever benchmarks ran before it in the process.
unsigned rng_state;

// A random opener: one of f b h r per joint, then a grip letter per hand.
void act_both_fighters()
{
    static const char kStates[] = "fbhr";
    static const char kGrips[] = "+- ";
    for (int p = 0; p < 2; p++) {
        char text[23];
        for (int j = 0; j < 20; j++) {
            rng_state = rng_state * 1103515245u + 12345u;
            text[j] = kStates[(rng_state >> 16) & 3];
        }
        for (int h = 20; h < 22; h++) {
            rng_state = rng_state * 1103515245u + 12345u;
            text[h] = kGrips[((rng_state >> 16) & 0xff) % 3];
        }
        text[22] = 0;
        run_opener(p, text);
    }
}

// One pass of the fight: a turn waiting for the players gets both fighters' moves and ends, a finished match
// starts the next.
int stepped_frames = 0;
// Passes that drew the ghosts: the scene benchmarks draw none.
int ghost_passes = 0;

void fight_pass(AppCallbacks* callbacks)
{
    GameState* game = get_game_state();
    const int before = game->match_frame;
    if (game->match_over)
        new_local_game();
    else if (game->turn_frame == 0) {
        act_both_fighters();
        end_turn(0);
    }
    main_loop_pass(callbacks);
    if (game->match_frame > before)
        stepped_frames += game->match_frame - before;
    if (game->ghost_mode != 0)
        ghost_passes++;
}

struct GameRun {
    std::string folder;
    AppCallbacks callbacks;
};

// Opens the game through its own start-up with these option values, the openers to come from `seed`.
// Returns 0 or 1.
int open_game(benchmark::State& state, GameRun* run, int antialiasing, int fixed, int shaders = 0,
              unsigned seed = kFightSeeds[0])
{
    heap_keep_freed_memory();  // as the game's main does first
    rng_state = seed;
    setenv("LP_NUM_THREADS", "2", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run)");
        return 1;
    }
    if (enter_scratch_folder(&run->folder) != 0) {
        state.SkipWithError("cannot prepare the run folder");
        return 1;
    }
    const std::string aa = std::to_string(antialiasing);
    const std::string fixed_text = std::to_string(fixed);
    const char* argv[] = {"vorlanik",
                          "-width",
                          "1280",
                          "-height",
                          "720",
                          "-shaders",
                          shaders ? "1" : "0",
                          "-antialiasing",
                          aa.c_str(),
                          "-fixedframerate",
                          fixed_text.c_str(),
                          "-framerate",
                          "30",
                          nullptr};
    const int argc = (int)(sizeof argv / sizeof argv[0]) - 1;
    game_open(argc, (char**)argv, &run->callbacks);
    main_loop_open(&run->callbacks);
    // The offline fight from the start, on the play screen. A first start shows the login window over
    // the fight: the player closes it (its cancel button) before fighting.
    new_local_game();
    close_screen(SCREEN_LOGIN);
    return 0;
}

void close_game(GameRun* run)
{
    main_loop_close(&run->callbacks);
    game_close();
    leave_scratch_folder(run->folder);
}

void set_counters(benchmark::State& state, int passes, double wall, double thread_cpu, double proc_cpu)
{
    state.counters["fps"] = passes / wall;
    state.counters["cpu_ms"] = 1000.0 * thread_cpu / passes;
    state.counters["proc_cpu_pct"] = 100.0 * proc_cpu / wall;
}

void run_fight(benchmark::State& state, int antialiasing, int fixed, int shaders = 0)
{
    GameRun run;
    if (open_game(state, &run, antialiasing, fixed, shaders) != 0)
        return;
    // The first turns warm the caches (textures, glyphs, ghosts).
    for (int i = 0; i < 30; i++)
        fight_pass(&run.callbacks);
    int passes = 0;
    double wall = 0, thread_cpu = 0, proc_cpu = 0;
    stepped_frames = 0;
    ghost_passes = 0;
    for (auto _ : state) {
        const double w0 = wall_s(), t0 = thread_cpu_s(), p0 = process_cpu_s();
        for (int i = 0; i < kPasses; i++)
            fight_pass(&run.callbacks);
        wall += wall_s() - w0;
        thread_cpu += thread_cpu_s() - t0;
        proc_cpu += process_cpu_s() - p0;
        passes += kPasses;
    }
    set_counters(state, passes, wall, thread_cpu, proc_cpu);
    // Fight frames the physics stepped per drawn frame (2 at frame rate 30 while a turn runs).
    state.counters["steps"] = (double)stepped_frames / passes;
    state.counters["ghost_share"] = (double)ghost_passes / passes;
    close_game(&run);
}

void BM_GameFight(benchmark::State& state) { run_fight(state, (int)state.range(0), 0); }

void BM_GameFightPaced(benchmark::State& state) { run_fight(state, 1, 1); }

void BM_GameFightShaders(benchmark::State& state) { run_fight(state, (int)state.range(0), 0, 1); }

// BM_GameFight with the scene handed to the GL in parts as it is drawn (flush 1, the game's
// own) and left queued until the swap (flush 0), in alternating blocks of passes in one fight so
// that both see the same load; fps_flush / fps_queued is what the early hand-over gains.
void BM_GameFightFlush(benchmark::State& state)
{
    GameRun run;
    if (open_game(state, &run, 0, 0, (int)state.range(0)) != 0)
        return;
    for (int i = 0; i < 30; i++)
        fight_pass(&run.callbacks);
    const int kBlock = 10;
    double wall[2] = {0, 0};
    int passes[2] = {0, 0};
    for (auto _ : state) {
        for (int b = 0; b < kPasses / kBlock; b++) {
            const int flush = b & 1;
            set_scene_flush(flush);
            const double w0 = wall_s();
            for (int i = 0; i < kBlock; i++)
                fight_pass(&run.callbacks);
            wall[flush] += wall_s() - w0;
            passes[flush] += kBlock;
        }
    }
    set_scene_flush(1);
    const double fps_flush = passes[1] / wall[1], fps_queued = passes[0] / wall[0];
    state.counters["fps_flush"] = fps_flush;
    state.counters["fps_queued"] = fps_queued;
    state.counters["gain"] = fps_flush / fps_queued;
    close_game(&run);
}

// The game opened unpaced with the fight of `seed` played for 30 passes, on the renderer asked for;
// 0, or -1 with the benchmark skipped (and the game closed).
int open_warm_fight(benchmark::State& state, GameRun* run, int antialiasing, int shaders,
                    unsigned seed = kFightSeeds[0])
{
    if (open_game(state, run, antialiasing, 0, shaders, seed) != 0)
        return -1;
    for (int i = 0; i < 30; i++)
        fight_pass(&run->callbacks);
    if (shaders && !option_value(OPT_SHADERS)) {
        state.SkipWithError("the shader renderer did not start");
        close_game(run);
        return -1;
    }
    return 0;
}

// The game's own scene drawn as the scene benchmarks draw theirs: the live fight opened and played as
// in BM_GameFight, then frozen, and each pass only the renderer's frame (begin, scene pass, finish
// pass, end) and the swap; no physics, ghosts, HUD or GUI. The fight's fps over this one's is what the
// rest of a pass costs, measured in the same process and window.
void BM_GameScene(benchmark::State& state)
{
    const int shaders = (int)state.range(1);
    const int bench_camera = (int)state.range(2);
    GameRun run;
    if (open_warm_fight(state, &run, (int)state.range(0), shaders) != 0)
        return;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    gl_count::dump_frames("game", [window](int) { bench_draw_renderer_frame(window); });
    int passes = 0;
    double wall = 0, thread_cpu = 0, proc_cpu = 0;
    for (auto _ : state) {
        const double w0 = wall_s(), t0 = thread_cpu_s(), p0 = process_cpu_s();
        for (int i = 0; i < kPasses; i++) {
            if (bench_camera)
                vk_test_support::look_across_fighters(0.8f, 4.0f, 2.3f);
            bench_draw_renderer_frame(window);
        }
        glFinish();
        wall += wall_s() - w0;
        thread_cpu += thread_cpu_s() - t0;
        proc_cpu += process_cpu_s() - p0;
        passes += kPasses;
    }
    set_counters(state, passes, wall, thread_cpu, proc_cpu);
    // The shader frame benchmark is timed with and without the world shader's sharp shadows.
    state.counters["sharp_shadow"] = get_world_shader()->sharp_shadow ? 1 : 0;
    close_game(&run);
}

// One frame of the moment the fight has reached, drawn as the scene benchmarks draw theirs: the
// fixed-function one swaps each frame (fight_scene_bench), the shader one finishes it on the GPU and
// never presents it (scene_pass_bench).
void draw_frame_as_bench(SDL_Window* window, int shaders)
{
    if (shaders)
        bench_draw_finished_frame();
    else
        bench_draw_renderer_frame(window);
}

// The live fight beside its own frames drawn as the scene benchmarks draw theirs, in one run: blocks of
// ten live passes, ten frames of the moment reached seen by the game's camera, and ten seen by the
// benchmarks' camera across the fighters, in turn. All three see the same load and the same moments,
// which separate runs of two benchmarks do not (their speeds drift by 10-30% between runs).
// vs_bench_view is the live fight's frame rate over the benchmark view's, the figure the fight's goals
// compare; game_adds is the live pass against its own frame, view_cost the game's view against the
// benchmarks' view of the same fighters.
void BM_GameFightBeside(benchmark::State& state)
{
    const int shaders = (int)state.range(0);
    GameRun run;
    if (open_warm_fight(state, &run, 0, shaders, kFightSeeds[state.range(1)]) != 0)
        return;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    const int kBlock = 10;
    double wall[3] = {0, 0, 0};
    int frames[3] = {0, 0, 0};
    for (auto _ : state) {
        for (int b = 0; b < 3 * (kPasses / kBlock); b++) {
            const int kind = b % 3;
            // The benchmarks' view borrows the game's camera, which the next live pass follows on from.
            float eye[3], target[3];
            if (kind == 2) {
                memcpy(eye, camera_pos, sizeof eye);
                memcpy(target, camera_target, sizeof target);
                vk_test_support::look_across_fighters(0.8f, 4.0f, 2.3f);
            }
            const double w0 = wall_s();
            for (int i = 0; i < kBlock; i++) {
                if (kind == 0)
                    fight_pass(&run.callbacks);
                else
                    draw_frame_as_bench(window, shaders);
            }
            glFinish();
            wall[kind] += wall_s() - w0;
            frames[kind] += kBlock;
            if (kind == 2) {
                memcpy(camera_pos, eye, sizeof eye);
                memcpy(camera_target, target, sizeof target);
            }
        }
    }
    const double live = frames[0] / wall[0], game_view = frames[1] / wall[1], bench_view = frames[2] / wall[2];
    state.counters["live_fps"] = live;
    state.counters["game_view_fps"] = game_view;
    state.counters["bench_view_fps"] = bench_view;
    state.counters["vs_bench_view"] = live / bench_view;
    state.counters["game_adds"] = live / game_view;
    state.counters["view_cost"] = bench_view / game_view;
    close_game(&run);
}

// The menu's passes at frame rate 30 with fixed pacing, timed.
void run_menu(benchmark::State& state, GameRun* run)
{
    option_get(OPT_FIXEDFRAMERATE)->value = 1;
    set_screen(SCREEN_MAIN_MENU);
    for (int i = 0; i < 10; i++)
        main_loop_pass(&run->callbacks);
    int passes = 0, moved = 0;
    double wall = 0, thread_cpu = 0, proc_cpu = 0;
    const GameState* game = get_game_state();
    for (auto _ : state) {
        const double w0 = wall_s(), t0 = thread_cpu_s(), p0 = process_cpu_s();
        for (int i = 0; i < kMenuPasses; i++) {
            const int before = game->match_frame;
            main_loop_pass(&run->callbacks);
            moved += game->match_frame != before;
        }
        wall += wall_s() - w0;
        thread_cpu += thread_cpu_s() - t0;
        proc_cpu += process_cpu_s() - p0;
        passes += kMenuPasses;
    }
    set_counters(state, passes, wall, thread_cpu, proc_cpu);
    // How often the fight under the menu shows another frame, against the passes a second.
    state.counters["scene_fps"] = moved / wall;
    state.counters["speed"] = get_playback_speed();
    state.counters["cache_playback"] = get_cache_playback();
}

void BM_GameMenu(benchmark::State& state)
{
    GameRun run;
    if (open_game(state, &run, (int)state.range(0), 0) != 0)
        return;
    set_moving_scene_draw_passes((int)state.range(1));
    // The fight played to its end unpaced, then the menu over it.
    GameState* game = get_game_state();
    for (int i = 0; i < 2000 && !game->match_over; i++) {
        if (game->turn_frame == 0) {
            act_both_fighters();
            end_turn(0);
        }
        main_loop_pass(&run.callbacks);
    }
    run_menu(state, &run);
    set_moving_scene_draw_passes(3);
    close_game(&run);
}

void BM_GameMenuBetweenTurns(benchmark::State& state)
{
    GameRun run;
    if (open_game(state, &run, (int)state.range(0), 0) != 0)
        return;
    // Three turns played unpaced, then the fight waits for the fourth with the ghosts shown.
    GameState* game = get_game_state();
    int turns = 0;
    for (int i = 0; i < 2000 && !game->match_over; i++) {
        if (game->turn_frame == 0) {
            if (turns == 3)
                break;
            act_both_fighters();
            end_turn(0);
            turns++;
        }
        main_loop_pass(&run.callbacks);
    }
    state.counters["ghost_mode"] = game->ghost_mode;
    state.counters["paused"] = game->game_paused;
    run_menu(state, &run);
    close_game(&run);
}

void install_timed_steps();
void remove_timed_steps();
void log_pass(int pass, double seconds);

void BM_GameFirstFight(benchmark::State& state)
{
    const int page_thread = (int)state.range(0);
    double longest = 0, longest_later = 0, faults = 0;
    int passes = 0, fights = 0, longest_at = 0, longest_later_at = 0, over = 0;
    // VK_PASS_LOG set: every pass over 30 ms and its drawing steps on standard output (the game takes standard
    // error), each step finished on its own as in BM_GameFightSteps, to see what the slow ones draw.
    const bool log = getenv("VK_PASS_LOG") != nullptr;
    for (auto _ : state) {
        replaycache_set_page_thread(page_thread);
        GameRun run;
        if (open_game(state, &run, 1, 1) != 0)
            return;
        GameState* game = get_game_state();
        const long f0 = thread_faults();
        if (log)
            install_timed_steps();
        for (int i = 0; i < 4000 && !game->match_over; i++, passes++) {
            const double w0 = wall_s();
            fight_pass(&run.callbacks);
            const double w = wall_s() - w0;
            if (w > longest) {
                longest = w;
                longest_at = i;
            }
            // The first pass draws for the first time (textures, the driver's shader variants).
            if (i > 0 && w > longest_later) {
                longest_later = w;
                longest_later_at = i;
            }
            if (log)
                log_pass(i, w);
            if (w > 0.050)
                over++;
        }
        faults += (double)(thread_faults() - f0);
        if (log)
            remove_timed_steps();
        fights++;
        close_game(&run);
    }
    replaycache_set_page_thread(1);
    state.counters["longest_ms"] = 1000.0 * longest;
    state.counters["longest_at"] = longest_at;
    state.counters["longest_later_ms"] = 1000.0 * longest_later;
    state.counters["longest_later_at"] = longest_later_at;
    state.counters["over_50ms"] = fights ? (double)over / fights : 0;
    state.counters["main_faults"] = fights ? faults / fights : 0;
    state.counters["passes"] = fights ? (double)passes / fights : 0;
}

// Without and with the shader renderer, three runs each.
void by_renderer(benchmark::internal::Benchmark* b)
{
    b->Arg(0)->Arg(1)->ArgName("shaders")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}

}  // namespace

BENCHMARK(BM_GameFight)->Arg(0)->Arg(1)->ArgName("aa")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_GameFightPaced)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_GameFightShaders)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("aa")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_GameFightFlush)->Apply(by_renderer);
BENCHMARK(BM_GameScene)
    ->Args({0, 0, 0})
    ->Args({0, 0, 1})
    ->Args({0, 1, 0})
    ->Args({0, 1, 1})
    ->ArgNames({"aa", "shaders", "camera"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_GameFightBeside)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int shaders = 0; shaders < 2; shaders++)
            for (int fight = 0; fight < kFights; fight++)
                b->Args({shaders, fight});
    })
    ->ArgNames({"shaders", "fight"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_GameMenu)
    ->Args({1, 1})
    ->Args({1, 3})
    ->Args({0, 1})
    ->Args({0, 3})
    ->ArgNames({"aa", "draw_passes"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK(BM_GameMenuBetweenTurns)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("aa")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK(BM_GameFirstFight)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("page_thread")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

namespace {

// What each drawing step of a pass costs, the GL work of the steps before it finished first and its own
// finished after it: real time per pass in milliseconds. Finishing the GPU between steps adds waits the
// game does not have, so the figures show where a pass goes, not its pace.
struct StepTimes {
    FrameSteps steps;
    std::map<std::string, double> ms;
    double started;
};
StepTimes step_times;

void step_begin()
{
    glFinish();
    step_times.started = wall_s();
}

void step_end(const char* name)
{
    glFinish();
    step_times.ms[name] += 1000.0 * (wall_s() - step_times.started);
}

#define TIMED_STEP(field, params, args)                                                                                \
    void timed_##field params                                                                                          \
    {                                                                                                                  \
        step_begin();                                                                                                  \
        default_frame_steps()->field args;                                                                             \
        step_end(#field);                                                                                              \
    }
TIMED_STEP(draw_scene, (), ())
TIMED_STEP(draw_blood_drops, (), ())
TIMED_STEP(finish_scene, (), ())
TIMED_STEP(draw_grips, (const GameState* gs), (gs))
TIMED_STEP(draw_ghosts_and_transparent, (const GameState* gs), (gs))
TIMED_STEP(draw_scores, (int screen), (screen))
TIMED_STEP(draw_turn_timers, (const GameState* gs, const MatchRules* rules), (gs, rules))
TIMED_STEP(draw_chat, (int chatcache), (chatcache))
TIMED_STEP(draw_player_info, (), ())
TIMED_STEP(draw_hint, (const GameState* gs, const MpMatch* match), (gs, match))
TIMED_STEP(text, (int face, int align, float x, float y, const char* t), (face, align, x, y, t))
TIMED_STEP(draw_scoring_meters, (const GameState* gs), (gs))
TIMED_STEP(draw_emotes, (const GameState* gs), (gs))
#undef TIMED_STEP

void install_timed_steps()
{
    StepTimes* t = &step_times;
    t->ms.clear();
    t->steps = *default_frame_steps();
    t->steps.draw_scene = &timed_draw_scene;
    t->steps.draw_blood_drops = &timed_draw_blood_drops;
    t->steps.finish_scene = &timed_finish_scene;
    t->steps.draw_grips = &timed_draw_grips;
    t->steps.draw_ghosts_and_transparent = &timed_draw_ghosts_and_transparent;
    t->steps.draw_scores = &timed_draw_scores;
    t->steps.draw_turn_timers = &timed_draw_turn_timers;
    t->steps.draw_chat = &timed_draw_chat;
    t->steps.draw_player_info = &timed_draw_player_info;
    t->steps.draw_hint = &timed_draw_hint;
    t->steps.text = &timed_text;
    t->steps.draw_scoring_meters = &timed_draw_scoring_meters;
    t->steps.draw_emotes = &timed_draw_emotes;
    set_frame_steps(&t->steps);
}

void remove_timed_steps() { set_frame_steps(nullptr); }

// Pass `pass` and its steps of 2 ms or more when it took over 30 ms; the step times start again.
void log_pass(int pass, double seconds)
{
    const GameState* game = get_game_state();
    if (seconds > 0.030) {
        printf("pass %d: %.1f ms, match frame %d, turn frame %d, ghosts %d\n", pass, 1000.0 * seconds,
               game->match_frame, game->turn_frame, game->ghost_mode);
        for (const auto& kv : step_times.ms)
            if (kv.second >= 2.0)
                printf("    %s %.1f ms\n", kv.first.c_str(), kv.second);
    }
    step_times.ms.clear();
}

void BM_GameFightSteps(benchmark::State& state)
{
    GameRun run;
    if (open_game(state, &run, 0, 0, (int)state.range(0)) != 0)
        return;
    for (int i = 0; i < 30; i++)
        fight_pass(&run.callbacks);
    install_timed_steps();
    StepTimes* t = &step_times;
    int passes = 0;
    double pass_ms = 0;
    for (auto _ : state) {
        for (int i = 0; i < kPasses; i++) {
            glFinish();
            const double w0 = wall_s();
            fight_pass(&run.callbacks);
            glFinish();
            pass_ms += 1000.0 * (wall_s() - w0);
        }
        passes += kPasses;
    }
    remove_timed_steps();
    double steps_ms = 0;
    for (const auto& kv : t->ms) {
        state.counters[kv.first] = kv.second / passes;
        steps_ms += kv.second;
    }
    state.counters["pass"] = pass_ms / passes;
    // Physics, the frame's set-up, the GUI and the swap.
    state.counters["rest"] = (pass_ms - steps_ms) / passes;
    close_game(&run);
}

}  // namespace

BENCHMARK(BM_GameFightSteps)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("shaders")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
