#ifndef SIMULATION_MOTORS_H
#define SIMULATION_MOTORS_H

// Joint states and hinge motors of the fighters, the other side's real-time
// ghost as announced by the server, and copying a fighter into its ghost
// record. A request waits in the fighter record until the next simulated
// frame turns it into motor settings. Functions taking a player index refuse
// one that names no built fighter record (-1 included). Main thread only.

/// The joint's MotorState: the pending request when there is one, else derived from the hinge
/// (velocity < 0 FWD, > 0 BACK, 0 with force HOLD, else RELAX). -1 for a bad player or joint.
int joint_state_get(int player, int joint);
/// joint_state_get reached through player_get. -1 for a bad player or joint.
int player_joint_state(int player, int joint);
/// The pending request (0 none). -1 for a bad player or joint.
int joint_request_get(int player, int joint);
/// Requests state 0..4 and counts a move (also when nothing changes). Returns 0 stored, 1 already
/// requested, -1 refused (bad index or state, or a fractured joint).
int joint_state_set(int player, int joint, int state);
/// Requests state 0..4 on every joint that is not fractured, counting a move each.
/// Returns 0, 1 for a bad player, 2 for a bad state.
int joint_state_set_all(int player, int state);
/// Sets the hinge motor of state 1..4 (other states change nothing). Returns 0, 1 for a bad index.
int joint_apply_motor(int player, int joint, int state);
/// The HOLD motor: force abs(strength / 3), velocity 0. Returns 0, 1 for a bad index.
int joint_hold(int player, int joint);
/// The RELAX motor: force and velocity 0, joint sphere back to its defined radius. Returns 0, 1 for a bad index.
int joint_relax(int player, int joint);
/// Velocity 0 and force 0 on all 20 hinges. Returns 0, 1 for a bad player.
int player_relax_all(int player);
/// Zeroes both move counts and turn_sent. Returns 0, 1 for a bad player.
int player_reset_move_count(int player);
/// 1 when the joint is intact and the game stands still (replay, ghosts, pause or match over), else 0.
int joint_is_editable(int player, int joint);
/// Turns a forward joint back and any other forward, counting the move.
/// Returns 0 toggled, 1 when the joint is broken, not editable or out of range.
int joint_toggle(int player, int joint);
/// Exchanges the requests of joints a and b when one is FWD and the other BACK. Returns 0, 1 for a bad index.
int joint_swap_fwd_back(int player, int a, int b);
/// Debugging aid: adds delta to hinge parameter `param` (dParamLoStop .. dParamStopCFM) and prints the
/// new value with the selected joint's name. Returns 0 set, 1 bad index, 2 refused (bad parameter,
/// non-finite result, or stops that would cross).
int joint_param_nudge(int player, int joint, int param, double delta);

/// Stores the other side's announced state 0..4 of a joint, with the tick when it changed.
/// Returns 0, 1 bad index, 2 bad state.
int rtghost_set_joint(int player, int joint, int state);
/// Stores the announced grip state of hand 11 or 12. Returns 0, 1 bad player or hand.
int rtghost_set_grip(int player, int hand, int state);
/// Stores the match frame the real-time ghost belongs to. Returns 0, 1 for a bad player.
int rtghost_set_frame(int player, int frame);
/// The real-time ghost's frame (-1 after a reset); -1 also for a bad player.
int rtghost_get_frame(int player);
/// 1 when this client plays no fighter and the real-time ghost is of the current match frame, else 0.
int rtghost_is_current(int player);

/// Copies fighter `from` into record `to` (bodies, breaks, motors, requests, grip states and sizes).
/// Returns 0, 1 when either is no built record or both are the same.
int ghost_copy_player(int from, int to);

#endif
