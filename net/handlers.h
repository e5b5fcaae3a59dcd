#ifndef NET_HANDLERS_H
#define NET_HANDLERS_H

// The match, replay and appearance columns of protocol_command_table, and
// what the lines keep beside the fight simulation's records. A handler takes
// the line's number and text (or block) and never fails: a line it cannot use
// changes nothing. Every number from outside that picks an entry is checked
// before it is used, and physical values that are not finite (or rotations
// that cannot be normalised) are dropped, leaving their fields as they were.
// Main thread only.

#include <cstdint>

#include "net/openers.h"
#include "simulation/limits.h"

// format_rtghost writes at most this many bytes, the NUL included.
#define RTGHOST_LINE_SIZE 128
// EMOTE lines of a server match show their text this long.
#define EMOTE_SECONDS 10
// Joints an RPG_ line sets.
#define RPG_JOINT_VALUES NUM_JOINTS

// A grab as a GRAB line tells it: {a, d, x y z, b, valid}.
struct GrabRecord {
    int32_t a;
    int32_t d;
    double pos[3];
    int32_t b;
    int32_t unset;
    int32_t valid;
};

// What the match lines tell of a fighter that its simulation record does not keep.
struct NetFighter {
    int32_t ready;      // READY line
    int32_t bet_total;  // BET line
    int32_t bettors;
    double hinge_fmax[NUM_JOINTS];    // HINGEFMAX line, as set on the hinges
    double hinge_vel[NUM_JOINTS];     // HINGEVEL line
    int32_t break_value[NUM_JOINTS];  // value word of BREAK and DISCL
    GrabRecord grabs[2];              // live grabs (game column)
    GrabRecord replay_grabs[2];       // grabs of a replay (replay column)
    Opener opener;                    // OPENER line
};

/// The match extras of fighter 0 or 1; nullptr otherwise.
NetFighter* net_fighter_get(int player);
/// Zeroes both fighters' extras.
void net_fighters_clear();
/// Server games started by NEWGAME lines since the program started.
int net_server_game_count();

/// The real-time ghost line of player: "RTGHOST %i;", twenty "%i " joint states, then the left and
/// right grips and the match frame ("%i %i %i\n"), into buf (size bytes, cut to fit). Returns the
/// length, -1 for a bad player or buffer.
int format_rtghost(int player, char* buf, int size);

// Game column (lines from a game server).
void game_newgame(int n, const char* text);
void game_newrules(int n, const char* text);
void game_teams(int n, const char* text);
void game_engage(int n, const char* text);
void game_win(int n, const char* text);
void game_win2(int n, const char* text);
void game_qat(int n, const char* text);
void game_pos(int n, const char* text);
void game_hingefmax(int n, const char* text);
void game_hingevel(int n, const char* text);
void game_angvel(int n, const char* text);
void game_linvel(int n, const char* text);
void game_p_qat(int n, const char* block);
void game_p_pos(int n, const char* block);
void game_p_angvel(int n, const char* block);
void game_p_linvel(int n, const char* block);
void game_world(int n, const char* text);
void game_crush(int n, const char* text);
void game_fract(int n, const char* text);
void game_break(int n, const char* text);
void game_discl(int n, const char* text);
void game_grip(int n, const char* text);
void game_b_grip(int n, const char* text);
void game_grab(int n, const char* text);
void game_size(int n, const char* text);
void game_joint(int n, const char* text);
void game_b_joint(int n, const char* text);
void game_ready(int n, const char* text);
void game_batch(int n, const char* text);
void game_game(int n, const char* text);
void game_lost(int n, const char* text);
void game_frame(int n, const char* text);
void game_emote(int n, const char* text);
void game_bet(int n, const char* text);
void game_opener(int n, const char* text);
void game_pause_line(int n, const char* text);
void game_unpause_line(int n, const char* text);
void game_p_env(int n, const char* block);

// Replay column (lines of a replay file).
void replay_version(int n, const char* text);
void replay_fightname(int n, const char* text);
void replay_author(int n, const char* text);
void replay_fight(int n, const char* text);
void replay_bout(int n, const char* text);
void replay_newgame(int n, const char* text);
void replay_cam(int n, const char* text);
void replay_frame(int n, const char* text);
void replay_joint(int n, const char* text);
void replay_grip(int n, const char* text);
void replay_pos(int n, const char* text);
void replay_qat(int n, const char* text);
void replay_linvel(int n, const char* text);
void replay_angvel(int n, const char* text);
void replay_p_pos(int n, const char* block);
void replay_p_qat(int n, const char* block);
void replay_p_linvel(int n, const char* block);
void replay_p_angvel(int n, const char* block);
void replay_crush(int n, const char* text);
void replay_fract(int n, const char* text);
void replay_emote(int n, const char* text);
void replay_grab(int n, const char* text);
void replay_epos(int n, const char* text);
void replay_eqat(int n, const char* text);
void replay_eangvel(int n, const char* text);
void replay_elinvel(int n, const char* text);
void replay_p_env(int n, const char* block);

// Appearance and role-playing lines (both columns where the table says so).
void custom_text_game(int n, const char* text);
void custom_rpg(int n, const char* text);
void custom_rpg_strength(int n, const char* text);
void custom_rpg_speed(int n, const char* text);
void custom_rpg_dm_thresh(int n, const char* text);
void custom_ugc(int n, const char* text);
void custom_ghost(int n, const char* text);
void custom_money(int n, const char* text);
// Appearance lines into the received record of fighter n (custom_store): the game column has them
// all, the replay column BODCOL, GRADCOL1, GRADCOL2, TRAILCOL, ITEM, DECAL and TEXT (custom_text).
void custom_bodcol(int n, const char* text);
void custom_gradcol1(int n, const char* text);
void custom_gradcol2(int n, const char* text);
void custom_trailcol(int n, const char* text);
void custom_item(int n, const char* text);
void custom_decal(int n, const char* text);
void custom_text(int n, const char* text);
void custom_jforce(int n, const char* text);
void custom_jreplay(int n, const char* text);
void custom_jrelax(int n, const char* text);
void custom_sig(int n, const char* text);
void custom_belt(int n, const char* text);
void custom_gender(int n, const char* text);
void custom_beltname(int n, const char* text);
void custom_texbody(int n, const char* text);
void custom_bmapbody(int n, const char* text);
void custom_texjoint(int n, const char* text);
void custom_bmapjoint(int n, const char* text);
void custom_textrail(int n, const char* text);
void custom_texground(int n, const char* text);
void custom_flame0(int n, const char* text);
void custom_flame1(int n, const char* text);
void custom_flame2(int n, const char* text);
void custom_flame3(int n, const char* text);
void custom_flame4(int n, const char* text);
void custom_hair0(int n, const char* text);
void custom_hair1(int n, const char* text);
void custom_hair2(int n, const char* text);
void custom_hair3(int n, const char* text);
void custom_hair4(int n, const char* text);
void custom_hair5(int n, const char* text);
void custom_hair6(int n, const char* text);
void custom_hair7(int n, const char* text);
void custom_hair8(int n, const char* text);
void custom_hair9(int n, const char* text);
void custom_hair10(int n, const char* text);
void custom_hair11(int n, const char* text);
void custom_hair12(int n, const char* text);
void custom_hair13(int n, const char* text);
void custom_hair14(int n, const char* text);
void custom_hair15(int n, const char* text);
void custom_obj0(int n, const char* text);
void custom_obj1(int n, const char* text);
void custom_obj2(int n, const char* text);
void custom_obj3(int n, const char* text);
void custom_obj4(int n, const char* text);
void custom_obj5(int n, const char* text);
void custom_obj6(int n, const char* text);
void custom_obj7(int n, const char* text);
void custom_obj8(int n, const char* text);
void custom_obj9(int n, const char* text);
void custom_obj10(int n, const char* text);
void custom_obj11(int n, const char* text);
void custom_obj12(int n, const char* text);
void custom_obj13(int n, const char* text);
void custom_obj14(int n, const char* text);
void custom_obj15(int n, const char* text);
void custom_obj16(int n, const char* text);
void custom_obj17(int n, const char* text);
void custom_obj18(int n, const char* text);
void custom_obj19(int n, const char* text);
void custom_obj20(int n, const char* text);

#endif
