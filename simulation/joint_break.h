#ifndef SIMULATION_JOINT_BREAK_H
#define SIMULATION_JOINT_BREAK_H

// Joints breaking under load: the thresholds, the per-frame load check, the
// break itself (dismember: the hinge comes apart and the fighter goes limp;
// fracture: wider stops, motor off), breaks scheduled by the server, and the
// blood that keeps squirting from dismembered joints. Functions taking a
// player index refuse one that names no built fighter record. Main thread only.

// Sound effect bases of a break: dismemberment or fracture, neck fracture.
#define BREAK_SOUND_DISMEMBER 22
#define BREAK_SOUND_NECK_FRACTURE 59

/// Load above which the joint dismembers at hinge angle `angle` (radians); -1 for a bad index.
float joint_dismember_threshold(int player, int joint, double angle);
/// Load above which the joint fractures at hinge angle `angle`; -1 for a bad index.
float joint_fracture_threshold(int player, int joint, double angle);
/// (min(angle, hi_stop) - lo_stop) / (hi_stop - lo_stop), 0 when the stops are equal; -1 for a bad index.
float joint_bend_fraction(int player, int joint, double angle);
/// Breaks the intact joints whose hit mark is set or whose load passes a threshold the rules allow.
/// Returns 0, 1 for a bad player.
int check_joint_breaks(int player);
/// Breaks a joint: kind 1 dismembers, kind 2 fractures (with blood, points and sound).
/// Returns 0, 1 bad index, 2 refused (other kind, a dismembered joint, or a fracture of a broken one).
int break_joint(int player, int joint, int kind);
/// break_joint with kind 1.
int joint_dismember(int player, int joint);
/// joint_fracture unless player or joint is -1. Returns joint_fracture's result, 1 for -1.
int joint_fracture_safe(int player, int joint);
/// Detaches the hinge and lets its two bodies and its sphere touch everything. Returns 0, 1 for a bad index.
int joint_detach(int player, int joint);
/// Breaks every intact joint of the fighters whose scheduled break is due at `frame`.
void apply_scheduled_breaks(int frame);
/// joint_spill_update for every dismembered joint of the fighter. Returns 0, 1 for a bad player.
int update_spills(int player);
/// Spills blood from a dismembered joint when its body's speed changed. Returns 0 (also when nothing
/// spills), 1 bad index, 2 the joint is not dismembered.
int joint_spill_update(int player, int joint);
/// Per axis f*f + t*t of the hinge's feedback on its first body, into out[3]. Returns 0, 1 bad index or null out.
int joint_stress(int player, int joint, float out[3]);
/// Sum of the six squares of joint_stress; -1 for a bad index.
float joint_stress_total(int player, int joint);

#endif
