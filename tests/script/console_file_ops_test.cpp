// The console's file operations on the built-in world in a scratch folder: replay names that would
// leave "replay/" are refused for saves and loads, and the flame cache loader.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <string>

#include "base/chatlog.h"
#include "custom/customs.h"
#include "custom/downloads.h"
#include "net/connection.h"
#include "net/game_connection.h"
#include "script/console_ops.h"
#include "simulation/world.h"
#include "tests/app/offline_game_fixture.h"
#include "tests/support/chat_lines.h"
#include "tests/support/refused_replays.h"
#include "tests/support/scripted_peer.h"

namespace {

std::string last_chat_line()
{
    ChatTab* t = chatlog_get_tab(chatlog_get_current_tab());
    if (!t || t->count == 0)
        return "";
    std::string out;
    for (const uint16_t* c = chatlog_get_tab_line(chatlog_get_current_tab(), t->head)->text; *c; c++)
        out += *c < 128 ? (char)*c : '#';
    return out;
}

bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class ConsoleFileOpsTest : public ShellWorldTest {
protected:
    void SetUp() override
    {
        enter_world("console_file_ops");
        new_local_game();
    }
};

TEST_F(ConsoleFileOpsTest, SaveReplayKeepsNamesInsideTheReplayFolder)
{
    struct Row {
        const char* name;
        int rc;
        const char* chat;
        const char* file;  // written (rc 0) or never written
    };
    const Row rows[] = {
        {"guicheck", 0, "saved replay/guicheck.rpl", "replay/guicheck.rpl"},
        {"../x", 1, "unable to save replay", "x.rpl"},
        {"a/b", 1, "unable to save replay", "replay/a/b.rpl"},
        {".hidden", 1, "unable to save replay", "replay/.hidden.rpl"},
        {"a\\b", 1, "unable to save replay", "replay/a\\b.rpl"},
        {"", 1, "unable to save replay", "replay/.rpl"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.rc, console_save_replay(r.name));
        EXPECT_EQ(r.chat, last_chat_line());
        EXPECT_EQ(r.rc == 0, exists(r.file));
    }
    EXPECT_FALSE(exists("../x.rpl"));
    EXPECT_EQ(1, console_save_replay(nullptr));
}

TEST_F(ConsoleFileOpsTest, LoadsByNameRefuseTheSameNames)
{
    const char* refused[] = {"../x.rpl", "/x.rpl", "a/../../x.rpl", "a/", ".hidden.rpl", "a\\b.rpl", ""};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        EXPECT_EQ(1, console_load_replay(name));
        EXPECT_EQ(1, console_load_mod(name));
    }
    ASSERT_EQ(0, console_save_replay("again"));
    EXPECT_EQ(0, console_load_replay("again.rpl"));
    EXPECT_EQ(1, get_client_state()->replay_mode);
    EXPECT_EQ(1, console_load_replay("missing.rpl"));
    // Loads may reach into a subfolder of their folder.
    mkdir("replay/kept", 0755);
    ASSERT_EQ(0, rename("replay/again.rpl", "replay/kept/again.rpl"));
    get_client_state()->replay_mode = 0;
    EXPECT_EQ(0, console_load_replay("kept/again.rpl"));
    EXPECT_EQ(1, get_client_state()->replay_mode);
}

// While connected to a game server, a replay the game refuses is refused before the server is
// left: the connection, the room's bouts and spectators and the fight stay. One that loads still
// leaves the server first.
TEST_F(ConsoleFileOpsTest, ARefusedReplayKeepsTheServerConnection)
{
    ASSERT_EQ(0, console_save_replay("good"));
    const std::vector<std::string> refused = write_refused_replays("replay/good.rpl");
    ASSERT_EQ(4u, refused.size());
    vk_test_support::ScriptedPeer peer;
    ASSERT_TRUE(peer.listening());
    peer.accept().expect("QUIT\n");
    peer.start();
    NetConnection conn;
    net_init(&conn);
    ASSERT_EQ(0, net_connect_timeout(&conn, peer.address().c_str(), 5));
    set_game_conn(&conn);
    ClientState* cs = get_client_state();
    cs->num_bouts = 2;
    cs->num_spectators = 3;
    const int frame = get_game_state()->match_frame;
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        EXPECT_EQ(1, console_load_replay(name.c_str()));
        EXPECT_TRUE(net_is_connected(&conn));
        EXPECT_EQ(2, cs->num_bouts);
        EXPECT_EQ(3, cs->num_spectators);
        EXPECT_EQ(0, cs->replay_mode);
        EXPECT_EQ(frame, get_game_state()->match_frame);
        const std::vector<std::string> chat = chat_tab_lines(chatlog_get_current_tab());
        ASSERT_FALSE(chat.empty());
        EXPECT_EQ("Unable to open replay/" + name, chat.back());
    }
    EXPECT_EQ(0, console_load_replay("good.rpl"));
    EXPECT_TRUE(peer.finish()) << peer.report();
    EXPECT_FALSE(net_is_connected(&conn));
    EXPECT_EQ(0, cs->num_bouts);
    EXPECT_EQ(1, cs->replay_mode);
    const std::vector<std::string> chat = chat_tab_lines(chatlog_get_current_tab());
    EXPECT_EQ(1, std::count(chat.begin(), chat.end(), "disconnected"));
    set_game_conn(nullptr);
}

// `records` flame records, record k with its first parameter k.
void write_flame_cache(int records)
{
    mkdir("data", 0755);
    std::ofstream f("data/flames.dat");
    for (int k = 1; k <= records; k++)
        f << "FLAME0 0; " << k << " 5 5\n";
}

// The cache is read once a run: the test without one goes first.
TEST_F(ConsoleFileOpsTest, FlamesWithoutACacheDownloadIt)
{
    clear_downloads();
    EXPECT_EQ(1, console_load_flames("0 1 0 0 0 0"));
    EXPECT_EQ("Downloading flames cache.", last_chat_line());
    ASSERT_EQ(1, count_pending_downloads());
    EXPECT_STREQ("data/flames.dat", download_request_get(0)->file);
    EXPECT_EQ(0, flame_cache_count());
    // A cache older than a day is removed and fetched again.
    write_flame_cache(3);
    struct utimbuf old = {time(nullptr) - 2 * 86400, time(nullptr) - 2 * 86400};
    ASSERT_EQ(0, utime("data/flames.dat", &old));
    EXPECT_EQ(1, console_load_flames("0 1 0 0 0 0"));
    EXPECT_FALSE(exists("data/flames.dat"));
    EXPECT_EQ(2, count_pending_downloads());
    clear_downloads();
}

TEST_F(ConsoleFileOpsTest, FlamesComeFromTheCacheInFileOrder)
{
    write_flame_cache(10);
    EXPECT_EQ(0, console_load_flames("0 3 0 10 0 1"));
    EXPECT_EQ(10, flame_cache_count());
    // The flames go to the fighter's own appearance, drawn from the next frame on.
    const PlayerCustoms* c = &player_get(0)->customs;
    const int expected[5] = {3, 0, 10, 0, 1};
    for (int k = 0; k < 5; k++)
        EXPECT_EQ(expected[k], c->flames[k].raw[0]) << k;
    EXPECT_EQ(1, console_load_flames("0 11 0 0 0 0"));
    EXPECT_EQ("Flameid ranges from 1 to 10", last_chat_line());
    EXPECT_EQ(1, console_load_flames("2 1"));
    EXPECT_EQ("Usage: /loadflame 0|1 <flameid> <flameid> <flameid> <flameid> <flameid>", last_chat_line());
    EXPECT_EQ(0, console_load_flames("1 2 x 4"));
    EXPECT_EQ(2, player_get(1)->customs.flames[0].raw[0]);
    EXPECT_EQ(0, player_get(1)->customs.flames[1].raw[0]);
    // A later apply (the cache download ending) applies the last accepted choice again.
    player_get(1)->customs.flames[0].raw[0] = 0;
    apply_flames();
    EXPECT_EQ(2, player_get(1)->customs.flames[0].raw[0]);
}

}  // namespace
