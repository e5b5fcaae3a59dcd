// The room list: a refresh of 256 rooms from a list server on loopback, and
// one rebuild of the display order over 256 rooms.
#include <benchmark/benchmark.h>

#include <string>

#include "net/protocol.h"
#include "net/server_dirs.h"
#include "net/server_list.h"
#include "tests/support/room_list_text.h"
#include "tests/support/scripted_peer.h"

using vk_test_support::ScriptedPeer;

namespace {

// Points every game-directory row at the loopback list server, so whichever row a refresh picks
// leads to it.
void use_server(int port)
{
    ServerDirHost rows[SERVER_DIR_ENTRIES];
    for (ServerDirHost& r : rows)
        r = {"list", "127.0.0.1", port};
    serverdir_set_hosts(SERVERDIR_GAME, rows);
}

void BM_RefreshOf256Rooms(benchmark::State& state)
{
    const int runs = 30;
    // The list server: sends the list to each client and closes.
    ScriptedPeer server;
    // One scripted accept per run, each answered with the full room list and then closed. The runs
    // value matches Iterations(30) below.
    for (int i = 0; i < runs; i++)
        server.accept().send(full_room_list()).close();
    server.start();
    use_server(server.port());
    static ServerList list;
    serverlist_init(&list);
    set_server_list(&list);
    int iterations = 0;
    for (auto _ : state) {
        serverlist_refresh(&list);
        iterations++;
    }
    // Fewer than SERVER_LIST_SLOTS entries means the refreshes did not read every room, and the
    // run is marked failed.
    if (serverlist_num_entries(&list) != SERVER_LIST_SLOTS)
        state.SkipWithError("the list is not full");
    // Release the server's remaining accepts.
    for (; iterations < runs; iterations++)
        serverlist_refresh(&list);
    // finish tells whether the peer ran its script as set up; the report says what differed.
    if (!server.finish())
        state.SkipWithError(server.report().c_str());
    // Unregisters the list before destroying it, then clears the hosts, so no pointer to this
    // run's state remains.
    set_server_list(nullptr);
    serverlist_destroy(&list);
    serverdir_set_hosts(SERVERDIR_GAME, nullptr);
}
BENCHMARK(BM_RefreshOf256Rooms)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_RebuildOf256Rooms(benchmark::State& state)
{
    static ServerList list;
    serverlist_init(&list);
    set_server_list(&list);
    std::string text = full_room_list();
    size_t start = 0;
    // Each line, with its newline, goes through parse_cmd as a lobby command, filling the list
    // without a connection.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        parse_cmd(CMD_LOBBY, text.substr(start, end - start + 1).c_str(), nullptr);
        start = end + 1;
    }
    int column = 0;
    for (auto _ : state) {
        // Each run sorts by the next column in turn, wrapping at SERVER_LIST_COLUMNS. With n
        // columns the runs go 0, 1, ..., n-1, 0, so the timing mixes every column's order.
        serverlist_sort_by(&list, column);
        column = (column + 1) % SERVER_LIST_COLUMNS;
    }
    if (serverlist_num_entries(&list) != SERVER_LIST_SLOTS)
        state.SkipWithError("the list is not full");
    set_server_list(nullptr);
    serverlist_destroy(&list);
}
BENCHMARK(BM_RebuildOf256Rooms)->Unit(benchmark::kMicrosecond);

}  // namespace
