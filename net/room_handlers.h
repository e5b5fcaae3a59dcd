#ifndef NET_ROOM_HANDLERS_H
#define NET_ROOM_HANDLERS_H

// The game column of the keyword table for what a game server says besides
// the match itself: the connection (version, client id, forward, kick), the
// room (name, users, spectators, fighters' names, client records) and chat
// (room lines, whispers, announcements, commands to run). Handlers never fail.
// Main thread only.

// Where the version message sends the player.
#define MAKER_SITE "https://www.vorlanik.org"
// The connection test: the server echoes a line whose character 1,499 is 'A' and 1,500 its LF.
#define ECHO_MARK_INDEX 1499
// Texts a whisper carries: a name word of at most 32 characters, a message of at most 1,023.
#define WHISPER_NAME_MAX 32
#define WHISPER_MESSAGE_MAX 1023
// A RUN line runs at most this many characters.
#define RUN_LINE_MAX 1023
// Room names of a SERVER line keep 16 characters.
#define ROOM_NAME_MAX 16
// Seconds, font and named colour of a CENTERPRINT message.
#define CENTERPRINT_SECONDS 10
#define CENTERPRINT_FONT 2
#define CENTERPRINT_COLOR 77

void game_vorlanik(int n, const char* text);
void game_id(int n, const char* text);
void game_server(int n, const char* text);
void game_connect(int n, const char* text);
void game_disconnect(int n, const char* text);
void game_kick(int n, const char* text);
void game_join(int n, const char* text);
void game_forward(int n, const char* text);
void game_zulilobby(int n, const char* text);
void game_echo(int n, const char* text);
void game_users(int n, const char* text);
void game_clients(int n, const char* text);
void game_specstate(int n, const char* text);
void game_bout(int n, const char* text);
void game_say(int n, const char* text);
void game_centerprint(int n, const char* text);
void game_announce(int n, const char* text);
void game_run(int n, const char* text);
void game_whisper(int n, const char* text);
void game_shout(int n, const char* text);

/// 1 for "host:port" with a host of letters, digits, '-' and '.' and a port 1..65535; else 0.
int net_address_form_ok(const char* text);

#endif
