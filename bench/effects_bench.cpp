// The fighters' effects on the built-in world, headless: one emission pass of
// all ten flame slots holding 100,000 live particles (goal: under 15 ms) and a
// typical ~15,000 (goal: under 2 ms), the quads of 100,000 particles filled
// for drawing (goal: under 5 ms), and one update of the eight trails with all
// 256 segments live (goal: under 50 us). Release build.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <ode/ode.h>

#include "custom/flames.h"
#include "custom/trails.h"
#include "simulation/physics.h"
#include "simulation/world.h"
#include "tests/support/classic_world.h"

namespace {

bool prepare_world()
{
    static bool ready = false;
    if (ready)
        return true;
    install_ode_message_handlers();
    vk_test_support::reset_world_globals();
    static WorldDef def;
    vk_test_support::classic_world_def(&def);
    if (build_world(&def) != 0)
        return false;
    ready = true;
    return true;
}

// Every slot of both fighters with the table's defaults and the given (parameter, number) pairs.
void give_flames(std::initializer_list<std::pair<int, float>> set)
{
    prepare_world();
    for (int who = 0; who < 2; who++)
        for (int s = 0; s < FLAME_LINES; s++) {
            FlameParams* f = &player_get(who)->customs.flames[s];
            for (int k = 0; k < FLAME_PARAMS; k++)
                set_flame_param(f, k, flame_param_table[k].default_value);
            set_flame_param(f, 0, (float)(s * 4));
            for (const auto& kv : set)
                set_flame_param(f, kv.first, kv.second);
        }
}

int live_particles()
{
    int n = 0;
    for (ParticleContext* ctx : flame_contexts)
        n += particle_group_count(ctx);
    return n;
}

// Passes until the slots hold what they would in a long fight; false without a world or memory.
bool burn_in(int passes)
{
    if (!prepare_world() || create_flame_contexts() != 0)
        return false;
    srand48(1);
    const bool both[2] = {true, true};
    for (int i = 0; i < passes; i++)
        emit_flame_pass(both);
    return true;
}

void run_passes(benchmark::State& state)
{
    const bool both[2] = {true, true};
    for (auto _ : state)
        emit_flame_pass(both);
    state.counters["particles"] = live_particles();
    free_flame_contexts();
}

void BM_EmitFlamesFull(benchmark::State& state)
{
    // Never old, never under the floor, 30 new a frame: every group fills to 10,000.
    give_flames({{20, 100}, {17, 100000}, {33, 30}});
    if (!burn_in(400) || live_particles() != FLAME_CONTEXTS * FLAME_GROUP_SIZE) {
        state.SkipWithError(("the groups did not fill: " + std::to_string(live_particles())).c_str());
        return;
    }
    run_passes(state);
}
BENCHMARK(BM_EmitFlamesFull)->Unit(benchmark::kMillisecond);

void BM_EmitFlamesTypical(benchmark::State& state)
{
    // 30 new a frame living 50 frames: about 1,500 per slot.
    give_flames({{20, 100}, {17, 50}});
    if (!burn_in(100)) {
        state.SkipWithError("no world");
        return;
    }
    run_passes(state);
}
BENCHMARK(BM_EmitFlamesTypical)->Unit(benchmark::kMillisecond);

void BM_FillFlameQuads(benchmark::State& state)
{
    // Ten contexts' worth of particles copied out as the draw does, then their quads written.
    const int n = FLAME_GROUP_SIZE;
    std::vector<float> pos(3 * n), col(4 * n), size(3 * n);
    for (int i = 0; i < n; i++) {
        for (int k = 0; k < 3; k++)
            pos[3 * i + k] = (float)(i % 97) * 0.01f * (k + 1);
        for (int k = 0; k < 4; k++)
            col[4 * i + k] = 0.5f;
        size[3 * i] = 0.15f;
    }
    if (reserve_flame_quads(n) != 0) {
        state.SkipWithError("out of memory");
        return;
    }
    const float right[3] = {0.8f, 0.6f, 0.0f}, up[3] = {0.0f, 0.0f, 1.0f}, tint[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    for (auto _ : state) {
        for (int c = 0; c < FLAME_CONTEXTS; c++)
            fill_flame_quads(flame_quad_buffer, n, pos.data(), col.data(), size.data(), right, up, tint, false);
        benchmark::DoNotOptimize(flame_quad_buffer[0]);
    }
    state.counters["quads"] = FLAME_CONTEXTS * n;
    free_flame_contexts();
}
BENCHMARK(BM_FillFlameQuads)->Unit(benchmark::kMillisecond);

void BM_UpdateTrailsFull(benchmark::State& state)
{
    if (!prepare_world()) {
        state.SkipWithError("no world");
        return;
    }
    create_trails();
    for (int i = 0; i < NUM_TRAIL_EMITTERS; i++) {
        TrailEmitter* e = trail_emitter(i);
        e->enabled = true;
        e->life = 1 << 30;  // nothing expires while it is measured
        for (int s = 0; s <= TRAIL_CAPACITY; s++) {
            const float a[3] = {0.0f, 0.02f * s, 1.0f}, b[3] = {0.0f, 0.02f * s, 0.8f};
            add_trail_point(e, a, b, 1.0f);
        }
    }
    update_trails();
    if (trail_emitter(7)->live_count != TRAIL_CAPACITY) {
        state.SkipWithError("the trails did not fill");
        return;
    }
    for (auto _ : state)
        update_trails();
    free_trails();
}
BENCHMARK(BM_UpdateTrailsFull)->Unit(benchmark::kMicrosecond);

}  // namespace
