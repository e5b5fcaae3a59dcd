#ifndef APP_INPUT_H
#define APP_INPUT_H

// Keyboard and mouse of the game view: the key bindings, the held camera
// keys, the replay speed keys, the mouse callbacks of the main loop and the
// pick ray that finds the fighter, joint or hand under the pointer. SDL key
// codes are turned into the scripts' classic numbering here and nowhere
// deeper. Scripts see each event first and may consume it. Main thread only.

struct GameState;

// What the last pick found (HOVER_*, get_hover_kind, set_hover_kind).
#include "scene/hover.h"

// The chat log's rows when folded and unfolded by the chat toggle key.
#define CHAT_ROWS_FOLDED 5
#define CHAT_ROWS_UNFOLDED 22
// Length of the pick ray, and the distance a hit must beat first.
#define PICK_RAY_LENGTH 100.0
#define PICK_FAR 100000.0
// After a restart the space key waits this long before it restarts or readies again.
#define RESTART_LOCK_MS 3000

// The main loop's callbacks.

/// handle_key for the current game state. Returns its result.
int app_key_callback(int key, int scancode, int modifiers, int pressed);
/// A release of the left button over a chat row opens that row's link; otherwise the script's
/// "mouse_button_up" hook. Presses do nothing here.
void app_mouse_button_callback(int event_type, int button, int x, int y);
/// Wheel up: the selected joint forward, down: back (unless a script takes the event).
void app_mouse_wheel_callback(int x, int y);
/// A click (clicked 1) or a motion in the game view: the scripts' hooks, then pick_body.
void app_mouse_motion_callback(int shift_mask, int clicked, const double origin[3], const double end[3], int x, int y);
/// Motion with a button held: the script's "mouse_move" hook.
void mouse_drag_handler(int button_state, int x, int y);
/// Motion with no button held: ends a relative mode the main loop left on by mistake.
void mouse_hover_handler(int x, int y);
/// Once per pass after the events: held camera keys move the camera (or stop keyframe playback),
/// and while one is held the pointer's pick is refreshed.
void update_held_camera_keys();

/// The game's key bindings: SDL key code and scancode, SDL modifier bits, 1 pressed / 0 released.
/// Returns 1 when a script's "key_down" hook consumed the key, else 0.
int handle_key(GameState* gs, int key, int scancode, int modifiers, int pressed);
/// The scripts' classic code of an SDL key code; codes without a classic one pass unchanged.
int sdl_to_legacy_key(int key);

/// Casts the pick ray from origin towards end and selects or changes what it hits (clicked) or
/// marks the joint or hand under the pointer (hover). shift_mask bits 0 and 1: a Shift key.
void pick_body(int shift_mask, int clicked, const double origin[3], const double end[3], int x, int y);
/// The ray under window pixel (x, y) for an eye at `eye` looking at `target` (z up) with a
/// vertical field of view `fov` degrees in a window width x height, near plane 0.1 and far
/// 1000, as the renderer projects: origin on the near plane, end on the far plane.
void camera_pointer_ray(const float eye[3], const float target[3], float fov, int width, int height, int x, int y,
                        double origin[3], double end[3]);
/// Where world point p lands in that window: pixel x and y into out. Returns 0, 1 when the point
/// is behind the eye.
int camera_project_point(const float eye[3], const float target[3], float fov, int width, int height, const double p[3],
                         double out[2]);

/// The next replay speed for "," (down) and "." (up) without modifiers: steps of 0.01 near 0,
/// 0.1 up to 1, else 1; results within 0.005 of 0 are 0.
double playback_speed_step_down(double speed);
double playback_speed_step_up(double speed);
/// The fine steps of Shift+"," and Shift+"." while the key is held.
double playback_speed_fine_down(double speed);
double playback_speed_fine_up(double speed);

// Held camera keys (CAMERA_KEY_* bits of base/camera.h).
int get_camera_keys();
void set_camera_keys(int keys);
/// Scripts stop keys from moving the camera (1) or let them again (0).
void set_camera_input_blocked(int blocked);
int get_camera_input_blocked();
/// The shift keys held now: bit 0 the left one, bit 1 the right one.
int shift_key_state();
/// A fighter a click may not select (-1 none), set by the scripts.
void set_select_disabled_player(int player);
int get_select_disabled_player();
/// A spectator's last click on a fighter: frame_time_ms and pointer x, y (any may be null).
void get_spectator_click(int* ms, int* x, int* y);
/// Forgets the previous key event (so the next press is never taken for auto-repeat).
void input_reset_last_key();

#endif
