#ifndef TESTS_SUPPORT_FIGHT_CAMERA_H
#define TESTS_SUPPORT_FIGHT_CAMERA_H

// The camera over a fight for the tests and benchmarks that draw one: the eye
// and the look-at point the renderers' begin-frame loads, set as the camera
// modes would leave them.

#include <ode/ode.h>

#include "base/camera.h"
#include "simulation/simulation.h"
#include "simulation/world.h"

namespace vk_test_support {

/// The eye at (ex, ey, ez) looking at (tx, ty, tz), z up.
inline void place_camera(float ex, float ey, float ez, float tx, float ty, float tz)
{
    camera_pos[0] = ex;
    camera_pos[1] = ey;
    camera_pos[2] = ez;
    camera_target[0] = tx;
    camera_target[1] = ty;
    camera_target[2] = tz;
}

/// Both fighters side by side: the look-at point midway between their stomachs at height
/// `target_z`, the eye across the line between them, `spacing` times their distance away, at
/// height `eye_z`.
inline void look_across_fighters(float target_z, float spacing, float eye_z)
{
    const dReal* a = dBodyGetPosition(player_get(0)->bodies[BODY_STOMACH]);
    const dReal* b = dBodyGetPosition(player_get(1)->bodies[BODY_STOMACH]);
    const float across[2] = {-(float)(b[1] - a[1]), (float)(b[0] - a[0])};
    const float mid[2] = {(float)(a[0] + b[0]) / 2, (float)(a[1] + b[1]) / 2};
    place_camera(mid[0] + across[0] * spacing, mid[1] + across[1] * spacing, eye_z, mid[0], mid[1], target_z);
}

}  // namespace vk_test_support

#endif
