// The fighters' hair on the built-in world with 16 strands of 10 segments
// each: one step (goal: under 20 us, stored in the snapshot cache as the game
// does), one build with its 210 settling steps (goal: under 5 ms), and both
// fighters' 32 strands drawn as tubes by the fixed-function renderer on Mesa's
// software GL (reported; run under xvfb-run, LP_NUM_THREADS=2).

#include <benchmark/benchmark.h>

#include <cstdio>

#include "base/options.h"
#include "bench/bench_gl_window.h"
#include "custom/custom_lines.h"
#include "custom/hair.h"
#include "custom/hair_hooks.h"
#include "net/replay_cache.h"
#include "render/renderer.h"
#include "simulation/physics.h"
#include "simulation/world.h"
#include "tests/support/classic_world.h"

namespace {

HairState states[NUM_HAIR_STATES];

// Both fighters on the built-in world, each with 16 strands of 10 segments, hair built.
bool prepare()
{
    static bool ready = false;
    if (ready)
        return true;
    install_ode_message_handlers();
    vk_test_support::reset_world_globals();
    static WorldDef def;
    vk_test_support::classic_world_def(&def);
    if (build_world(&def) != 0 || replaycache_alloc() != 0)
        return false;
    HairHooks hooks{};
    hooks.store_snapshot = &replaycache_store_hair;
    set_hair_hooks(&hooks);
    for (int p = 0; p < NUM_HAIR_STATES; p++) {
        if (init_hair_state(&states[p]) != 0)
            return false;
        for (int s = 0; s < HAIR_SLOTS; s++) {
            char line[256];
            snprintf(line, sizeof line, "HAIR%d 0;1 8 %d %d 20 10 6 20 8 4 20 15 %d 10 0 40", s, s * 22,
                     60 + (s % 4) * 20, 10 + p);
            parse_custom(line, &player_get(p)->customs);
        }
    }
    set_hair_states(states);
    for (int p = 0; p < NUM_HAIR_STATES; p++)
        build_hair(&states[p], p, 5);
    ready = true;
    return true;
}

void BM_HairStep(benchmark::State& state)
{
    if (!prepare()) {
        state.SkipWithError("cannot build the world");
        return;
    }
    for (auto _ : state)
        step_hair(&states[0], 0);
    state.SetLabel("16 strands x 10 segments, stored in the snapshot cache; goal: under 20 us");
}
BENCHMARK(BM_HairStep)->Unit(benchmark::kMicrosecond);

void BM_HairBuild(benchmark::State& state)
{
    if (!prepare()) {
        state.SkipWithError("cannot build the world");
        return;
    }
    for (auto _ : state)
        build_hair(&states[0], 0, 5);
    state.SetLabel("layout and 210 settling steps; goal: under 5 ms");
}
BENCHMARK(BM_HairBuild)->Unit(benchmark::kMillisecond);

void BM_HairDrawBothFighters(benchmark::State& state)
{
    const char* why = nullptr;
    if (!prepare()) {
        state.SkipWithError("cannot build the world");
        return;
    }
    if (bench_gl_env_open("hair_bench", 1280, 720, &why) != 0) {
        state.SkipWithError(why);
        return;
    }
    if (!renderer) {
        option_get(OPT_WIDTH)->value = 1280;
        option_get(OPT_HEIGHT)->value = 720;
        option_get(OPT_SHADERS)->value = 0;
        create_renderer();
    }
    HairStrand strands[NUM_HAIR_STATES][HAIR_STRANDS];
    for (int p = 0; p < NUM_HAIR_STATES; p++)
        for (int s = 0; s < HAIR_STRANDS; s++)
            hair_strand_from_slot(&player_get(p)->customs.hair[s], &strands[p][s]);
    renderer->init_gl_state();
    for (auto _ : state) {
        renderer->begin_frame();
        for (int p = 0; p < NUM_HAIR_STATES; p++) {
            const float* h = states[p].head_pos;
            renderer->draw_hair(states[p].particles, strands[p], 0, 1.0f, p, h[0], h[1], h[2], HAIR_SEGMENTS,
                                HAIR_STRANDS);
        }
        glFinish();
    }
    state.SetLabel("32 strands as immediate-mode tubes with caps (reported)");
}
BENCHMARK(BM_HairDrawBothFighters)->Unit(benchmark::kMillisecond);

}  // namespace
