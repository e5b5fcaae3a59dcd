#include "app/input.h"

// Speeds this close to 0 are a pause: stepping through 0 in tenths or
// hundredths must land on it exactly, not on a rounding error.
#define SPEED_ZERO_BAND 0.005

static double snap_zero(double speed) { return speed > -SPEED_ZERO_BAND && speed < SPEED_ZERO_BAND ? 0.0 : speed; }

double playback_speed_step_down(double speed)
{
    speed = snap_zero(speed);
    if (speed > -0.099 && speed <= 0.1)
        speed -= 0.01;
    else if (speed > -0.99 && speed <= 1.0)
        speed -= 0.1;
    else
        speed -= 1.0;
    return snap_zero(speed);
}

double playback_speed_step_up(double speed)
{
    speed = snap_zero(speed);
    if (speed >= -0.1 && speed < 0.099)
        speed += 0.01;
    else if (speed >= -1.0 && speed < 0.99)
        speed += 0.1;
    else
        speed += 1.0;
    return snap_zero(speed);
}

double playback_speed_fine_down(double speed) { return speed > -0.999 && speed <= 1.0 ? speed - 0.01 : speed - 1.0; }

double playback_speed_fine_up(double speed) { return speed >= -1.0 && speed < 0.999 ? speed + 0.01 : speed + 1.0; }
