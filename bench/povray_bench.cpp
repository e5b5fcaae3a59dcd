#include <benchmark/benchmark.h>

#include <cstdio>

#include "scene/povray.h"
#include "simulation/physics.h"
#include "tests/support/classic_world.h"

// One POV-Ray scene of the built-in world: two fighters, every one of the
// 256 blood lines, formatted in full. Each drawn pass of a Ctrl+F7 recording
// pays this; the goal is well under 10 ms.
static void BM_PovrayWriteScene(benchmark::State& state)
{
    install_ode_message_handlers();
    vk_test_support::reset_world_globals();
    static WorldDef def;
    vk_test_support::classic_world_def(&def);
    set_world_version(11);
    if (build_world(&def) != 0) {
        state.SkipWithError("build_world failed");
        return;
    }
    // The size of one scene, for the record.
    if (FILE* probe = tmpfile()) {
        povray_write_scene(probe);
        state.counters["bytes"] = (double)ftell(probe);
        fclose(probe);
    }
    FILE* sink = fopen("/dev/null", "w");
    if (!sink) {
        state.SkipWithError("cannot open /dev/null");
        destroy_world();
        return;
    }
    for (auto _ : state) {
        povray_write_scene(sink);
        fflush(sink);
    }
    fclose(sink);
    destroy_world();
}
BENCHMARK(BM_PovrayWriteScene)->Unit(benchmark::kMicrosecond);
