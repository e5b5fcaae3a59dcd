/*
 * Keeps pointers to the room's list and an array of tab lists that set_user_lists stores and
 * nothing here frees; before that, or after storing null, every getter returns nullptr.
 */
#include "base/user_list.h"

#include <cstring>

static UserList* room_users = nullptr;
static UserList* tab_users = nullptr;

UserList::UserList() { clear(); }

void UserList::clear()
{
    memset(names, 0, sizeof names);
    memset(flag1, 0, sizeof flag1);
    memset(flag2, 0, sizeof flag2);
    memset(flag4, 0, sizeof flag4);
}

UserList* get_user_list() { return room_users; }

UserList* get_spectator_list_at(int i)
{
    if (!tab_users || i < 0 || i >= NUM_TAB_USER_LISTS)
        return nullptr;
    return &tab_users[i];
}

UserList* get_spectator_list() { return get_spectator_list_at(0); }

void set_user_lists(UserList* room, UserList* tabs)
{
    room_users = room;
    tab_users = tabs;
}
