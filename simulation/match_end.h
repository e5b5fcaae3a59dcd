#ifndef SIMULATION_MATCH_END_H
#define SIMULATION_MATCH_END_H

// The end of a match and the way back to its start: the offline end check
// (time with ties, disqualification with teams), the server's result at its
// frame, recording the result in the match state, putting the fight back to
// frame 0 and the fighters' engage placement. Main thread only.

// Result kinds (GameState::result_kind); a server result may bring its own.
#define RESULT_SCORE 0
#define RESULT_DRAW 1
#define RESULT_DQ 2
#define RESULT_TRIGGER 3

/// Records the end: `winners` and `losers` hold one player index per fighter (-1 none; null for none);
/// indices that name no fighter slot are ignored. Sets match_over, result_kind and end_frame.
void end_match(int kind, const int* winners, const int* losers);
/// The offline end check of a frame: time (higher score wins, ties by "drawwinner"), then
/// disqualification (with teams the whole team). Returns match_over.
int check_match_end();
/// The trigger actions of the step, then check_match_end when they did not end the match. Returns match_over.
int check_match_result();
/// Applies the server's LOST lines and pending result that belong to the present frame.
/// Returns 1 when the result was applied, else 0.
int mp_apply_result();
/// Puts the fight back to frame 0 (grips, contacts, blood, objects, result, counters, motors);
/// with keep_placement non-zero the fighters are neither reset nor engaged.
void reset_fight(int keep_placement);

/// The start placement of the fighters: engage_players_old below world version 11, else engage_players_new.
void engage_players();
/// Placement from world version 11: rule positions and rotations about x, y and z.
void engage_players_new();
/// Placement of older worlds: rule positions as given and only the rotation about z.
void engage_players_old();

/// The title banner with the fighters' names at a server match start; sets title_shown.
void show_match_title();

#endif
