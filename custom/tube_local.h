#ifndef CUSTOM_TUBE_LOCAL_H
#define CUSTOM_TUBE_LOCAL_H

// Vector helpers of the sweep's files.

#include <cmath>

#include "custom/vec3_local.h"

#include "custom/tube_sweep.h"

inline void tv_sub(const double a[3], const double b[3], double out[3])
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

// A zero vector stays zero.
inline void tv_unit(double a[3])
{
    const double len = vec3t_len(a);
    if (len > 0.0) {
        a[0] /= len;
        a[1] /= len;
        a[2] /= len;
    }
}

#endif
