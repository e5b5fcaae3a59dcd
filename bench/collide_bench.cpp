// Two limp fighters fall onto the floor and into each other. One benchmark
// iteration is a whole fall of FALL_FRAMES frames from the same start; the
// "fps" counter is simulated frames per second. The two benchmarks differ
// only by the contact scoring (the collision callback is in both), so their
// ratio is what scoring adds per frame, including the blood it spills into the
// world step.

#include <benchmark/benchmark.h>

#include "simulation/blood.h"
#include "simulation/collide.h"
#include "simulation/fighter.h"
#include "simulation/motors.h"
#include "simulation/physics.h"
#include "simulation/rules.h"
#include "tests/support/contact_scene.h"

namespace {

using vk_test_support::classic_world_def;
using vk_test_support::physics_frame;
using vk_test_support::reset_world_globals;

#define FALL_FRAMES 300

WorldDef def;

// Fighter 1 stands half a metre in front of fighter 0, turned to face it and
// leaning in; both are limp and start a little above the floor.
void build_scene()
{
    destroy_world();
    reset_world_globals();
    classic_world_def(&def);
    set_world_version(0);
    build_world(&def);
    apply_world_rules();
    reset_blood_drops();
    set_impact_total(0.0);
    get_game_state()->game_paused = 0;
    get_match_rules()->flags = RULE_FLAG_DQ;
    player_turn(1, 180.0);
    player_move_to(0, 1.0, 0.85, 3.0);
    player_move_to(1, 1.0, 0.35, 3.3);
    for (int p = 0; p < 2; p++)
        player_relax_all(p);
    for (int b = 0; b < NUM_BODIES; b++)
        dBodySetLinearVel(player_get(1)->bodies[b], 0.0, 1.5, 0.0);
}

void run_fall(benchmark::State& state, bool score)
{
    install_ode_message_handlers();
    long frames = 0, fighter_frames = 0, landings = 0;
    for (auto _ : state) {
        state.PauseTiming();
        build_scene();
        state.ResumeTiming();
        for (int f = 0; f < FALL_FRAMES; f++) {
            physics_frame(score);
            if (get_client_state()->collision_stats[STAT_FIGHTER_SETS] > 0)
                fighter_frames++;
        }
        frames += FALL_FRAMES;
        landings += get_blood_spill_count();
    }
    state.counters["fps"] = benchmark::Counter((double)frames, benchmark::Counter::kIsRate);
    // How much of the fall the two fighters spend touching each other.
    state.counters["fighter_contact_share"] = frames ? (double)fighter_frames / (double)frames : 0.0;
    // Scoring spills blood from hard hits; the drops then fall and land in the same world step.
    state.counters["blood_landings_per_fall"] =
        state.iterations() ? (double)landings / (double)state.iterations() : 0.0;
    destroy_world();
}

void BM_CollideStepScore(benchmark::State& state) { run_fall(state, true); }
void BM_CollideStep(benchmark::State& state) { run_fall(state, false); }

}  // namespace

BENCHMARK(BM_CollideStepScore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollideStep)->Unit(benchmark::kMillisecond);
