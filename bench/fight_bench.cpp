// The standard fight (tests/support/standard_fight.moves), 500 frames of the
// built-in world, played whole per iteration; the "fps" counter is simulated
// frames per second. FightMainRoad runs everything a frame does (turns,
// recording, motors, velocity limits, collision pass, world step, scoring,
// joint breaks, the end check); FightOdeAlone plays the same moves with only
// the collision pass and the world step. Their ratio is what the game's own
// per-frame work costs on top of the physics engine. Each iteration starts
// its fight with start_fight on the kept world, which is timed too.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/fight_driver.h"

namespace {

#define FIGHT_FRAMES 500

FightScript script;

void load_script() {
  static bool loaded = false;
  if (loaded) return;
  if (fight_script_load(VK_SUPPORT_DIR "/standard_fight.moves", &script) != 0) abort();
  loaded = true;
}

void run_fight(benchmark::State& state, int physics_only) {
  load_script();
  FightSetup setup = {};
  setup.matchframes = FIGHT_FRAMES;
  setup.script = &script;
  setup.physics_only = physics_only;
  long frames = 0;
  for (auto _ : state) {
    FightOutcome out;
    if (play_fight(&setup, &out) != 0) state.SkipWithError("the fight did not end");
    frames += out.frames;
  }
  state.counters["fps"] = benchmark::Counter((double)frames, benchmark::Counter::kIsRate);
}

void FightMainRoad(benchmark::State& state) { run_fight(state, 0); }
void FightOdeAlone(benchmark::State& state) { run_fight(state, 1); }

BENCHMARK(FightMainRoad)->Unit(benchmark::kMillisecond);
BENCHMARK(FightOdeAlone)->Unit(benchmark::kMillisecond);

}  // namespace
