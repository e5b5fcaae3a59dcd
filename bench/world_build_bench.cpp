#include <benchmark/benchmark.h>

#include "simulation/physics.h"
#include "tests/support/classic_world.h"

// One build and one destroy of the built-in world: what every fight start
// and mod reload pays.
static void BM_ClassicWorldBuildDestroy(benchmark::State& state)
{
    install_ode_message_handlers();
    vk_test_support::reset_world_globals();
    static WorldDef def;
    vk_test_support::classic_world_def(&def);
    set_world_version(11);
    for (auto _ : state) {
        if (build_world(&def) != 0) {
            state.SkipWithError("build_world failed");
            break;
        }
        destroy_world();
    }
}
BENCHMARK(BM_ClassicWorldBuildDestroy)->Unit(benchmark::kMicrosecond);
