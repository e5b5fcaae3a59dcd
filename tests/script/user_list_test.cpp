/*
 * Checks that a new or cleared UserList has an empty name and zero flags in every row, and that
 * the list getters hand back exactly the pointers given to set_user_lists, with null for indexes
 * outside the expected range.
 */
#include "base/user_list.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(UserList, ConstructionAndClearEmptyEveryRowAndFlag)
{
    UserList list;
    for (int i = 0; i < USER_LIST_ROWS; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ('\0', list.names[i][0]);
        // The OR of the three flags is zero only when each of them is zero.
        EXPECT_EQ(0, list.flag1[i] | list.flag2[i] | list.flag4[i]);
    }
    // A full list has no empty row to end it.
    for (int i = 0; i < USER_LIST_ROWS; i++) {
        memset(list.names[i], 'n', USER_NAME_SIZE - 1);
        list.flag1[i] = 1;
        list.flag2[i] = 2;
        list.flag4[i] = 4;
    }
    list.clear();
    for (int i = 0; i < USER_LIST_ROWS; i++) {
        SCOPED_TRACE(i);
        // Compares the whole name buffer with a fresh list's, so clear must reset every byte, not
        // just the first.
        EXPECT_EQ(0, memcmp(list.names[i], UserList().names[i], USER_NAME_SIZE));
        EXPECT_EQ(0, list.flag1[i] | list.flag2[i] | list.flag4[i]);
    }
}

TEST(UserList, GettersReachTheListsStartUpInstalled)
{
    // Starts from null so this test does not depend on earlier ones.
    set_user_lists(nullptr, nullptr);
    EXPECT_EQ(nullptr, get_user_list());
    EXPECT_EQ(nullptr, get_spectator_list());

    UserList room;
    UserList tabs[NUM_TAB_USER_LISTS];
    set_user_lists(&room, tabs);
    EXPECT_EQ(&room, get_user_list());
    EXPECT_EQ(&tabs[0], get_spectator_list());
    struct Case {
        int i;
        UserList* expected;
    } cases[] = {{0, &tabs[0]}, {7, &tabs[7]}, {8, nullptr}, {-1, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.i);
        EXPECT_EQ(c.expected, get_spectator_list_at(c.i));
    }
    // Reset so no later code keeps pointers to these local lists after they go out of scope.
    set_user_lists(nullptr, nullptr);
}

}  // namespace
