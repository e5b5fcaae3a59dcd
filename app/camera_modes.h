#ifndef APP_CAMERA_MODES_H
#define APP_CAMERA_MODES_H

// The camera modes' key and mouse steps and their placements: the input
// drives them once per pass. The state they move is base/camera.h's.
// Main thread only.

#include "base/camera.h"

/// Key steps, once per pass with the held camera key bits. The default camera scales by the frame
/// delta (1..200 ms); the other modes step twice as far when option "framerate" is 30.
void camera_keys_orbit(int keys, int frame_delta_ms);
void camera_keys_free(int keys);
void camera_keys_orbital(int keys);
void camera_keys_shop(int keys);
/// The key step of the current mode with the window's frame delta; nothing in modes 1 and 2.
void camera_key_step(int keys);

/// Mouse steps for one relative motion while the camera drag is on; kind CAMERA_MOUSE_PLAIN or
/// CAMERA_MOUSE_SHIFT.
void camera_mouse_orbit(int kind, int dx, int dy);
void camera_mouse_free(int dx, int dy);
void camera_mouse_orbital(int kind, int dx, int dy);
void camera_mouse_shop(int kind, int dx, int dy);
/// The mouse step of the current mode; nothing in modes 1 and 2.
void camera_mouse_step(int kind, int dx, int dy);

/// The free camera: above 0.3, looking along yaw and pitch (or at a fixed look-at point once);
/// computes the view, right and up vectors.
void camera_free_place();
/// The free orbital camera: the eye hyp behind the look-at point along yaw and pitch.
void camera_orbital_place();
/// The shop camera about shop_centre, the fighter to one side.
void camera_shop_place();

/// The shop camera about fighter 0's chest, the fighter to one side by `angle` degrees.
void camera_start_shop(float angle);

#endif
