#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "simulation/physics.h"
#include "simulation/recorded_frames.h"
#include "simulation/replay_writer.h"
#include "simulation/rules.h"
#include "simulation/world.h"

namespace {

// A full store: both fighters change a joint, a grip and every body state in every frame.
void fill_full_fight() {
  for (int i = 0; i < MAX_RECORDED_FRAMES; i++) {
    RecordedFrame* f = recorded_frame_get(i);
    f->frame = i;
    f->injury[0] = 0.5f * i;
    f->score[1] = 0.5f * i;
    for (int p = 0; p < 2; p++) {
      f->changes[p] = 2;
      f->flags[p] = FRAME_FLAG_BODY_STATE;
      f->joint_state[p][i % NUM_JOINTS] = 1 + i % 4;
      f->grip_l[p] = 1 + (i & 1);
      for (int b = 0; b < NUM_BODIES; b++) {
        double t = i * 0.006 + b * 0.1 + p;
        const double pos[3] = {1 + 0.01 * t, 0.9 - 0.02 * t, 2.3 - 0.001 * t * t};
        const double quat[4] = {0.9238795325, 0.0, 0.3826834324 * (b & 1), 0.0};
        const double vel[3] = {0.1 * t, -0.3 * t, 9.82 * 0.006 * i};
        memcpy(f->pos[p][b], pos, sizeof pos);
        memcpy(f->quat[p][b], quat, sizeof quat);
        memcpy(f->linvel[p][b], vel, sizeof vel);
        memcpy(f->angvel[p][b], vel, sizeof vel);
      }
    }
  }
  get_game_state()->num_recorded = MAX_RECORDED_FRAMES;
}

void BM_WriteFullReplay(benchmark::State& state) {
  game_state_defaults();
  GameState* gs = get_game_state();
  gs->winners[0] = gs->winners[1] = -1;
  fill_default_rules(0, get_match_rules());
  if (recorded_frames_alloc() != 0) {
    state.SkipWithError("no recorded frames");
    return;
  }
  clear_recorded_frames();
  static WorldDef def;
  memset(&def, 0, sizeof def);
  build_world(&def);
  fill_full_fight();
  const std::string path = "replay_bench-" + std::to_string(getpid()) + ".tmp";
  long bytes = 0;
  for (auto _ : state) {
    if (write_replay(path.c_str()) != 0) {
      state.SkipWithError("cannot write the replay");
      break;
    }
    FILE* f = fopen(path.c_str(), "rb");
    if (f) {
      fseek(f, 0, SEEK_END);
      bytes = ftell(f);
      fclose(f);
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["file_bytes"] = (double)bytes;
  std::remove(path.c_str());
  destroy_world();
  recorded_frames_free();
}
BENCHMARK(BM_WriteFullReplay)->Unit(benchmark::kMillisecond);

}  // namespace
