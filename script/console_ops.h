#ifndef SCRIPT_CONSOLE_OPS_H
#define SCRIPT_CONSOLE_OPS_H

// The console's operations that windows and menus call directly, with the
// same effect as typing the command. Texts are 8-bit (UTF-8). Main thread only.

// Rules, shaders and restarts (console_rule_ops.cpp).

/// "<rule> <value>": in a server match sends "set %s %s\n" to the game server, otherwise sets the
/// rule in the next local game's rules and prints the new value. Returns 0 done, 1 no such rule or
/// no value, 2 the send failed.
int console_set_rule(const char* text);
/// Restarts the fight: asks the server for a new game in a server match, offline starts a new
/// single-player game, otherwise nothing.
void console_reset();
/// Loads the world-shader settings "data/shader/<name>" and remembers the name. Returns 0 loaded,
/// 1 after printing "unable to load data/shader/%s".
int console_load_world_shader(const char* name);
/// Writes the world-shader settings to "data/shader/<name>" (a bare file name). Returns 0 written,
/// 1 after printing "unable to export to data/shader/%s".
int console_export_world_shader(const char* name);
/// The shader loaded last ("" before any).
const char* console_last_world_shader();

// Replays, mods, scripts and flames (console_file_ops.cpp).

/// Loads "replay/<name>" and starts its playback. Returns 0 started, 1 unreadable or refused name.
int console_load_replay(const char* name);
/// Starts a single-player game with mod <name>, or in a server match sends "set mod %s\n".
/// Returns 0 done, 1 refused or failed.
int console_load_mod(const char* name);
/// Runs "data/script/<file> [arg]". Returns 0 ran, 1 failed (reported in the chat).
int console_load_script(const char* line);
/// Writes the fighters' sections of the live world to <name> in the working folder (a bare file
/// name) and prints "World information exported to %s", or "unable to export to %s" and returns 1.
int console_export_world(const char* name);
/// Saves the current fight as "replay/<name>.rpl". Returns 0 saved, 1 after "unable to save replay".
int console_save_replay(const char* name);
/// "<0|1> <id> <id> <id> <id> <id>": copies flame records from "data/flames.dat" into the fighter's
/// flame slots. Returns 0 done, 1 downloading, unreadable cache or numbers out of range.
int console_load_flames(const char* line);
/// Flame records read from "data/flames.dat" so far (0 at start).
int flame_cache_count();

// The flames the last accepted /loadflame chose: an id per flame slot (0 none) and the fighter.
struct FlameChoice {
    int flame_id[5];
    int fighter;
};
extern FlameChoice flame_choice;
/// Copies the chosen flames from the cache into the chosen fighter's appearance; a slot whose id is
/// not a record read clears that slot. The download of the flame cache calls it when it ends.
void apply_flames();

// Rooms, accounts and players of the room (console_room_ops.cpp).

/// Joins room <name> through the lobby. Returns 0 a lobby took the request, 1 after printing
/// "Failed to connect to lobbies %s".
int console_join_room(const char* name);
/// "<user> <password>": stores both for /login and logs in when connected.
void console_login(const char* line);
/// "<name> <message>": whispers in a server match; otherwise nothing.
void console_whisper(const char* text);
// Each sends its room command for the player name in a server match; otherwise nothing.
void console_kick(const char* name);
void console_mute(const char* name);
void console_unmute(const char* name);
void console_fspec(const char* name);
void console_fenter(const char* name);
void console_nudgeup(const char* name);
void console_nudgedown(const char* name);
void console_fknock(const char* name);
void console_scramble();
void console_specall();
/// Writes the buddy list to "data/buddies.txt" (save_buddies). Returns 0 saved or nothing to save, 1 after
/// printing "unable to save your buddies list to data/buddies.txt".
int console_save_buddies();
// Each sends its line to the game server; a failed send disconnects.
void console_op(const char* name);
void console_deop(const char* name);
void console_stats(const char* name);

#endif
