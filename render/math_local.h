#ifndef RENDER_MATH_LOCAL_H
#define RENDER_MATH_LOCAL_H

// Shared by the float matrix and vector files only.

#include <cmath>

// Degrees become radians in double, multiplied before the division, and the
// sine and cosine stay double until they enter a matrix or vector: callers
// that compare rotations bit for bit rely on this exact path.
static inline void degree_sin_cos(double angle, double* s, double* c)
{
    const double radians = angle * 3.141592653589793 / 180.0;
    *s = std::sin(radians);
    *c = std::cos(radians);
}

#endif
