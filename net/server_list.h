#ifndef NET_SERVER_LIST_H
#define NET_SERVER_LIST_H

// The room list: the rooms the game-server list servers announce, up to 256,
// each in a double-buffered slot, and a display order that applies the
// player's sort key and filters. A refresh thread fills it (staging entry ->
// slot front copy under the slot's entry lock); the main thread reads the back
// copies, refreshed only when a try of the slot's locks succeeds, so a reader
// never waits for the writer. Sort and filter changes rebuild the display
// order; rebuilds are serialised, and one asked for while another runs is
// carried out by the running one instead of waiting.

#include <pthread.h>

#include <atomic>

#include "simulation/rules.h"

// Rooms the list holds; a room announced after the 256th is dropped.
#define SERVER_LIST_SLOTS 256
#define SERVER_LIST_NAME_SIZE 128
// Client names stored per room, 31 characters each.
#define SERVER_LIST_PLAYERS 32
#define SERVER_LIST_PLAYER_SIZE 32
// Sort columns: "#+", "Desc", "Mod", "Players", "Room", "Min Belt", "Max Belt".
#define SERVER_LIST_COLUMNS 7
#define SORT_INDEX 0
#define SORT_DESC 1
#define SORT_MOD 2
#define SORT_PLAYERS 3
#define SORT_ROOM 4
#define SORT_MIN_BELT 5
#define SORT_MAX_BELT 6
// Numbers an INFO line carries after its own.
#define SERVER_INFO_VALUES 9
// A refresh whose list server neither sends nor closes ends after this long.
#define SERVER_REFRESH_DEADLINE_MS 30000
// The refresh waits this long for the list server's next bytes before it looks at its deadline.
#define SERVER_REFRESH_POLL_MS 100
#define SERVER_LIST_USER_SIZE 33

struct ServerListEntry {
    int index;  // slot number; -1 in a slot that holds no room
    char server_name[SERVER_LIST_NAME_SIZE];
    char server_name_copy[SERVER_LIST_NAME_SIZE];
    char room_name[SERVER_LIST_NAME_SIZE];
    char description[SERVER_LIST_NAME_SIZE];
    char players[SERVER_LIST_PLAYERS][SERVER_LIST_PLAYER_SIZE];
    int max_players;
    int num_players;  // players in the room
    int min_belt;     // qi
    int max_belt;     // qi; 0 or less: no maximum
    int tournament;   // non-zero: a tournament is in progress
    int min_bet;
    int total_bets;
    int entry_fee;
    int buddies;   // buddies among the players
    int password;  // non-zero: a password is needed
    int reachable;
    int official;
    MatchRules rules;  // of the NEWGAME line; never the live game's
};

struct ServerListSlot {
    ServerListEntry front;  // written by the refresh thread under entry_lock
    int changed;            // under flag_lock: front holds news for the readers
    pthread_mutex_t flag_lock;
    pthread_mutex_t entry_lock;
    ServerListEntry back;  // the readers' copy, under back_lock
    pthread_mutex_t back_lock;
};

struct ServerList {
    int display_order[SERVER_LIST_SLOTS];  // under order_lock; the first visible_count are valid
    int order_changed;                     // under order_changed_lock
    pthread_mutex_t order_changed_lock;
    pthread_mutex_t order_lock;
    // Under sort_lock: the sort key, the filters and the user whose belt the filter compares.
    int sort_column;     // SORT_*
    int sort_direction;  // 0 ascending, 1 descending
    unsigned char all_belts;
    unsigned char hide_password;
    unsigned char official_only;
    unsigned char tournaments_only;
    char user[SERVER_LIST_USER_SIZE];
    pthread_mutex_t sort_lock;
    int sort_changed;  // under sort_changed_lock
    pthread_mutex_t sort_changed_lock;
    ServerListEntry staging;  // the refresh thread's alone
    int current_slot;         // the refresh thread's alone; -1 before the first entry
    ServerListSlot** slots;   // SERVER_LIST_SLOTS slots
    std::atomic<int> num_entries;
    std::atomic<int> refreshing;
    std::atomic<int> visible_count;
    // Rebuilds: one at a time; a request made while one runs is taken by it.
    pthread_mutex_t rebuild_lock;
    std::atomic<int> rebuild_requested;
    ServerListEntry* scratch;  // the rebuild's copies, under rebuild_lock
    int refresh_deadline_ms;   // SERVER_REFRESH_DEADLINE_MS; tests shorten it
};

/// Builds an empty list (slots allocated, all belts shown, other filters off, sort "#+" ascending)
/// and sets up the game-server directory it refreshes from. Returns 0, 1 no memory.
int serverlist_init(ServerList* list);
/// Frees the slots and the game-server directory's connection; the record itself stays the caller's.
void serverlist_destroy(ServerList* list);

/// Refreshes from a game-server list server until it closes the connection or the deadline passes;
/// the lines go through the lobby column of the keyword table (into get_server_list()). Then the
/// display order is 0..entries-1. Returns 1 (also when no list server is reachable).
int serverlist_refresh(ServerList* list);
/// The refresh-in-progress flag; 0 for nullptr.
int serverlist_is_refreshing(ServerList* list);
/// Rooms of the last refresh (at most SERVER_LIST_SLOTS); 0 for nullptr.
int serverlist_num_entries(ServerList* list);
/// Rooms that passed the filters at the last rebuild; 0 for nullptr.
int serverlist_visible_count(ServerList* list);
/// Slot i (0..255), or nullptr.
ServerListSlot* serverlist_slot(ServerList* list, int i);
/// Copies a slot's room for a reader into *out, refreshing the reader's copy first when the writer's
/// locks are free (never waits for the writer). Returns 0, 1 for null arguments.
int serverlist_slot_read(ServerListSlot* slot, ServerListEntry* out);
/// Copies the display order into out (SERVER_LIST_SLOTS ints) when a try of its lock succeeds and
/// clears the order-changed flag. Returns 0 copied, 1 busy or null arguments.
int serverlist_try_copy_order(ServerList* list, int* out);
/// The order-changed flag (1 after every rewrite of the display order until a copy is taken).
int serverlist_order_changed(ServerList* list);

/// Sets the sort column (0..6; others ignored), flips the direction, rebuilds.
void serverlist_sort_by(ServerList* list, int column);
/// Stores the all-belts flag, resets the sort to "#+" ascending, rebuilds.
void serverlist_set_all_belts(ServerList* list, int flag);
/// Store one filter flag each and rebuild.
void serverlist_set_password_filter(ServerList* list, int flag);
void serverlist_set_official_filter(ServerList* list, int flag);
void serverlist_set_tourney_filter(ServerList* list, int flag);
/// The logged-in user whose belt ("custom/<name>/item.dat", lower case) the belt filter compares.
void serverlist_set_user(ServerList* list, const char* name);
/// Recomputes the display order from the slots, the sort key and the filters. Returns 1 when the
/// list has no rooms; else the comparison of the first and the last sorted rooms (0: the key does
/// not tell them apart), or 0 when a rebuild running on another thread took the request over.
int serverlist_rebuild(ServerList* list);

// Staging, on the refresh thread (the lobby-column handlers call these).
/// VORLANIK line: publishes the room being filled, starts the next slot.
void serverlist_next_entry(ServerList* list);
/// SERVER line: marks the room reachable, stores its names (127 characters each), publishes.
void serverlist_set_names(ServerList* list, const char* server, const char* room);
/// NEWGAME line: the room's rules (not published yet).
void serverlist_set_rules(ServerList* list, const MatchRules* rules);
/// CLIENTS line: the TAB-separated names up to LF (first 32, 31 characters each) and the buddies
/// among them (not published yet).
void serverlist_set_players(ServerList* list, const char* text);
/// DESC line: the description (127 characters), publishes.
void serverlist_set_desc(ServerList* list, const char* text);
/// INFO line: the player count and the nine values, then a rebuild.
void serverlist_set_info(ServerList* list, int players, const int values[SERVER_INFO_VALUES]);

/// The list the lobby-column handlers fill, or nullptr outside start-up..shutdown.
ServerList* get_server_list();
/// Makes `list` (may be nullptr) that list; start-up and shutdown call it before any refresh.
void set_server_list(ServerList* list);

#endif
