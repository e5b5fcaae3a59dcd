#include "base/camera_keyframes.h"

// Whether keyframes are armed, being recorded or played; the rewind of a
// replay moves it on.
static int keyframe_state = KEYFRAMES_OFF;

int get_keyframe_state() { return keyframe_state; }

void set_keyframe_state(int state) { keyframe_state = state; }

const char* keyframe_state_text()
{
    switch (keyframe_state) {
    case KEYFRAMES_ARMED:
        return "recording will start next rewind";
    case KEYFRAMES_RECORDING:
        return "recording camera movements";
    case KEYFRAMES_PLAYING:
        return "playing camera movements";
    default:
        return "free-cam disabled";
    }
}
