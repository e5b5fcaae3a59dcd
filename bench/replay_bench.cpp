#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/replay_fill.h"
#include "simulation/recorded_frames.h"
#include "simulation/replay_writer.h"
#include "simulation/world.h"

namespace {

void BM_WriteFullReplay(benchmark::State& state) {
  if (open_replay_fight() != 0) {
    state.SkipWithError("no recorded frames");
    return;
  }
  fill_full_fight(MAX_RECORDED_FRAMES);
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
