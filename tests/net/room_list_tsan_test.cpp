/*
 * Runs a room-list refresh while the list is read and re-filtered from another thread, and checks
 * a refresh against a list server that stays silent. The first test starts the refresh on a worker
 * thread, fed by a scripted peer that sends a full room list. Meanwhile the main thread keeps
 * changing the sort column, the filters and the buddy list and reading visible slots, so a thread
 * sanitizer can catch races; once the worker stops, the test checks the list is complete. The
 * second test checks that a silent server ends the refresh at its deadline with a QUIT and a
 * stderr line, and that the wait sleeps rather than spins.
 */
#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <memory>
#include <string>

#include "base/worker.h"
#include "net/buddies.h"
#include "net/server_dirs.h"
#include "net/server_list.h"
#include "tests/net/server_list_fixture.h"
#include "tests/support/room_list_text.h"
#include "tests/support/scripted_peer.h"

using vk_test_support::ScriptedPeer;

namespace {

// Counts only the CPU time of the calling thread, in seconds, so a wait that sleeps adds almost
// nothing while a busy loop adds about as much as the wall time.
double thread_cpu_seconds()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// The worker does the whole refresh in its init callback, and its step callback does nothing. The
// worker keeps running only while the installed list reports a refresh in progress, which the test
// loop below uses as its sign that the refresh is over.
int refresh_init()
{
    serverlist_refresh(get_server_list());
    return 0;
}
int refresh_step() { return 0; }
int refresh_keep_running() { return serverlist_is_refreshing(get_server_list()); }

class RoomListTsanTest : public ServerListTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.listening());
        ServerDirHost rows[SERVER_DIR_ENTRIES];
        // Every directory entry names the peer, so whichever entry the refresh picks reaches the
        // same scripted server.
        for (ServerDirHost& r : rows)
            r = {"list", "127.0.0.1", peer.port()};
        serverdir_set_hosts(SERVERDIR_GAME, rows);
        ServerListTest::SetUp();
    }
    ScriptedPeer peer;
};

TEST_F(RoomListTsanTest, SortAndFilterChangesDuringARefresh)
{
    add_buddy("bob", -1, -1, 0, 0);
    // The peer's script is to accept one connection, send the whole list and close.
    peer.accept().send(full_room_list()).close();
    peer.start();
    WorkerThread worker;
    worker_init(&worker, refresh_init, refresh_step, refresh_keep_running, 1);
    ASSERT_EQ(0, worker_start(&worker));
    int order[SERVER_LIST_SLOTS];
    ServerListEntry room;
    int rounds = 0;
    // Bounds the loop at 60 s of wall time in case the worker never stops.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (worker_is_running(&worker) && std::chrono::steady_clock::now() < deadline) {
        // The sort column cycles through every column, and bits 0 to 3 of rounds switch the four
        // filters. For example, round 13 (binary 1101) turns on the password, tourney and
        // all-belts filters and turns off the official one.
        serverlist_sort_by(list.get(), rounds % SERVER_LIST_COLUMNS);
        serverlist_set_password_filter(list.get(), rounds & 1);
        serverlist_set_official_filter(list.get(), rounds & 2);
        serverlist_set_tourney_filter(list.get(), rounds & 4);
        serverlist_set_all_belts(list.get(), rounds & 8);
        // Slots are read only when the order could be copied (0). The index stays below both the
        // visible count and SERVER_LIST_SLOTS, and negative order entries are skipped.
        if (serverlist_try_copy_order(list.get(), order) == 0)
            for (int i = 0; i < serverlist_visible_count(list.get()) && i < SERVER_LIST_SLOTS; i++)
                if (order[i] >= 0)
                    serverlist_slot_read(serverlist_slot(list.get(), order[i]), &room);
        // A new buddy each round keeps the buddy list changing while the refresh runs.
        add_buddy(("b" + std::to_string(rounds)).c_str(), -1, -1, 0, 0);
        rounds++;
    }
    worker_destroy(&worker);
    EXPECT_TRUE(peer.finish()) << peer.report();
    // With the worker gone, the filters are opened up so every filled slot is visible. The last
    // slot must hold room255 with one buddy counted.
    ASSERT_EQ(SERVER_LIST_SLOTS, serverlist_num_entries(list.get()));
    serverlist_set_all_belts(list.get(), 1);
    serverlist_set_password_filter(list.get(), 0);
    serverlist_set_official_filter(list.get(), 0);
    serverlist_set_tourney_filter(list.get(), 0);
    EXPECT_EQ(SERVER_LIST_SLOTS, serverlist_visible_count(list.get()));
    serverlist_slot_read(serverlist_slot(list.get(), 255), &room);
    EXPECT_STREQ("room255", room.room_name);
    EXPECT_EQ(1, room.buddies);
}

TEST_F(RoomListTsanTest, ASilentListServerEndsTheRefreshAtTheDeadlineWithoutSpinning)
{
    // The refresh gives up and closes the connection with its QUIT.
    peer.accept().expect("QUIT\n");
    peer.start();
    // Sets a 1 s deadline; the wall time must reach 0.9 s.
    list->refresh_deadline_ms = 1000;
    auto start = std::chrono::steady_clock::now();
    double cpu_start = thread_cpu_seconds();
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, serverlist_refresh(list.get()));
    std::string err = testing::internal::GetCapturedStderr();
    double cpu = thread_cpu_seconds() - cpu_start;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(peer.finish()) << peer.report();
    EXPECT_GE(wall, 0.9);
    // The thread may use under a tenth of the wall time in CPU. For example, a 1.0 s wait allows
    // at most 0.1 s, which a polling loop without sleeps would exceed.
    EXPECT_LT(cpu, 0.1 * wall) << "cpu " << cpu << " s over " << wall << " s";
    EXPECT_EQ("serverlist_refresh : the list server sent no end of the list\n", err);
    EXPECT_EQ(0, serverlist_is_refreshing(list.get()));
    EXPECT_EQ(0, serverlist_num_entries(list.get()));
}

}  // namespace
