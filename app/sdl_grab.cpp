#include "app/sdl.h"
#include "app/sdl_local.h"

#include <cstdio>

// The grab flag follows the request even when SDL refuses relative mode, as
// the right mouse button's grab does: releasing the key must find it set.
int set_camera_grab(int on)
{
    SdlState* s = sdl_state();
    s->grab_state[0] = on ? 1 : 0;
    if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) != 0) {
        fprintf(stderr, on ? "Failed to set GrabInput to SDL_GRAB_ON\n" : "Failed to unset GrabInput\n");
        return 1;
    }
    return 0;
}

int get_camera_grab() { return sdl_state()->grab_state[0]; }

void set_mouse_grabbed(int value) { sdl_state()->grab_state[0] = value; }
