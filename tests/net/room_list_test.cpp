/*
 * Tests the room list built from lobby lines: RoomListTest feeds lines to parse_cmd under
 * CMD_LOBBY, as a refresh would, and reads the display order back through
 * serverlist_try_copy_order and slot reads on the list the base fixture provides. One test runs a
 * real refresh against a ScriptedPeer set as every directory host, and another checks the message
 * when no host is reachable. Others check sorting, filters, the belt filter against the user's
 * stored item file, caps on player names and rooms, and lobby_parse_rules on its own. The refresh
 * test also proves that room rules never alter the live match rules, game state or rule locks.
 */
#include "net/server_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "net/buddies.h"
#include "net/lobby_handlers.h"
#include "net/protocol.h"
#include "net/server_dirs.h"
#include "simulation/limits.h"
#include "simulation/rules.h"
#include "simulation/world.h"
#include "tests/net/server_list_fixture.h"
#include "tests/support/scripted_peer.h"

using vk_test_support::ScriptedPeer;

namespace {

// A NEWGAME rule text: mod "aikido", turn lengths 10,20.
const char* kRules = "500 10,20 0 0 0 0 100 0 0 aikido 0 0 0 0 0 0 1 0 2 0 0 0 0 0 0 0 0 -9.82 0 0 0 0 16";

class RoomListTest : public ServerListTest {
protected:
    // Lines as the refresh thread would hand them to the dispatcher.
    void feed(const std::vector<std::string>& lines)
    {
        // Each line goes through the same dispatcher as live lobby traffic, with no connection
        // attached.
        for (const std::string& line : lines)
            parse_cmd(CMD_LOBBY, line.c_str(), nullptr);
    }
    // A room: name, player count, min belt, max belt, password, mod.
    void room(const char* name, int players, int min_belt, int max_belt, int password, const char* mod,
              int official = 0, int tourney = 0)
    {
        // INFO fields after ';' are max players (8), password, min belt, max belt, tourney, three
        // zeros and official, matching the fields the refresh test reads back.
        char info[128];
        snprintf(info, sizeof info, "INFO %i; 8 %i %i %i %i 0 0 0 %i\n", players, password, min_belt, max_belt, tourney,
                 official);
        std::string rules = std::string("NEWGAME 0;500 10 0 0 0 0 100 0 0 ") + mod + " 0\n";
        // An empty mod sends a two-field rules line, so the room has no mod at all; room "c"
        // relies on this to sort and filter as having none.
        if (!mod[0])
            rules = "NEWGAME 0;500 10\n";
        feed({"VORLANIK 30\n", std::string("SERVER 0; gs ") + name + "\n", rules, info,
              std::string("DESC 0; desc of ") + name + "\n"});
    }
    // Room names in display order.
    std::string shown()
    {
        // The copied order holds slot indexes and -1 for unused places; only the first
        // visible_count entries are walked.
        int order[SERVER_LIST_SLOTS];
        EXPECT_EQ(0, serverlist_try_copy_order(list.get(), order));
        std::string s;
        for (int i = 0; i < serverlist_visible_count(list.get()); i++) {
            ServerListEntry e;
            serverlist_slot_read(serverlist_slot(list.get(), order[i]), &e);
            if (!s.empty())
                s += " ";
            s += e.room_name;
        }
        return s;
    }
};

// Every directory row points at the scripted peer on loopback, so whichever host the refresh
// picks, it reads the one room that peer sends. Buddy "Bob" matches the listed "bob", giving one
// buddy.
TEST_F(RoomListTest, ARefreshReadsTheRoomsOfAListServer)
{
    ScriptedPeer peer;
    ASSERT_TRUE(peer.listening());
    peer.accept()
        .send("VORLANIK 30\nSERVER 0; gs1 room1\n")
        .send(std::string("NEWGAME 0;") + kRules + "\n")
        .send("INFO 2; 8 1 100 0 0 0 0 0 1\nCLIENTS 0;alice\tbob\nDESC 0; fun room\n")
        .close();
    ServerDirHost rows[SERVER_DIR_ENTRIES];
    for (ServerDirHost& r : rows)
        r = {"list", "127.0.0.1", peer.port()};
    serverdir_set_hosts(SERVERDIR_GAME, rows);
    serverlist_destroy(list.get());
    ASSERT_EQ(0, serverlist_init(list.get()));
    ASSERT_EQ(0, add_buddy("Bob", -1, -1, 0, 0));

    // These snapshots are taken before the refresh so that the comparisons at the end prove the
    // NEWGAME rules were parsed only into the entry.
    const MatchRules live = *get_match_rules();
    const GameState state = *get_game_state();
    int locks[NUM_RULE_IDS];
    for (int i = 0; i < NUM_RULE_IDS; i++)
        locks[i] = rule_lock_remembered_get(i);

    peer.start();
    EXPECT_EQ(1, serverlist_refresh(list.get()));
    EXPECT_TRUE(peer.finish()) << peer.report();
    EXPECT_EQ(0, serverlist_is_refreshing(list.get()));
    ASSERT_EQ(1, serverlist_num_entries(list.get()));
    // The changed flag is reported once: copying the order clears it, so the check after the copy
    // expects 0.
    EXPECT_EQ(1, serverlist_order_changed(list.get()));
    int order[SERVER_LIST_SLOTS];
    ASSERT_EQ(0, serverlist_try_copy_order(list.get(), order));
    EXPECT_EQ(0, order[0]);
    EXPECT_EQ(-1, order[1]);
    EXPECT_EQ(0, serverlist_order_changed(list.get()));

    ServerListEntry e;
    ASSERT_EQ(0, serverlist_slot_read(serverlist_slot(list.get(), 0), &e));
    EXPECT_EQ(0, e.index);
    EXPECT_STREQ("gs1", e.server_name);
    EXPECT_STREQ("room1", e.room_name);
    EXPECT_STREQ("room1", e.server_name_copy);
    EXPECT_EQ(2, e.num_players);
    EXPECT_EQ(8, e.max_players);
    EXPECT_EQ(1, e.password);
    EXPECT_EQ(100, e.min_belt);
    EXPECT_EQ(1, e.official);
    EXPECT_STREQ("fun room", e.description);
    EXPECT_STREQ("alice", e.players[0]);
    EXPECT_STREQ("bob", e.players[1]);
    EXPECT_EQ(1, e.buddies);
    EXPECT_STREQ("aikido", e.rules.mod);
    EXPECT_EQ(2, e.rules.turnframes_count);
    EXPECT_EQ(16, e.rules.maxcontacts);

    EXPECT_EQ("room1", shown());
    // The password filter hides the one passworded room, and turning it off shows it again.
    serverlist_set_password_filter(list.get(), 1);
    EXPECT_EQ("", shown());
    serverlist_set_password_filter(list.get(), 0);
    EXPECT_EQ("room1", shown());

    // The room's rules never reach the game.
    EXPECT_EQ(0, memcmp(&live, get_match_rules(), sizeof live));
    EXPECT_EQ(0, memcmp(&state, get_game_state(), sizeof state));
    for (int i = 0; i < NUM_RULE_IDS; i++)
        EXPECT_EQ(locks[i], rule_lock_remembered_get(i)) << i;
}

TEST_F(RoomListTest, NoReachableListServerLeavesTheOrderEmpty)
{
    ServerDirHost rows[SERVER_DIR_ENTRIES];
    // Rows with no address leave nothing to connect to, so the refresh reports that no game server
    // was found and the order stays all -1.
    for (ServerDirHost& r : rows)
        r = {"bad host", nullptr, 1};
    serverdir_set_hosts(SERVERDIR_GAME, rows);
    serverlist_destroy(list.get());
    ASSERT_EQ(0, serverlist_init(list.get()));
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, serverlist_refresh(list.get()));
    EXPECT_EQ("gameserver_refresh : unable to find any gameserver\n", testing::internal::GetCapturedStderr());
    int order[SERVER_LIST_SLOTS];
    ASSERT_EQ(0, serverlist_try_copy_order(list.get(), order));
    for (int v : order)
        ASSERT_EQ(-1, v);
}

TEST_F(RoomListTest, SortsAndFilters)
{
    room("a", 3, 0, 0, 0, "zen");
    room("b", 1, 100, 0, 1, "classic", 1);
    room("c", 2, 0, 50, 0, "");
    room("d", 5, 20, 0, 0, "Arena", 0, 1);
    room("e", 2, 0, 0, 0, "CLASSIC");
    EXPECT_EQ(5, serverlist_num_entries(list.get()));

    // Each click on a column flips the direction: the first click on a fresh list descends.
    struct Case {
        int column;  // -1: a filter change only
        const char* filter;
        const char* expected;
    } cases[] = {
        {SORT_PLAYERS, "", "d a c e b"},                               // ties (c, e) keep their order of arrival
        {SORT_PLAYERS, "", "b c e a d"}, {SORT_MOD, "", "a d b e c"},  // named mods reversed, then "classic", then none
        {SORT_MOD, "", "d a b e c"},                                   // "classic" and none stay last ascending too
        {SORT_ROOM, "", "e d c b a"},    {SORT_MIN_BELT, "", "a c e d b"}, {-1, "password", "a c e d"},
        {-1, "official", "b"},           {-1, "none", "a c e d b"},        {-1, "tourney", "d"},
    };
    // Rows run in order and state carries over. The sort direction flips on each click, whatever
    // the column, so the sixth click (min belt) ascends: belts 0, 0, 0, 20, 100 give a c e d b.
    // Rooms b and e, whose mods differ only in case, sit together after the named mods. Filters
    // stay until changed: password hides b, official with password off leaves only b, none
    // restores all five in the last sort order, and tourney leaves d.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + " " + c.filter);
        std::string f = c.filter;
        if (f == "password")
            serverlist_set_password_filter(list.get(), 1);
        if (f == "official") {
            serverlist_set_password_filter(list.get(), 0);
            serverlist_set_official_filter(list.get(), 1);
        }
        if (f == "none")
            serverlist_set_official_filter(list.get(), 0);
        if (f == "tourney")
            serverlist_set_tourney_filter(list.get(), 1);
        // Filter-only rows keep the last sort column and direction.
        if (c.column >= 0)
            serverlist_sort_by(list.get(), c.column);
        EXPECT_EQ(c.expected, shown());
    }
}

TEST_F(RoomListTest, RoomsTheKeyCannotTellApartKeepTheirOrderOfArrival)
{
    room("x", 4, 0, 0, 0, "");
    room("y", 4, 0, 0, 0, "");
    room("z", 4, 0, 0, 0, "");
    EXPECT_EQ(0, serverlist_rebuild(list.get()) == 1);
    // Equal player counts cannot be told apart by the key, so both directions must keep arrival
    // order x y z.
    serverlist_sort_by(list.get(), SORT_PLAYERS);
    EXPECT_EQ("x y z", shown());
    serverlist_sort_by(list.get(), SORT_PLAYERS);
    EXPECT_EQ("x y z", shown());
}

TEST_F(RoomListTest, TheBeltFilterComparesTheUsersQi)
{
    // The user name carries the process id so the item directory is fresh; "custom" may already
    // exist, so that mkdir is unchecked.
    std::string user = "rltest" + std::to_string(getpid());
    mkdir("custom", 0755);
    std::string dir = "custom/" + user;
    ASSERT_EQ(0, mkdir(dir.c_str(), 0755));
    std::string file = dir + "/item.dat";
    FILE* f = fopen(file.c_str(), "w");
    ASSERT_NE(nullptr, f);
    fputs("GENDER 0;1\nBELT 0;50\n", f);
    fclose(f);

    // With belt 50 from the item file, "low" (minimum 0) passes, "high" (minimum 100) fails and
    // "capped" (maximum 40) fails; turning all belts on shows all three.
    room("low", 1, 0, 0, 0, "");
    room("high", 1, 100, 0, 0, "");
    room("capped", 1, 0, 40, 0, "");
    serverlist_set_user(list.get(), user.c_str());
    serverlist_set_all_belts(list.get(), 0);
    EXPECT_EQ("low", shown());
    serverlist_set_all_belts(list.get(), 1);
    EXPECT_EQ("low high capped", shown());

    remove(file.c_str());
    rmdir(dir.c_str());
    rmdir("custom");
}

TEST_F(RoomListTest, AClientsLineStoresTheFirst32Names)
{
    ASSERT_EQ(0, add_buddy("n3", -1, -1, 0, 0));
    ASSERT_EQ(0, add_buddy("n35", -1, -1, 0, 0));
    std::string names;
    // Forty tab-separated names: the first is 40 characters long and stored cut to 31, and names
    // N1 to N39 follow.
    for (int i = 0; i < 40; i++)
        names += (i ? "\t" : "") + (i == 0 ? std::string(40, 'L') : "N" + std::to_string(i));
    feed({"VORLANIK 30\n", "CLIENTS 0;" + names + "\n", "DESC 0;x\n"});
    ServerListEntry e;
    serverlist_slot_read(serverlist_slot(list.get(), 0), &e);
    EXPECT_EQ(std::string(31, 'L'), e.players[0]);
    EXPECT_STREQ("N31", e.players[31]);
    EXPECT_EQ(1, e.buddies);  // n35 was dropped with the names past the 32nd

    // An empty CLIENTS line clears the stored names and the buddy count.
    feed({"CLIENTS 0;\n", "DESC 0;y\n"});
    serverlist_slot_read(serverlist_slot(list.get(), 0), &e);
    EXPECT_STREQ("", e.players[0]);
    EXPECT_EQ(0, e.buddies);
}

TEST_F(RoomListTest, RoomsPastThe256thAreDropped)
{
    // Each pair opens a new room, so SERVER_LIST_SLOTS + 4 rooms are offered; the last four are
    // dropped and the slot past the end is null.
    for (int i = 0; i < SERVER_LIST_SLOTS + 4; i++)
        feed({"VORLANIK 30\n", "SERVER 0; gs r" + std::to_string(i) + "\n"});
    EXPECT_EQ(SERVER_LIST_SLOTS, serverlist_num_entries(list.get()));
    ServerListEntry e;
    serverlist_slot_read(serverlist_slot(list.get(), SERVER_LIST_SLOTS - 1), &e);
    EXPECT_STREQ("r255", e.room_name);
    EXPECT_EQ(nullptr, serverlist_slot(list.get(), SERVER_LIST_SLOTS));
}

TEST(LobbyRulesTest, ReadsTheRoomRulesWithoutTouchingTheGame)
{
    struct Case {
        const char* text;
        int fields;
        const char* mod;
        int turns;
        int fixed;  // fixed_turn_frames kept: no turn outlasts the longest match
    } cases[] = {
        {kRules, 33, "aikido", 2, 0},
        {"500 0,900,5 0 0 0 0 0 0 0 ../evil 0", 11, "", 3, 0},
        {"", 0, "", 0, 0},
        {"21999999 99999999647 2147 2147483647 2147483647 999", 6, "", 1, MAX_RECORDED_FRAMES},
        {"500 10 20 100 -2147483648 0", 6, "", 1, INT_MIN},
    };
    // r starts uninitialized, so the parser must set mod and turn count even for empty text. The
    // return is the count of fields read. A path-like mod is left empty. Each listed turn counts,
    // even an out-of-range one such as 0, 900 or 99999999647, and every stored turn must lie in 1
    // to 500. The fifth field is capped at MAX_RECORDED_FRAMES, while a negative value is kept as
    // read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MatchRules r;
        EXPECT_EQ(c.fields, lobby_parse_rules(c.text, &r));
        EXPECT_STREQ(c.mod, r.mod);
        EXPECT_EQ(c.turns, r.turnframes_count);
        EXPECT_EQ(c.fixed, r.fixed_turn_frames);
        for (int i = 0; i < r.turnframes_count; i++) {
            EXPECT_GE(r.turnframes[i], 1);
            EXPECT_LE(r.turnframes[i], 500);
        }
    }
}

}  // namespace
