#ifndef TESTS_FUZZ_FUZZ_FRAMES_H
#define TESTS_FUZZ_FUZZ_FRAMES_H

// What the whole-pipeline fuzz targets share: a scratch folder to run in,
// frames stepped against a time budget, and the check that every body of the
// world stayed finite. A frame over the budget or a non-finite body is a
// finding: the target aborts so that libFuzzer keeps the input.

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "simulation/simulation.h"

namespace fuzz_frames {

// The slowest frame allowed (ms of CPU time). Sanitizers and coverage slow
// the step about tenfold, so the default is ten times the game's 50 ms;
// VK_FUZZ_FRAME_MS overrides it.
inline double frame_budget_ms()
{
    const char* s = getenv("VK_FUZZ_FRAME_MS");
    const double v = s ? atof(s) : 0.0;
    return v > 0.0 ? v : 500.0;
}

// The thread's own CPU time: a busy machine must not turn a fast frame into a finding.
inline double now_ms()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// Runs in a fresh folder under /tmp so that the game's relative paths
// ("data/mod/", "stance/") stay inside it. The folder goes when the process
// ends normally; after a finding it stays to be looked at.
inline void enter_scratch_folder(const char* tag)
{
    static char dir[256];
    snprintf(dir, sizeof dir, "/tmp/vk_%s_fuzz_%d", tag, (int)getpid());
    std::string cmd = std::string("mkdir -p ") + dir + "/data/mod " + dir + "/stance";
    if (system(cmd.c_str()) != 0 || chdir(dir) != 0) {
        fprintf(stdout, "cannot enter %s\n", dir);
        abort();
    }
    atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    });
}

inline void write_file(const char* path, const std::string& text)
{
    FILE* f = fopen(path, "wb");
    if (!f)
        abort();
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

inline void check_bodies_finite(const char* when)
{
    dSpaceID spaces[2] = {get_ode_space(), get_ode_space_ghost()};
    for (dSpaceID s : spaces) {
        if (!s)
            continue;
        for (int i = 0; i < dSpaceGetNumGeoms(s); i++) {
            dBodyID b = dGeomGetBody(dSpaceGetGeom(s, i));
            if (!b)
                continue;
            const dReal* p = dBodyGetPosition(b);
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
                fprintf(stdout, "non-finite body position %s\n", when);
                fflush(stdout);
                abort();
            }
        }
    }
}

// The slowest frame stepped since it was last set to 0 (ms of CPU time).
inline double& slowest_frame_ms()
{
    static double slowest;
    return slowest;
}

// Steps n frames as the frame callback does, each against the budget; with abort_when_slow false a
// slow frame is only noted in slowest_frame_ms.
inline void step_frames(int n, bool abort_when_slow = true)
{
    const double budget = frame_budget_ms();
    for (int i = 0; i < n; i++) {
        get_client_state()->frame_tick += 16;
        update_turn();
        const double t0 = now_ms();
        step_frame(0);
        const double took = now_ms() - t0;
        if (took > slowest_frame_ms())
            slowest_frame_ms() = took;
        if (took > budget && abort_when_slow) {
            fprintf(stdout, "frame %d took %.1f ms (budget %.0f ms)\n", i, took, budget);
            fflush(stdout);
            abort();
        }
        // Frozen between turns, the next turn starts as the player would end it.
        if (get_game_state()->game_paused && !get_game_state()->match_over)
            begin_turn(0);
    }
    check_bodies_finite("after the frames");
}

// A fuzzer's start-up: its scratch folder, the physics engine's messages, the world. Aborts when
// the world cannot be made.
inline void init_world(const char* name)
{
    enter_scratch_folder(name);
    install_ode_message_handlers();
    if (game_init() != 0)
        abort();
}

// A server match with the default rules at its first turn, as each input starts from.
inline void start_server_match()
{
    MatchRules rules;
    memset(&rules, 0, sizeof rules);
    fill_default_rules(1, &rules);
    get_client_state()->replay_mode = 0;
    get_client_state()->frame_tick = 0;
    start_fight(GAME_SERVER, 0, &rules, 0);
    begin_turn(0);
}

}  // namespace fuzz_frames

#endif
