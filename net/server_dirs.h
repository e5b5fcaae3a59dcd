#ifndef NET_SERVER_DIRS_H
#define NET_SERVER_DIRS_H

// The two fixed server directories, four entries each: the lobby servers,
// through which a room is joined on the game connection, and the game-server
// list servers, from which the room-list refresh thread reads the rooms on a
// connection of its own. Each list remembers the entry that worked last and
// tries it first, then the others in order. The lobby list belongs to the
// main thread, the game-server list to the refresh thread; neither is locked.

#define SERVER_DIR_ENTRIES 4
#define LOBBY_PORT 22001
#define GAMESERVER_PORT 22000
#define SERVER_DIR_IP_SIZE 32
#define SERVER_DIR_HOST_SIZE 128
// The status line of one entry.
#define SERVER_DIR_LINE_SIZE 512

// Which list a host table belongs to.
#define SERVERDIR_LOBBY 0
#define SERVERDIR_GAME 1

// ServerDirEntry::status
#define SERVERDIR_REACHED 0
#define SERVERDIR_UNRESOLVED 1
#define SERVERDIR_CONNECT_FAILED 2

struct ServerDirEntry {
    char ip[SERVER_DIR_IP_SIZE];  // dotted address; empty until the host is resolved, then kept
    int port;
    char host[SERVER_DIR_HOST_SIZE];
    int status;  // SERVERDIR_*: result of the last connect attempt
};

struct NetConnection;

// One row of a host table: the host name, a fixed dotted address or null (then
// the name is resolved), and the port.
struct ServerDirHost {
    const char* host;
    const char* ip;
    int port;
};

/// The host table of list SERVERDIR_LOBBY or SERVERDIR_GAME (4 rows); nullptr for another list.
const ServerDirHost* serverdir_hosts(int list);
/// Replaces a list's host table by rows (4 rows, copied; null restores the built-in table). Takes
/// effect at the list's next init. Returns 0, 2 refused (no such list).
int serverdir_set_hosts(int list, const ServerDirHost* rows);

/// Sets up the lobby list from its host table, entry 0 current, connecting through game_conn.
void lobby_servers_init(NetConnection* game_conn);
/// Connects game_conn to lobby entry `entry` (0..3) within 10 s. Returns 0 connected, 1 name not
/// resolved, 2 connect failed (or no such entry, or no connection).
int lobby_connect(int entry);
/// Reaches a lobby (the current entry, then 0..3) and sends "join <room>\n". Returns 0 joined, 1 no
/// lobby reachable, 2 the join line could not be written.
int lobby_join_room(const char* room);
/// lobby_connect on entries 0..3 in turn to refresh their status (game_conn stays on the last reached).
void lobby_scan();
/// Makes lobby entry `index` current. Returns 0, 2 refused (index outside 0..3).
int lobby_use(int index);
/// Lobby entry `index`, or nullptr outside 0..3.
ServerDirEntry* lobby_entry(int index);
/// Index of the current lobby entry.
int lobby_current();

/// Sets up the game-server list from its host table with a connection of its own; entry 0 current.
/// Calling it again first destroys the previous set-up.
void gameservers_init();
/// Closes ("QUIT\n" when connected) and frees the game-server list's connection.
void gameservers_destroy();
/// Connects the game-server list's connection to entry `entry` (0..3); results as lobby_connect.
int gameserver_connect(int entry);
/// Reaches a game-server list server (the current entry, then 0..3). Returns 0 connected, 1 none
/// reachable, 2 the connection is not up after a connect that succeeded.
int gameserver_refresh();
/// The game-server list's connection (nullptr before gameservers_init).
NetConnection* gameserver_connection();
/// Game-server list entry `index`, or nullptr outside 0..3.
ServerDirEntry* gameserver_entry(int index);
/// Index of the current game-server list entry.
int gameserver_current();

/// "* host ip=.. port=.. status=.." for the current entry of its list, "- ..." for any other, in a
/// static buffer the next call overwrites (main thread). "" for null.
const char* serverdir_status_line(const ServerDirEntry* entry);

#endif
