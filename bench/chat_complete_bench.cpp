// Tab completion in a full room: 125 command names, 200 mods in "data/mod"
// and 64 players (32 fighters with clan tags, 32 spectators). Goal: one
// completion under 1 ms.

#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/user_list.h"
#include "gui/chat_complete.h"
#include "simulation/limits.h"
#include "simulation/multiplayer.h"
#include "simulation/world.h"

namespace {

struct FullRoom {
    std::filesystem::path old_dir;
    std::string dir;
    UserList room;
    UserList tabs[NUM_TAB_USER_LISTS];

    FullRoom()
    {
        char tmp[] = "/tmp/chat_complete_bench-XXXXXX";
        dir = mkdtemp(tmp) ? tmp : "";
        old_dir = std::filesystem::current_path();
        std::filesystem::create_directories(dir + "/data/mod");
        for (int i = 0; i < 200; i++)
            std::ofstream(dir + "/data/mod/mod" + std::to_string(1000 + i) + ".vkm") << "x\n";
        std::filesystem::current_path(dir);
        set_user_lists(&room, tabs);
        ClientState* cs = get_client_state();
        cs->num_bouts = MAX_BOUTS;
        cs->num_spectators = USER_LIST_ROWS;
        for (int i = 0; i < MAX_BOUTS; i++)
            snprintf(bout_get(i)->nick, BOUT_TEXT_SIZE, "[clan]xname%02d", i);
        for (int i = 0; i < USER_LIST_ROWS; i++)
            snprintf(get_spectator_list()->names[i], USER_NAME_SIZE, "xspec%02d", i);
    }
    ~FullRoom()
    {
        set_user_lists(nullptr, nullptr);
        get_client_state()->num_bouts = 0;
        get_client_state()->num_spectators = 0;
        clear_bouts();
        std::filesystem::current_path(old_dir);
        std::filesystem::remove_all(dir);
    }
};

void run(benchmark::State& state, const char* line)
{
    FullRoom room;
    ChatCompletion out;
    const int caret = (int)strlen(line);
    for (auto _ : state) {
        benchmark::DoNotOptimize(chat_complete(line, caret, &out));
        benchmark::ClobberMemory();
    }
}

// Every command name is looked at, none matches, then all 64 names do.
void BM_CompleteCommandThenNames(benchmark::State& state) { run(state, "/x"); }

// The folder is read whole: 200 mods match.
void BM_CompleteMods(benchmark::State& state) { run(state, "/lm mod"); }

// 64 names match after a blank.
void BM_CompleteNames(benchmark::State& state) { run(state, "hi x"); }

}  // namespace

BENCHMARK(BM_CompleteCommandThenNames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompleteMods)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompleteNames)->Unit(benchmark::kMicrosecond);
