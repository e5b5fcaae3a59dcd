/*
 * Holds the one world-shader record and the table naming its 34 settings, and moves values between
 * them by setting id. set_background checks the id and all three values, then stores them by kind:
 * colours with alpha 1, directions normalised, flags from any non-zero value, and ids 16 to 33
 * into colour table rows. get_shader reads the same places back. Neither refreshes the renderer;
 * set_worldshader_setting pairs a store with renderer_apply_worldshader.
 */
#include "shader/world_shader.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "base/colors.h"
#include "render/renderer.h"
#include "shader/shader_programs.h"

// Row i has id i, so the id found by a name doubles as the index; the kind only chooses how
// export_worldshader prints the values.
const WorldShaderSetting worldshader_setting_table[NUM_WORLDSHADER_SETTINGS + 1] = {
    {0, "background_color", WS_KIND_COLOR},
    {1, "mirror_color", WS_KIND_COLOR},
    {2, "floor_color", WS_KIND_COLOR},
    {3, "sunshine_color", WS_KIND_COLOR},
    {4, "ambient_color", WS_KIND_COLOR},
    {5, "fog_distance", WS_KIND_VALUE},
    {6, "sharp_shadow", WS_KIND_FLAG},
    {7, "sky_on", WS_KIND_FLAG},
    {8, "ambient_light_dir", WS_KIND_DIRECTION},
    {9, "sun_light_dir", WS_KIND_DIRECTION},
    {10, "sunbeam_color", WS_KIND_COLOR},
    {11, "sun_color", WS_KIND_COLOR},
    {12, "sky_color", WS_KIND_COLOR},
    {13, "polar_light_color", WS_KIND_COLOR},
    {14, "polar_light_dir", WS_KIND_COLOR},
    {15, "sky_blend_power", WS_KIND_VALUE},
    {16, "text", WS_KIND_COLOR},
    {17, "text_bg", WS_KIND_COLOR},
    {18, "text_sel", WS_KIND_COLOR},
    {19, "text_disabled", WS_KIND_COLOR},
    {20, "menu_text", WS_KIND_COLOR},
    {21, "menu_text_bg", WS_KIND_COLOR},
    {22, "menu_text_sel", WS_KIND_COLOR},
    {23, "menu_text_disabled", WS_KIND_COLOR},
    {24, "msg_notype", WS_KIND_COLOR},
    {25, "msg_whisper", WS_KIND_COLOR},
    {26, "msg_server", WS_KIND_COLOR},
    {27, "msg_urlserver", WS_KIND_COLOR},
    {28, "msg_ingame", WS_KIND_COLOR},
    {29, "msg_gamurl", WS_KIND_COLOR},
    {30, "msg_user", WS_KIND_COLOR},
    {31, "msg_player", WS_KIND_COLOR},
    {32, "msg_url", WS_KIND_COLOR},
    {33, "msg_urlsel", WS_KIND_COLOR},
    {-1, nullptr, 0},
};

// The built-in look; directions are stored unit length.
static WorldShader world_shader = {
    {0.85f, 0.85f, 0.8f, 1.0f},
    {0.2f, 0.2f, 0.2f, 1.0f},
    {0.8f, 0.75f, 0.7f, 1.0f},
    {0.4f, 0.6f, 0.8f, 1.0f},
    {0.75f, 0.45f, 0.0f, 1.0f},
    {0.0f, 0.5f, 1.0f},
    {2.0f, 2.0f, 2.0f},
    {0.6f, 0.3f, 0.1f},
    {0.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 1.0f},
    {0.0f, 0.9678225f, 0.25163385f},
    0.0f,
    46.0f,
    true,
    true,
    0,
    nullptr,
};

// Each entry holds the addresses of active_programs slots, not their contents, so a model found
// here reads whatever program numbers those slots hold when it is used.
const LightingModel lighting_model_table[2] = {
    {"default", &active_programs.diff, &active_programs.difftex, &active_programs.difftex_bump},
    {nullptr, nullptr, nullptr, nullptr},
};

// Walks the table to the null-named end row, comparing names exactly with strcmp; a null name
// returns null before any comparison.
const LightingModel* find_lighting_model(const char* name)
{
    if (!name)
        return nullptr;
    for (const LightingModel* m = lighting_model_table; m->name; m++)
        if (strcmp(m->name, name) == 0)
            return m;
    return nullptr;
}

// Returns the address of the static record, so changes made through it are the very values
// get_shader reads and set_background overwrites.
WorldShader* get_world_shader() { return &world_shader; }

static void store3(float* out, float a, float b, float c)
{
    out[0] = a;
    out[1] = b;
    out[2] = c;
}

// The alpha is reset to 1 on every store, whatever was held before.
static void store_color4(float* out, float a, float b, float c)
{
    store3(out, a, b, c);
    out[3] = 1.0f;
}

// A zero vector stays zero rather than becoming NaN. The length is taken in double: squared in
// float, parts below about 1e-19 lose their precision or vanish, and the stored direction would
// not be of unit length.
static void store_direction(float* out, float a, float b, float c)
{
    // Example: (3, 0, 4) has length 5 and is stored as (0.6, 0, 0.8).
    const double len = sqrt((double)a * a + (double)b * b + (double)c * c);
    if (len != 0.0) {
        a = (float)(a / len);
        b = (float)(b / len);
        c = (float)(c / len);
    }
    store3(out, a, b, c);
}

// A value at the limit itself passes: 1e6 is usable, 1.000001e6 is not; an infinity fails because
// its magnitude exceeds the limit.
bool worldshader_values_usable(float first, float second, float third)
{
    // Written so that a NaN fails the comparison too.
    return fabsf(first) <= WORLDSHADER_VALUE_LIMIT && fabsf(second) <= WORLDSHADER_VALUE_LIMIT &&
           fabsf(third) <= WORLDSHADER_VALUE_LIMIT;
}

int set_background(unsigned int id, float first, float second, float third)
{
    WorldShader* w = &world_shader;
    // id is unsigned, so a negative id wraps to a large value and is refused here too; the message
    // prints it back as a signed int.
    if (id >= NUM_WORLDSHADER_SETTINGS) {
        fprintf(stderr, "set_background : no such id %i\n", (int)id);
        return 1;
    }
    // A NaN or a huge number reaches every shader and leaves the view black or one colour.
    if (!worldshader_values_usable(first, second, third)) {
        fprintf(stderr, "set_background : %s takes finite numbers up to %g, not %g %g %g\n",
                worldshader_setting_table[id].name, (double)WORLDSHADER_VALUE_LIMIT, (double)first, (double)second,
                (double)third);
        return 1;
    }
    // All three values were checked even for settings that read only first, so a fog_distance call
    // with a NaN second value is refused as well.
    switch (id) {
    case 0:
        store_color4(w->background_color, first, second, third);
        break;
    case 1:
        store_color4(w->mirror_color, first, second, third);
        break;
    case 2:
        store_color4(w->floor_color, first, second, third);
        break;
    case 3:
        store_color4(w->sunshine_color, first, second, third);
        break;
    case 4:
        store_color4(w->ambient_color, first, second, third);
        break;
    case 5:
        w->fog_distance = first;
        break;
    // NaN counts as set: only an exact 0 switches a flag off.
    case 6:
        w->sharp_shadow = !(first == 0.0f);
        break;
    case 7:
        w->sky_on = !(first == 0.0f);
        break;
    case 8:
        store_direction(w->ambient_light_dir, first, second, third);
        break;
    case 9:
        store_direction(w->sun_light_dir, first, second, third);
        break;
    case 10:
        // Colours 10 to 13 are three floats with no alpha and, unlike colours 0 to 4, are stored
        // exactly as given.
        store3(w->sunbeam_color, first, second, third);
        break;
    case 11:
        store3(w->sun_color, first, second, third);
        break;
    case 12:
        store3(w->sky_color, first, second, third);
        break;
    case 13:
        store3(w->polar_light_color, first, second, third);
        break;
    case 14:
        // Setting 14 is listed as a colour in the table but is normalised here like the
        // directions.
        store_direction(w->polar_light_dir, first, second, third);
        break;
    case 15:
        w->sky_blend_power = first;
        break;
    default:
        // Ids 16 to 33 map to colour table rows 77 to 94; for example id 20 writes row 77 + 20 -
        // 16 = 81.
        store3(color_table[WORLDSHADER_UI_COLOR_ROW + (int)id - WORLDSHADER_FIRST_UI_COLOR].rgb, first, second, third);
        break;
    }
    return 0;
}

// The renderer is refreshed even when set_background refused the values, so it re-applies the
// unchanged settings.
int set_worldshader_setting(unsigned int id, float first, float second, float third, float)
{
    int result = set_background(id, first, second, third);
    renderer_apply_worldshader();
    return result;
}

// Copies three floats and sets the fourth, which is the stored alpha for colours 0 to 4 and 1 for
// the other three-value settings.
static void read3(float* out, const float* in, float fourth)
{
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
    out[3] = fourth;
}

// Settings with one value write only out[0], and interface colours leave out[3] alone, so the rest
// of out keeps whatever the caller put there.
int get_shader(unsigned int id, float out[4])
{
    const WorldShader* w = &world_shader;
    if (id >= NUM_WORLDSHADER_SETTINGS) {
        fprintf(stderr, "get_shader : no such id %i\n", (int)id);
        return 1;
    }
    switch (id) {
    case 0:
        read3(out, w->background_color, w->background_color[3]);
        break;
    case 1:
        read3(out, w->mirror_color, w->mirror_color[3]);
        break;
    case 2:
        read3(out, w->floor_color, w->floor_color[3]);
        break;
    case 3:
        read3(out, w->sunshine_color, w->sunshine_color[3]);
        break;
    case 4:
        read3(out, w->ambient_color, w->ambient_color[3]);
        break;
    case 5:
        out[0] = w->fog_distance;
        break;
    case 6:
        out[0] = w->sharp_shadow ? 1.0f : 0.0f;
        break;
    case 7:
        out[0] = w->sky_on ? 1.0f : 0.0f;
        break;
    case 8:
        read3(out, w->ambient_light_dir, 1.0f);
        break;
    case 9:
        read3(out, w->sun_light_dir, 1.0f);
        break;
    case 10:
        read3(out, w->sunbeam_color, 1.0f);
        break;
    case 11:
        read3(out, w->sun_color, 1.0f);
        break;
    case 12:
        read3(out, w->sky_color, 1.0f);
        break;
    case 13:
        read3(out, w->polar_light_color, 1.0f);
        break;
    case 14:
        read3(out, w->polar_light_dir, 1.0f);
        break;
    case 15:
        out[0] = w->sky_blend_power;
        break;
    default: {
        const float* rgb = color_table[WORLDSHADER_UI_COLOR_ROW + (int)id - WORLDSHADER_FIRST_UI_COLOR].rgb;
        out[0] = rgb[0];
        out[1] = rgb[1];
        out[2] = rgb[2];
        break;
    }
    }
    return 0;
}

// With a null renderer this does nothing and the stored settings stay as they are.
void renderer_apply_worldshader()
{
    if (renderer)
        renderer->apply_world_shader();
}
