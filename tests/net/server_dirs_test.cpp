/*
 * Checks the lobby and game-server directories: their built-in tables, the order in which failing
 * entries are tried, how an unresolvable host is handled, and that a working entry is remembered.
 * Each test installs its own table through use_hosts. Its loopback ports are either closed, so a
 * connect is refused, or owned by a Listener whose backlog completes the connect with no thread.
 * Outcomes are read from the return codes, the entry statuses, the current index and the captured
 * stderr. TearDown closes the connection, restores both built-in tables and destroys the game
 * servers.
 */
#include "net/server_dirs.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "net/connection.h"

namespace {

// A loopback port nobody listens on: bound once, then closed.
int closed_port()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 makes the kernel choose a free port, which getsockname then reports; once the socket
    // is closed, nothing listens there.
    a.sin_port = 0;
    bind(fd, (sockaddr*)&a, sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, (sockaddr*)&a, &len);
    close(fd);
    return ntohs(a.sin_port);
}

// A listening loopback socket that accepts into the backlog without a thread.
struct Listener {
    int fd = -1;
    int port = 0;
    Listener()
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, (sockaddr*)&a, sizeof a);
        // The kernel completes up to 8 connections into the backlog, so a client's connect
        // succeeds before anyone calls accept.
        listen(fd, 8);
        socklen_t len = sizeof a;
        getsockname(fd, (sockaddr*)&a, &len);
        port = ntohs(a.sin_port);
    }
    ~Listener() { close(fd); }
};

class ServerDirsTest : public testing::Test {
protected:
    void SetUp() override { net_init(&conn); }
    void TearDown() override
    {
        net_close(&conn);
        serverdir_set_hosts(SERVERDIR_LOBBY, nullptr);
        serverdir_set_hosts(SERVERDIR_GAME, nullptr);
        gameservers_destroy();
    }
    // Entry i on port ports[i] of 127.0.0.1, named host i.
    void use_hosts(int list, const std::vector<int>& ports, const char* bad_host = nullptr, int bad = -1)
    {
        ServerDirHost rows[SERVER_DIR_ENTRIES];
        for (int i = 0; i < SERVER_DIR_ENTRIES; i++) {
            // The entry at index bad gets bad_host and no IP, so it has to be resolved by name;
            // with bad at -1 no entry matches. ports must have at least SERVER_DIR_ENTRIES values.
            rows[i].host = i == bad ? bad_host : "localhost-entry";
            rows[i].ip = i == bad ? nullptr : "127.0.0.1";
            rows[i].port = ports[i];
        }
        ASSERT_EQ(0, serverdir_set_hosts(list, rows));
    }
    NetConnection conn;
};

TEST_F(ServerDirsTest, BuiltInTablesUseTheFixedPortsAndAFixedLastAddress)
{
    for (int list : {SERVERDIR_LOBBY, SERVERDIR_GAME}) {
        SCOPED_TRACE(list);
        const ServerDirHost* rows = serverdir_hosts(list);
        ASSERT_NE(nullptr, rows);
        for (int i = 0; i < SERVER_DIR_ENTRIES; i++) {
            // Each built-in row carries its list's fixed port, and only entry 3 has a preset
            // address.
            EXPECT_EQ(list == SERVERDIR_LOBBY ? LOBBY_PORT : GAMESERVER_PORT, rows[i].port);
            EXPECT_EQ(i == 3, rows[i].ip != nullptr);
        }
    }
    lobby_servers_init(&conn);
    EXPECT_EQ(0, lobby_current());
    // After init, entry 0 has an empty IP and entry 3 keeps its preset one. Index 4 is past the
    // table, so it gives null.
    EXPECT_STREQ("", lobby_entry(0)->ip);
    EXPECT_STREQ("127.0.0.1", lobby_entry(3)->ip);
    EXPECT_EQ(nullptr, lobby_entry(4));
    // A list id that names neither directory is refused with 2.
    EXPECT_EQ(2, serverdir_set_hosts(7, nullptr));
}

TEST_F(ServerDirsTest, FailOverTriesTheCurrentEntryThenTheOthersInOrder)
{
    std::vector<int> ports = {closed_port(), closed_port(), closed_port(), closed_port()};
    use_hosts(SERVERDIR_LOBBY, ports);
    lobby_servers_init(&conn);
    // Entry 2 becomes current. An out-of-range index returns 2 and leaves entry 2 current.
    ASSERT_EQ(0, lobby_use(2));
    EXPECT_EQ(2, lobby_use(4));
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, lobby_join_room("dojo"));
    std::string err = testing::internal::GetCapturedStderr();
    std::string expected;
    // The current entry is tried first, then the others in ascending order, skipping it: 2, 0, 1,
    // 3.
    for (int i : {2, 0, 1, 3})
        expected += "lobby_connect: failed to connect to 127.0.0.1:" + std::to_string(ports[i]) + "\n";
    expected += "lobby_join_room : unable to find any open lobbies\n";
    EXPECT_EQ(expected, err);
    // After every entry fails, the current index stays where it was.
    EXPECT_EQ(2, lobby_current());
    for (int i = 0; i < SERVER_DIR_ENTRIES; i++)
        EXPECT_EQ(SERVERDIR_CONNECT_FAILED, lobby_entry(i)->status);
    // The status line starts with '*' for the current entry and '-' for the others, and prints the
    // status as its number, here 2 for a failed connect.
    EXPECT_EQ("* localhost-entry ip=127.0.0.1 port=" + std::to_string(ports[2]) + " status=2",
              std::string(serverdir_status_line(lobby_entry(2))));
    EXPECT_EQ('-', serverdir_status_line(lobby_entry(0))[0]);
}

TEST_F(ServerDirsTest, AnUnresolvableHostIsMarkedAndSkipped)
{
    Listener server;
    std::vector<int> ports = {closed_port(), closed_port(), server.port, closed_port()};
    // Entry 0 has an unresolvable name and no IP, entry 1 refuses the connect, and entry 2 is the
    // listener.
    use_hosts(SERVERDIR_GAME, ports, "no host!", 0);
    gameservers_init();
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, gameserver_refresh());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(SERVERDIR_UNRESOLVED, gameserver_entry(0)->status);
    EXPECT_STREQ("", gameserver_entry(0)->ip);
    EXPECT_EQ(SERVERDIR_CONNECT_FAILED, gameserver_entry(1)->status);
    EXPECT_EQ(SERVERDIR_REACHED, gameserver_entry(2)->status);
    EXPECT_EQ(2, gameserver_current());
    // Only entry 1's refused connect is printed; the unresolved entry is marked with an empty IP
    // and adds no stderr line.
    EXPECT_EQ("gameserver_connect: failed to connect to 127.0.0.1:" + std::to_string(ports[1]) + "\n", err);
    EXPECT_TRUE(net_is_connected(gameserver_connection()));
}

TEST_F(ServerDirsTest, TheEntryThatWorkedIsTriedFirstNextTime)
{
    Listener server;
    std::vector<int> ports = {closed_port(), server.port, closed_port(), closed_port()};
    use_hosts(SERVERDIR_LOBBY, ports);
    lobby_servers_init(&conn);
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, lobby_join_room("dojo"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(1, lobby_current());
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, lobby_join_room("dojo"));
    // The second join goes straight to entry 1, so no failed connect is printed.
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    // The join line reached the server.
    int client = accept(server.fd, nullptr, nullptr);
    ASSERT_GE(client, 0);
    close(client);
    // The backlog holds one connection per join, in order; the first is dropped unread and the
    // second is read.
    client = accept(server.fd, nullptr, nullptr);
    ASSERT_GE(client, 0);
    char buf[64] = {};
    ASSERT_GT(recv(client, buf, sizeof buf - 1, 0), 0);
    EXPECT_STREQ("join dojo\n", buf);
    close(client);
}

}  // namespace
