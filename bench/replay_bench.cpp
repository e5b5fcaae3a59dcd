/*
 * Times writing a replay of a fight filled to MAX_RECORDED_FRAMES, and the main thread's share of
 * the game's autosave of that same fight. Both benchmarks set up with open_replay_fight and
 * fill_full_fight and undo it with destroy_world and recorded_frames_free. Their files carry the
 * process id and are removed at the end.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/autosave_writer.h"
#include "bench/replay_fill.h"
#include "simulation/fight_hooks.h"
#include "simulation/multiplayer.h"
#include "simulation/recorded_frames.h"
#include "simulation/replay_writer.h"
#include "simulation/world.h"

namespace {

void BM_WriteFullReplay(benchmark::State& state)
{
    if (open_replay_fight() != 0) {
        state.SkipWithError("no recorded frames");
        return;
    }
    fill_full_fight(MAX_RECORDED_FRAMES);
    // The process id in the name keeps simultaneous runs from sharing one file.
    const std::string path = "replay_bench-" + std::to_string(getpid()) + ".tmp";
    long bytes = 0;
    for (auto _ : state) {
        if (write_replay(path.c_str()) != 0) {
            state.SkipWithError("cannot write the replay");
            break;
        }
        // The written file's size is read back on each run; if fopen fails, bytes keeps the
        // previous size (0 at first).
        FILE* f = fopen(path.c_str(), "rb");
        if (f) {
            fseek(f, 0, SEEK_END);
            bytes = ftell(f);
            fclose(f);
        }
    }
    // Runs times file size gives the throughput the benchmark reports.
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["file_bytes"] = (double)bytes;
    std::remove(path.c_str());
    destroy_world();
    recorded_frames_free();
}
BENCHMARK(BM_WriteFullReplay)->Unit(benchmark::kMillisecond);

// The autosave of a full 4,096-frame fight as the game makes it: the main thread copies the fight
// and hands the write to the autosave thread; only that part is timed (goal: under 20 ms), the
// wait for the write between runs is not.
void BM_AutosaveMainThread(benchmark::State& state)
{
    namespace fs = std::filesystem;
    if (open_replay_fight() != 0) {
        state.SkipWithError("no recorded frames");
        return;
    }
    fill_full_fight(MAX_RECORDED_FRAMES);
    player_set_name(0, "zuli");
    player_set_name(1, "vav");
    get_client_state()->autosave_allowed = 1;
    FightHooks hooks{};
    // The hook hands the write to autosave_write_later, as the game's autosave does.
    hooks.replay_write_later = &autosave_write_later;
    set_fight_hooks(&hooks);
    const fs::path old_cwd = fs::current_path();
    const fs::path dir = old_cwd / ("replay_bench-" + std::to_string(getpid()) + ".dir");
    fs::create_directories(dir / "autosave");
    // The scratch folder with its autosave subfolder becomes the working directory so the autosave
    // lands inside it. The old directory is restored before the scratch folder is removed.
    fs::current_path(dir);
    for (auto _ : state) {
        if (autosave_replay() != 0) {
            state.SkipWithError("cannot autosave");
            break;
        }
        state.PauseTiming();
        autosave_finish();
        state.ResumeTiming();
    }
    fs::current_path(old_cwd);
    fs::remove_all(dir);
    // Unhooks before returning, since hooks is a local that dies with this function.
    set_fight_hooks(nullptr);
    destroy_world();
    recorded_frames_free();
}
BENCHMARK(BM_AutosaveMainThread)->Unit(benchmark::kMillisecond);

}  // namespace
