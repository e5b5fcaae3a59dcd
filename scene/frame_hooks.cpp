/*
 * Adapts the frame's calls: hair steps by fighter index, camera path positions with the target
 * dropped, and the credits scroll through an optional hook.
 */
#include "scene/frame_hooks.h"

#include "base/camera_keyframes.h"
#include "custom/hair.h"
#include "scene/scene_hooks.h"

void frame_step_hair(int fighter) { step_hair(hair_state_get(fighter), 0); }

int frame_camera_path_pos(int frame, float out[3])
{
    float target[3];
    return camera_keyframe_get(frame, target, out);
}

float frame_credits_scroll_y()
{
    const SceneHooks* h = scene_hooks();
    return h->credits_scroll_y ? (float)h->credits_scroll_y() : 0.0f;
}
