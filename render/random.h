#ifndef RENDER_RANDOM_H
#define RENDER_RANDOM_H

// The universal random generator of Marsaglia, Zaman and Tsang (RANMAR): a
// lagged Fibonacci sequence of lags 97 and 33 combined with an arithmetic
// sequence, in single-precision floats. Every value is a multiple of 2^-24,
// so the float sequence is exact and the same on every machine; the shader
// renderers draw their blood-stain shapes from it and rely on that sequence.
// The state is the caller's.

struct RanmarState {
    float u[98];  // lag table u[1..97], each in [0, 1); u[0] unused
    float c, cd, cm;
    int i97, j97;
};

/// Seeds the generator from ij in 0..31328 and kl in 0..30081; seeds out of
/// range fall back to the ones of ij = 1231, kl = 7354.
void ranmar_init(RanmarState* state, int ij, int kl);
/// Seeds the generator with the fixed seeds ij = 17985, kl = 21338.
void ranmar_init_default(RanmarState* state);
/// Returns the next number in [0, 1).
float ranmar_next(RanmarState* state);

#endif
