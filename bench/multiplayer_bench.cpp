// The room browser's frame while the room list refreshes: the GUI's per-frame step on screen 1 (the
// browser's update, then the toolkit's logic and drawing) over 256 rooms, with the refresh thread
// reading the list again and again from a list server on loopback meanwhile (goal: under 3 ms a
// frame on Mesa's software GL). Run under xvfb-run without a display.

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "bench/bench_font_window.h"
#include "bench/bench_gui_frame.h"
#include "gui/gui_manager.h"
#include "gui/screens.h"
#include "gui/screens_local.h"
#include "net/server_dirs.h"
#include "net/server_list.h"
#include "tests/support/room_list_text.h"
#include "tests/support/scripted_peer.h"

using vk_test_support::ScriptedPeer;

namespace {

const int WIDTH = 1280;
const int HEIGHT = 720;
// Refreshes the list server is ready to answer; the thread stops asking when the benchmark ends.
const int REFRESHES = 400;

BenchFontWindow* win;

void BM_MultiplayerFrameDuringRefresh(benchmark::State& state)
{
    if (!win->ok) {
        state.SkipWithError("no display or fonts (run under xvfb-run)");
        return;
    }
    ScriptedPeer server;
    for (int i = 0; i < REFRESHES; i++)
        server.accept().send(full_room_list()).close();
    server.start();
    ServerDirHost rows[SERVER_DIR_ENTRIES];
    for (ServerDirHost& r : rows)
        r = {"list", "127.0.0.1", server.port()};
    serverdir_set_hosts(SERVERDIR_GAME, rows);
    static ServerList list;
    serverlist_init(&list);
    set_server_list(&list);
    // The first list in full, so that every frame has 256 rooms to show.
    serverlist_refresh(&list);
    std::atomic<bool> stop{false};
    std::atomic<int> refreshes{1};
    // Argument 0: the same frame with the list at rest, for comparison.
    const bool refreshing = state.range(0) != 0;
    std::thread refresher([&] {
        while (refreshing && !stop && refreshes < REFRESHES) {
            serverlist_refresh(&list);
            refreshes++;
        }
    });

    GuiManager* gui = new GuiManager();
    set_gui_manager(gui);
    gui->toggle_display(SCREEN_MULTIPLAYER);
    screens_set_current(SCREEN_MULTIPLAYER);
    for (int frame = 0; frame < 3; frame++) {
        bench_gui_frame(gui);
    }
    const int before = refreshes;
    for (auto _ : state) {
        bench_gui_frame(gui);
    }
    state.counters["refreshes"] = refreshes - before;
    stop = true;
    refresher.join();
    // A finished refresh holds every room again (one running meanwhile starts from none).
    if (serverlist_num_entries(&list) != SERVER_LIST_SLOTS)
        state.SkipWithError("the list is not full");
    // The list server's remaining answers are never asked for: it is stopped.
    server.finish(100);
    screens_set_current(SCREEN_PLAY);
    set_gui_manager(nullptr);
    delete gui;
    set_server_list(nullptr);
    serverlist_destroy(&list);
    serverdir_set_hosts(SERVERDIR_GAME, nullptr);
}
BENCHMARK(BM_MultiplayerFrameDuringRefresh)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    BenchFontWindow w(WIDTH, HEIGHT, "/tmp/multiplayer_bench-XXXXXX", bench_gl_set_rgba, bench_gl_set_rgb);
    win = &w;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
