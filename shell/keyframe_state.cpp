#include "shell/camera_keyframes.h"

// Whether keyframes are armed, being recorded or played; the rewind of a
// replay moves it on.
static int keyframe_state = KEYFRAMES_OFF;

int get_keyframe_state()
{
    return keyframe_state;
}

void set_keyframe_state(int state)
{
    keyframe_state = state;
}
