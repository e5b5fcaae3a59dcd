#include "custom/flame_params.h"

#include <cmath>

// Scaled value of parameter k for the number x, in single precision as the particle actions expect.
static float scaled(int k, float x) {
  const float h = 0.01f * x;
  switch (k) {
    case 1: case 40: return h * h;
    case 2: case 18: case 21: case 22: case 23: case 25: return 0.01f * x;
    case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13: case 14: return x / 255.0f;
    case 15: case 24: case 26: case 27: case 28: case 29: case 34: case 35: case 36: case 37: return 0.001f * x;
    case 19: return 0.01f * x + 1.0f;
    case 20: return 30.0f * h * h;
    case 31: case 32: case 33: case 46: case 47: case 48: return 0.1f * h * h * h;
    case 41: return 0.0001f * h * h;
    case 43: return 0.01f * h * h * h * h;
    case 44: return 0.0001f * h * h * h * h;
    case 45: return 0.1f * x;
    case 51: return h * h * h;
    default: return x;  // switches, body-part numbers and plain counts
  }
}

int set_flame_param(FlameParams* flame, int k, float x) {
  if (!flame || k < 0 || k >= FLAME_PARAMS) return -1;
  // Outside the int range the integer part has no value to keep.
  if (!std::isfinite(x) || x >= 2147483648.0f || x < -2147483648.0f) return -1;
  flame->raw[k] = (int32_t)x;
  flame->value[k] = scaled(k, x);
  return k;
}
