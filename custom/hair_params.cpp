#include "custom/hair_params.h"

static_assert(sizeof(HairSlot) == 80 * 4, "a hair slot is 80 words");

// Radii and lengths grow with the square of the slider, so small values stay fine-grained.
static float squared_hundredths(int value)
{
    float x = (float)value * 0.01f;
    return x * x;
}

// A peer's or a file's number can be anything; the floats the strands are
// simulated and meshed from stay within the slider's range, or a strand of
// huge radius or length fills the whole view. Counts and modes are bounded
// where they are read.
static int slider_value(int id, int value)
{
    const int lo = (int)hair_param_table[id].min;
    const int hi = (int)hair_param_table[id].max;
    return value < lo ? lo : value > hi ? hi : value;
}

void set_hair_param(HairSlot* slot, int id, int value)
{
    if (!slot || id < 0 || id >= HAIR_PARAMS)
        return;
    slot->params[id] = value;
    switch (id) {
    case 2:
    case 3:
    case 4:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 14:
    case 15:
        value = slider_value(id, value);
        break;
    }
    switch (id) {
    case 0:
        slot->enabled = value;
        break;
    case 1:
        slot->render_style = value;
        break;
    case 2:
        slot->position_x = (float)(value * 0.017453292519943295);
        break;
    case 3:
        slot->position_y = (float)(value * 0.017453292519943295);
        break;
    case 4:
        slot->angle = (float)value;
        break;
    case 5:
        slot->segments = value;
        break;
    case 6:
        slot->slices = value;
        break;
    case 7:
        slot->radius_start = squared_hundredths(value);
        break;
    case 8:
        slot->radius_end = squared_hundredths(value);
        break;
    case 9:
        slot->segment_base_length = squared_hundredths(value);
        break;
    case 10:
        slot->segment_start_length = squared_hundredths(value);
        break;
    case 11:
        slot->segment_end_length = squared_hundredths(value);
        break;
    case 12:
        slot->colorid = value;
        break;
    case 13:
        slot->texture_mode = value;
        break;
    case 14:
        slot->blender = (int32_t)(value * 0.01);
        break;
    case 15: {
        float x = (float)value * 0.001f;
        slot->stiffness = x * x;
        break;
    }
    }
}

const HairParamDef hair_param_table[HAIR_PARAMS + 1] = {
    {0, "enabled", 0.0f, 1.0f, 1.0f},
    {1, "render_style", 0.0f, 8.0f, 8.0f},
    {2, "position_x", 0.0f, 360.0f, 0.0f},
    {3, "position_y", 0.0f, 360.0f, 0.0f},
    {4, "angle", 0.0f, 360.0f, 0.0f},
    {5, "segments", 1.0f, 10.0f, 10.0f},
    {6, "slices", 3.0f, 10.0f, 5.0f},
    {7, "radius_start", 0.0f, 100.0f, 30.0f},
    {8, "radius_end", 0.0f, 100.0f, 10.0f},
    {9, "segment_base_length", 1.0f, 100.0f, 4.0f},
    {10, "segment_start_length", 1.0f, 100.0f, 30.0f},
    {11, "segment_end_length", 1.0f, 100.0f, 20.0f},
    {12, "colorid", 0.0f, 100.0f, 50.0f},
    {13, "texture_mode", 0.0f, 12.0f, 10.0f},
    {14, "blender", 0.0f, 100.0f, 0.0f},
    {15, "stiffness", 1.0f, 100.0f, 50.0f},
    {16, nullptr, 0.0f, 0.0f, 0.0f},
};
