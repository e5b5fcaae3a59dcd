#include "shell/camera.h"

// Until a camera mode places it, the eye stands at the orbit distance in
// front of the dojo at the orbit's starting height, looking at its centre.
float camera_pos[3] = {0.0f, -4.0f, 2.1f};
float camera_target[3] = {0.0f, 0.0f, 1.0f};

float* get_camera_pos()
{
    return camera_pos;
}

float* get_camera_target()
{
    return camera_target;
}
