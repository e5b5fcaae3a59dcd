// The online client against a scripted server on 127.0.0.1: the greeting, a
// room joined through a lobby, the moves of a turn (plain and batched), the
// real-time ghost and keep-alive timing, the room and chat lines, and a lost
// connection.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "app/startup.h"
#include "base/md5.h"
#include "base/user_list.h"
#include "gui/chat_tabs.h"
#include "net/connection.h"
#include "net/flow.h"
#include "net/game_connection.h"
#include "net/game_state.h"
#include "net/handlers.h"
#include "net/match_commands.h"
#include "net/player_records.h"
#include "net/protocol.h"
#include "net/room_handlers.h"
#include "net/server_dirs.h"
#include "net/shouts.h"
#include "net/web_login.h"
#include "scene/message.h"
#include "script/console.h"
#include "script/console_ops.h"
#include "simulation/frame_step.h"
#include "simulation/multiplayer.h"
#include "tests/app/offline_game_fixture.h"
#include "tests/support/scripted_peer.h"

using vk_test_support::ScriptedPeer;

namespace {

// The rules line the turn tests send. Its first field, 120, is what net_game_count_seen waits for
// as matchframes, and field 18 is 0 here, so turns are not batched.
const char* const kNewGame =
    "NEWGAME 0;120 10 20 0 0 3 100 0 0 classic 0 0 100 0 0 0 1 0 2 0 0 0 0 0 0 0.000000 0.000000 -9.820000 0 0 0 0 8\n";
// The same rules with 5-frame batches (field 18).
const char* const kNewGameBatched =
    "NEWGAME 0;120 10 20 0 0 3 100 0 0 classic 0 0 100 0 0 0 1 5 2 0 0 0 0 0 0 0.000000 0.000000 -9.820000 0 0 0 0 8\n";
// The room every turn test joins. ID 7 matches bout row 0, so the client plays alice as fighter 0.
// start_and_wait waits for exactly two bouts, which leaves the row with id -1 out of the count.
const char* const kRoom = "ID 7\n"
                          "SERVER 0; gs1 testroom\n"
                          "USERS 0;alice\tbob\n"
                          "BOUT 0; 7 10 1 0 0 0 alice 0 0 0 0 0 0 0\n"
                          "BOUT 1; 8 10 1 0 0 0 bob 0 0 0 0 0 0 0\n"
                          "BOUT 2; -1 0 0 0 0 0 x 0 0 0 0 0 0 0\n";

// Builds the login line the greeting must send, with the password as its MD5 hex digest and a
// trailing 0. Tests compare it byte for byte with the transcript.
std::string mlogin(const char* user, const char* password)
{
    char digest[MD5_HEX_SIZE];
    md5_hex(password, digest, sizeof digest);
    return std::string("mlogin ") + user + " " + digest + " 0\n";
}

// Returns the text of a tab's line, counting back from the newest (back 0). It returns "" when the
// tab is missing, still empty (head below 0) or holds no more than back lines.
std::string tab_line(int tab, int back = 0)
{
    ChatTab* t = chatlog_get_tab(tab);
    if (!t || t->head < 0 || back >= t->count)
        return "";
    // head is the ring slot of the newest line. The double modulo keeps the slot non-negative when
    // head - back goes below zero: head 1 and back 3 give slot CHAT_LINES - 2.
    const int slot = ((t->head - back) % CHAT_LINES + CHAT_LINES) % CHAT_LINES;
    ChatLine* line = chatlog_get_tab_line(tab, slot);
    std::string s;
    // Copies up to the zero terminator, narrowing each element to char.
    for (int i = 0; line->text[i]; i++)
        s.push_back((char)line->text[i]);
    return s;
}

// Returns the message type of the tab's newest line, or -1 when the tab is missing or empty.
int tab_type(int tab)
{
    ChatTab* t = chatlog_get_tab(tab);
    return t && t->head >= 0 ? chatlog_get_tab_line(tab, t->head)->type : -1;
}

// One line of the game column, as the poll hands it over.
void game_line(const char* text)
{
    // A fresh context per line, so no parse state carries over from one fed line to the next.
    ProtocolContext ctx;
    protocol_context_init(&ctx);
    parse_cmd(CMD_GAME, text, &ctx);
}

int count_of(const std::string& text, const std::string& what)
{
    int n = 0;
    // The search resumes past each match, so overlapping occurrences are not counted.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        n++;
    return n;
}

// A port on which nothing listens.
int dead_port()
{
    // Binding to port 0 makes the system pick a free loopback port. getsockname reads it back and
    // the socket is closed, so a connect to that port is refused.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, (sockaddr*)&a, sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, (sockaddr*)&a, &len);
    close(fd);
    return ntohs(a.sin_port);
}

// Gives each test a world, empty chat tabs, a fresh connection registered as the game connection
// and user lists owned by the fixture. It also sets a known login and a frame clock that only pump
// moves.
class OnlineFlowTest : public ShellWorldTest {
protected:
    void SetUp() override
    {
        enter_world("online_flow");
        chat_tabs_reset();
        chatlog_init();
        net_init(&conn);
        set_game_conn(&conn);
        lobby_servers_init(&conn);
        set_user_lists(&users, tabs);
        set_login_user("alice");
        set_login_password("secret");
        set_last_whisper("");
        option_get(OPT_BEGINNER)->value = 1;
        // -1 leaves the client without an id until the server's ID line sets one.
        set_own_client_id(-1);
        net_poll_reset();
        net_rtghost_reset();
        // The frame clock starts at 1000 ms and advances only through pump, so time-based sends
        // depend on frames rather than wall time.
        now_ms = 1000;
        set_frame_time_ms(now_ms);
    }
    void TearDown() override
    {
        // The connection is closed before it is detached. The user-list pointers are cleared
        // because they point at this fixture's members, which die with it.
        net_close(&conn);
        set_game_conn(nullptr);
        set_user_lists(nullptr, nullptr);
        serverdir_set_hosts(SERVERDIR_LOBBY, nullptr);
        ShellWorldTest::TearDown();
    }
    /// n frames of the frame callback's network part, frame time moving step_ms each.
    void pump(int n, int step_ms = 16)
    {
        // Frame time moves before the poll so the network timers see the new time. As in the frame
        // callback, polling happens only while connected.
        for (int i = 0; i < n; i++) {
            now_ms += step_ms;
            set_frame_time_ms(now_ms);
            if (net_game_connected())
                net_poll();
        }
    }
    /// Pumps (with a short wait between frames) until done() holds; false after 5 s.
    bool pump_until(const std::function<bool()>& done)
    {
        // The 5 s deadline is wall-clock time. Each round is one 16 ms frame plus a 1 ms sleep
        // that lets the peer's thread run.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            pump(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool sent(ScriptedPeer& peer, const std::string& line)
    {
        // True once the line appears anywhere in the transcript, whatever came before or after it.
        return pump_until([&] { return peer.transcript().find(line) != std::string::npos; });
    }
    /// Connects to the peer and waits for the greeting to finish.
    void greet(ScriptedPeer& peer)
    {
        ASSERT_EQ(0, connect_to_address(peer.address().c_str()));
        ASSERT_TRUE(sent(peer, "VERSION 0;2 4.7\n")) << peer.report();
    }
    /// Server frames until the turn has run and the fight stands still again.
    void run_turn()
    {
        // Runs up to 200 server frames. It stops once the fight is no longer live, at least one
        // frame has passed and turn_frame is back to 0. Requiring i > 0 keeps it from returning
        // before update_turn has had a chance to start the fight.
        for (int i = 0; i < 200; i++) {
            update_turn();
            if (!fight_is_live() && i > 0 && get_game_state()->turn_frame == 0)
                return;
            if (fight_is_live())
                step_frame(0);
        }
    }
    // Handed to set_game_conn and lobby_servers_init in SetUp, and closed in TearDown.
    NetConnection conn;
    UserList users;
    UserList tabs[NUM_TAB_USER_LISTS];
    int now_ms = 0;
};

TEST_F(OnlineFlowTest, GreetingFollowsTheVersionLine)
{
    ScriptedPeer peer;
    ASSERT_TRUE(peer.listening());
    // The greeting order: after the server's VORLANIK 30, the client sends its login, then
    // TUTORIAL, then VERSION.
    peer.accept()
        .send("VORLANIK 30\n")
        .expect(mlogin("alice", "secret"))
        .expect("TUTORIAL 0;alice 1\n")
        .expect("VERSION 0;2 4.7\n");
    peer.start();
    ASSERT_EQ(0, connect_to_address(peer.address().c_str()));
    EXPECT_EQ("Connected to " + peer.address(), tab_line(chatlog_get_current_tab()));
    EXPECT_STREQ("game", chat_tab_caption(0));
    ASSERT_TRUE(sent(peer, "VERSION 0;2 4.7\n")) << peer.report();
    EXPECT_TRUE(peer.finish()) << peer.report();
    // Keep-alive PING lines can land anywhere while frames are pumped, so they are removed before
    // the transcript is compared.
    EXPECT_EQ(mlogin("alice", "secret") + "TUTORIAL 0;alice 1\nVERSION 0;2 4.7\n", [&] {
        std::string t = peer.transcript();
        for (size_t at; (at = t.find("PING\n")) != std::string::npos;)
            t.erase(at, 5);
        return t;
    }());
    EXPECT_EQ(GAME_SERVER, get_client_state()->game_type);
}

// A remembered login knows only the password's digest; the greeting must still log in with it.
TEST_F(OnlineFlowTest, RememberedLoginGreetsWithItsDigest)
{
    // The login is stored and the live password cleared, so only the stored digest can produce the
    // mlogin line.
    store_login_info("alice", "secret", 1);
    set_login_password("");
    ScriptedPeer peer;
    ASSERT_TRUE(peer.listening());
    peer.accept().send("VORLANIK 30\n").expect(mlogin("alice", "secret")).expect("TUTORIAL 0;alice 1\n");
    peer.start();
    ASSERT_EQ(0, connect_to_address(peer.address().c_str()));
    ASSERT_TRUE(sent(peer, "TUTORIAL 0;alice 1\n")) << peer.report();
    EXPECT_TRUE(peer.finish()) << peer.report();
    write_login_file(nullptr, nullptr, 0);
}

TEST_F(OnlineFlowTest, StatsLinesGoOutOnceAndTheFileIsDeleted)
{
    // The stats lines go out between the login and TUTORIAL. The file's absence afterwards,
    // checked through access, shows it was deleted.
    mkdir("data", 0755);
    FILE* f = fopen(STATS_FILE, "w");
    ASSERT_NE(nullptr, f);
    fputs("STAT 0;1 2\nSTAT 0;3 4\n", f);
    fclose(f);
    ScriptedPeer peer;
    ASSERT_TRUE(peer.listening());
    peer.accept()
        .send("VORLANIK 30\n")
        .expect(mlogin("alice", "secret"))
        .expect("STAT 0;1 2\n")
        .expect("STAT 0;3 4\n")
        .expect("TUTORIAL 0;alice 1\n")
        .expect("VERSION 0;2 4.7\n");
    peer.start();
    greet(peer);
    EXPECT_TRUE(peer.finish()) << peer.report();
    EXPECT_NE(0, access(STATS_FILE, F_OK));
}

TEST_F(OnlineFlowTest, AnotherVersionIsRefusedAndClosed)
{
    ScriptedPeer peer;
    ASSERT_TRUE(peer.listening());
    // A server on version 29 gets only QUIT. The check on the transcript shows no login was sent.
    peer.accept().send("VORLANIK 29\n").expect("QUIT\n");
    peer.start();
    ASSERT_EQ(0, connect_to_address(peer.address().c_str()));
    ASSERT_TRUE(pump_until([] { return !net_game_connected(); }));
    EXPECT_TRUE(peer.finish()) << peer.report();
    EXPECT_EQ("Wrong version. Visit " MAKER_SITE " for an update", tab_line(chatlog_get_server_tab()));
    EXPECT_EQ(std::string::npos, peer.transcript().find("mlogin"));
}

TEST_F(OnlineFlowTest, AConnectThatFailsSaysWhy)
{
    const std::string address = "127.0.0.1:" + std::to_string(dead_port());
    EXPECT_EQ(1, connect_to_address(address.c_str()));
    // rfind at position 0 is a prefix test. The text after the address is left unchecked.
    EXPECT_EQ(0, tab_line(chatlog_get_current_tab()).rfind("Failed to connect to " + address + " ", 0));
    // The address is remembered even though the connect failed.
    EXPECT_EQ(address, get_last_server_address());
}

TEST_F(OnlineFlowTest, LobbyForwardsToTheGameServer)
{
    ScriptedPeer lobby;
    ScriptedPeer game;
    ASSERT_TRUE(lobby.listening());
    ASSERT_TRUE(game.listening());
    // All four directory rows point at the lobby peer, so whichever row is chosen leads there.
    const ServerDirHost rows[SERVER_DIR_ENTRIES] = {{"127.0.0.1", "127.0.0.1", lobby.port()},
                                                    {"127.0.0.1", "127.0.0.1", lobby.port()},
                                                    {"127.0.0.1", "127.0.0.1", lobby.port()},
                                                    {"127.0.0.1", "127.0.0.1", lobby.port()}};
    serverdir_set_hosts(SERVERDIR_LOBBY, rows);
    // Run again so the lobby connection picks up the hosts just set.
    lobby_servers_init(&conn);
    // join_room sends the join, the lobby answers with FORWARD, and the client says QUIT to the
    // lobby before greeting the game peer.
    lobby.accept().expect("join testroom\n").send("FORWARD 0;" + game.address() + "\n").expect("QUIT\n");
    game.accept()
        .send("VORLANIK 30\n")
        .expect(mlogin("alice", "secret"))
        .expect("TUTORIAL 0;alice 1\n")
        .expect("VERSION 0;2 4.7\n");
    lobby.start();
    game.start();
    ASSERT_EQ(0, join_room("testroom"));
    EXPECT_STREQ("testroom", get_joined_room_name());
    ASSERT_TRUE(sent(game, "VERSION 0;2 4.7\n")) << game.report();
    EXPECT_TRUE(lobby.finish()) << lobby.report();
    EXPECT_TRUE(game.finish()) << game.report();
}

TEST_F(OnlineFlowTest, AForwardToADeadPortReturnsToTheFirstPeer)
{
    ScriptedPeer lobby;
    ASSERT_TRUE(lobby.listening());
    const std::string dead = "127.0.0.1:" + std::to_string(dead_port());
    // The lobby accepts twice. After the forward to the dead port fails, the client reconnects to
    // the lobby, which then sends the SAY line the test waits for.
    lobby.accept().send("FORWARD 0;" + dead + "\n").expect("QUIT\n").accept().send("SAY 0; back again\n");
    lobby.start();
    ASSERT_EQ(0, connect_to_address(lobby.address().c_str()));
    ASSERT_TRUE(pump_until([] { return tab_line(chatlog_get_server_tab()) == "back again"; })) << lobby.report();
    EXPECT_STREQ(lobby.address().c_str(), get_last_server_address());
    EXPECT_TRUE(lobby.finish()) << lobby.report();
}

TEST_F(OnlineFlowTest, ForwardKeepsToTheHostPortForm)
{
    ScriptedPeer peer;
    ASSERT_TRUE(peer.listening());
    // The semicolon makes the forward target fail the host:port form. The link stays up, and the
    // SAY sent after it still arrives.
    peer.accept().send("FORWARD 0;evil;host:1\nSAY 0; still here\n");
    peer.start();
    ASSERT_EQ(0, connect_to_address(peer.address().c_str()));
    ASSERT_TRUE(pump_until([] { return tab_line(chatlog_get_server_tab()) == "still here"; }));
    EXPECT_TRUE(net_game_connected());
    EXPECT_TRUE(peer.finish()) << peer.report();
    const struct {
        const char* text;
        int ok;
    } cases[] = {{"127.0.0.1:20184", 1}, {"host-a.b:1", 1}, {"host", 0}, {":20184", 0}, {"a:0", 0},
                 {"a:65536", 0},         {"a b:1", 0},      {"a:1x", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.ok, net_address_form_ok(c.text));
    }
}

class OnlineTurnTest : public OnlineFlowTest {
protected:
    /// Greets, then has the room and the rules sent; the client plays fighter 0.
    void enter_room(ScriptedPeer& peer, const char* newgame)
    {
        // Scripts the greeting. The room and rules follow in one send after VERSION, and the peer
        // is kept for start_and_wait.
        peer.accept()
            .send("VORLANIK 30\n")
            .expect(mlogin("alice", "secret"))
            .expect("TUTORIAL 0;alice 1\n")
            .expect("VERSION 0;2 4.7\n");
        peer.send(std::string(kRoom) + newgame);
        script = &peer;
    }
    void start_and_wait()
    {
        script->start();
        greet(*script);
        // Two bouts and matchframes 120 show that both kRoom and the NEWGAME line have been
        // handled.
        ASSERT_TRUE(pump_until([] { return get_client_state()->num_bouts == 2 && net_game_count_seen(); }))
            << script->report();
        ASSERT_EQ(0, get_client_state()->own_player);
    }
    static int net_game_count_seen() { return get_match_rules()->matchframes == 120; }
    // Requests joint 3 at 1 and joint 7 at 4, which go out as "JOINT 0; 3 1 7 4".
    void set_moves()
    {
        Player* p = player_get(0);
        p->joint_request[3] = 1;
        p->joint_request[7] = 4;
    }
    ScriptedPeer* script = nullptr;
};

TEST_F(OnlineTurnTest, EndTurnSendsTheMovesOncePerTurn)
{
    ScriptedPeer peer;
    ASSERT_TRUE(peer.listening());
    enter_room(peer, kNewGame);
    // Expected in order: the first turn's grip and moves. Then the server replies with the other
    // fighter's moves, WORLD and GAME, and later expects the next turn's grip with an empty JOINT.
    peer.expect("GRIP 0;0 0\n").expect("JOINT 0; 3 1 7 4\n");
    peer.send("JOINT 0; 3 1 7 4\nJOINT 1;\nWORLD 0\nGAME 0; 0 0\n");
    peer.expect("GRIP 0;0 0\n").expect("JOINT 0;\n");
    start_and_wait();
    EXPECT_EQ(7, get_own_client_id());
    EXPECT_STREQ("testroom", get_room_name());
    EXPECT_EQ(3, room_user_count());
    set_moves();
    end_turn(0);
    EXPECT_EQ(1, player_get(0)->turn_sent);
    // A second end_turn in the same turn sends nothing, which the count of 1 below confirms.
    end_turn(0);
    ASSERT_TRUE(pump_until([] { return player_get(1)->moves_in == 1 && (get_game_state()->lost_flags & 0x20); }))
        << peer.report();
    EXPECT_EQ(1, count_of(peer.transcript(), "JOINT 0; 3 1 7 4\n"));
    run_turn();
    // Running the turn clears turn_sent, so the next end_turn sends again.
    EXPECT_EQ(0, player_get(0)->turn_sent);
    end_turn(0);
    EXPECT_TRUE(peer.finish()) << peer.report();
    EXPECT_EQ(2, count_of(peer.transcript(), "GRIP 0;0 0\n"));
}

TEST_F(OnlineTurnTest, BatchedTurnsStepThenSendTheBatch)
{
    ScriptedPeer peer;
    ASSERT_TRUE(peer.listening());
    enter_room(peer, kNewGameBatched);
    // The first end_turn(1) sends one B_GRIP/B_JOINT pair. The paused end_turn(0) sends a second
    // pair followed by BATCH 0;-1.
    peer.expect("B_GRIP 0;0 0\n").expect("B_JOINT 0; 3 1\n");
    peer.expect("B_GRIP 0;0 0\n").expect("B_JOINT 0; 3 1\n").expect("BATCH 0;-1\n");
    start_and_wait();
    ASSERT_EQ(5, get_match_rules()->batch);
    ASSERT_EQ(1, get_client_state()->batch_state);
    player_get(0)->joint_request[3] = 1;
    end_turn(1);
    // A batched step leaves the turn unsent and the fight live.
    EXPECT_EQ(0, player_get(0)->turn_sent);
    EXPECT_TRUE(fight_is_live());
    get_game_state()->game_paused = 1;
    end_turn(0);
    // batch_state goes from 1 to 2 once the batch is closed.
    EXPECT_EQ(2, get_client_state()->batch_state);
    EXPECT_EQ(1, player_get(0)->turn_sent);
    EXPECT_TRUE(peer.finish()) << peer.report();
}

TEST_F(OnlineTurnTest, RealTimeGhostAndPingKeepTheirPace)
{
    ScriptedPeer peer;
    ASSERT_TRUE(peer.listening());
    enter_room(peer, kNewGame);
    // The ghost line the fight will have: the same room and rules, read beforehand.
    char ghost[256];
    {
        // The same lines are fed with own id 7 so format_rtghost gives the exact line the client
        // will send. The id is reset to -1 so the greeting sets it for real.
        set_own_client_id(7);
        for (const char* l : {"BOUT 0; 7 10 1 0 0 0 alice 0 0 0 0 0 0 0\n", "BOUT 1; 8 10 1 0 0 0 bob 0 0 0 0 0 0 0\n",
                              "BOUT 2; -1 0 0 0 0 0 x 0 0 0 0 0 0 0\n", kNewGame})
            game_line(l);
        ASSERT_GT(format_rtghost(0, ghost, sizeof ghost), 0);
        set_own_client_id(-1);
    }
    peer.expect(ghost).expect(ghost).expect("END\n");
    start_and_wait();
    const int pings_before = count_of(peer.transcript(), "PING\n");
    // The first call sends and returns 0, and the call right after returns 1. After 124 frames of
    // 16 ms (1,984 ms) it still returns 1, and one more frame reaching 2,000 ms lets it send
    // again.
    EXPECT_EQ(0, net_send_rtghost());
    EXPECT_EQ(1, net_send_rtghost());
    pump(124, 16);  // 1,984 ms
    EXPECT_EQ(1, net_send_rtghost());
    pump(1, 16);
    EXPECT_EQ(0, net_send_rtghost());
    // Exactly one keep-alive per 20 s of frame time, however many frames.
    pump(2000, 30);  // 60 s
    ASSERT_NE(-1, net_send_cmd("END\n"));
    EXPECT_TRUE(peer.finish()) << peer.report();
    // 2,000 frames of 30 ms make 60 s of frame time, hence three keep-alives.
    EXPECT_EQ(3, count_of(peer.transcript(), "PING\n") - pings_before);
    EXPECT_EQ(2, count_of(peer.transcript(), "RTGHOST 0;"));
    EXPECT_NE(std::string::npos, std::string(ghost).find(" 0 0 0\n")) << ghost;
}

TEST_F(OnlineFlowTest, AtMostTwoMessagesPerThreePolls)
{
    ScriptedPeer peer;
    ASSERT_TRUE(peer.listening());
    peer.accept().send("SAY 0; l1\nSAY 0; l2\nSAY 0; l3\nSAY 0; l4\nSAY 0; l5\n");
    peer.start();
    ASSERT_EQ(0, connect_to_address(peer.address().c_str()));
    const int tab = chatlog_get_server_tab();
    // The five lines arrive together, but at most two reach the tab per three polls. Once l2 is
    // shown, two more polls add nothing, the third brings l3 and l4, and three more bring l5.
    ASSERT_TRUE(pump_until([&] { return tab_line(tab) == "l2"; }));
    pump(2);
    EXPECT_EQ("l2", tab_line(tab));
    pump(1);
    EXPECT_EQ("l4", tab_line(tab));
    EXPECT_EQ("l3", tab_line(tab, 1));
    pump(3);
    EXPECT_EQ("l5", tab_line(tab));
    EXPECT_TRUE(peer.finish()) << peer.report();
}

TEST_F(OnlineFlowTest, ChatAndRoomLines)
{
    set_own_client_id(7);
    const int game = chatlog_get_server_tab();
    // A line from the own id 7 is typed as the player's, from 0 as the server's, and from any
    // other id as a user's.
    game_line("SAY 7; me\n");
    EXPECT_EQ("me", tab_line(game));
    EXPECT_EQ(MSG_PLAYER, tab_type(game));
    game_line("SAY 0; server\n");
    EXPECT_EQ(MSG_SERVER, tab_type(game));
    game_line("SAY 3; other\n");
    EXPECT_EQ(MSG_USER, tab_type(game));

    const int cur = chatlog_get_current_tab();
    // An echo of 1,500 characters ending in A passes and one ending in B fails. A short echo only
    // prints an in-game line.
    game_echo(0, (std::string(1499, 'x') + "A\n").c_str());
    EXPECT_EQ("echo test succeded", tab_line(cur));
    game_echo(0, (std::string(1499, 'x') + "B\n").c_str());
    EXPECT_EQ("echo test failed", tab_line(cur).substr(0, 16));
    game_echo(0, "short");
    EXPECT_EQ(MSG_INGAME, tab_type(cur));

    game_line("USERS 0;a\tb\tc\n");
    // Three names give a count of 4, and the slot after the last name is emptied.
    EXPECT_EQ(4, room_user_count());
    EXPECT_STREQ("c", users.names[2]);
    EXPECT_STREQ("", users.names[3]);
    // Client ids 40 and -1 leave the room list as it was.
    game_users(40, "z");
    game_users(-1, "z");
    EXPECT_EQ(4, room_user_count());
    game_line("USERS 0;\n");
    EXPECT_EQ(0, room_user_count());

    game_line("SPECSTATE 0;ann 5\tben\n");
    EXPECT_EQ(2, get_client_state()->num_spectators);
    EXPECT_TRUE(tabs[0].flag1[0] && !tabs[0].flag2[0] && tabs[0].flag4[0]);
    EXPECT_STREQ("ben", tabs[0].names[1]);

    player_set_name(0, "p0");
    // A CLIENTS line from id 3 leaves the fighters' names alone, while the one from id 2 renames
    // fighters 0 and 1.
    game_line("CLIENTS 3;x\ty\n");
    EXPECT_STREQ("p0", player_get(0)->name);
    game_line("CLIENTS 2;ann\tben\n");
    EXPECT_STREQ("ann", player_get(0)->name);
    EXPECT_STREQ("ben", player_get(1)->name);

    // The text is trimmed of surrounding blanks and shown until CENTERPRINT_SECONDS past the
    // current frame time.
    game_line("CENTERPRINT 0; Round two \n");
    EXPECT_STREQ("Round two", get_message_line(0));
    EXPECT_EQ(CENTERPRINT_FONT, get_message()->font);
    EXPECT_EQ(CENTERPRINT_COLOR, get_message()->color);
    EXPECT_EQ(get_frame_time_ms() + CENTERPRINT_SECONDS * 1000, get_message()->end_ms);

    clear_shouts();
    const int slot = shout_next_slot();
    // The text starts after nine numeric fields.
    game_line("SHOUT 0;1 2 3 4 5 6 0 0 0 hello there\n");
    ASSERT_NE(nullptr, shout_get(slot));
    EXPECT_STREQ("hello there", shout_get(slot)->text);

    game_line("SERVER 0; gs1 averyveryverylongroomname\n");
    // The room name is cut to its first 16 characters.
    EXPECT_STREQ("averyveryverylon", get_room_name());
    // Without a script host an announcement changes nothing.
    game_line("ANNOUNCE 3; hello\n");
}

TEST_F(OnlineFlowTest, RunTakesOnlyWhatAPeerMayRun)
{
    const struct {
        const char* line;
        bool runs;
    } cases[] = {{"RUN 0;echo hi  \n", true}, {"RUN 0;ls x\n", false}, {"RUN 0;echo x > f\n", false},
                 {"RUN 0;> f\n", false},      {"RUN 0;quit\n", false}, {"RUN 0;help\n", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        testing::internal::CaptureStderr();
        game_line(c.line);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.runs, err.find("RUN not run") == std::string::npos) << err;
    }
    EXPECT_NE(0, access("f", F_OK));
}

TEST_F(OnlineFlowTest, WhispersFindTheirTab)
{
    set_own_client_id(7);
    set_last_whisper("bob");
    // With bob as the last whisper, a whisper from the own id to client 5 opens a whisper tab for
    // 5, drops the star and clears the last whisper.
    game_line("WHISPER 7; 5 *bob: hi there\n");
    const int tab = chatlog_find_tab(5);
    ASSERT_GE(tab, 0);
    EXPECT_EQ("bob: hi there", tab_line(tab));
    EXPECT_EQ(MSG_USER, tab_type(tab));
    EXPECT_EQ(CHAT_TAB_WHISPER, chatlog_get_tab(tab)->kind);
    EXPECT_STREQ("", get_last_whisper());

    chat_tabs_reset();
    chatlog_init();
    // After the reset no tab is opened for 5. The line lands in the server tab with its colon
    // dropped and is typed as a whisper.
    game_line("WHISPER 7; 5 *bob: hi there\n");
    EXPECT_EQ(-1, chatlog_find_tab(5));
    EXPECT_EQ("*bob hi there", tab_line(chatlog_get_server_tab()));
    EXPECT_EQ(MSG_WHISPER, tab_type(chatlog_get_server_tab()));

    // From another client to another: a tab named after the sender.
    game_line("WHISPER 9; 6 *carl: yo\n");
    const int carl = chatlog_find_tab(6);
    ASSERT_GE(carl, 0);
    EXPECT_EQ("carl: yo", tab_line(carl));
    // A name of two characters or fewer prints the line as it came.
    game_line("WHISPER 7; 4 *x: hey\n");
    EXPECT_EQ("4 *x: hey", tab_line(chatlog_get_server_tab()));
}

TEST_F(OnlineTurnTest, LossStopsPollingAndTheNextEndTurnSaysSo)
{
    ScriptedPeer peer;
    ASSERT_TRUE(peer.listening());
    enter_room(peer, kNewGame);
    // The peer closes once the scripted room and rules are sent, so the loss comes right after the
    // client has joined.
    peer.close();
    start_and_wait();
    ASSERT_TRUE(pump_until([] { return !net_game_connected(); }));
    const int cur = chatlog_get_current_tab();
    const std::string before = tab_line(cur);
    // The loss itself prints nothing. The message comes only with the next end_turn, and only
    // once.
    EXPECT_NE("Disconnected. Lost contact with server", before);
    set_moves();
    end_turn(0);
    EXPECT_EQ("Disconnected. Lost contact with server", tab_line(cur));
    EXPECT_NE("Disconnected. Lost contact with server", tab_line(cur, 1));
    EXPECT_TRUE(peer.finish()) << peer.report();
}

// A server that stops reading: the game's answers pile up, every frame still comes, and the link
// ends with a line that says why. The sender is a script chatting on, or the server's own RUN lines.
TEST_F(OnlineFlowTest, AServerThatStopsReadingIsDroppedWithItsReason)
{
    const std::string emote = "emote " + std::string(240, 'e');
    const std::string run_lines = [&] {
        std::string s;
        for (int i = 0; i < 100; i++)
            s += "RUN 0;" + emote + "\n";
        return s;
    }();
    const struct {
        const char* name;
        bool script_chats;       // else the server's RUN lines make the game answer
        int frame_ms;            // frame time per frame once answers wait
        const char* reason_end;  // the drop's reason ends so
    } cases[] = {
        {"a script chats to a silent server", true, 16, " bytes unsent"},
        {"the server's emote lines are answered and never read", false, NET_STALL_MS / 4, "nothing sent for 60 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> released{false};
        ScriptedPeer peer;
        ASSERT_TRUE(peer.listening());
        // Both sides' buffers are held to 4,096 bytes so unsent output piles up within a few
        // frames.
        peer.set_receive_buffer(4096);
        peer.accept();
        if (!c.script_chats)
            peer.send(run_lines);
        // The peer holds the connection without reading until released is set.
        peer.wait_for(&released);
        peer.start();
        ASSERT_EQ(0, connect_to_address(peer.address().c_str()));
        int bytes = 4096;
        setsockopt(conn.socket, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
        const int tab = chatlog_get_current_tab();
        int frames = 0;
        for (; frames < 20000 && net_game_connected(); frames++) {
            if (c.script_chats)
                console_run(emote.c_str(), CONSOLE_LOCAL);
            // While output waits, frames take the case's frame time. The second case uses
            // NET_STALL_MS / 4 per frame, so the stall limit is reached in a few frames of unsent
            // output.
            pump(1, net_output_pending(&conn) > 0 ? c.frame_ms : 16);
            // When nothing waits to go out, the short sleep gives the peer time to deliver more
            // RUN lines for the game to answer.
            if (!c.script_chats && net_output_pending(&conn) == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        released = true;
        EXPECT_FALSE(net_game_connected()) << "after " << frames << " frames";
        const std::string told = tab_line(tab);
        const std::string head = "Disconnected. Lost contact with server: server stopped reading: ";
        EXPECT_EQ(0u, told.rfind(head, 0)) << told;
        EXPECT_TRUE(told.size() > head.size() &&
                    told.compare(told.size() - strlen(c.reason_end), std::string::npos, c.reason_end) == 0)
            << told;
        EXPECT_EQ(std::string::npos, tab_line(tab, 1).find("Disconnected")) << "told once";
        // The game plays on offline: frames still run and the next send says the link is gone.
        pump(3);
        EXPECT_EQ(GAME_SERVER, get_client_state()->game_type);
        // After the drop nothing is left queued for the dead link.
        EXPECT_EQ(0, net_output_pending(&conn));
        EXPECT_TRUE(peer.finish()) << peer.report();
        // Closed here so the next case starts on a fresh connection.
        net_close(&conn);
    }
}

// A server that breaks the framing is named as the reason, not left to a bare "Not Connected".
TEST_F(OnlineFlowTest, AServerThatBreaksTheFramingIsNamed)
{
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a line over 4,096 bytes", std::string(4097, 'a')},
        {"a block count of 0", std::string("P_POS 0;\0\0\0\0\0\n", 14)},
        {"a NUL in a line", std::string("SAY 0;x\0y\n", 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPeer peer;
        ASSERT_TRUE(peer.listening());
        peer.accept().send(c.bytes);
        peer.start();
        ASSERT_EQ(0, connect_to_address(peer.address().c_str()));
        const int tab = chatlog_get_current_tab();
        ASSERT_TRUE(pump_until([] { return !net_game_connected(); }));
        EXPECT_EQ("Disconnected. Lost contact with server: malformed packet", tab_line(tab));
        EXPECT_TRUE(peer.finish()) << peer.report();
    }
}

TEST_F(OnlineFlowTest, KickOneClosesWithoutAutosave)
{
    ScriptedPeer peer;
    ASSERT_TRUE(peer.listening());
    // KICK 1 prints its text, answers QUIT and turns autosave off.
    peer.accept().send("KICK 1; You were kicked\n").expect("QUIT\n");
    peer.start();
    ASSERT_EQ(0, connect_to_address(peer.address().c_str()));
    get_client_state()->autosave_allowed = 1;
    ASSERT_TRUE(pump_until([] { return !net_game_connected(); }));
    EXPECT_EQ("You were kicked", tab_line(chatlog_get_server_tab()));
    EXPECT_EQ(0, get_client_state()->autosave_allowed);
    EXPECT_TRUE(peer.finish()) << peer.report();
}

TEST_F(OnlineFlowTest, RoomCommandsKeepToOneLine)
{
    ScriptedPeer peer;
    ASSERT_TRUE(peer.listening());
    peer.accept().expect("kick bob\n").expect("whisper bob hi\n").expect("op ann\n").expect("READY\n");
    peer.start();
    ASSERT_EQ(0, connect_to_address(peer.address().c_str()));
    // Only the part before the newline goes out, so the server never sees "quit" as a command of
    // its own.
    console_kick("bob\nquit");
    console_whisper("bob hi");
    EXPECT_STREQ("bob", get_last_whisper());
    console_op("ann");
    // Sends READY and marks the match ready.
    net_send_ready();
    EXPECT_EQ(1, get_mp_match()->ready);
    EXPECT_TRUE(peer.finish()) << peer.report();
    // Offline the room commands send nothing.
    get_client_state()->game_type = GAME_OFFLINE;
    console_kick("bob");
}

}  // namespace
