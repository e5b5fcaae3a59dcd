#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "bench/replay_fill.h"
#include "net/connection.h"
#include "net/protocol.h"
#include "net/replay_reader.h"
#include "simulation/fight_start.h"
#include "simulation/physics.h"
#include "simulation/recorded_frames.h"
#include "simulation/replay_writer.h"
#include "simulation/rules.h"
#include "simulation/world.h"

namespace {

int handled = 0;
void count_line(int, const char*) { handled++; }

// The real table with a counting handler in every game column, so the call is part of the cost.
const ProtocolCommand* counting_table()
{
    static ProtocolCommand table[PROTOCOL_COMMANDS + 1];
    for (int i = 0; i <= PROTOCOL_COMMANDS; i++) {
        table[i] = protocol_command_table[i];
        if (table[i].keyword)
            table[i].game = count_line;
    }
    return table;
}

void parse_lines(benchmark::State& state, const std::string& line)
{
    ProtocolContext ctx;
    protocol_context_init(&ctx);
    ctx.table = counting_table();
    handled = 0;
    for (auto _ : state)
        parse_cmd(CMD_GAME, line.c_str(), &ctx);
    if (handled != (int)state.iterations())
        state.SkipWithError("the line was not handled");
    state.SetItemsProcessed(state.iterations());
}

// A move line as servers send them every turn: 20 joint states.
void BM_ParseJointLine(benchmark::State& state)
{
    std::string line = "JOINT 0;";
    for (int j = 0; j < 20; j++)
        line += " " + std::to_string(j) + " " + std::to_string(1 + j % 4);
    parse_lines(state, line + "\n");
}
BENCHMARK(BM_ParseJointLine);

// A state line: 21 body positions in full precision.
void BM_ParsePosLine(benchmark::State& state)
{
    std::string line = "POS 1;";
    char v[64];
    for (int b = 0; b < 63; b++) {
        snprintf(v, sizeof v, " %.17g", 1.0 / (b + 3) - 0.25);
        line += v;
    }
    parse_lines(state, line + "\n");
}
BENCHMARK(BM_ParsePosLine);

// Lines through a loopback TCP connection from a server thread that writes as fast as it can.
void BM_RecvLoopbackLines(benchmark::State& state)
{
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    if (listener < 0 || bind(listener, (struct sockaddr*)&at, sizeof at) != 0 || listen(listener, 1) != 0 ||
        getsockname(listener, (struct sockaddr*)&at, &size) != 0) {
        state.SkipWithError("no loopback listener");
        if (listener >= 0)
            close(listener);
        return;
    }
    static NetConnection conn;
    net_init(&conn);
    std::string address = "127.0.0.1:" + std::to_string(ntohs(at.sin_port));
    if (net_connect_timeout(&conn, address.c_str(), 5) != 0) {
        state.SkipWithError(conn.error);
        close(listener);
        return;
    }
    int server = accept(listener, nullptr, nullptr);
    std::atomic<bool> stop{false};
    std::thread writer([server, &stop] {
        std::string chunk;
        for (int i = 0; i < 256; i++)
            chunk += "SAY 0;<player> a chat line of ordinary length " + std::to_string(i) + "\n";
        while (!stop) {
            if (send(server, chunk.data(), chunk.size(), MSG_NOSIGNAL) < 0)
                break;
        }
    });
    static char buf[NET_RECV_BUFFER_SIZE];
    int64_t lines = 0;
    for (auto _ : state) {
        int rc;
        while ((rc = net_recv_msg(&conn, buf, nullptr)) == 1) {}
        if (rc != 0) {
            state.SkipWithError("connection lost");
            break;
        }
        lines++;
    }
    stop = true;
    shutdown(server, SHUT_RDWR);  // releases a writer blocked in send
    writer.join();
    net_close(&conn);
    close(server);
    close(listener);
    state.SetItemsProcessed(lines);
}
BENCHMARK(BM_RecvLoopbackLines);

// Writes a replay of `frames` full frames to a file of this process; its size in bytes, or -1.
long write_full_replay(int frames, const std::string& path)
{
    if (open_replay_fight() != 0)
        return -1;
    fill_full_fight(frames);
    if (write_replay(path.c_str()) != 0)
        return -1;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return -1;
    fseek(f, 0, SEEK_END);
    const long bytes = ftell(f);
    fclose(f);
    return bytes;
}

// The check a load by name makes before it leaves a server: 0 the file holds a fight.
int open_and_close(const char* path)
{
    FILE* f = open_fight_replay(path);
    if (!f)
        return 1;
    fclose(f);
    return 0;
}

// Reads (or, with `check_only`, only checks for a fight, as a load by name does before it leaves
// a server) a replay the writer made of state.range(0) full frames (the handlers are the real
// table's, so this is the reader and the dispatcher alone).
void read_full_replay(benchmark::State& state, bool check_only)
{
    const std::string path = "protocol_bench-" + std::to_string(getpid()) + ".tmp";
    const long bytes = write_full_replay((int)state.range(0), path);
    if (bytes < 0)
        state.SkipWithError("no replay written");
    for (auto _ : state) {
        if ((check_only ? open_and_close(path.c_str()) : read_replay(path.c_str())) != 0) {
            state.SkipWithError("cannot read the replay");
            break;
        }
    }
    if (!check_only)
        state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["file_bytes"] = (double)bytes;
    std::remove(path.c_str());
    destroy_world();
    recorded_frames_free();
}

void BM_ReadFullReplay(benchmark::State& state) { read_full_replay(state, false); }
BENCHMARK(BM_ReadFullReplay)->Arg(500)->Arg(MAX_RECORDED_FRAMES)->Unit(benchmark::kMillisecond);

void BM_OpenFightReplay(benchmark::State& state) { read_full_replay(state, true); }
BENCHMARK(BM_OpenFightReplay)->Arg(500)->Arg(MAX_RECORDED_FRAMES)->Unit(benchmark::kMicrosecond);

// Only the moves: a joint line per fighter and frame, no body states.
void fill_moves_fight(int frames)
{
    for (int i = 0; i < frames; i++) {
        RecordedFrame* f = recorded_frame_get(i);
        f->frame = i;
        for (int p = 0; p < 2; p++) {
            f->changes[p] = 1;
            f->joint_state[p][i % NUM_JOINTS] = 1 + i % 4;
        }
    }
    get_game_state()->num_recorded = frames;
}

// The whole road of a replay with the real handlers: the started simulation, the file the writer
// made, read into the recorded frames and the fight its NEWGAME line starts. Arguments: frames,
// and 1 for full frames or 0 for moves only.
void BM_ReadReplayHandlers(benchmark::State& state)
{
    const int frames = (int)state.range(0);
    if (game_init() != 0) {
        state.SkipWithError("no simulation");
        return;
    }
    MatchRules rules = *get_local_rules();
    rules.num_players = 2;
    start_fight(GAME_OFFLINE, 0, &rules, 1);
    clear_recorded_frames();
    if (state.range(1))
        fill_full_fight(frames);
    else
        fill_moves_fight(frames);
    const std::string path = "protocol_bench_handlers-" + std::to_string(getpid()) + ".tmp";
    if (write_replay(path.c_str()) != 0) {
        state.SkipWithError("cannot write the replay");
        return;
    }
    for (auto _ : state) {
        if (read_replay(path.c_str()) != 0 || get_game_state()->num_recorded != frames) {
            state.SkipWithError("the replay did not read back");
            break;
        }
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadReplayHandlers)
    ->Args({500, 1})
    ->Args({MAX_RECORDED_FRAMES, 1})
    ->Args({MAX_RECORDED_FRAMES, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
