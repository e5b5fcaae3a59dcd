#ifndef SHELL_CAMERA_KEYFRAMES_H
#define SHELL_CAMERA_KEYFRAMES_H

#include <cstdint>

#include "simulation/limits.h"
#include "simulation/replay_writer.h"

// Camera keyframes recorded over a replay. Slots are filled from the start;
// the first free slot ends the list. Main thread only.

// One slot per frame a replay can hold.
#define CAMERA_KEYFRAMES REPLAY_CACHE_FRAMES

struct CameraKeyframe {
  int32_t used;      // 1 when the slot holds a keyframe
  int32_t frame;     // match frame
  float target[3];   // look-at point
  float pos[3];      // camera position
};

/// Keyframe slot i (0..CAMERA_KEYFRAMES-1); nullptr out of range.
CameraKeyframe* camera_keyframe_slot(int i);
/// Stores a keyframe for frame 0..CAMERA_KEYFRAMES (replacing one of the same frame). Returns 0 stored,
/// 1 all slots taken by other frames, 2 refused frame ("invalid keyframe %i" on stderr) or null vector.
int camera_keyframe_set(int frame, const float target[3], const float pos[3]);
/// Empties every keyframe slot.
void clear_camera_keyframes();
/// 1 when the first slot holds a keyframe, else 0.
int camera_keyframes_present();
/// Copies slot `slot` (frame, target, position) for the replay writer. Returns 0, 1 out of range or null out.
int camera_keyframe_read(int slot, ReplayCameraKey* out);

// Keyframe recording states.
#define KEYFRAMES_OFF 0
#define KEYFRAMES_ARMED 1
#define KEYFRAMES_RECORDING 2
#define KEYFRAMES_PLAYING 3
/// KEYFRAMES_OFF .. KEYFRAMES_PLAYING.
int get_keyframe_state();
void set_keyframe_state(int state);

#endif
