// The console's sub-command costs a player can feel.
//
// DirThousandFiles: /dir over a custom folder of 1,000 files (each name is
// printed to the chat). ApplyFlamesBothFighters: apply_flames for fighter 0
// and 1 with all five slots chosen from a loaded flame cache.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/chatlog.h"
#include "gui/chat_tabs.h"
#include "script/console_ops.h"
#include "script/console_sub_cmds.h"

namespace {

// A scratch run folder for the process, removed at exit.
struct Folder {
    std::string saved;
    std::string dir;
    Folder()
    {
        saved = std::filesystem::current_path().string();
        dir = std::filesystem::temp_directory_path().string() + "/console_sub_bench-" + std::to_string(getpid());
        std::filesystem::create_directories(dir + "/custom/many");
        std::filesystem::create_directories(dir + "/data");
        if (chdir(dir.c_str()) != 0)
            abort();
        for (int i = 0; i < 1000; i++)
            std::ofstream("custom/many/file" + std::to_string(i) + ".tga") << "x";
        std::ofstream f("data/flames.dat");
        for (int k = 1; k <= 100; k++)
            f << "FLAME0 0; " << k << " 5 5\n";
        chat_tabs_reset();
        chatlog_init();
    }
    ~Folder()
    {
        if (chdir(saved.c_str()) == 0)
            std::filesystem::remove_all(dir);
    }
};

Folder& folder()
{
    static Folder f;
    return f;
}

void DirThousandFiles(benchmark::State& state)
{
    folder();
    for (auto _ : state)
        console_dir("many");
}
BENCHMARK(DirThousandFiles)->Unit(benchmark::kMillisecond);

void ApplyFlamesBothFighters(benchmark::State& state)
{
    folder();
    if (console_load_flames("0 1 2 3 4 5") != 0) {
        state.SkipWithError("flame cache not loaded");
        return;
    }
    for (auto _ : state) {
        for (int fighter = 0; fighter < 2; fighter++) {
            flame_choice.fighter = fighter;
            apply_flames();
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(ApplyFlamesBothFighters)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
