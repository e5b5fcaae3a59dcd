/*
 * Turns flame parameter numbers into the two forms a flame record keeps, a raw integer and a
 * scaled float, and lists each parameter's name and numbers in a table indexed like the record.
 * set_flame_param checks an index and a value, then stores both forms. set_flame_param_by_name
 * finds the index by name in flame_param_table and passes it to set_flame_param. scaled picks its
 * conversion from the index alone.
 */
#include "custom/flame_params.h"

#include <cmath>
#include <cstring>

// Scaled value of parameter k for the number x, in single precision as the particle actions expect.
static float scaled(int k, float x)
{
    // h is x as a fraction of 100, and most curves below are powers of it: x = 50 gives h = 0.5,
    // then 0.25 for k 1 and 40, and 30 * 0.25 = 7.5 for k 20.
    const float h = 0.01f * x;
    switch (k) {
    case 1:
    case 40:
        return h * h;
    case 2:
    case 18:
    case 21:
    case 22:
    case 23:
    case 25:
        return 0.01f * x;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
        // These indices are the table rows with a 0..255 range, so x = 255 gives 1.0.
        return x / 255.0f;
    case 15:
    case 24:
    case 26:
    case 27:
    case 28:
    case 29:
    case 34:
    case 35:
    case 36:
    case 37:
        return 0.001f * x;
    case 19:
        // x = 50 gives 1.5, and x = 0 gives 1.
        return 0.01f * x + 1.0f;
    case 20:
        return 30.0f * h * h;
    case 31:
    case 32:
    case 33:
    case 46:
    case 47:
    case 48:
        // x = 100 gives h = 1, so 0.1.
        return 0.1f * h * h * h;
    case 41:
        return 0.0001f * h * h;
    case 43:
        return 0.01f * h * h * h * h;
    case 44:
        return 0.0001f * h * h * h * h;
    case 45:
        return 0.1f * x;
    case 51:
        return h * h * h;
    default:
        return x;  // switches, body-part numbers and plain counts
    }
}

int set_flame_param(FlameParams* flame, int k, float x)
{
    // An out-of-range k, a NaN, an infinity, or a value whose truncation leaves int32_t gives -1
    // with the record unchanged; -2147483648 itself is accepted, 2147483648 is not.
    if (!flame || k < 0 || k >= FLAME_PARAMS)
        return -1;
    // Outside the int range the integer part has no value to keep.
    if (!std::isfinite(x) || x >= 2147483648.0f || x < -2147483648.0f)
        return -1;
    // raw truncates toward zero while value scales the unrounded x: k 2 with x = 12.7 stores raw
    // 12 and value 0.127.
    flame->raw[k] = (int32_t)x;
    flame->value[k] = scaled(k, x);
    return k;
}

int set_flame_param_by_name(FlameParams* flame, const char* name, float x)
{
    if (!name)
        return -1;
    // Only the first FLAME_PARAMS rows are compared, so the null name of the end row is never
    // read. The first exact, case-sensitive match wins, success gives 0 rather than the index, and
    // a null flame fails inside set_flame_param.
    for (int k = 0; k < FLAME_PARAMS; k++)
        if (strcmp(flame_param_table[k].name, name) == 0)
            return set_flame_param(flame, k, x) < 0 ? -1 : 0;
    return -1;
}

const FlameParamGroup flame_param_groups[FLAME_GROUPS] = {
    {"MISC", 1}, {"RGB", 2}, {"AGE", 3}, {"SIZE", 4}, {"XYZ", 5}, {"SFX", 6},
};

// Row k names parameter k of a record. The first column runs 0 to 5 in unbroken runs, and the end
// row's null name ends any scan that stops there.
const FlameParamDef flame_param_table[FLAME_PARAMS + 1] = {
    {0, "bodypart", 0.0f, 20.0f, 0.0f, 1},
    {0, "timestep", 0.0f, 100.0f, 100.0f, 2},
    {0, "damping", 0.0f, 100.0f, 90.0f, 3},
    {0, "blend", 0.0f, 1.0f, 0.0f, 4},
    {0, "sink", 0.0f, 1.0f, 1.0f, 5},
    {1, "color_r", 0.0f, 255.0f, 20.0f, 6},
    {1, "color_g", 0.0f, 255.0f, 80.0f, 7},
    {1, "color_b", 0.0f, 255.0f, 200.0f, 8},
    {1, "color_a", 0.0f, 255.0f, 255.0f, 9},
    {1, "color_random", 0.0f, 255.0f, 0.0f, 10},
    {1, "target_color_r", 0.0f, 255.0f, 10.0f, 11},
    {1, "target_color_g", 0.0f, 255.0f, 120.0f, 12},
    {1, "target_color_b", 0.0f, 255.0f, 255.0f, 13},
    {1, "target_color_a", 0.0f, 255.0f, 255.0f, 14},
    {1, "target_color_random", 0.0f, 255.0f, 0.0f, 15},
    {1, "target_color_scale", 0.0f, 100.0f, 0.0f, 16},
    {2, "age_start", 0.0f, 100.0f, 0.0f, 17},
    {2, "age_limit", 0.0f, 100.0f, 25.0f, 18},
    {2, "age_sigma", 0.0f, 200.0f, 0.0f, 19},
    {2, "emit_scale", 0.0f, 100.0f, 0.0f, 20},
    {2, "emit_amount", 0.0f, 100.0f, 0.0f, 21},
    {3, "size", 0.0f, 100.0f, 15.0f, 22},
    {3, "size_random", 0.0f, 100.0f, 2.0f, 23},
    {3, "target_size", 0.0f, 100.0f, 0.0f, 24},
    {3, "target_size_scale", 0.0f, 100.0f, 50.0f, 25},
    {3, "target_size_random", 0.0f, 100.0f, 0.0f, 26},
    {4, "random_displace_x", 0.0f, 100.0f, 0.0f, 27},
    {4, "random_displace_y", 0.0f, 100.0f, 0.0f, 28},
    {4, "random_displace_z", 0.0f, 100.0f, 0.0f, 29},
    {4, "random_displace_random", 0.0f, 100.0f, 0.0f, 30},
    {4, "rotatable", 0.0f, 1.0f, 0.0f, 31},
    {4, "gravity_x", -100.0f, 100.0f, 0.0f, 32},
    {4, "gravity_y", -100.0f, 100.0f, 0.0f, 33},
    {4, "gravity_z", -100.0f, 100.0f, 30.0f, 34},
    {4, "velocity_x", -100.0f, 100.0f, 0.0f, 35},
    {4, "velocity_y", -100.0f, 100.0f, 0.0f, 36},
    {4, "velocity_z", -100.0f, 100.0f, 0.0f, 37},
    {4, "velocity_random", 0.0f, 100.0f, 0.0f, 38},
    {5, "orbit", 0.0f, 1.0f, 0.0f, 39},
    {5, "orbit_bodypart", 0.0f, 20.0f, 0.0f, 40},
    {5, "orbit_magnitude", 0.0f, 100.0f, 0.0f, 41},
    {5, "orbit_epsilon", 0.0f, 100.0f, 0.0f, 42},
    {5, "gravitate", 0.0f, 1.0f, 0.0f, 43},
    {5, "gravitate_magnitude", 0.0f, 100.0f, 0.0f, 44},
    {5, "gravitate_epsilon", 0.0f, 100.0f, 0.0f, 45},
    {5, "gravitate_max_radius", 0.0f, 100.0f, 0.0f, 46},
    {5, "follow", 0.0f, 1.0f, 0.0f, 47},
    {5, "follow_magnitude", 0.0f, 100.0f, 0.0f, 48},
    {5, "follow_epsilon", 0.0f, 100.0f, 0.0f, 49},
    {5, "sink_body", 0.0f, 1.0f, 0.0f, 50},
    {5, "sink_body_bodypart", 0.0f, 20.0f, 0.0f, 51},
    {5, "sink_body_radius", 0.0f, 100.0f, 0.0f, 52},
    {0, nullptr, 0.0f, 0.0f, 0.0f, 0},
};
