#ifndef SIMULATION_FIGHT_START_H
#define SIMULATION_FIGHT_START_H

// Starting the simulation once and starting every fight: whether the world
// must be rebuilt (other rules, another mod, role-playing sizes, a server
// match), loading the mod, the per-fight reset and the frozen start at
// frame 0. Main thread only.

#include "simulation/rules.h"

// Game types of start_fight.
#define GAME_OFFLINE 0
#define GAME_SERVER 1

/// Starts the simulation once: collision tables, the recorded-frame store, the built-in templates,
/// the start-up match state and the built-in world. Exits the process with status 1 when the
/// recorded frames cannot be allocated. Returns build_world's result.
int game_init();
/// Starts a fight: game_type GAME_OFFLINE or GAME_SERVER; from_replay 1 when a replay's NEWGAME line
/// starts it (the recorded frames stay); keep_local_rules 1 leaves the local rules alone. `rules`
/// may be changed (locked gravity and dqflag, a mod that failed to load becomes "classic" offline)
/// and may be one of the rule records. A null rules does nothing.
void start_fight(int game_type, int from_replay, MatchRules* rules, int keep_local_rules);
/// start_fight for the mod editor: the built-in world only, no blood reset, no teams, and the
/// recorded frames, names and script start hook left alone.
void start_edited_game(int game_type, int from_replay, MatchRules* rules, int keep_local_rules);
/// The player's own setting of a rule for the next local fight (the console's /set, the game-rules
/// window): set_rule on `rules` and then on the mod's rules, past the rule locks, which keep a
/// replay's or the remembered settings' rules from a mod file and the defaults, not from the player.
/// A gravity or dqflag set while replays are watched is also the one a remembered lock keeps for
/// the live fight after them. Returns set_rule's result for `rules`.
int set_rule_by_player(const char* name, const char* value, MatchRules* rules);
/// Rebuilds the world from "data/mod/<name>" without starting a fight; the built-in world when
/// the mod cannot be read. Returns 0 loaded, 1 not (the built-in world stands).
int reload_mod(const char* name);
/// 1 when `mod` names the built-in world rather than a file ("", "0", "classic", "default", with or
/// without ".vkm"), else 0.
int mod_names_builtin_world(const char* mod);
/// Forgets the loaded mod's name, so that the next fight start loads its mod again.
void clear_loaded_mod_name();
/// The mod the world was last built from (" " after a replay start); never null.
const char* get_loaded_mod_name();
/// 1 after loading a mod failed (the built-in world stands in), 0 after a successful load.
int get_mod_load_failed();
/// Runs the script "leave_game" hook, then loads the script command (file and argument).
/// Returns 0 when the script ran, 1 when it failed or no script host is installed.
int load_lua_script(const char* command);
/// Zeroes the recorded frames from `frame` (clamped to 0..MAX_RECORDED_FRAMES) to the end and makes
/// it num_recorded and replay_index.
void truncate_recorded_frames(int frame);

#endif
