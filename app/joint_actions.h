#ifndef APP_JOINT_ACTIONS_H
#define APP_JOINT_ACTIONS_H

// The small moves a player makes between turns on the selected fighter: one
// joint's motor state, all joints at once, the hands' grips, or a whole
// opener string. Each asks can_edit_joints first and does nothing when the
// answer is no; each change rebuilds the ghost preview, offers the real-time
// ghost to the server and gives a short interface sound. Main thread only.

// Bit of the match rule "flags" that forbids gripping.
#define RULE_FLAG_NO_GRIP 4
// Letters of an opener: 20 joints, then the left and the right hand.
#define OPENER_JOINT_LETTERS 20
#define OPENER_LETTERS 22

/// Selected joint := MOTOR_FWD; feedback only when that is a change.
void joint_action_forward();
/// Selected joint := MOTOR_BACK; feedback only when that is a change.
void joint_action_back();
/// Selected joint one state up: 1 -> 2 -> 3 -> 4 -> 1, none -> 1.
void joint_action_cycle_up();
/// Selected joint one state down: 4 -> 3 -> 2 -> 1 -> 4, none -> 4.
void joint_action_cycle_down();
/// Selected joint: back when forward, else forward.
void joint_action_toggle_fb();
/// Selected joint: relax when held, else hold.
void joint_action_toggle_hr();
/// Every unbroken joint of the selected fighter back to its state at the end of the last turn;
/// feedback only when one changed.
void joint_action_restore_turn();
/// All unbroken joints relax when any is held, else all hold; the hold sound.
void joint_action_hold_relax_all();
/// Both hands grip, or both let go; nothing when the rules forbid gripping.
void grip_action_toggle_both();
/// Toggles the grip of the selected hand (by selected wrist or hand). Returns 1 toggled, 0 when
/// no hand is selected, gripping is forbidden or editing is not allowed now.
int grip_action_toggle_selected();

/// Applies an opener to fighter `player` (0..1): 'f' 'b' 'h' 'r' per joint 0..19 (anything else
/// leaves the joint), then '+' grip / '-' release / else none for the left and the right hand
/// (unless the rules forbid gripping); then the feedback. Returns 0, 1 for no such fighter or a
/// null text.
int run_opener(int player, const char* text);
/// Writes "/runopener <20 letters><left><right> <player>" to standard output. Returns 0, 1 for no
/// such fighter.
int print_opener(int player);

/// joint_state_get of the selected joint; -1 with none.
int selected_joint_state();
/// joint_state_set of the selected joint. Returns its result, -1 with none.
int set_selected_joint_state(int state);
/// Ghost rebuild, real-time ghost, then the joint-change sound.
void joint_action_feedback();
/// Ghost rebuild, real-time ghost, then the joint-hold sound.
void joint_action_feedback_hold();

#endif
