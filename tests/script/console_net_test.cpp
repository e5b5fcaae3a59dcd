/*
 * Tests the console's network-facing commands. Each test starts from the console fixture, a fresh
 * NetConnection and empty buddy and shout lists. It then runs commands through console_run or the
 * console_* helpers and checks what reached a ScriptedPeer, the chat log or files on disk. Tests
 * that talk to a peer queue its expectations, start it, connect, run the commands, and call
 * finish() to check the scripted exchange. TearDown resets the global state the tests touch before
 * the base teardown, so each test begins from nothing: the game connection, server list, directory
 * hosts, game servers and selected player.
 */
#include "script/console_net_cmds.h"

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/camera.h"
#include "custom/download_hooks.h"
#include "custom/downloads.h"
#include "net/buddies.h"
#include "net/connection.h"
#include "net/content_server.h"
#include "net/game_connection.h"
#include "net/game_state.h"
#include "net/server_dirs.h"
#include "net/server_list.h"
#include "net/shouts.h"
#include "script/console_ops.h"
#include "simulation/world.h"
#include "tests/script/console_fixture.h"
#include "tests/support/scripted_peer.h"

using vk_test_support::ScriptedPeer;

namespace {

class ConsoleNet : public ConsoleTest {
protected:
    // A test may connect this to a ScriptedPeer or hand it to set_game_conn; net_init in SetUp and
    // net_close in TearDown bracket every use.
    NetConnection conn;

    void SetUp() override
    {
        ConsoleTest::SetUp();
        net_init(&conn);
        clear_buddies();
        clear_shouts();
    }

    void TearDown() override
    {
        // The global game connection is detached before conn is closed, so nothing reaches the
        // closed connection through it afterwards.
        set_game_conn(nullptr);
        net_close(&conn);
        clear_buddies();
        set_server_list(nullptr);
        serverdir_set_hosts(SERVERDIR_GAME, nullptr);
        serverdir_set_hosts(SERVERDIR_LOBBY, nullptr);
        gameservers_destroy();
        // The offline emote test leaves selected_player at 1; resetting it to -1 keeps the next
        // test from inheriting that selection.
        get_client_state()->selected_player = -1;
        ConsoleTest::TearDown();
    }

    // Returns the newest chat line, or an empty string on an empty chat, so a test can check a
    // command's reply without indexing a possibly empty vector.
    std::string last_line()
    {
        const std::vector<std::string> lines = chat_lines();
        return lines.empty() ? "" : lines.back();
    }
};

// Each row pairs a call with the exact line it must put on the wire. The shout line is built
// beforehand by format_shout from the same camera origin and right vector, so it matches what the
// shout command sends.
TEST_F(ConsoleNet, EverySendingCommandWritesItsLine)
{
    float from[3], right[3];
    camera_point_ahead(from, 4.0f);
    camera_right_vector(right);
    Shout shout{};
    for (int i = 0; i < 3; i++) {
        shout.from[i] = from[i];
        shout.to[i] = right[i];
    }
    const std::string shout_line = format_shout("hey you", &shout);

    struct Row {
        std::function<void()> run;
        std::string line;
    };
    // The emote sends only the text before its embedded newline ("waves"). "sp" goes out as SPEC,
    // and the whisper keeps its comma and spaces unchanged.
    const std::vector<Row> rows = {
        {[] { console_run("emote waves\nat all", CONSOLE_LOCAL); }, "emote waves\n"},
        {[] { console_run("shout hey you", CONSOLE_LOCAL); }, shout_line},
        {[] { console_run("sp", CONSOLE_LOCAL); }, "SPEC\n"},
        {[] { console_run("enter", CONSOLE_LOCAL); }, "ENTER\n"},
        {[] { console_run("pass se cret", CONSOLE_LOCAL); }, "pass se cret\n"},
        {[] { console_run("whisper bob hi there, all of you", CONSOLE_LOCAL); }, "whisper bob hi there, all of you\n"},
        {[] { console_op("bob"); }, "op bob\n"},
        {[] { console_deop("bob"); }, "deop bob\n"},
        {[] { console_stats("bob"); }, "stats bob\n"},
        {[] { console_kick("bob"); }, "kick bob\n"},
        {[] { console_mute("bob"); }, "mute bob\n"},
        {[] { console_unmute("bob"); }, "unmute bob\n"},
        {[] { console_nudgeup("bob"); }, "nudgeup bob\n"},
        {[] { console_nudgedown("bob"); }, "nudgedown bob\n"},
        {[] { console_fspec("bob"); }, "fspec bob\n"},
        {[] { console_fenter("bob"); }, "fenter bob\n"},
        {[] { console_fknock("bob"); }, "fknock bob\n"},
        {[] { console_specall(); }, "specall\n"},
        {[] { console_scramble(); }, "scramble\n"},
    };
    ScriptedPeer peer;
    ASSERT_TRUE(peer.listening());
    peer.accept();
    // Every expected line is queued before start(), so the peer holds the whole sequence before
    // the first command runs.
    for (const Row& r : rows)
        peer.expect(r.line);
    peer.start();
    // The last argument is a timeout of 5; on failure conn.error carries the reason into the
    // assertion message.
    ASSERT_EQ(0, net_connect_timeout(&conn, peer.address().c_str(), 5)) << conn.error;
    set_game_conn(&conn);
    get_client_state()->game_type = 1;
    for (const Row& r : rows)
        r.run();
    EXPECT_TRUE(peer.finish()) << peer.report();
    const std::vector<std::string> lines = chat_lines();
    // Of all the rows, the spectate command also prints locally, and it does so exactly once.
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "joining spectators"));
    // Online a shout goes to the server only.
    EXPECT_EQ(0, shout_next_slot());
}

// conn is never connected here, so the emote's send fails, and the console reports the lost server
// in the chat instead of dropping the line silently.
TEST_F(ConsoleNet, AFailedSendLosesTheContact)
{
    set_game_conn(&conn);
    get_client_state()->game_type = 1;
    console_run("emote hi", CONSOLE_LOCAL);
    EXPECT_EQ("Disconnected. Lost contact with server", last_line());
}

TEST_F(ConsoleNet, OfflineEmotesAndShoutsStayLocal)
{
    // Offline, the emote lands on player 1 only when selected_player is 1; -1 and 0 both put it on
    // player 0. Both texts are cleared each pass, so a pass sees only its own emote.
    for (int selected : {-1, 0, 1}) {
        SCOPED_TRACE(selected);
        player_get(0)->emote.text[0] = player_get(1)->emote.text[0] = '\0';
        get_client_state()->selected_player = selected;
        console_run("emote hello", CONSOLE_LOCAL);
        EXPECT_STREQ(selected == 1 ? "" : "hello", player_get(0)->emote.text);
        EXPECT_STREQ(selected == 1 ? "hello" : "", player_get(1)->emote.text);
    }
    // The slot is read before the shout because the shout fills the slot that shout_next_slot
    // reports.
    const int slot = shout_next_slot();
    console_run("shout over here", CONSOLE_LOCAL);
    EXPECT_STREQ("over here", shout_get(slot)->text);
}

TEST_F(ConsoleNet, ConnectResolvesTheHostAndDefaultsThePort)
{
    console_run("connect 127.0.0.1", CONSOLE_LOCAL);
    EXPECT_STREQ("127.0.0.1:22000", get_last_server_address());
    console_run("connect localhost 23456", CONSOLE_LOCAL);
    EXPECT_STREQ("127.0.0.1:23456", get_last_server_address());
    console_run("connect no-such-host.invalid 1", CONSOLE_LOCAL);
    const std::vector<std::string> lines = chat_lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ("Error: invalid url no-such-host.invalid", lines[lines.size() - 2]);
    EXPECT_EQ("Usage: /connect <url port>", lines.back());
    EXPECT_STREQ("127.0.0.1:23456", get_last_server_address());
}

// Names are stored lowercase, so "Bob" followed by "bob" is a duplicate; "ab", "lb" and "rb" are
// short forms. The buddies file holds one "name -1 -1" line per buddy with CRLF endings, and
// removal rewrites it.
TEST_F(ConsoleNet, BuddiesAreAddedListedRemovedAndSaved)
{
    const struct {
        const char* line;
        const char* said;
    } rows[] = {
        {"addbuddy Bob", "Bob was added to your buddies list."}, {"ab bob", "bob is already in your buddies list."},
        {"ab carl", "carl was added to your buddies list."},     {"ab dora", "dora was added to your buddies list."},
        {"removebuddy eve", "eve is not in your buddies list."},
    };
    // With no buddies, listing prints an example command instead of a header.
    console_run("listbuddy", CONSOLE_LOCAL);
    EXPECT_EQ("e.g.: /addbuddy vav", last_line());
    for (const auto& r : rows) {
        SCOPED_TRACE(r.line);
        console_run(r.line, CONSOLE_LOCAL);
        EXPECT_EQ(r.said, last_line());
    }
    // The chat is cleared so the listing is all that chat_lines returns.
    chatlog_init();
    console_run("lb", CONSOLE_LOCAL);
    EXPECT_EQ((std::vector<std::string>{"Your buddies:", "bob", "carl", "dora"}), chat_lines());
    EXPECT_EQ("bob -1 -1\r\ncarl -1 -1\r\ndora -1 -1\r\n", read_file(BUDDIES_FILE));
    console_run("rb carl", CONSOLE_LOCAL);
    EXPECT_EQ("carl was removed from your buddies list.", last_line());
    EXPECT_EQ(2, buddy_count());
    EXPECT_EQ(std::string::npos, read_file(BUDDIES_FILE).find("carl"));
}

// The peer answers with two list replies and then closes. In "dojo 2/8" and "arena 3/6", the
// number after INFO is paired with the first number after its semicolon, and the concurrent users
// total 5 = 2 + 3.
TEST_F(ConsoleNet, ListAndSearchReadTheRoomsOfAListServer)
{
    ServerList list{};
    ASSERT_EQ(0, serverlist_init(&list));
    set_server_list(&list);
    ScriptedPeer peer;
    ASSERT_TRUE(peer.listening());
    peer.accept()
        .send("VORLANIK 30\nSERVER 0; gs1 dojo\nINFO 2; 8 0 0 0 0 0 0 0 0\nCLIENTS 0;Alice\tbob\nDESC 0; fun room\n")
        .send("VORLANIK 30\nSERVER 0; gs2 arena\nINFO 3; 6 0 0 0 0 0 0 0 0\nCLIENTS 0;MALICE\tzed\tyan\nDESC 0; big\n")
        .close();
    // Every directory entry points at the peer, so the list reaches it whichever host is tried.
    ServerDirHost hosts[SERVER_DIR_ENTRIES];
    for (ServerDirHost& h : hosts)
        h = {"list", "127.0.0.1", peer.port()};
    serverdir_set_hosts(SERVERDIR_GAME, hosts);
    gameservers_init();
    peer.start();
    console_run("list", CONSOLE_LOCAL);
    EXPECT_TRUE(peer.finish()) << peer.report();
    EXPECT_EQ((std::vector<std::string>{"dojo 2/8 fun room", "arena 3/6 big", "# concurrent users : 5"}), chat_lines());
    EXPECT_EQ(2, chatlog_get_visible_lines());

    // Search ignores case and matches substrings, so "aLiCe" finds both Alice and MALICE, and "*"
    // lists every client. A hit sets the visible lines to one more than the lines printed (3 gives
    // 4, 6 gives 7); no hit leaves them unchanged.
    const struct {
        const char* line;
        std::vector<std::string> said;
        int visible;  // the chat's visible lines afterwards; 0: left as they were
    } rows[] = {
        {"search aLiCe", {"Searching for aLiCe", "dojo Alice", "arena MALICE"}, 4},
        {"search *", {"Searching for *", "dojo Alice", "dojo bob", "arena MALICE", "arena zed", "arena yan"}, 7},
        {"search nobody", {"Searching for nobody"}, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.line);
        chatlog_init();
        const int before = chatlog_get_visible_lines();
        console_run(r.line, CONSOLE_LOCAL);
        EXPECT_EQ(r.said, chat_lines());
        EXPECT_EQ(r.visible ? r.visible : before, chatlog_get_visible_lines());
    }
    set_server_list(nullptr);
    serverlist_destroy(&list);
}

TEST_F(ConsoleNet, LobbySubCommands)
{
    // An unknown subcommand prints nothing, and an out-of-range index prints "invalid index" ahead
    // of the list. "use 2" makes lobby 2 the current one.
    lobby_servers_init(&conn);
    const struct {
        const char* line;
        int lines;
        const char* first;
    } rows[] = {
        {"lobby", 1, "Usage: /lobby help - show commands"},
        {"lobby help", 3, "/lobby scan - scan lobbies"},
        {"lobby foo", 0, ""},
        {"lobby use 4", 5, "invalid index"},
        {"lobby use 2", 4, "- "},
        {"lobby list", 4, "- "},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.line);
        chatlog_init();
        console_run(r.line, CONSOLE_LOCAL);
        const std::vector<std::string> lines = chat_lines();
        ASSERT_EQ((size_t)r.lines, lines.size());
        if (r.lines) {
            EXPECT_EQ(0u, lines[0].find(r.first)) << lines[0];
        }
    }
    EXPECT_EQ(2, lobby_current());
    // The third line of the last listing carries the "* " mark of the current lobby 2, while the
    // others start with "- ".
    EXPECT_EQ(0u, chat_lines()[2].find("* "));
}

TEST_F(ConsoleNet, DownloadsQueueOnlyAnAccountName)
{
    clear_downloads();
    content_server_allow_loopback_http(1);
    ASSERT_EQ(0, content_server_set_url("http://127.0.0.1:9"));
    DownloadHooks hooks{};
    hooks.server_url = &content_server_url;
    set_download_hooks(&hooks);
    testing::internal::CaptureStderr();
    for (const char* line : {"download ../etc", "download a b", "download a/b"})
        console_run(line, CONSOLE_LOCAL);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(0, count_pending_downloads());
    console_run("download [clan]Alice", CONSOLE_LOCAL);
    EXPECT_EQ("Downloading customs for [clan]Alice", last_line());
    EXPECT_EQ(2, count_pending_downloads());
    clear_downloads();
    set_download_hooks(nullptr);
    content_server_set_url(nullptr);
    content_server_allow_loopback_http(0);
}

// rememberme must create vk_login.dat readable and writable by its owner only (mode 0600);
// forgetme runs afterwards.
TEST_F(ConsoleNet, RememberedLoginIsPrivate)
{
    set_login_user("bob");
    set_login_password("pw");
    console_run("rememberme", CONSOLE_LOCAL);
    struct stat st;
    ASSERT_EQ(0, stat("vk_login.dat", &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);
    console_run("forgetme", CONSOLE_LOCAL);
}

}  // namespace
