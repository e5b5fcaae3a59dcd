#ifndef SIMULATION_MULTIPLAYER_H
#define SIMULATION_MULTIPLAYER_H

// Server match state: the room's client list, the pending result, the moves
// and corrections the game server sends, teams, emotes and fighter names.
// Every number that comes from a server line and picks an entry (a bout, a
// fighter, a recorded frame, a joint, a body, a batch slot) is checked here;
// an entry out of range is ignored rather than written.

#include <cstdint>

#include "simulation/limits.h"

struct MatchRules;

// A state line of a fighter ("POS", "QAT" ...) is assembled in 2,048 bytes.
#define STATE_LINE_SIZE 2048
// format_state_lines fills this many lines.
#define STATE_LINES 10
// Bout texts: nick, the second text and the belt text.
#define BOUT_TEXT_SIZE 256
// Fight name and replay author.
#define REPLAY_TEXT_SIZE 256

// Line order of format_state_lines.
enum StateLine {
    STATE_POS = 0,
    STATE_QAT = 1,
    STATE_LINVEL = 2,
    STATE_ANGVEL = 3,
    STATE_CRUSH = 4,
    STATE_FRACT = 5,
    STATE_HINGEVEL = 6,
    STATE_HINGEFMAX = 7,
    STATE_JOINT = 8,
    STATE_GRIP = 9
};

// Line order of format_state_lines_binary.
enum StateLineBinary {
    STATE_BIN_POS = 0,
    STATE_BIN_LINVEL = 1,
    STATE_BIN_ANGVEL = 2,
    STATE_BIN_QAT = 3,
    STATE_BIN_CRUSH = 4,
    STATE_BIN_FRACT = 5,
    STATE_BIN_HINGEFMAX = 6,
    STATE_BIN_HINGEVEL = 7,
    STATE_BIN_JOINT = 8,
    STATE_BIN_GRIP = 9
};

// A room client's record as its BOUT line carries it (read by the match
// protocol; the simulation only keeps it).
struct BoutRecord {
    int32_t client_id;
    int32_t unfilled_a;
    int32_t games_played;  // also the qi the belt is named after
    int32_t value9;
    int32_t value10;
    int32_t rank;
    int32_t streak;
    int32_t value5;
    int32_t unfilled_b;
    int32_t value11;
    int32_t flags;
    int32_t value8;
    char nick[276];
    char country[5];
    int32_t country_index;  // -1 none
    char clan[33];
    int32_t tag;
};

// One client of the current room.
struct Bout {
    char nick[BOUT_TEXT_SIZE];
    char aux_text[BOUT_TEXT_SIZE];  // kept for the match protocol
    int32_t client_id;
    BoutRecord record;
    int32_t valid;
    int32_t qi;    // belt points
    int32_t rank;  // below 1: unranked
    int32_t streak;
    char belt_text[BOUT_TEXT_SIZE];  // "%s BELT, RANK %i" or "%s BELT, UNRANKED"
};

// The pending result of a server match; zeroed at every fight start.
struct MpMatch {
    int32_t game_values[2];  // first value of the last GAME or WIN line, per fighter
    int32_t game_scores[2];
    int32_t game_frame;      // frame of the last GAME line
    int32_t net_word_a;      // kept for the match protocol
    int32_t result_pending;  // 1 from a WIN line until the result is applied
    int32_t net_word_b;      // kept for the match protocol
    int32_t win_extra;       // last argument of the WIN line
    int32_t win_frame;
    int32_t lost_frame[2];
    int32_t lost_code[2];
    float lost_pos[2][3];  // position of the LOST or WIN line
    int32_t win_values2[2];
    int32_t win_bout[2];  // bout index of each fighter, -1 none
    int32_t win_kind;
    Bout win_bouts[2];  // the fighters' bouts when the WIN line came (client_id -1: none)
    int32_t waiting;    // the server waits for the other player (the HUD's hint)
    int32_t compact;    // smaller avatar panel; names drawn as offline
    int32_t ready;      // this client sent "READY" for the next match
};

// What a TEAMS line lists.
struct TeamsList {
    int32_t num_players;
    int32_t num_teams;
    int32_t teams[2];  // only the two fighters' teams are kept
};

// The batch store: what a fighter's batched lines (B_GRIP, B_JOINT) carried.
struct BatchSlot {
    int32_t grip_l[2];  // per fighter
    int32_t grip_r[2];
    int32_t joints[2][NUM_JOINTS];
    int32_t unused;
};

/// Bout i (0..31) of the room list; nullptr out of range.
Bout* bout_get(int index);
/// The room list, MAX_BOUTS entries (num_bouts of them valid).
Bout* get_bout_array();
/// The list being filled while its BOUT lines arrive, MAX_BOUTS entries.
Bout* get_bouts_pending();
/// Zeroes the MAX_BOUTS entries of the room list (num_bouts is left alone).
void clear_bouts();

/// The pending match result; lives for the whole run.
MpMatch* get_mp_match();
/// Zeroes the pending match result (each fight start that is not from a replay).
void mp_match_clear();

/// Stores this client's server id (ID line).
void set_own_client_id(int id);
/// This client's server id; -1 before the ID line.
int get_own_client_id();
/// First fighter below num_players whose bout's client id is this client's; -1 none.
int own_player_index();
/// 1 when the room lists at least as many bouts as there are fighters, else 0.
int bouts_complete();
/// Sets own_player to own_player_index() and selects that fighter when there is one. Returns own_player.
int own_player_select();
/// Sets own_player to -1.
void own_player_clear();
/// 1 when bout i (0..31) is this client's, 0 otherwise (also out of range).
int bout_is_own(int index);
/// Index of this client's bout among all MAX_BOUTS bouts; -1 none.
int own_bout_index();
/// 1 when this client plays no fighter, else 0.
int own_is_spectator();

/// GAME line: values and scores per fighter (2 each); null scores take the fighters' scores rounded.
/// A frame outside 0..MAX_RECORDED_FRAMES is refused with a warning (the last frame stays).
void mp_set_game_scores(int frame, const int32_t values[2], const int32_t* scores);
/// WIN and WIN2 lines: stores the result for the frame step to apply. Arrays hold 2 entries; null
/// scores take the fighters' scores rounded. A bout index other than -1 outside 0..31 counts as -1.
/// A frame outside 0..MAX_RECORDED_FRAMES is clamped into that range (with a warning).
void mp_set_win(int frame, int kind, const int32_t bout_index[2], const int32_t values2[2], const int32_t values[2],
                const int32_t* scores, const float positions[2][3], int extra);
/// LOST line: fighter `player` (0..1, below num_players) lost at frame with code; null position keeps
/// the stored one. 0 ok, 1 no such fighter, 2 a frame outside 0..MAX_RECORDED_FRAMES (nothing stored).
int mp_set_lost(int frame, int player, int code, const float* position);

/// TEAMS line into rules: player count (outside 1..2 taken as 2), team count, the first two teams.
/// 0 ok, 2 refused (null argument).
int set_teams(const TeamsList* list, MatchRules* rules);
/// With more than one team, player i gets team i mod num_teams (the two kept teams).
void assign_teams_round_robin(MatchRules* rules);
/// Writes "TEAMS %i;%i" with " %i" per further kept team and "\n" into buf (size bytes, cut to fit).
/// Returns the length written, -1 for null arguments.
int format_teams_line(char* buf, int size, const MatchRules* rules);

/// GRIP line "%i %i" into the fighter's left and right grip requests; values not read stay.
/// 0 ok, 1 no such fighter (player -1 included).
int player_parse_grip(int player, const char* text);
/// JOINT line: up to 20 (joint, state) pairs into the joint requests; joints outside 0..19 ignored.
/// 0 ok, 1 no such fighter.
int player_parse_joints(int player, const char* text);
/// B_GRIP line into batch slot `slot` for fighter 0 or 1. 0 ok, 1 no such fighter or slot.
int batch_parse_grip(int player, int slot, const char* text);
/// B_JOINT line into batch slot `slot`; joints outside 0..19 ignored. 0 ok, 1 no such fighter or slot.
int batch_parse_joints(int player, int slot, const char* text);
/// Batch slot 0..MAX_BATCH_SLOTS-1; nullptr out of range.
BatchSlot* batch_slot_get(int slot);
/// Zeroes the whole batch store.
void clear_batch_store();

/// "%i %lf %lf %lf %lf": a body's received quaternion; sets RECV_QAT.
/// 0 ok, 1 no such fighter or body, 2 fewer than five numbers (nothing stored).
int player_read_quat(int player, const char* text);
/// "%i %lf %lf %lf": a body's received linear velocity; sets RECV_LINVEL. Results as player_read_quat.
int player_read_linvel(int player, const char* text);
/// As player_read_linvel for the angular velocity; sets RECV_ANGVEL.
int player_read_angvel(int player, const char* text);

/// Copies the value after the first `key` in text (up to a blank, "/" or ">") into out (size bytes).
/// 0 found, 1 key absent (out emptied), 2 null or bad arguments.
int text_key_value(const char* text, const char* key, char* out, int size);
/// The key's value as a base-10 integer; 0 when the key is absent or not a number.
int text_key_int(const char* text, const char* key);
/// The key's value as a float (C locale); 0 when the key is absent or not a number.
float text_key_float(const char* text, const char* key);

/// Shows text (31 characters kept) above a fighter for `seconds`. 0 ok, 1 no such record or null text.
int player_set_emote(int player, const char* text, int seconds);
/// Clears one record's emote text and pending flag. 0 ok, 1 no such record.
int player_clear_emote(int player);
/// Clears every record's emote text and pending flag.
void clear_all_emotes();
/// Stores the trimmed text (31 characters) as fighter 0/1's emote of recorded frame `frame`,
/// counts the change and sets FRAME_FLAG_EMOTE. 0 ok, 1 no such frame or fighter, 2 null text.
int frame_set_emote(int frame, int player, const char* text);

/// Sets a record's name (31 characters kept) and its lower-case form without clan tag.
/// Returns 1 when the name equals the stored one (or there is no such record or name), else 0.
int player_set_name(int player, const char* name);
/// player_set_name for the customisation loader.
int player_rename(int player, const char* name);
/// Fighters 1..num_players-1 get their default names; fighter 0 keeps its name.
void set_default_player_names();
/// Sets the fight name of the replay header (255 characters kept); null is ignored.
void set_fight_name(const char* text);
/// Sets the replay author (255 characters kept); null is ignored.
void set_replay_author(const char* text);

/// Writes a fighter's state as STATE_LINES text lines (StateLine order) of STATE_LINE_SIZE bytes
/// each, every line cut to fit; only the GRIP line ends in "\n". 0 ok, 1 no such built fighter.
int format_state_lines(int player, char (*lines)[STATE_LINE_SIZE]);
/// The binary form (StateLineBinary order): each "P_" line is its header, a NUL and a block of
/// little-endian words (word count first, then value x 1,000,000); lengths[i] gets each line's
/// byte count. 0 ok, 1 no such built fighter.
int format_state_lines_binary(int player, char (*lines)[STATE_LINE_SIZE], int lengths[STATE_LINES]);
/// "ENV 0;" and 13 values per moving object (position, quaternion, linear, angular velocity), cut
/// to fit size bytes. Returns the length, -1 for bad arguments.
int format_env_line(char* buf, int size);
/// "P_ENV 0;", a NUL and a block of 13 words per moving object in the order the P_ENV reader
/// takes (position, quaternion, angular, linear velocity). Returns the byte count, -1 when
/// the arguments are bad or the block does not fit.
int format_env_line_binary(char* buf, int size);

/// Stores a pose and motion received for moving object `obj` (0..15, defined, not static) into its
/// definition's state fields and marks the objects as moved. 0 ok, 1 no such moving object, 2 null values
/// or values out of the physical ranges (warned, nothing stored).
int env_obj_set_received(int obj, const double pos[3], const double quat[4], const double angvel[3],
                         const double linvel[3]);

#endif
