#ifndef CUSTOM_VEC3_LOCAL_H
#define CUSTOM_VEC3_LOCAL_H

// Three-component vector steps for the hair (floats) and the tubes (doubles):
// each runs in its caller's precision, never widening a float.

#include <cmath>

template <class T>
inline T vec3t_dot(const T a[3], const T b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

template <class T>
inline T vec3t_len(const T a[3])
{
    return std::sqrt(vec3t_dot(a, a));
}

// `out` may be `a` or `b`.
template <class T>
inline void vec3t_cross(const T a[3], const T b[3], T out[3])
{
    const T x = a[1] * b[2] - a[2] * b[1];
    const T y = a[2] * b[0] - a[0] * b[2];
    const T z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

#endif
