#ifndef BASE_USER_LIST_H
#define BASE_USER_LIST_H

// A fixed list of player names the multiplayer side fills from the server's
// USERS and SPECSTATE lines: the room's users, and one list per chat tab
// (entry 0 is the spectators of the current room). Main thread only.

#define USER_LIST_ROWS 32
// A name holds 31 characters and its terminator.
#define USER_NAME_SIZE 32
// The per-tab lists; entry 0 is the spectator list.
#define NUM_TAB_USER_LISTS 8

struct UserList {
    char names[USER_LIST_ROWS][USER_NAME_SIZE];  // the list ends at the first empty name
    int flag1[USER_LIST_ROWS];
    int flag2[USER_LIST_ROWS];
    int flag4[USER_LIST_ROWS];

    /// Empties every row and zeroes the flag columns.
    UserList();
    /// The same as construction.
    void clear();
};

/// The room's user list, or nullptr outside start-up..shutdown.
UserList* get_user_list();
/// Tab list i (0..7; 0 the spectators), or nullptr out of range or outside start-up..shutdown.
UserList* get_spectator_list_at(int i);
/// Tab list 0, the spectators of the current room, or nullptr.
UserList* get_spectator_list();
/// Makes `room` and the array `tabs` (8 lists, or nullptr) the lists; start-up and shutdown call it.
void set_user_lists(UserList* room, UserList* tabs);

#endif
