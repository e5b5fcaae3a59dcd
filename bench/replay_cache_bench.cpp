// The replay cache on the standard fight (tests/support/standard_fight.moves,
// 500 frames, stored as the game stores it): storing one frame, putting one
// back exactly and blended, emptying the cache for the next fight, and the
// damage meter's sum over every frame.

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/fight_driver.h"
#include "net/replay_cache.h"
#include "simulation/simulation.h"

namespace {

FightScript script;
int fight_frames;

// Plays the standard fight into the cache once; later calls keep it. Returns 0, 1 on failure.
int stored_fight()
{
    if (fight_frames > 0)
        return 0;
    if (replaycache_alloc() != 0 || fight_script_load(VK_SUPPORT_DIR "/standard_fight.moves", &script) != 0)
        return 1;
    FightSetup setup = {};
    setup.matchframes = 500;
    setup.script = &script;
    FightOutcome outcome;
    if (play_fight(&setup, &outcome) != 0)
        return 1;
    fight_frames = outcome.frames;
    return 0;
}

void StoreFrame(benchmark::State& state)
{
    if (stored_fight() != 0)
        return state.SkipWithError("no standard fight");
    int frame = 0;
    for (auto _ : state) {
        replaycache_store_frame(frame);
        frame = (frame + 1) % fight_frames;
    }
    // Put the fight's own frames back for the benchmarks that read them.
    fight_frames = 0;
    replaycache_clear();
}

void RestoreFrame(benchmark::State& state)
{
    if (stored_fight() != 0)
        return state.SkipWithError("no standard fight");
    replaycache_set_speed(1.0);
    int frame = 1;
    for (auto _ : state) {
        replaycache_restore_frame(frame);
        frame = frame % (fight_frames - 2) + 1;
    }
}

void BlendForward(benchmark::State& state)
{
    if (stored_fight() != 0)
        return state.SkipWithError("no standard fight");
    replaycache_set_speed(0.5);
    int frame = 1;
    for (auto _ : state) {
        replaycache_blend_forward(frame, 0.5);
        frame = frame % (fight_frames - 3) + 1;
    }
}

void BlendBack(benchmark::State& state)
{
    if (stored_fight() != 0)
        return state.SkipWithError("no standard fight");
    replaycache_set_speed(-0.25);
    int frame = 2;
    for (auto _ : state) {
        replaycache_blend_back(frame, -0.25);
        frame = frame % (fight_frames - 3) + 2;
    }
}

// Each iteration stores a 500-frame fight's frames anew and times only the clear.
void ClearAfterFight(benchmark::State& state)
{
    if (stored_fight() != 0)
        return state.SkipWithError("no standard fight");
    for (auto _ : state) {
        for (int f = 0; f < fight_frames; f++)
            replaycache_store_frame(f);
        const auto start = std::chrono::steady_clock::now();
        replaycache_clear();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    fight_frames = 0;
}

void DamageMeterSum(benchmark::State& state)
{
    if (stored_fight() != 0)
        return state.SkipWithError("no standard fight");
    int part = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(replaycache_damage_sum(part & 1, part % NUM_PARTS, 0, REPLAY_CACHE_FRAMES));
        part++;
    }
}

}  // namespace

BENCHMARK(StoreFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(RestoreFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BlendForward)->Unit(benchmark::kMicrosecond);
BENCHMARK(BlendBack)->Unit(benchmark::kMicrosecond);
BENCHMARK(ClearAfterFight)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(DamageMeterSum)->Unit(benchmark::kMicrosecond);
