#ifndef NET_LOBBY_HANDLERS_H
#define NET_LOBBY_HANDLERS_H

// The lobby column of the keyword table: the lines a game-server list server
// sends about its rooms, turned into room-list entries of get_server_list().
// They run on the room-list refresh thread and touch nothing but that list's
// staging setters.

struct MatchRules;

/// "VORLANIK": publishes the room being filled and starts the next one.
void lobby_vorlanik(int number, const char* text);
/// "SERVER N; server room": the room's two names.
void lobby_server(int number, const char* text);
/// "NEWGAME N; rules": the room's rules, read by lobby_parse_rules.
void lobby_newgame(int number, const char* text);
/// "INFO N; nine numbers": the player count N and the room's numbers (missing ones 0).
void lobby_info(int number, const char* text);
/// "CLIENTS N; names": the room's client names, TAB-separated.
void lobby_clients(int number, const char* text);
/// "DESC N; text": the trimmed text, when not empty, as the room's description.
void lobby_desc(int number, const char* text);

/// Reads the rule part of a NEWGAME line into *rules (zero-filled first) for display only: unlike
/// the game's reader it touches no rule lock and no game state, and may run on any thread. The mod
/// is kept only when it is a bare file name; turn lengths are clamped to 1..500. Returns the number
/// of fields read (0..33), -1 for null arguments.
int lobby_parse_rules(const char* text, MatchRules* rules);

#endif
