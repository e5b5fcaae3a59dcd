/*
 * Seeds and steps a RANMAR generator whose whole state lives in the caller's RanmarState, so
 * ranmar_init or ranmar_init_default must run before ranmar_next. Seeding fills a 97-entry lag
 * table from four small counters. Each step subtracts two lagged entries and then a decreasing
 * arithmetic term, wrapping both results back into [0, 1).
 */
#include "render/random.h"

// The shader renderers' fixed seeds (i, j, k, l = 103, 110, 127, 44).
#define RANMAR_DEFAULT_IJ 17985
#define RANMAR_DEFAULT_KL 21338

void ranmar_init(RanmarState* state, int ij, int kl)
{
    int i, j, k, l;
    if ((unsigned)ij > 31328u || kl < 0 || kl > 30081) {
        // What the seeds 1231 and 7354 give.
        i = 8;
        j = 171;
        k = 44;
        l = 87;
    } else {
        // These ranges keep i, j and k within 1..178, never zero modulo the prime 179, so m below
        // never becomes zero.
        i = (ij / 177) % 177 + 2;
        j = ij % 177 + 2;
        k = (kl / 169) % 178 + 1;
        l = kl % 169;
    }
    for (int n = 1; n <= 97; n++) {
        float s = 0.0f;
        float t = 0.5f;
        // With 24 halving bits, each entry is a multiple of 2^-24 below 1.
        for (int bit = 0; bit < 24; bit++) {
            const int m = (((i * j) % 179) * k) % 179;
            i = j;
            j = k;
            k = m;
            l = (53 * l + 1) % 169;
            if ((l * m) % 64 >= 32)
                s = s + t;
            t = t * 0.5f;
        }
        state->u[n] = s;
    }
    state->u[0] = 0.0f;
    state->c = 362436.0f / 16777216.0f;
    state->cd = 7654321.0f / 16777216.0f;
    state->cm = 16777213.0f / 16777216.0f;
    state->i97 = 97;
    state->j97 = 33;
}

void ranmar_init_default(RanmarState* state) { ranmar_init(state, RANMAR_DEFAULT_IJ, RANMAR_DEFAULT_KL); }

float ranmar_next(RanmarState* state)
{
    float uni = state->u[state->i97] - state->u[state->j97];
    if (uni < 0.0f)
        uni = uni + 1.0f;
    state->u[state->i97] = uni;
    state->i97 = state->i97 - 1;
    if (state->i97 == 0)
        state->i97 = 97;
    state->j97 = state->j97 - 1;
    if (state->j97 == 0)
        state->j97 = 97;
    state->c = state->c - state->cd;
    if (state->c < 0.0f)
        state->c = state->c + state->cm;
    uni = uni - state->c;
    if (uni < 0.0f)
        uni = uni + 1.0f;
    return uni;
}
