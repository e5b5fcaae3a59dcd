#ifndef SHELL_CAMERA_H
#define SHELL_CAMERA_H

// The camera: the eye and the look-at point the renderer views the fight from
// every frame (the renderer reads them in begin_frame and update_sun).

// The eye and the look-at point, z up.
extern float camera_pos[3];
extern float camera_target[3];

/// Pointer to the three floats of the eye.
float* get_camera_pos();
/// Pointer to the three floats of the look-at point.
float* get_camera_target();

#endif
