/*
 * Holds the built-in world shader looks as constant tables and pushes the selected one to the
 * renderer through set_background. Each setting is stored as a present marker plus its value, so
 * one table can leave settings out; the macros below write those pairs. apply_worldshader_preset
 * wraps preset_index into range and walks every setting id below WORLDSHADER_FIRST_UI_COLOR. For
 * each id it asks preset_vector, preset_value and preset_flag in turn which kind the id is, swaps
 * in the default preset's entry when the chosen one is absent, and sends the result as three
 * floats. The interface colours follow, always from the default preset.
 */
#include "shader/world_shader.h"

// The built-in looks. Only preset_index's preset is applied at start-up; a
// setting a preset leaves out (present 0) comes from the default preset.

#define V(a, b, c)                                                                                                     \
    {                                                                                                                  \
        1.0f, { a, b, c }                                                                                              \
    }
// An absent vector: its marker is 0, so apply_worldshader_preset sends the default preset's vector
// for that id instead of these zeros.
#define NO_V                                                                                                           \
    {                                                                                                                  \
        0.0f, { 0.0f, 0.0f, 0.0f }                                                                                     \
    }
#define F(a)                                                                                                           \
    {                                                                                                                  \
        1.0f, a                                                                                                        \
    }
#define NO_F                                                                                                           \
    {                                                                                                                  \
        0.0f, 0.0f                                                                                                     \
    }
// A present flag; its marker is the integer 1 because flag entries are compared with present == 0
// as ints rather than as floats.
#define B(a)                                                                                                           \
    {                                                                                                                  \
        1, a                                                                                                           \
    }

// The fallback look: every entry here is present, so a lookup redirected to it always finds a
// value, and its ui_colors rows are the only interface colours applied.
const WorldShaderPreset default_worldshader_preset = {
    V(0.85f, 0.85f, 0.8f),
    V(0.2f, 0.2f, 0.2f),
    V(0.8f, 0.75f, 0.7f),
    V(0.75f, 0.45f, 0.0f),
    V(0.4f, 0.6f, 0.8f),
    F(46.0f),
    B(1),
    B(1),
    V(0.0f, 0.0f, 1.0f),
    V(0.0f, 1.0f, 0.26f),
    V(0.0f, 0.5f, 1.0f),
    V(2.0f, 2.0f, 2.0f),
    V(0.6f, 0.3f, 0.1f),
    V(0.0f, 0.0f, 0.0f),
    V(0.0f, 0.0f, 0.0f),
    F(0.0f),
    {
        {0.01f, 0.01f, 0.01f},  // text
        {1.0f, 1.0f, 1.0f},     // text_bg
        {0.16f, 0.66f, 0.86f},  // text_sel
        {0.5f, 0.5f, 0.5f},     // text_disabled
        {0.01f, 0.01f, 0.01f},  // menu_text
        {1.0f, 1.0f, 1.0f},     // menu_text_bg
        {0.16f, 0.66f, 0.86f},  // menu_text_sel
        {0.5f, 0.5f, 0.5f},     // menu_text_disabled
        {0.01f, 0.01f, 0.01f},  // msg_notype
        {0.1f, 0.1f, 0.5f},     // msg_whisper
        {0.5f, 0.5f, 0.5f},     // msg_server
        {0.0f, 0.0f, 1.0f},     // msg_urlserver
        {0.58f, 0.0f, 0.0f},    // msg_ingame
        {0.0f, 0.0f, 1.0f},     // msg_gamurl
        {0.01f, 0.01f, 0.01f},  // msg_user
        {0.4f, 0.2f, 0.0f},     // msg_player
        {0.16f, 0.66f, 0.86f},  // msg_url
        {1.0f, 0.0f, 1.0f},     // msg_urlsel
    },
};

// Their interface colours are never read: the default preset's always apply.
const WorldShaderPreset worldshader_presets[NUM_WORLDSHADER_PRESETS] = {
    {V(1.0f, 1.0f, 1.0f),
     V(0.2f, 0.2f, 0.2f),
     V(0.75f, 0.8f, 0.85f),
     V(0.0f, 0.0f, 0.0f),
     V(1.0f, 1.0f, 1.0f),
     F(46.0f),
     B(0),
     B(1),
     V(0.0f, 1.0f, 1.0f),
     V(0.0f, 1.0f, 0.26f),
     NO_V,
     NO_V,
     NO_V,
     NO_V,
     NO_V,
     NO_F,
     {}},
    {V(0.85f, 0.8f, 0.75f),
     V(0.2f, 0.2f, 0.2f),
     V(0.8f, 0.75f, 0.7f),
     V(0.75f, 0.45f, 0.0f),
     V(0.4f, 0.6f, 0.8f),
     F(46.0f),
     B(1),
     B(1),
     V(0.0f, 1.0f, 1.0f),
     V(0.0f, 1.0f, 0.26f),
     V(0.0f, 0.5f, 1.0f),
     V(2.0f, 2.0f, 2.0f),
     V(0.6f, 0.3f, 0.1f),
     V(-0.2f, -0.8f, -0.8f),
     V(0.0f, -1.0f, -0.4f),
     F(2.2f),
     {}},
    {V(1.0f, 1.0f, 1.0f),
     V(0.2f, 0.2f, 0.2f),
     V(0.8f, 0.75f, 0.7f),
     V(0.7f, 0.6f, 0.4f),
     V(0.5f, 0.6f, 0.7f),
     F(46.0f),
     B(1),
     B(1),
     V(0.0f, 1.0f, 1.0f),
     V(0.0f, 1.0f, 0.8f),
     V(0.0f, 0.7f, 1.0f),
     V(2.0f, 2.0f, 2.0f),
     V(0.6f, 0.3f, 0.1f),
     V(-0.3f, -0.3f, -0.3f),
     V(0.0f, -1.0f, -0.4f),
     F(1.8f),
     {}},
    {V(0.2f, 0.3f, 0.5f),
     V(0.4f, 0.4f, 0.4f),
     V(0.8f, 0.75f, 0.7f),
     V(0.2f, 0.3f, 0.4f),
     V(0.4f, 0.4f, 0.3f),
     F(70.0f),
     B(1),
     B(1),
     V(0.0f, 1.0f, 1.0f),
     V(-1.0f, -1.0f, 0.6f),
     V(0.3f, 0.3f, 0.3f),
     V(0.9f, 1.0f, 1.0f),
     V(0.0f, 0.0f, 0.0f),
     V(0.0f, -0.1f, 0.5f),
     V(0.0f, 1.0f, -0.5f),
     F(2.0f),
     {}},
    {V(0.0f, 0.0f, 1.0f),
     V(1.0f, 0.0f, 0.0f),
     V(1.0f, 1.0f, 0.5f),
     V(1.0f, 0.0f, 1.0f),
     V(1.0f, 1.0f, 1.0f),
     F(46.0f),
     B(1),
     B(1),
     V(0.0f, 0.0f, 1.0f),
     V(0.0f, 1.0f, 0.26f),
     V(0.0f, 0.5f, 1.0f),
     V(2.0f, 2.0f, 2.0f),
     V(0.0f, 0.0f, 0.1f),
     NO_V,
     NO_V,
     NO_F,
     {}},
    {V(0.85f, 0.85f, 0.8f),
     V(0.2f, 0.2f, 0.2f),
     V(0.8f, 0.75f, 0.7f),
     V(0.75f, 0.45f, 0.0f),
     V(0.4f, 0.6f, 0.8f),
     F(46.0f),
     B(1),
     B(1),
     V(0.0f, 0.0f, 1.0f),
     V(0.0f, 1.0f, 0.26f),
     V(0.0f, 0.5f, 1.0f),
     V(2.0f, 2.0f, 2.0f),
     V(0.6f, 0.3f, 0.1f),
     V(0.0f, 0.0f, 0.0f),
     V(0.0f, 0.0f, 0.0f),
     F(0.0f),
     {}},
};

// The preset's vector for setting `id`, or null for the value and flag settings.
static const WorldShaderPresetVector* preset_vector(const WorldShaderPreset* p, int id)
{
    // Ids 5, 6, 7 and 15 fall to default here; returning null is what lets
    // apply_worldshader_preset go on to try the scalar and flag lookups for them.
    switch (id) {
    case 0:
        return &p->background_color;
    case 1:
        return &p->mirror_color;
    case 2:
        return &p->floor_color;
    case 3:
        return &p->sunshine_color;
    case 4:
        return &p->ambient_color;
    case 8:
        return &p->ambient_light_dir;
    case 9:
        return &p->sun_light_dir;
    case 10:
        return &p->sunbeam_color;
    case 11:
        return &p->sun_color;
    case 12:
        return &p->sky_color;
    case 13:
        return &p->polar_light_color;
    case 14:
        return &p->polar_light_dir;
    default:
        return nullptr;
    }
}

// Scalar settings: id 5 is the fog distance and id 15 the sky blend power; any other id gives
// null.
static const WorldShaderPresetValue* preset_value(const WorldShaderPreset* p, int id)
{
    return id == 5 ? &p->fog_distance : id == 15 ? &p->sky_blend_power : nullptr;
}

// Flag settings: id 6 is sharp shadows and id 7 the sky switch; any other id gives null.
static const WorldShaderPresetFlag* preset_flag(const WorldShaderPreset* p, int id)
{
    return id == 6 ? &p->sharp_shadow : id == 7 ? &p->sky_on : nullptr;
}

void apply_worldshader_preset()
{
    // Wraps any preset_index, negative included, into 0..NUM_WORLDSHADER_PRESETS-1, since C++ %
    // keeps the sign of its left side: with 6 presets, -1 % 6 is -1, adding 6 gives 5, and 5 % 6
    // stays 5.
    const int index = ((get_world_shader()->preset_index % NUM_WORLDSHADER_PRESETS) + NUM_WORLDSHADER_PRESETS) %
                      NUM_WORLDSHADER_PRESETS;
    // p is the chosen look and d the fallback that every absent entry is read from.
    const WorldShaderPreset* p = &worldshader_presets[index];
    const WorldShaderPreset* d = &default_worldshader_preset;
    // An id that none of the three lookups knows sends nothing; ids from
    // WORLDSHADER_FIRST_UI_COLOR up are left to the interface colour loop.
    for (int id = 0; id < WORLDSHADER_FIRST_UI_COLOR; id++) {
        if (const WorldShaderPresetVector* v = preset_vector(p, id)) {
            // Markers are exact 0.0f or 1.0f literals, so exact comparison works, and re-asking
            // the default for the same id cannot return null because both tables have the same
            // type. Preset 0, for example, leaves ids 10 to 15 out, so those take the default's
            // values.
            if (v->present == 0.0f)
                v = preset_vector(d, id);
            set_background((unsigned int)id, v->v[0], v->v[1], v->v[2]);
        } else if (const WorldShaderPresetValue* f = preset_value(p, id)) {
            if (f->present == 0.0f)
                f = preset_value(d, id);
            // A scalar travels in the first component, with the other two zeroed.
            set_background((unsigned int)id, f->v, 0.0f, 0.0f);
        } else if (const WorldShaderPresetFlag* b = preset_flag(p, id)) {
            if (b->present == 0)
                b = preset_flag(d, id);
            // A flag reaches the renderer as 1.0f for any non-zero value, else 0.0f.
            set_background((unsigned int)id, b->v != 0 ? 1.0f : 0.0f, 0.0f, 0.0f);
        }
    }
    // Row k of the default preset's ui_colors goes to setting WORLDSHADER_FIRST_UI_COLOR + k, so
    // the row order must follow the setting ids, with the text row landing on the first interface
    // setting.
    for (int k = 0; k < NUM_WORLDSHADER_SETTINGS - WORLDSHADER_FIRST_UI_COLOR; k++)
        set_background((unsigned int)(WORLDSHADER_FIRST_UI_COLOR + k), d->ui_colors[k][0], d->ui_colors[k][1],
                       d->ui_colors[k][2]);
}
