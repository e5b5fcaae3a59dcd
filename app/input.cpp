/*
 * Holds input state shared with the scripts and the camera: the held camera keys masked to
 * CAMERA_KEYS_ALL, a 0/1 camera block flag, and a fighter clicks may not select.
 */
#include "app/input.h"

#include "base/camera.h"

static int camera_keys = 0;
static int camera_input_blocked = 0;
static int select_disabled_player = -1;

int get_camera_keys() { return camera_keys; }

void set_camera_keys(int keys) { camera_keys = keys & CAMERA_KEYS_ALL; }

void set_camera_input_blocked(int blocked) { camera_input_blocked = blocked ? 1 : 0; }

int get_camera_input_blocked() { return camera_input_blocked; }

void set_select_disabled_player(int player) { select_disabled_player = player; }

int get_select_disabled_player() { return select_disabled_player; }
