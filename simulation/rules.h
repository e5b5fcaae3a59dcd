#ifndef SIMULATION_RULES_H
#define SIMULATION_RULES_H

// Game rules: the rule table, the rule records and every operation that
// sets, reads or carries a rule (console, mods, settings, protocol, replays).

#include <cstddef>
#include <cstdint>

// Rule ids run 0..34; the lock arrays are indexed by id.
#define NUM_RULE_IDS 35
// Rows that can be set or read by name: the rows before the first end row.
#define NUM_GAME_RULES 26
// 26 game rules, end row, 9 server rules, end row.
#define NUM_RULE_ROWS 37
// Turn lengths cycle through at most 32 entries.
#define MAX_TURNFRAMES 32
// Every rule text (mod name, list texts, value texts, protocol lines).
#define RULE_TEXT_SIZE 256
// Fields of the rule part of a NEWGAME or NEWRULES line.
#define NEWGAME_FIELDS 33
// Characters a rule line holds before its line feed: what lies beyond is cut, and a replay read
// back takes the defaults for the fields cut.
#define RULE_LINE_MAX (RULE_TEXT_SIZE - 2)

// Rule ids that other modules name.
#define RULE_MOD 0
#define RULE_MATCHFRAMES 1
#define RULE_TURNFRAMES 2
#define RULE_FLAGS 3
#define RULE_DQFLAG 8
#define RULE_GRAVITY 21
#define RULE_RPG 23
#define RULE_DEFAULT 26

// Bits of MatchRules::flags.
#define RULE_FLAG_DQ 1
#define RULE_FLAG_DISMEMBER 2
#define RULE_FLAG_NO_GRIP 4  // hands cannot grip
#define RULE_FLAG_FRACTURE 8

// Rule value types.
#define RULE_TYPE_TEXT 0
#define RULE_TYPE_SWITCH 1
#define RULE_TYPE_INT 2

struct RuleDef {
    int32_t id;        // -1 on an end row
    const char* name;  // null on an end row
    const char* alias;
    int32_t one;   // always 1
    int32_t type;  // RULE_TYPE_*
};

// One rule set. Plain data, copied whole and compared byte for byte, so every
// gap is an explicit field that stays zero.
struct MatchRules {
    int32_t matchframes;
    int32_t turnframes[MAX_TURNFRAMES];  // each 1..500, used cyclically
    int32_t turnframes_count;            // 1..32 once set
    char turnframes_text[RULE_TEXT_SIZE];
    int32_t batch;
    int32_t fixed_turn_until;
    int32_t fixed_turn_frames;
    int32_t reactiontime;  // seconds
    int32_t engagedistance;
    int32_t engageheight;
    int32_t engagerotation;
    int32_t engagespace;
    char engage_text[RULE_TEXT_SIZE];  // last engageplayerpos or engageplayerrot text
    float engage_pos[2][3];
    int32_t engage_rot[2][3];  // degrees about x, y, z
    uint8_t engage_set;        // 1 when engage_pos was given completely
    uint8_t engage_pad[3];
    int32_t damage;
    int32_t flags;  // RULE_FLAG_*
    int32_t sumo;   // 0 or 1
    char mod[RULE_TEXT_SIZE];
    // Passed through from the protocol lines without meaning here: line
    // fields 11, 24 and 16, in this order.
    int32_t carried[3];
    int32_t dojotype;
    int32_t dojosize;
    int32_t dismemberthreshold;
    int32_t fracturethreshold;
    int32_t pointthreshold;
    int32_t num_players;    // 1 or 2
    int32_t player_groups;  // 1
    int32_t num_teams;      // 0 or 2..num_players-1
    int32_t teams[2];
    int32_t dqtimeout;
    float gravity[3];  // m/s^2 per axis
    int32_t dqflag;
    int32_t rpg;
    int32_t drawwinner;
    int32_t maxcontacts;  // 8..128
};

/// Row `row` (0..NUM_RULE_ROWS-1) of the rule table, end rows included; nullptr out of range.
const RuleDef* rule_def_get(int row);
/// Row of the game rule called `name` or its alias ("dismember" means "dismemberment"); -1 when none.
int rule_find(const char* name);

/// The current match's rules; never null.
MatchRules* get_match_rules();
/// The rules the next local game starts with; never null.
MatchRules* get_local_rules();
/// The copy taken when the current game started; never null.
MatchRules* get_start_rules();
/// The rules a loaded mod's gamerule section is written into; never null.
MatchRules* get_mod_rules();
/// The rules server matches start from; never null.
MatchRules* get_mp_rules();

/// 1 when either lock array marks rule `id`, 0 when neither does, -1 for an id outside 0..34.
int rule_locked(int id);
/// 1 when the remembered settings (or a short NEWGAME line) fix rule `id`, 0 when not, -1 out of range.
int rule_lock_remembered_get(int id);
/// Marks (on != 0) or frees rule `id` in the remembered locks. Returns 0, or 1 for an id outside 0..34.
int rule_lock_remembered_set(int id, int on);
/// Frees every remembered lock (done at the start of a live fight).
void rule_locks_remembered_clear();
/// 1 when the last NEWGAME line of a replay carried rule `id`, 0 when not, -1 out of range.
int rule_lock_replay_get(int id);
/// Frees every replay lock.
void rule_locks_replay_clear();

/// Sets one game rule by name or alias from its text. Returns 0 when set (also for a mod name
/// whose file does not exist), 1 when no game rule has that name (silently), 2 when `rules` is
/// null, 3 when the value would make the record's NEWGAME line run past RULE_LINE_MAX (said on
/// stderr and in the chat; the record is left as it was).
int set_rule(const char* name, const char* value, MatchRules* rules);
/// As set_rule, but a locked rule is left unchanged and gives 0.
int set_rule_unlocked(const char* name, const char* value, MatchRules* rules);
/// set_rule_unlocked on `rules` and, when that gives 0, on the mod's rules. Returns the first result.
int set_rule_both(const char* name, const char* value, MatchRules* rules);
/// set_rule_both without the NEWGAME line check, for the rules of a mod that a replay or a server
/// names: they are theirs as they come. Returns 0, 1 or 2 as set_rule.
int set_rule_both_as_given(const char* name, const char* value, MatchRules* rules);
/// Characters by which the NEWGAME line a replay writes for `rules` runs past RULE_LINE_MAX (0 when
/// it fits whole). 0 for null.
int rules_line_overflow(const MatchRules* rules);
/// Writes the defaults (multiplayer != 0 for server matches); locked rules keep their values.
void fill_default_rules(int multiplayer, MatchRules* rules);

/// The value of rule `id` as text in a static 256-byte buffer overwritten by each call;
/// "none" for an id without a rule. `game_type` only matters for id 26 ("multi"/"single").
const char* rule_value_text(int game_type, int id, const MatchRules* rules);
/// rule_value_text by name or alias; "none" when no game rule has that name.
const char* rule_text_by_name(const char* name, int game_type, const MatchRules* rules);

/// A fixed turn length from a server line held to at most MAX_RECORDED_FRAMES: no turn outlasts the
/// longest match. A negative one is carried back to the server as it came; a turn takes it as 0.
int32_t clamp_fixed_turn_frames(int32_t frames);
/// Reads a comma list of turn lengths (each clamped to 1..500, at most 32) and stores the first
/// number, unclamped, as the first turn length of the game state.
void rule_parse_turnframes(const char* text, MatchRules* rules);
/// Reads "x,y,z" per player; engage_set becomes 1 only when exactly three values per player were given.
void rule_parse_engage_positions(const char* text, MatchRules* rules);
/// Reads "rx,ry,rz" per player; an incomplete or overlong list clears engage_set.
void rule_parse_engage_rotations(const char* text, MatchRules* rules);

/// Reads the rule part of a NEWGAME line (after "NEWGAME %i;"). Returns the number of fields read (0..33).
int parse_newgame(const char* line, MatchRules* rules);
/// Reads the rule part of a NEWRULES line. Returns the number of fields read (0..33).
int parse_newrules(const char* line, MatchRules* rules);
/// Reads "%f %f %f %i %i %i" as the engage position and rotation of `player` (0 or 1) and sets
/// engage_set. Returns the number of values read, -1 for a player outside 0..1 or null arguments.
int parse_engage(const char* line, int player, MatchRules* rules);

/// "NEWGAME %i;" and the 33 fields with a line feed, in a static 256-byte buffer overwritten by each call.
const char* format_newgame(int number, const MatchRules* rules);
/// The same line with the keyword "NEWRULES", in its own static buffer.
const char* format_newrules(int frame, const MatchRules* rules);
/// Writes both "ENGAGE" lines into buf (size bytes) when engage_set is 1, else an empty text.
/// Returns the length written.
int format_engage_lines(const MatchRules* rules, char* buf, size_t size);

/// Reads up to 32 integers (four tab-separated groups of eight) into out. Returns the count read.
int parse_int_table32(const char* text, int32_t out[32]);

#endif
