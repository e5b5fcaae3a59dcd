#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "simulation/simulation.h"

// The worst inputs found for one frame's cost: bodies piled onto one point
// (what a hostile stance or server state would do if it got through),
// both fighters and a mod's 128 moving objects in one heap, and the mod
// whose absurd numbers used to abort the engine. Each iteration re-piles the
// bodies and steps one frame; "max_ms" is the slowest frame and "rss_mb" the
// process's peak memory so far. Goal: no frame over 20 ms (release build) or 200 MB.

namespace {

char scratch[64];

void remove_scratch()
{
    if (chdir("/") == 0) {
        const std::string cmd = std::string("rm -rf ") + scratch;
        if (system(cmd.c_str()) != 0)
            fprintf(stderr, "Unable to remove %s\n", scratch);
    }
}

void enter_scratch()
{
    static bool done;
    if (done)
        return;
    snprintf(scratch, sizeof scratch, "/tmp/vk_hostile_bench_%d", (int)getpid());
    const std::string cmd = std::string("mkdir -p ") + scratch + "/data/mod";
    if (system(cmd.c_str()) != 0 || chdir(scratch) != 0)
        abort();
    atexit(remove_scratch);
    install_ode_message_handlers();
    if (game_init() != 0)
        abort();
    done = true;
}

void start_with_mod(const char* name, const std::string& text)
{
    enter_scratch();
    std::string path = std::string("data/mod/") + name;
    FILE* f = fopen(path.c_str(), "w");
    if (!f)
        abort();
    fputs(text.c_str(), f);
    fclose(f);
    MatchRules rules;
    memset(&rules, 0, sizeof rules);
    fill_default_rules(0, &rules);
    n_strncpyz(rules.mod, name, sizeof rules.mod);
    clear_loaded_mod_name();
    get_client_state()->replay_mode = 0;
    start_fight(GAME_OFFLINE, 0, &rules, 0);
    begin_turn(0);
}

void pile(int fighters, int objects)
{
    for (int p = 0; p < fighters; p++) {
        Player* pl = player_get(p);
        for (int b = 0; b < NUM_BODIES; b++) {
            if (!pl->bodies[b])
                continue;
            dBodySetPosition(pl->bodies[b], 1.0, 1.0, 1.0);
            dBodySetLinearVel(pl->bodies[b], 0, 0, 0);
        }
    }
    for (int i = 0; i < objects; i++) {
        EnvObj* o = env_obj_get(i);
        if (o && o->body)
            dBodySetPosition(o->body, 1.0, 1.0, 1.0);
    }
}

double peak_rss_mb()
{
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

void run_frames(benchmark::State& state, int fighters, int objects)
{
    double worst = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        pile(fighters, objects);
        GameState* gs = get_game_state();
        if (gs->match_over || gs->match_frame > 3000)
            begin_turn(0);
        gs->game_paused = 0;
        gs->match_over = 0;
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        step_frame(0);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (ms > worst)
            worst = ms;
    }
    state.counters["max_ms"] = worst;
    state.counters["rss_mb"] = peak_rss_mb();
    int made = 0, refused = 0;
    sane_contacts_last(&made, &refused);
    state.counters["contacts_made"] = made;
    state.counters["contacts_refused"] = refused;
}

std::string objects_mod(int n, const char* body = "sides 1 1 1\nmass 1\n")
{
    std::string t = "gamerule\nmaxcontacts 128\n";
    for (int i = 1; i <= n; i++) {
        t += "env_obj " + std::to_string(i) + "\nshape box\n" + body + "pos 1 1 1\n";
    }
    return t;
}

// Fighter 1's bodies laid among fighter 0's, each 2 to 30 cm from its twin: a server pose whose
// centres all keep the minimum gap, yet every part of one fighter sits inside the other.
void interleave()
{
    Player* a = player_get(0);
    Player* b = player_get(1);
    for (int k = 0; k < NUM_BODIES; k++) {
        if (!a->bodies[k] || !b->bodies[k])
            continue;
        const dReal* at = dBodyGetPosition(a->bodies[k]);
        const double d = 0.02 + 0.28 * k / (NUM_BODIES - 1);
        dBodySetPosition(b->bodies[k], at[0] + d, at[1] - d / 2, at[2]);
        dBodySetQuaternion(b->bodies[k], dBodyGetQuaternion(a->bodies[k]));
        dBodySetLinearVel(b->bodies[k], 0, 0, 0);
    }
}

}  // namespace

static void BM_OneFighterPiled(benchmark::State& state)
{
    start_with_mod("plain.vkm", "gamerule\nmaxcontacts 128\n");
    run_frames(state, 1, 0);
}
BENCHMARK(BM_OneFighterPiled)->Unit(benchmark::kMillisecond)->Iterations(30);

static void BM_BothFightersPiled(benchmark::State& state)
{
    start_with_mod("plain2.vkm", "gamerule\nmaxcontacts 128\n");
    run_frames(state, 2, 0);
}
BENCHMARK(BM_BothFightersPiled)->Unit(benchmark::kMillisecond)->Iterations(30);

static void BM_FightersAndObjectsPiled(benchmark::State& state)
{
    start_with_mod("heap.vkm", objects_mod(MAX_ENV_OBJS));
    run_frames(state, 2, MAX_ENV_OBJS);
}
BENCHMARK(BM_FightersAndObjectsPiled)->Unit(benchmark::kMillisecond)->Iterations(30);

// The lines that aborted the engine before their ranges were checked.
static void BM_AbsurdNumbersMod(benchmark::State& state)
{
    start_with_mod("absurd.vkm", "body head\nforce 0 0 3e38\nbody chest\ndensity 1e-30\nbody l_hand\nsides 1e14 1 1\n"
                                 "env_obj 1\nforce 1e30 0 0\nthrust 1 1e30 0 0\npos 1e18 1e15 1e20\nmass 1e-30\n"
                                 "gamerule\ngravity 0 0 -1e30\n");
    double worst = 0.0;
    for (auto _ : state) {
        GameState* gs = get_game_state();
        if (gs->game_paused || gs->match_over) {
            gs->match_over = 0;
            begin_turn(0);
        }
        const auto t0 = std::chrono::steady_clock::now();
        step_frame(0);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (ms > worst)
            worst = ms;
    }
    state.counters["max_ms"] = worst;
    state.counters["rss_mb"] = peak_rss_mb();
}
BENCHMARK(BM_AbsurdNumbersMod)->Unit(benchmark::kMillisecond)->Iterations(200);

// The mod of the largest numbers the ranges allow, piled: 128 boxes of 100 m sides and 10 t,
// each pushed with 10 kN.
static void BM_HugeObjectsPiled(benchmark::State& state)
{
    start_with_mod("huge.vkm", objects_mod(MAX_ENV_OBJS, "sides 100 100 100\nmass 10000\nforce 0 0 10000\n"));
    run_frames(state, 2, MAX_ENV_OBJS);
}
BENCHMARK(BM_HugeObjectsPiled)->Unit(benchmark::kMillisecond)->Iterations(30);

// Both fighters interleaved as an overlapping server pose would put them, frame after frame.
static void BM_FightersInterleaved(benchmark::State& state)
{
    start_with_mod("interleaved.vkm", "gamerule\nmaxcontacts 128\n");
    double worst = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        GameState* gs = get_game_state();
        if (gs->match_over || gs->match_frame > 3000)
            begin_turn(0);
        gs->game_paused = 0;
        gs->match_over = 0;
        interleave();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        step_frame(0);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (ms > worst)
            worst = ms;
    }
    state.counters["max_ms"] = worst;
    int made = 0, refused = 0;
    sane_contacts_last(&made, &refused);
    state.counters["contacts_made"] = made;
    state.counters["contacts_refused"] = refused;
}
BENCHMARK(BM_FightersInterleaved)->Unit(benchmark::kMillisecond)->Iterations(60);
