// The room list: a refresh of 256 rooms from a list server on loopback, and
// one rebuild of the display order over 256 rooms.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "net/protocol.h"
#include "net/server_dirs.h"
#include "net/server_list.h"

namespace {

std::string full_list() {
  std::string s;
  for (int i = 0; i < SERVER_LIST_SLOTS; i++) {
    std::string n = std::to_string(i);
    s += "VORLANIK 30\nSERVER 0; gs" + n + " room" + n + "\n";
    s += "NEWGAME 0;500 10 0 0 0 0 100 0 0 mod" + std::to_string(i % 7) + " 0\n";
    s += "INFO " + std::to_string(i % 5) + "; 8 " + std::to_string(i % 2) + " 0 0 0 0 0 0 1\n";
    s += "CLIENTS 0;alice\tbob\tp" + n + "\nDESC 0; room number " + n + "\n";
  }
  return s;
}

// A list server on 127.0.0.1 that sends the list to each client and closes.
struct ListServer {
  int fd = -1;
  int port = 0;
  std::thread thread;
  ListServer(const std::string& text, int clients) {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, (sockaddr*)&a, sizeof a);
    listen(fd, 16);
    socklen_t len = sizeof a;
    getsockname(fd, (sockaddr*)&a, &len);
    port = ntohs(a.sin_port);
    thread = std::thread([this, text, clients] {
      for (int i = 0; i < clients; i++) {
        int c = accept(fd, nullptr, nullptr);
        if (c < 0) return;
        size_t done = 0;
        while (done < text.size()) {
          ssize_t n = send(c, text.data() + done, text.size() - done, MSG_NOSIGNAL);
          if (n <= 0) break;
          done += (size_t)n;
        }
        close(c);
      }
    });
  }
  ~ListServer() {
    thread.join();
    close(fd);
  }
};

void use_server(int port) {
  ServerDirHost rows[SERVER_DIR_ENTRIES];
  for (ServerDirHost& r : rows) r = {"list", "127.0.0.1", port};
  serverdir_set_hosts(SERVERDIR_GAME, rows);
}

void BM_RefreshOf256Rooms(benchmark::State& state) {
  const int runs = 30;
  ListServer server(full_list(), runs);
  use_server(server.port);
  static ServerList list;
  serverlist_init(&list);
  set_server_list(&list);
  int iterations = 0;
  for (auto _ : state) {
    serverlist_refresh(&list);
    iterations++;
  }
  if (serverlist_num_entries(&list) != SERVER_LIST_SLOTS) state.SkipWithError("the list is not full");
  // Release the server's remaining accepts.
  for (; iterations < runs; iterations++) serverlist_refresh(&list);
  set_server_list(nullptr);
  serverlist_destroy(&list);
  serverdir_set_hosts(SERVERDIR_GAME, nullptr);
}
BENCHMARK(BM_RefreshOf256Rooms)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_RebuildOf256Rooms(benchmark::State& state) {
  static ServerList list;
  serverlist_init(&list);
  set_server_list(&list);
  std::string text = full_list();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    parse_cmd(CMD_LOBBY, text.substr(start, end - start + 1).c_str(), nullptr);
    start = end + 1;
  }
  int column = 0;
  for (auto _ : state) {
    serverlist_sort_by(&list, column);
    column = (column + 1) % SERVER_LIST_COLUMNS;
  }
  if (serverlist_num_entries(&list) != SERVER_LIST_SLOTS) state.SkipWithError("the list is not full");
  set_server_list(nullptr);
  serverlist_destroy(&list);
}
BENCHMARK(BM_RebuildOf256Rooms)->Unit(benchmark::kMicrosecond);

}  // namespace
