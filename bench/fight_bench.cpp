// StandardFight plays the standard fight (tests/support/standard_fight.moves),
// 500 frames of the built-in world, whole per iteration, with everything a
// frame does (turns, recording, motors, velocity limits, collision pass, world
// step, scoring, joint breaks, the end check); the "fps" counter is simulated
// frames per second. Each iteration starts its fight with start_fight on the
// kept world, which is timed too.
//
// FightStartAfter/N times start_fight alone after a fight that recorded N
// frames: a start must cost the same whatever the last fight left behind.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/fight_driver.h"
#include "simulation/simulation.h"

namespace {

#define FIGHT_FRAMES 500

FightScript script;
// Larger than the last-level cache of a desktop machine.
char cache_sweep[64 << 20];

void load_script()
{
    static bool loaded = false;
    if (loaded)
        return;
    if (fight_script_load(VK_SUPPORT_DIR "/standard_fight.moves", &script) != 0)
        abort();
    loaded = true;
}

void StandardFight(benchmark::State& state)
{
    load_script();
    FightSetup setup = {};
    setup.matchframes = FIGHT_FRAMES;
    setup.script = &script;
    long frames = 0;
    for (auto _ : state) {
        FightOutcome out;
        if (play_fight(&setup, &out) != 0)
            state.SkipWithError("the fight did not end");
        frames += out.frames;
    }
    state.counters["fps"] = benchmark::Counter((double)frames, benchmark::Counter::kIsRate);
}

void FightStartAfter(benchmark::State& state)
{
    load_script();
    // A short fight starts the simulation and settles the rules, so that the timed starts keep the world.
    FightSetup setup = {};
    setup.matchframes = 10;
    setup.script = &script;
    if (play_fight(&setup, nullptr) != 0) {
        state.SkipWithError("the warm-up fight did not end");
        return;
    }
    MatchRules rules = *get_match_rules();
    GameState* gs = get_game_state();
    const int length = (int)state.range(0);
    int filled = 1;
    get_client_state()->replay_mode = 0;
    start_fight(GAME_OFFLINE, 0, &rules, 1);
    for (auto _ : state) {
        state.PauseTiming();
        // What a fight of that length leaves in the store: a record per frame. The rest of the longest
        // fight is recorded into the kept frame, so that every length does the same untimed work.
        for (int f = 0; f < MAX_RECORDED_FRAMES; f++) {
            gs->match_frame = f;
            if (f < length)
                record_next_frame(1);
            else
                record_frame_into(1, get_kept_frame());
        }
        if (gs->num_recorded != length)
            filled = 0;
        // Recording a long fight leaves the caches cold; every length starts from cold caches, so that
        // only the start's own work is compared.
        for (size_t i = 0; i < sizeof cache_sweep; i += 64)
            cache_sweep[i]++;
        benchmark::ClobberMemory();
        get_client_state()->replay_mode = 0;
        state.ResumeTiming();
        start_fight(GAME_OFFLINE, 0, &rules, 1);
    }
    if (!filled)
        state.SkipWithError("the store did not hold the fight");
}

BENCHMARK(StandardFight)->Unit(benchmark::kMillisecond);
// Each iteration records the whole fight untimed first, so the count is kept low.
BENCHMARK(FightStartAfter)->Arg(10)->Arg(MAX_RECORDED_FRAMES)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
