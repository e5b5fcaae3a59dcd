#ifndef SIMULATION_MOD_H
#define SIMULATION_MOD_H

// Mod files (".vkm"): the line-oriented statement language that changes the
// fighters' bodies and joints, the environment objects and their joints, the
// world's colours and ground friction and the game rules. The reader fills its
// own WorldDef and the mod rules (get_mod_rules); the writers turn a WorldDef
// and the rules back into mod text. Main thread only: the parse state is one
// set of globals.

#include <cstdint>

#include "simulation/world.h"

// Parse contexts: which record the statements of the following lines change.
enum ParseContext {
    CTX_NONE = 0,
    CTX_BODY = 1,
    CTX_JOINT = 2,
    CTX_WORLD = 3,
    CTX_BLOOD = 4,
    CTX_HOLD = 5,
    CTX_HOLD_ACTIVE = 6,
    CTX_RELAX = 7,
    CTX_RELAX_ACTIVE = 8,
    CTX_ENV_OBJ = 9,
    CTX_ENV_OBJ_JOINT = 10,
    CTX_GAMERULE = 11
};

// Rows of the statement table.
#define NUM_MOD_CMDS 44
// The warning log and the last-warning text (bytes, terminator included).
#define MOD_WARN_SIZE 2048
// The "message" text (bytes, terminator included).
#define MOD_MESSAGE_SIZE 256

// One statement: the handler gets the trimmed parameter (nullptr for rows
// without one) and answers 0 when it took the statement, 1 when it refused it.
struct ModCmd {
    const char* keyword;  // null on the closing row
    int (*handler)(const char* param);
    int32_t context_mask;  // carried for the table's readers; the handlers decide
    int32_t needs_param;   // 1 when the statement takes a parameter
};

// The statement table: NUM_MOD_CMDS rows and a closing row with a null keyword.
extern const ModCmd mod_cmds[NUM_MOD_CMDS + 1];

/// Reads "data/mod/<name>" into the parse state and the mod rules (set to their defaults first).
/// 0 ok; 1 when the file cannot be opened or the name would leave "data/mod/" (warned either way).
int load_mod(const char* name);
/// load_mod for a live fight, whose replay must carry every rule: 0 and 1 as load_mod, 2 (warned)
/// when the name leaves the mod rules' NEWGAME line no room (rules_line_overflow).
int load_mod_for_live_fight(const char* name);
/// load_mod for the mod a replay or a server names: its rules are theirs, set without the line
/// check (set_rule_both_as_given). 0 and 1 as load_mod.
int load_mod_as_given(const char* name);
/// load_mod for the mod editor: single-player defaults, rule locks ignored. 0 ok, 1 as load_mod.
int load_mod_for_editor(const char* name);
/// Reads "custom/<user>/rpg.vkm" on top of the current parse state as player 0 or 1.
/// 0 ok; 1 cannot open, a user name that is not a bare name, or a player outside 0..1.
int load_rpg_mod(int player, const char* user);
/// Handles one mod line (keyword, parameter, comment, game-rule line). Lines of any length are accepted.
void parse_mod_cmd(const char* line);
/// parse_mod_cmd for the mod editor: game-rule lines ignore rule locks.
void parse_mod_cmd_editor(const char* line);
/// Resets the objects (friction 0), object joints and both players' tables to their defaults.
void mod_parse_reset();
/// Completes the parse copy of the world (table pointers, version, message, safe sizes) and returns it;
/// valid until the next load. Never null.
WorldDef* mod_world_finish();

/// Prints a mod warning on stderr and the chat log (the chat_message fight hook, type 4) and keeps
/// it in the log; a repeat of the last warning only counts. Silent during a server match.
void mod_warn(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
/// The warning log text (MOD_WARN_SIZE bytes) the mod editor shows; never null.
const char* mod_warnings_text();
/// 1 when a warning came since the flag was last cleared, else 0.
int mod_warnings_pending();
/// Clears the pending flag once the log was shown.
void mod_warnings_clear_pending();
/// Empties the log and forgets the last warning, so the next warning prints whatever came before.
void mod_warnings_reset();
/// The last "message" text (MOD_MESSAGE_SIZE bytes, writable by the mod editor); never null.
char* mod_message_text();

/// Template body index of a body name ("head" .. "l_foot"); -1 when none.
int mod_body_index(const char* name);
/// Template joint index of a joint name ("neck" .. "l_ankle", "l_axilla" for 7); -1 when none.
int mod_joint_index(const char* name);
/// The end-of-load version rule: version 10 when no "version" statement came and a body or joint was moved.
void mod_version_fallback();
/// Copies player 0's parsed body and joint tables over the live templates (live_bodies, live_joints).
void mod_tables_to_templates();

/// Writes the current match's game rules as a "gamerule" section to path. 0 ok; 1 cannot create,
/// a write failed (any old file at path stays as it was: the text replaces it only when written
/// whole) or a path that is absolute or climbs out with "..". `ignored` is not read.
int write_rules_file(const WorldDef* ignored, const char* path);
/// Writes the fighters' bodies and joints, the objects and their joints to path. 0 ok, 1 as
/// write_rules_file, 2 for a null world.
int write_players_mod_file(const WorldDef* world, const char* path);
/// Writes the whole mod to name (".vkm" added when the name holds none). Objects 18..128 get the
/// static flag, also in the record; the mod rules get their zero patches. 0 ok, 1 as write_rules_file
/// (also for a name too long for ".vkm", and for "" or "." that would make a hidden ".vkm" or "..vkm"),
/// 2 for a null world or name.
int write_mod(WorldDef* world, const char* name);
/// Writes the compact mod (only what differs from the defaults) to name, ".vkm" added as write_mod.
/// 0 ok, 1 as write_mod, 2 for a null world or name.
int mod_export_file(const WorldDef* world, const char* name);

#endif
