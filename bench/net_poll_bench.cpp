// The game connection's poll on a quiet server: what every frame of an online
// match pays while nothing arrives.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "app/startup.h"
#include "base/frame_time.h"
#include "net/connection.h"
#include "net/game_connection.h"

namespace {

// A listening socket on 127.0.0.1 that never speaks; the kernel accepts the connect for it.
int quiet_server(int* port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || bind(fd, (sockaddr*)&a, sizeof a) != 0 || listen(fd, 4) != 0)
        return -1;
    socklen_t len = sizeof a;
    getsockname(fd, (sockaddr*)&a, &len);
    *port = ntohs(a.sin_port);
    return fd;
}

void BM_NetPollIdle(benchmark::State& state)
{
    int port = 0;
    const int server = quiet_server(&port);
    NetConnection conn;
    net_init(&conn);
    const std::string address = "127.0.0.1:" + std::to_string(port);
    if (server < 0 || net_connect_timeout(&conn, address.c_str(), 2) != 0) {
        state.SkipWithError("no loopback server");
        return;
    }
    set_game_conn(&conn);
    net_poll_reset();
    set_frame_time_ms(1000);
    // No keep-alive falls due while measuring.
    set_next_ping_time(INT_MAX);
    for (auto _ : state)
        net_poll();
    state.counters["connected"] = net_game_connected();
    set_game_conn(nullptr);
    net_close(&conn);
    close(server);
}
BENCHMARK(BM_NetPollIdle);

}  // namespace
