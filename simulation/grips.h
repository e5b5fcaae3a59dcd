#ifndef SIMULATION_GRIPS_H
#define SIMULATION_GRIPS_H

// The fighters' hands: grip requests, the hand's gripping size, and the grip
// joints that hold what a closed hand touched (made by grip_try, see
// contact_ops.h). The right hand is body 11 (grip_request_r, grip_r), the left
// hand body 12 (grip_request_l, grip_l). Functions taking a player index refuse
// one that names no built fighter record. Main thread only.

// Above this squared force on the hand a grip lets go.
#define GRIP_BREAK_FORCE_SQ 100000.0
// Motor force with which a grip joint resists turning.
#define GRIP_HOLD_FORCE 100.0

/// Stores the request 0..2 of hand 11 or 12 and gives the hand its gripping size for 1, else its
/// normal size. Returns 0, 1 bad player or hand, 2 bad state.
int player_set_grip(int player, int hand, int state);
/// Sizes a body's geom from its live row's alt_sides (gripping != 0) or sides; sizes ODE cannot
/// take are replaced by PHYSICS_SAFE_SIZE. Returns 0, 1 for a bad player or body.
int body_set_alt_sides(int player, int body, int gripping);
/// Gives both hands of every fighter the size that goes with their grip (request, else current).
void apply_all_grips();
/// apply_all_grips for one hand while the game stands still. Returns 0, 1 bad index, 2 not now.
int hand_refresh_grip(int player, int hand);
/// The editor's look at a hand's grip size while the game stands still: a closed request becomes
/// open and any other closed, and the hand takes the size that goes with it. The fight's own grip
/// state is left to hand_refresh_grip. Returns 0, 1 bad index, 2 not now.
int hand_preview_grip(int player, int hand);
/// 1 when the left hand grips (its request when set, else its current state), 0 when not, -1 bad player.
int player_l_grip_on(int player);
/// As player_l_grip_on for the right hand.
int player_r_grip_on(int player);
/// Destroys the grip joint of a hand (any body 0..20). Returns 0, 1 for a bad index.
int grip_release(int player, int hand);
/// Destroys every grip joint of the record. Returns 0, 1 for a bad player.
int player_release_grips(int player);
/// player_release_grips on every built record.
void release_all_grips();
/// Lets go of a grip whose force on the hand is too large: request 2, normal size, joint destroyed.
/// Returns 1 released, 0 held or no grip, -1 bad index.
int grip_break_check(int player, int hand);
/// Rebuilds `from`'s grip joint of a hand in record `to`, on the ghost side's bodies and objects.
/// Returns 0 (also when there is no grip), 1 bad index, 2 a held body has no ghost counterpart.
int grip_copy(int from, int to, int hand);
/// grip_copy for both hands. Returns 0, or the first non-zero result.
int grips_copy(int from, int to);

#endif
