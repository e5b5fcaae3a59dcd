#ifndef SIMULATION_CONTACT_OPS_H
#define SIMULATION_CONTACT_OPS_H

// Small operations the collision pass and joint breaking call: the dojo test,
// making a hand's grip joint on contact and putting a joint into its fractured
// state. Main thread only.

/// 1 when the floor point (x, y) lies outside the dojo of the current rules (square for dojotype 0,
/// round for 1, centre (1.0, -0.1)), else 0; 0 for any other dojotype.
int dojo_test(double x, double y);

/// Makes the grip joint of hand 11 or 12 of `player` on body `target` of fighter `other`, or with
/// other -1 on environment object `target`, anchored at the contact position. Returns 1 for an
/// object grip or when the hand already holds object `target`, else 0 (also when nothing is made:
/// a hand that already grips, a target flagged 0x10, or an index out of range). Outside the
/// collision pass an object grip keeps the hinge's default anchor.
int grip_try(int player, int other, int hand, int target);
/// grip_try with the anchor of an object grip given instead of the contact position (nullptr: none).
int grip_try_at(int player, int other, int hand, int target, const double anchor[3]);

/// Puts the hinge into its fractured state: broken stops, defined sphere radius, motor off; while the
/// joint is not yet fractured also counts a move and requests MOTOR_RELAX (the state is not changed).
/// Returns 0, 1 when the player names no built record or the joint is out of range.
int joint_fracture(int player, int joint);

#endif
