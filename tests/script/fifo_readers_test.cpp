// Every reader of a file whose name comes from outside, and of the files read
// under fixed names, refuses a FIFO instead of waiting for a writer that never
// comes: the main thread must keep drawing.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "custom/custom_lines.h"
#include "custom/equipment.h"
#include "custom/flame_cache.h"
#include "net/game_connection.h"
#include "net/replay_reader.h"
#include "net/web_login.h"
#include "script/console.h"
#include "script/history.h"
#include "shader/gl_stats.h"
#include "shader/world_shader.h"
#include "simulation/appearance.h"
#include "simulation/mod.h"
#include "simulation/paths.h"
#include "simulation/world.h"
#include "tests/script/script_fixture.h"

namespace {

struct Row {
    const char* what;
    const char* fifo;  // made as a FIFO under the test's folder
    std::function<void()> read;
};

using FifoReaders = ScriptTest;

TEST_F(FifoReaders, EveryReaderRefusesAFifo)
{
    start_host("");
    static PlayerCustoms customs;
    static FlameParams flames[4];
    const std::vector<Row> rows = {
        {"world shader", "data/shader/hostile.inc", [] { load_worldshader("data/shader/hostile.inc"); }},
        {"mod", "data/mod/hostile.vkm", [] { load_mod("hostile.vkm"); }},
        {"replay", "replay/hostile.rpl", [] { read_replay("replay/hostile.rpl"); }},
        {"command file", "hostile.vks", [] { console_exec_file("hostile.vks"); }},
        {"script", "data/script/hostile.lua", [this] { host->load_script("hostile.lua"); }},
        {"item.dat", "custom/hostile/item.dat", [] { load_customs("custom/hostile/item.dat", &customs); }},
        {"flame cache", "data/flames.dat", [] { load_cache_flame("data/flames.dat", flames, 4); }},
        {"own equipment", "custom/hostile/equipment.dat", [] { load_own_equipment("custom/hostile/equipment.dat"); }},
        {"stance", "stance/hostile.sta", [] { read_stance_file("hostile.sta"); }},
        {"file_exists", "data/probe", [] { file_exists("data/probe"); }},
        {"history", HISTORY_FILE, [] { history_load(); }},
        {"stored login", LOGIN_FILE, [] { load_login_info(nullptr, nullptr); }},
        {"statistics sent", STATS_FILE, [] { net_send_stats(); }},
        {"statistics kept", GL_STATS_FILE, [] { save_gl_stats("STAT_GRF 0;probe\n"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        make_path_dirs(row.fifo);
        ASSERT_EQ(0, mkfifo(row.fifo, 0600)) << row.fifo;
        auto done = std::async(std::launch::async, row.read);
        const bool returned = done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        if (!returned) {
            // Let the blocked reader go (a writer that closes at once ends its read) before failing.
            const int fd = open(row.fifo, O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                close(fd);
        }
        done.wait();
        EXPECT_TRUE(returned) << row.what << " waited on a FIFO";
        unlink(row.fifo);
    }
}

}  // namespace
