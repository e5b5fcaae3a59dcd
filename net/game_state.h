#ifndef NET_GAME_STATE_H
#define NET_GAME_STATE_H

// The small pieces of game-loop state many parts reach: account and whisper
// names, the room name, the restart lock, the ground-impact markers of
// disqualified fighters, the joint changes of the current turn, the turn
// alert and the interface text colours. Main thread only.

#include "simulation/fight_hooks.h"

// Names hold 31 characters and their terminator; the room name 255.
#define LOGIN_NAME_SIZE 32
#define ROOM_NAME_SIZE 256
// Default user name ensure_login_user gives.
#define DEFAULT_LOGIN_USER "vav"
// A marker's size when set and at rest.
#define GROUND_IMPACT_SET_SIZE 99.0f
#define GROUND_IMPACT_REST_SIZE 100.0f
// Turn alert: effect 36 of the shared set on channel 7.
#define TURN_ALERT_EFFECT 36
#define TURN_ALERT_CHANNEL 7

const char* get_login_user();
/// The setters keep at most 31 characters and always terminate (a null text empties).
void set_login_user(const char* text);
const char* get_login_password();
void set_login_password(const char* text);
const char* get_login_cmd_user();
void set_login_cmd_user(const char* text);
const char* get_login_cmd_password();
void set_login_cmd_password(const char* text);
const char* get_last_whisper();
void set_last_whisper(const char* text);
/// login_user without its clan part, lower-cased.
const char* get_login_user_lower();
/// An empty login_user becomes DEFAULT_LOGIN_USER.
void ensure_login_user();
/// Keeps at most 255 characters (terminated) and shows the name as chat tab 0's caption (the
/// set_chat_tab_caption net hook).
void set_room_name(const char* text);
const char* get_room_name();

/// Chat line of type 4.
void print_ingame_message(const char* text);
/// The current fight is not saved automatically.
void cancel_autosave();
/// Non-zero in a server match whose connection is up.
int is_mp_connected();
/// Rebuilds both fighters' hair at the end of this frame's GUI step (once, however often called).
void reset_hair_sims();

/// Game time (ms) before which the space key neither restarts nor readies; 0 none.
void set_restart_lock_time(int ms);
int get_restart_lock_time();

/// The joint state player (0..1) had at the end of their last turn per joint (0..19); -1 out of range.
int turn_joint_state_get(int player, int joint);
void turn_joint_state_set(int player, int joint, int state);
/// The change of joint state made in the current turn; -1 out of range.
int turn_joint_change_get(int player, int joint);
void turn_joint_change_set(int player, int joint, int change);
/// Zeroes the changes and states of both fighters.
void clear_turn_joint_changes();

/// Marks where fighter `player` (0..1) touched the ground at the present match frame.
void set_ground_impact_pos(int player, const double pos[3]);
/// Both markers off (frame -1).
void clear_ground_impacts();
/// Fighter `player`'s marker, nullptr out of range.
const GroundImpact* get_ground_impact(int player);
/// One frame of fading: a size above 0 drops by 1 unless it is at rest and the frame is not `frame`.
void shrink_ground_impact(int player, int frame);
void put_ground_impact(int player, const GroundImpact* in);
/// Offered for the drawing code: one marker off; every marker back to its rest size.
void clear_ground_impact(int player);
void rest_ground_impacts();

/// With option "turnalert" on and more than 2 bouts, the alert sound.
void turn_alert_start();
void turn_alert_stop();

#endif
