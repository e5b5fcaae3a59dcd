/*
 * Animation curves of time since a start stamp, read from the frame's stamp so every caller in one
 * frame sees the same value.
 */
#include "scene/easing.h"

#include <cmath>

#include "base/frame_time.h"

float ease_elastic(int start_ms, float frequency, float amplitude)
{
    const int d = get_frame_time_ms() - start_ms;
    if (d < 0)
        return 0.0f;
    const float t = (float)d * 0.001f;
    return sinf(frequency * t) * expf(-4.0f * t) * amplitude;
}

float ease_decay(int start_ms, float duration_s, float amplitude)
{
    // E.g. 250 ms in with duration 0.5 s gives u = 0.5, about 5% of amplitude.
    const float u = (float)(get_frame_time_ms() - start_ms) * 0.001f / duration_s;
    if (u > 5.0f)
        return 0.0f;
    if (u < 0.0f)
        return amplitude;
    return amplitude * expf(-6.0f * u);
}
