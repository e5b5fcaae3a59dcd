#ifndef BASE_CAMERA_KEYFRAMES_H
#define BASE_CAMERA_KEYFRAMES_H

#include <cstdint>

#include "simulation/limits.h"
#include "simulation/replay_writer.h"

// Camera keyframes recorded over a replay. Slots are filled from the start;
// the first free slot ends the list. Main thread only.

// One slot per frame a replay can hold.
#define CAMERA_KEYFRAMES REPLAY_CACHE_FRAMES

struct CameraKeyframe {
    int32_t used;     // 1 when the slot holds a keyframe
    int32_t frame;    // match frame
    float target[3];  // look-at point
    float pos[3];     // camera position
};

/// Keyframe slot i (0..CAMERA_KEYFRAMES-1); nullptr out of range.
CameraKeyframe* camera_keyframe_slot(int i);
/// Stores a keyframe for frame 0..CAMERA_KEYFRAMES (replacing one of the same frame). Returns 0 stored,
/// 1 all slots taken by other frames, 2 refused frame ("invalid keyframe %i" on stderr) or null vector.
int camera_keyframe_set(int frame, const float target[3], const float pos[3]);
/// Empties every keyframe slot and the baked path; the state stays.
void clear_camera_keyframes();
/// 1 when the first slot holds a keyframe, else 0.
int camera_keyframes_present();
/// Copies slot `slot` (frame, target, position) for the replay writer. Returns 0, 1 out of range or null out.
int camera_keyframe_read(int slot, ReplayCameraKey* out);
/// Number of keyframes: the used slots before the first free one.
int camera_keyframe_count();

// One baked camera record per match frame 0..CAMERA_KEYFRAMES-1.
struct CameraPathRecord {
    int32_t valid;
    float target[3];
    float pos[3];
};

/// Sorts the keyframes by frame and bakes them into one record per frame along a cubic through
/// each keyframe and the next three; frames after the last keyframe have no record.
void camera_keyframes_bake();
/// The baked record of `frame` into target and pos: 0, or 1 when the frame is out of
/// 0..CAMERA_KEYFRAMES-1 or has no record (then the outputs are left alone).
int camera_keyframe_get(int frame, float target[3], float pos[3]);
/// Baked record of `frame`, nullptr out of range.
const CameraPathRecord* camera_path_record(int frame);

/// The cubic through (0, p0), (1, p1), (2, p2), (3, p3) at t.
float cubic_interpolate4(float p0, float p1, float p2, float p3, float t);
/// Kochanek-Bartels segment from p1 (t 0) to p2 (t 1), continuity 0.
float kb_spline(float p0, float p1, float p2, float p3, float t, float tension, float bias);
float cosine_interpolate(float a, float b, float t);
float linear_interpolate(float a, float b, float t);

// A stored body pose of a replay frame.
struct StoredBodyState {
    float position[3];
    float quaternion[4];  // w, x, y, z
};
/// Position and rotation (3 x 4 engine layout, 12 floats) a fraction t from a to b; the quaternion is
/// blended per component and not normalised.
void interpolate_body_state(const StoredBodyState* a, const StoredBodyState* b, float t, float position[3],
                            float rotation[12]);

// Keyframe recording states.
#define KEYFRAMES_OFF 0
#define KEYFRAMES_ARMED 1
#define KEYFRAMES_RECORDING 2
#define KEYFRAMES_PLAYING 3
/// KEYFRAMES_OFF .. KEYFRAMES_PLAYING.
int get_keyframe_state();
void set_keyframe_state(int state);
/// The text of the current state: "recording will start next rewind", "recording camera movements",
/// "playing camera movements", otherwise "free-cam disabled".
const char* keyframe_state_text();

#endif
