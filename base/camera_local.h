#ifndef BASE_CAMERA_LOCAL_H
#define BASE_CAMERA_LOCAL_H

// Helpers the camera's files share; nothing outside base/camera*.cpp uses them.

#include <cmath>

#include "base/camera.h"

#define CAMERA_DEG_TO_RAD 0.017453292519943295

// Limits of the camera's values.
#define CAMERA_PITCH_LIMIT 80.0f
#define CAMERA_ORBIT_MIN_HYP 0.3f  // the default camera never comes closer
#define CAMERA_ORBITAL_MIN_HYP 0.5f
#define CAMERA_ORBITAL_MAX_HYP 15.0f
#define CAMERA_SHOP_MIN_HYP 2.0f
#define CAMERA_SHOP_MAX_HYP 15.0f
#define CAMERA_OFFSET_MIN -1.0f  // height offset of the default camera
#define CAMERA_OFFSET_MAX 2.5f
#define CAMERA_MIN_Z 0.3f  // the free cameras stay above the floor
#define CAMERA_RESET_HEIGHT 1.69f

/// One wrap into 0..360: above 360 less 360, below 0 plus 360.
inline float camera_wrap_angle(float a)
{
    if (a > 360.0f)
        a -= 360.0f;
    else if (a < 0.0f)
        a += 360.0f;
    return a;
}

inline float camera_clamp(float v, float lo, float hi)
{
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}

inline double camera_sin_deg(double a) { return std::sin(a * CAMERA_DEG_TO_RAD); }
inline double camera_cos_deg(double a) { return std::cos(a * CAMERA_DEG_TO_RAD); }

/// asin in degrees of a sine pushed back into -1..1 (rounding, or a point farther than the
/// distance allows, would otherwise give NaN).
inline float camera_asin_deg(double s)
{
    if (!(s >= -1.0))
        s = -1.0;
    if (s > 1.0)
        s = 1.0;
    return (float)(std::asin(s) / CAMERA_DEG_TO_RAD);
}

inline int camera_finite3(const float v[3])
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

/// Direction of the free cameras from yaw and pitch: (cos p sin y, cos p cos y, sin p).
void camera_direction(float yaw, float pitch, float out[3]);
/// The step factor of modes 3 to 6: 2 at option "framerate" 30, else 1.
int camera_rate_factor();

#endif
