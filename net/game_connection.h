#ifndef NET_GAME_CONNECTION_H
#define NET_GAME_CONNECTION_H

// The life of the game connection (get_game_conn): connecting by address,
// joining a room through the lobbies, following a server's forward, the
// greeting after the server's version line, the poll of every frame with its
// keep-alive, and the common end of a lost or closed connection. Chat tabs
// 0..3 may also join a room as spectator through their spectator links.
// There is no automatic reconnect. Main thread only.

// The address, room and caption texts.
#define GAME_CONN_TEXT_SIZE 256
// Seconds a server has to accept the game connection.
#define GAME_CONNECT_SECONDS 10
// Milliseconds of frame time between keep-alive lines.
#define GAME_PING_INTERVAL_MS 20000
// A receive happens on every third poll, and then at most this many messages are taken.
#define GAME_POLL_EVERY 3
#define GAME_POLL_MESSAGES 2
// The stats file sent (and then deleted) at each greeting, read a line of at most 4,095 characters at a time.
#define STATS_FILE "data/stats.dat"
#define STATS_LINE_SIZE 4096
// What the greeting tells the server of this client.
#define CLIENT_PROTOCOL_VERSION 2
#define CLIENT_VERSION_TEXT "4.7"
// The version line a server must send for the greeting to follow.
#define SERVER_PROTOCOL_VERSION 30

struct NetConnection;

/// The connection to the game server; nullptr until the application (or a tool or test) sets one.
NetConnection* get_game_conn();
/// Makes `conn` (owned by the caller, or nullptr) the game connection: the application at start-up
/// and shutdown, tools and tests that speak to a server without the window.
void set_game_conn(NetConnection* conn);

/// Connects the game connection to "host[:port]" (10 s) after a fresh server-match fight: caption
/// "game" on chat tab 0, "Connected to %s" or "Failed to connect to %s %s" (type 4). 0 connected, 1 failed.
int connect_to_address(const char* address);
/// Opens chat tab id 1 "Game", connects to the game address, and spectator link 0 to the lobby
/// address when it is not connected (tab 0 captioned "Lobby"). Returns 0 whatever happened.
int connect_game_and_lobby(const char* game_address, const char* lobby_address);
/// A fresh server-match fight, then "join <room>" through the first lobby that answers. 0 joined,
/// 1 after "Failed to connect to lobbies %s" (type 4).
int join_room(const char* room);
/// "join <room last joined>\n" when connected.
void net_send_join();
/// The greeting after the server's version line: mlogin, the stats file, TUTORIAL, VERSION, then
/// a fresh multiplayer fight.
void net_send_hello();
/// Sends "data/stats.dat" line by line and deletes it, then "TUTORIAL 0;<user> <beginner>\n". Returns
/// 0, 1 when a send failed (the file then stays for the next greeting; contact is lost).
int net_send_stats();
/// "mlogin <user> <md5 hex of password> 0\n". Returns 0, 1 not connected or the send failed.
int net_send_mlogin(const char* user, const char* password);
/// net_send_mlogin with the stored account name and password (empty ones too).
int net_send_stored_mlogin();
/// When connected, logs in with user and password (net_send_mlogin). Returns 0 sent, 1 not
/// connected, 2 the send failed.
int net_login(const char* user, const char* password);
/// One frame of the game connection: the output queue flushed (frame time as its clock), every
/// third call at most two messages dispatched, a keep-alive "PING\n" when frame_time_ms has passed
/// the next ping time (then 20 s later). A server that stopped reading, or one that broke the
/// framing, ends in net_lost_contact with the reason; one that closed goes without a word.
void net_poll();
/// 1 while the game connection is up, else 0.
int net_game_connected();
/// Closes the game connection ("QUIT\n" when connected) and forgets the room: bouts, matchmaking
/// flag and user list.
void disconnect_and_reset();
/// Quits the spectator link of the current chat tab (tabs 0..3).
void disconnect_spec_tab();
/// The current chat tab (0..3) joins room as spectator: the last lobby host, the default lobby
/// hosts, then the fallback lobby address. Returns 0.
int spec_tab_join_room(const char* room);
/// The current chat tab joins room as spectator through the lobby on host (port 22001). 0 joined,
/// 1 failed ("Bug: invalid url" for a host that does not resolve).
int spec_tab_join_via_host(const char* host, const char* room);

/// The address given to the last connect_to_address ("" before any); /reconnect uses it.
const char* get_last_server_address();
/// The room last joined through join_room ("" before any).
const char* get_joined_room_name();
/// Sets the frame time (ms) after which the next keep-alive is sent.
void set_next_ping_time(int ms);
/// Forgets the poll counter, the pending block and the ping time (a new connection; tests).
void net_poll_reset();

#endif
