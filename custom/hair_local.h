#ifndef CUSTOM_HAIR_LOCAL_H
#define CUSTOM_HAIR_LOCAL_H

// Single-precision vector steps the hair shares between its files. The hair
// is computed in floats throughout, so these never widen to double.

#include <cmath>

#include "custom/vec3_local.h"

#include "custom/hair.h"

struct HairSlot;

// A zero vector stays zero: its components are multiplied by 0 instead of the reciprocal length.
inline void hv_unit(const float a[3], float out[3])
{
    const float len = vec3t_len(a);
    const float inv = len > 0.0f ? 1.0f / len : 0.0f;
    out[0] = a[0] * inv;
    out[1] = a[1] * inv;
    out[2] = a[2] * inv;
}

inline void hv_mul_mat(const float m[3][3], const float v[3], float out[3])
{
    const float x = m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2];
    const float y = m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2];
    const float z = m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

// A head-local vector o taken to the world by the repaired frame: o.x X + o.y Y + o.z Z.
inline void hair_frame_apply(const HairHeadFrame* f, const float o[3], float out[3])
{
    for (int k = 0; k < 3; k++)
        out[k] = o[0] * f->x[k] + o[1] * f->y[k] + o[2] * f->z[k];
}

/// The 16 hair slots of the state's fighter, nullptr for a fighter outside 0..1.
const HairSlot* hair_slots_of(const HairState* state);
/// The slot's angle (degrees) in radians as the twist takes it.
float hair_twist_angle(const HairSlot* slot);

#endif
