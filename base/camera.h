#ifndef BASE_CAMERA_H
#define BASE_CAMERA_H

// The camera: the eye and the look-at point the renderer views the fight from
// every frame (the renderer reads them in begin_frame and update_sun) and the
// state of the seven camera modes, with the steps that only move that state.
// The modes' key and mouse steps and the placement that follows the fighters
// are the application's (app/camera_modes.h, app/camera_view.h). Angles are
// in degrees, z is up. Main thread only.

// Camera modes.
#define CAMERA_DEFAULT 0
#define CAMERA_HEAD_0 1  // from fighter 0's head at fighter 1
#define CAMERA_HEAD_1 2  // from fighter 1's head at fighter 0
#define CAMERA_FREE 3
#define CAMERA_ORBITAL 4  // 4 and 5 behave the same; the keyboard swaps them
#define CAMERA_ORBITAL_B 5
#define CAMERA_SHOP 6

// Bits of the held camera keys; with Shift held the same key sets its bit
// shifted up by CAMERA_KEY_SHIFT_BITS (W 1, Shift+W 64, ...).
#define CAMERA_KEY_FORWARD 1  // W, Up, keypad 8
#define CAMERA_KEY_BACK 2     // S, Down, keypad 2
#define CAMERA_KEY_LEFT 4     // A, Left, keypad 4
#define CAMERA_KEY_RIGHT 8    // D, Right, keypad 6
#define CAMERA_KEY_DOWN 16    // Q
#define CAMERA_KEY_UP 32      // E
#define CAMERA_KEY_SHIFT_BITS 6
#define CAMERA_KEYS_PLAIN 0x3f
#define CAMERA_KEYS_ALL 0xfff
#define CAMERA_KEY_SHIFTED(bit) ((bit) << CAMERA_KEY_SHIFT_BITS)

// Kinds of a mouse step: plain drag, drag with Shift.
#define CAMERA_MOUSE_PLAIN 1
#define CAMERA_MOUSE_SHIFT 2

// Smoothing of the followed centre when the scene places the camera.
#define CAMERA_SMOOTHING 0.97f

// The camera velocities that held keys set and damping shrinks.
enum CameraSpeed {
    CAMERA_SPEED_FORWARD = 0,  // in modes 0 and 6 the zoom
    CAMERA_SPEED_SIDE = 1,
    CAMERA_SPEED_UP = 2,     // in mode 6 the height
    CAMERA_SPEED_PITCH = 3,  // in mode 0 the height
    CAMERA_SPEED_YAW = 4,
    CAMERA_SPEEDS = 5
};

// Everything of the camera besides the eye and the look-at point.
struct CameraState {
    int mode;             // CAMERA_DEFAULT .. CAMERA_SHOP
    float angle;          // yaw, 0..360
    float pitch;          // modes 3 to 6, -80..80
    float hyp;            // orbit distance
    float height;         // base height of the orbiting camera
    float height_offset;  // added to height
    float speed[CAMERA_SPEEDS];
    float view[3];     // target - position
    float right[3];    // unit right vector
    float up[3];       // unit up vector
    int target_fixed;  // a look-at point was given; the free camera keeps it one placement
    float shop_centre[3];
    float shop_offset;  // tangent of the shop camera's side angle
    float smart_distance;
    float smart_speed;
    int smart_reset;          // the next smart zoom starts from the engage distance
    int smart_started;        // smart_distance was taken from hyp once
    double smooth_centre[3];  // the followed centre after smoothing
    float free_pose_pos[3];
    float free_pose_angles[3];
};

// The eye and the look-at point, z up.
extern float camera_pos[3];
extern float camera_target[3];

/// The camera's record (never null).
CameraState* camera_state();
/// Back to the start-up values (mode 0, angle 0, hyp 4, height 2.1, smart reset set ...).
void camera_reset_state();
/// Sets only the free pose: position (2, 0, 1), angles (180, 0, 0).
void camera_init_defaults();

/// Pointer to the three floats of the eye.
float* get_camera_pos();
/// Pointer to the three floats of the look-at point.
float* get_camera_target();
/// The camera mode, CAMERA_DEFAULT .. CAMERA_SHOP.
int get_camera_mode();
/// Sets the mode as it stands (the keyboard, keyframe playback); 0..6, anything else becomes 0.
void camera_set_mode(int mode);
/// The scripts' setter: 0..3 are taken, anything else becomes 0.
void set_camera_mode(int mode);
/// The yaw in degrees.
float camera_get_angle();

/// The orbit placement: pos on the circle of radius hyp about the target at height + offset.
void camera_place_orbit();

/// Yaw, height offset and orbit distance as given (values that are not finite are refused).
void camera_set_orbit(float angle, float height_offset, float hyp);
/// The orbit distance (a value that is not finite is refused).
void camera_set_hyp(float d);
/// The look-at point given explicitly, then the orbit placement.
void camera_look_at(const float point[3]);
void camera_look_at_d(const double point[3]);
/// The eye at `point`; its z becomes the orbit height.
void camera_set_position(const float point[3]);
/// Looks at `point` from the eye: yaw and pitch follow (kept when the two coincide).
void camera_aim_at(const float point[3]);
/// Moves the eye to `point` and turns towards the look-at point (kept when the two coincide).
void camera_move_to(const float point[3]);
/// Keeps the horizontal direction, height back to 1.69, on the orbit.
void camera_reset_position();

/// out := eye + d * unit view direction; the eye itself when eye and target coincide.
void camera_point_ahead(float out[3], float d);
/// Stores the view and the unit right vector (view.y, -view.x, 0) and copies the latter to out
/// (zero when looking straight up or down). Returns out.
float* camera_right_vector(float out[3]);
/// out := target - eye.
void camera_view_vector(float out[3]);
/// out := the look-at point.
void camera_copy_target(float out[3]);
/// The yaw, then the orbit placement.
void camera_set_angle_place(float angle);
/// The yaw and the height offset, not placed.
void camera_set_angle_offset(float angle, float height_offset);
/// The yaw wrapped once into 0..360.
void camera_set_angle_wrapped(float angle);
/// Eye and look-at point move by 0.1 * s * (x, y, z); the slow form by 0.025 * s * (x, y, z).
void camera_translate(float x, float y, float z, float s);
void camera_translate_slow(float x, float y, float z, float s);
/// The stored free pose: position and three angles (a null or non-finite part is left alone).
void camera_set_free_pose(const float pos[3], const float angles[3]);
void camera_get_free_pose(float pos[3], float angles[3]);
/// Brings each free-pose angle into -180..180.
void camera_wrap_free_angles();

#endif
