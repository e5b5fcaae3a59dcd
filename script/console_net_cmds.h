#ifndef SCRIPT_CONSOLE_NET_CMDS_H
#define SCRIPT_CONSOLE_NET_CMDS_H

// The console rows that talk to the multiplayer side: emotes and shouts,
// spectating, buddies, the room list and player search, customisation
// downloads, rooms, the account, connecting and the lobby servers.
// Messages go to the chat (type 4); main thread only.

#include <cstdint>

// Row handlers (UTF-16 argument, null when absent).
void cmd_emote(const uint16_t* arg);
void cmd_shout(const uint16_t* arg);
void cmd_spec(const uint16_t* arg);
void cmd_enter(const uint16_t* arg);
void cmd_addbuddy(const uint16_t* arg);
void cmd_removebuddy(const uint16_t* arg);
void cmd_listbuddy(const uint16_t* arg);
void cmd_list(const uint16_t* arg);
void cmd_refresh(const uint16_t* arg);
void cmd_search(const uint16_t* arg);
void cmd_download(const uint16_t* arg);
void cmd_join(const uint16_t* arg);
void cmd_pass(const uint16_t* arg);
void cmd_login(const uint16_t* arg);
void cmd_whisper(const uint16_t* arg);
void cmd_connect(const uint16_t* arg);
void cmd_disconnect(const uint16_t* arg);
void cmd_reconnect(const uint16_t* arg);
void cmd_lobby(const uint16_t* arg);

/// Refreshes the room list on this thread, prints one line per room and the total of users, and sets
/// the chat's visible lines to the number of rooms. Lines go through console_print.
void console_list_rooms();
/// "Searching for %s", then "%s %s" (room, player) for every player of every room whose lower-cased
/// name holds the lower-cased pattern ("*" and "" match all). Returns the number of matches.
int console_search_players(const char* pattern);
/// /lobby: "help", "scan", "use <index>" or "list" (see the command's help lines).
void console_lobby(const char* text);

#endif
