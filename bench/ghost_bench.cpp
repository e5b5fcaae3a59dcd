// The ghost preview against the fight it previews. Both fighters of the
// built-in world stand 1.5 m apart with the same moves set. One iteration of
// BM_GhostPreview is a whole preview (show all ghosts, simulate and store every
// frame); one iteration of BM_FightFrames simulates as many frames of the real
// fighters with the bare fight step (thrust, velocity limits, collision pass,
// world step; no recording or scoring), which takes the same course as the
// preview. The argument is the playback row: 0 gives 100 frames, 1 gives 400.
// "allocs_per_run" counts the heap blocks taken while the frames run, through
// the physics engine's allocator or by C++ code outside the engine; a preview
// should take none. "engine_vector_blocks_per_run" counts the blocks the
// engine's own C++ containers take (its hash-space collide grows vectors in
// every call), which the fight takes just the same.

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "simulation/blood.h"
#include "simulation/collide.h"
#include "simulation/fighter.h"
#include "simulation/frame_step.h"
#include "simulation/ghosts.h"
#include "simulation/memory.h"
#include "simulation/motors.h"
#include "simulation/physics.h"
#include "tests/support/classic_world.h"

// The replacements pair malloc with free throughout; the compiler cannot see
// that through the inlined registration code of the benchmarks.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

static long cxx_allocations;
static long engine_allocations;

void* operator new(std::size_t size)
{
    Dl_info info;
    if (dladdr(__builtin_return_address(0), &info) && info.dli_fname && strstr(info.dli_fname, "libode"))
        engine_allocations++;
    else
        cxx_allocations++;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using vk_test_support::classic_world_def;
using vk_test_support::reset_world_globals;

WorldDef def;

// Blocks taken so far by C++ and by the physics engine.
long allocations_now()
{
    MemStats s{};
    mem_stats_get(MEM_PHYSICS, &s);
    return cxx_allocations + (long)(s.allocations + s.reallocations);
}

// A frozen offline fight in the built-in world; both fighters swing an arm and a leg.
void build_scene()
{
    destroy_world();
    reset_world_globals();
    classic_world_def(&def);
    set_world_version(11);
    build_world(&def);
    // Both fighters start on one spot; the second one faces the first from 1.5 m away.
    player_turn(1, 180.0);
    player_move_to(1, 1.0, 2.35, 2.6);
    apply_world_rules();
    reset_blood_drops();
    get_client_state()->replay_mode = 0;
    get_client_state()->selected_player = -1;
    get_game_state()->game_paused = 1;
    for (int p = 0; p < NUM_FIGHTERS; p++) {
        rtghost_set_frame(p, -1);
        joint_state_set(p, JOINT_R_SHOULDER, MOTOR_FWD);
        joint_state_set(p, JOINT_L_ELBOW, MOTOR_BACK);
        joint_state_set(p, JOINT_L_HIP, MOTOR_BACK);
        joint_state_set(p, JOINT_R_KNEE, MOTOR_FWD);
    }
}

// Selects the row and leaves the ghosts hidden; the row's preview length.
int select_row(int row)
{
    ghost_set_mode(row);
    ghost_off();
    return get_game_state()->ghost_length;
}

void report(benchmark::State& state, int length, long frames, long allocations, long engine)
{
    const double runs = state.iterations() ? (double)state.iterations() : 1.0;
    state.counters["frames_per_run"] = (double)length;
    state.counters["fps"] = benchmark::Counter((double)frames, benchmark::Counter::kIsRate);
    state.counters["allocs_per_run"] = (double)allocations / runs;
    state.counters["engine_vector_blocks_per_run"] = (double)engine / runs;
}

int run_preview()
{
    set_ghost_done(0);
    ghost_all();
    int frames = 0;
    while (!get_ghost_done() && step_ghost_frame() == 0)
        frames++;
    return frames;
}

void BM_GhostPreview(benchmark::State& state)
{
    install_ode_message_handlers();
    build_scene();
    const int length = select_row((int)state.range(0));
    // The first preview lets the engine size its step memory for this scene.
    run_preview();
    long frames = 0, allocations = 0, engine = 0;
    for (auto _ : state) {
        const long before = allocations_now(), engine_before = engine_allocations;
        frames += run_preview();
        allocations += allocations_now() - before;
        engine += engine_allocations - engine_before;
    }
    ghost_off();
    report(state, length, frames, allocations, engine);
    destroy_world();
}

// One bare fight frame: thrust and velocity limits as the fight applies them
// (so that the fight follows the same course as its preview), the collision
// pass over the fight space and one world step.
void fight_frame()
{
    GameState* gs = get_game_state();
    apply_thrust(gs->match_frame);
    limit_fighter_velocities();
    gs->match_frame++;
    dSpaceCollide(get_ode_space(), nullptr, collide_callback);
    dWorldStep(get_ode_world(), (double)get_physics_constants()->world_stepsize);
    dJointGroupEmpty(get_contact_group());
    contact_records_done();
}

void BM_FightFrames(benchmark::State& state)
{
    install_ode_message_handlers();
    build_scene();
    const int length = select_row((int)state.range(0));
    long frames = 0, allocations = 0, engine = 0;
    for (auto _ : state) {
        state.PauseTiming();
        build_scene();
        get_game_state()->game_paused = 0;
        apply_pending_moves();
        state.ResumeTiming();
        const long before = allocations_now(), engine_before = engine_allocations;
        for (int f = 0; f < length; f++)
            fight_frame();
        allocations += allocations_now() - before;
        engine += engine_allocations - engine_before;
        frames += length;
    }
    report(state, length, frames, allocations, engine);
    destroy_world();
}

}  // namespace

BENCHMARK(BM_GhostPreview)->Arg(0)->Arg(1)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FightFrames)->Arg(0)->Arg(1)->MinTime(2.0)->Unit(benchmark::kMillisecond);
