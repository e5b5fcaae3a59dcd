#ifndef TESTS_NET_SERVER_LIST_FIXTURE_H
#define TESTS_NET_SERVER_LIST_FIXTURE_H

// The room list's tests: a fresh list installed as the game's and no buddies;
// afterwards the list, the game-server hosts and the buddies are cleared.

#include <gtest/gtest.h>

#include <memory>

#include "net/buddies.h"
#include "net/server_dirs.h"
#include "net/server_list.h"

class ServerListTest : public testing::Test {
protected:
    void SetUp() override
    {
        clear_buddies();
        list = std::make_unique<ServerList>();
        ASSERT_EQ(0, serverlist_init(list.get()));
        set_server_list(list.get());
    }
    void TearDown() override
    {
        set_server_list(nullptr);
        serverlist_destroy(list.get());
        serverdir_set_hosts(SERVERDIR_GAME, nullptr);
        clear_buddies();
    }
    std::unique_ptr<ServerList> list;
};

#endif
