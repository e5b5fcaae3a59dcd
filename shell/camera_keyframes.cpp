/*
 * Keeps a fixed array of camera keyframe slots. camera_keyframe_set fills the first free slot or
 * overwrites the slot already holding that frame, camera_keyframe_read copies a slot out for the
 * replay writer, and clear_camera_keyframes zero-fills them all.
 */
#include "shell/camera_keyframes.h"

#include <cstdio>
#include <cstring>

static CameraKeyframe camera_keyframes[CAMERA_KEYFRAMES];

CameraKeyframe* camera_keyframe_slot(int i) {
  if (i < 0 || i >= CAMERA_KEYFRAMES) return nullptr;
  return &camera_keyframes[i];
}

int camera_keyframe_set(int frame, const float target[3], const float pos[3]) {
  // One frame past the last slot is accepted: such a keyframe is kept but never baked.
  if (frame < 0 || frame > CAMERA_KEYFRAMES) {
    fprintf(stderr, "invalid keyframe %i\n", frame);
    return 2;
  }
  if (!target || !pos) return 2;
  for (int i = 0; i < CAMERA_KEYFRAMES; i++) {
    CameraKeyframe* k = &camera_keyframes[i];
    // Slots fill in order, so as long as only clearing empties them, a stored frame is met before
    // any free slot and is replaced rather than duplicated.
    if (k->used && k->frame != frame) continue;
    k->used = 1;
    k->frame = frame;
    memcpy(k->target, target, sizeof k->target);
    memcpy(k->pos, pos, sizeof k->pos);
    return 0;
  }
  return 1;
}

void clear_camera_keyframes() {
  memset(camera_keyframes, 0, sizeof camera_keyframes);
}

int camera_keyframes_present() {
  return camera_keyframes[0].used ? 1 : 0;
}

int camera_keyframe_read(int slot, ReplayCameraKey* out) {
  const CameraKeyframe* k = camera_keyframe_slot(slot);
  if (!k || !out) return 1;
  out->frame = k->frame;
  memcpy(out->target, k->target, sizeof out->target);
  memcpy(out->pos, k->pos, sizeof out->pos);
  return 0;
}
