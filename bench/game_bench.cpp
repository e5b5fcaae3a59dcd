// The whole game, pass by pass, as a player runs it: the command line read, the
// window, renderer and GUI made by the game's own start-up, then the main
// loop's own passes (events, frame callback with the physics, scene, HUD,
// GUI, swap) at 1280 x 720 on Mesa's software GL with two rasteriser threads.
// Run under xvfb-run -a -s "-screen 0 1280x1024x24"; each benchmark opens and
// closes the game in a scratch copy of the run folder.
// - BM_GameFight/aa: an offline fight with both fighters acting (a random
//   opener each turn), unpaced; fps is drawn frames a second, cpu_ms the main
//   thread's time per pass. Goal: 60 fps or more without antialiasing.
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
// - BM_GameFirstFight/page_thread: the first fight after start-up at the
//   defaults, the replay cache's pages mapped by its own thread or faulted in
//   by the fight's writes; longest_ms is the longest pass, main_faults the
//   main thread's page faults during the fight. Goal: no pass over 50 ms.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "app/game_flow.h"
#include "app/joint_actions.h"
#include "app/sdl.h"
#include "app/startup.h"
#include "base/options.h"
#include "gui/screens.h"
#include "net/flow.h"
#include "net/game_state.h"
#include "net/playback.h"
#include "net/replay_cache.h"
#include "simulation/world.h"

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

// A fresh copy of the run folder's data (no "default.cfg", no replays), entered. Returns 0 or 1.
int enter_scratch_folder(std::string* folder)
{
    if (start_folder().empty()) {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd))
            return 1;
        start_folder() = cwd;
    }
    *folder = start_folder() + "/game_bench-" + std::to_string(getpid()) + ".tmp";
    // The run folder's data and empty user folders: no settings, replays or autosaves of earlier runs.
    const std::string make = "rm -rf '" + *folder + "' && cp -r '" VK_RUN_DIR "' '" + *folder + "' && cd '" +
                             *folder + "' && rm -rf default.cfg stderr.txt history.log replay/* autosave/*";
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

unsigned rng_state = 12345;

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
}

struct GameRun {
    std::string folder;
    AppCallbacks callbacks;
};

// Opens the game through its own start-up with these option values. Returns 0 or 1.
int open_game(benchmark::State& state, GameRun* run, int antialiasing, int fixed)
{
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
    const char* argv[] = {"vorlanik", "-width", "1280", "-height", "720", "-shaders", "0", "-antialiasing",
                          aa.c_str(), "-fixedframerate", fixed_text.c_str(), "-framerate", "30", nullptr};
    const int argc = (int)(sizeof argv / sizeof argv[0]) - 1;
    game_open(argc, (char**)argv, &run->callbacks);
    main_loop_open(&run->callbacks);
    // The offline fight from the start, on the play screen.
    new_local_game();
    set_screen(SCREEN_PLAY);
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

void run_fight(benchmark::State& state, int antialiasing, int fixed)
{
    GameRun run;
    if (open_game(state, &run, antialiasing, fixed) != 0)
        return;
    // The first turns warm the caches (textures, glyphs, ghosts).
    for (int i = 0; i < 30; i++)
        fight_pass(&run.callbacks);
    int passes = 0;
    double wall = 0, thread_cpu = 0, proc_cpu = 0;
    stepped_frames = 0;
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
    close_game(&run);
}

void BM_GameFight(benchmark::State& state)
{
    run_fight(state, (int)state.range(0), 0);
}

void BM_GameFightPaced(benchmark::State& state)
{
    run_fight(state, 1, 1);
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

void BM_GameFirstFight(benchmark::State& state)
{
    const int page_thread = (int)state.range(0);
    double longest = 0, faults = 0;
    int passes = 0, fights = 0;
    for (auto _ : state) {
        replaycache_set_page_thread(page_thread);
        GameRun run;
        if (open_game(state, &run, 1, 1) != 0)
            return;
        GameState* game = get_game_state();
        const long f0 = thread_faults();
        for (int i = 0; i < 4000 && !game->match_over; i++, passes++) {
            const double w0 = wall_s();
            fight_pass(&run.callbacks);
            const double w = wall_s() - w0;
            if (w > longest)
                longest = w;
        }
        faults += (double)(thread_faults() - f0);
        fights++;
        close_game(&run);
    }
    replaycache_set_page_thread(1);
    state.counters["longest_ms"] = 1000.0 * longest;
    state.counters["main_faults"] = fights ? faults / fights : 0;
    state.counters["passes"] = fights ? (double)passes / fights : 0;
}

}  // namespace

BENCHMARK(BM_GameFight)->Arg(0)->Arg(1)->ArgName("aa")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_GameFightPaced)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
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
