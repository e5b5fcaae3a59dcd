#ifndef SHADER_WORLD_SHADER_H
#define SHADER_WORLD_SHADER_H

// The world shader: 34 named settings for the look of the world (background,
// floor, mirror, sun, sky, polar light) and the interface text colours, read
// from world-shader files in "data/shader/". Settings 0 to 15 live in the one
// WorldShader record, 16 to 33 are r, g, b of the colour table rows 77 to 94.
// Files are read and written in the C numeric locale. Main thread only.

#include <cstdint>

#define NUM_WORLDSHADER_SETTINGS 34
// Setting ids from this one up are interface colours.
#define WORLDSHADER_FIRST_UI_COLOR 16
// The colour table row of setting WORLDSHADER_FIRST_UI_COLOR.
#define WORLDSHADER_UI_COLOR_ROW 77
// World-shader lines are read in pieces of 255 characters.
#define WORLDSHADER_LINE_SIZE 256
// The largest magnitude a setting takes; beyond it the shaders' sums overflow.
#define WORLDSHADER_VALUE_LIMIT 1.0e6f

// Setting kinds.
#define WS_KIND_COLOR 0
#define WS_KIND_FLAG 1
#define WS_KIND_VALUE 2
#define WS_KIND_DIRECTION 3

struct WorldShaderSetting {
    int id;
    const char* name;  // null on the end row
    int kind;          // WS_KIND_*
};

// A way of lighting objects: which active program slots (shader/shader_programs.h)
// it draws plain, textured and bump-mapped objects with. It points at the slots,
// so it follows whatever programs the feature selection put there.
struct LightingModel {
    const char* name;  // null on the end row
    uint32_t* diff;
    uint32_t* difftex;
    uint32_t* difftex_bump;
};

struct WorldShader {
    float background_color[4];
    float mirror_color[4];
    float floor_color[4];
    float ambient_color[4];
    float sunshine_color[4];
    float sunbeam_color[3];
    float sun_color[3];
    float sky_color[3];
    float polar_light_dir[3];
    float polar_light_color[3];
    float ambient_light_dir[3];
    float sun_light_dir[3];
    float sky_blend_power;
    float fog_distance;
    bool sharp_shadow;
    bool sky_on;
    int preset_index;                             // the preset start-up applies, modulo 6
    const LightingModel* current_lighting_model;  // null until a shader renderer starts
};

// Presets: for each of the settings 0 to 15 a "present" word and its values
// (an absent setting takes the default preset's), then the interface colours.
struct WorldShaderPresetVector {
    float present;
    float v[3];
};
struct WorldShaderPresetValue {
    float present;
    float v;
};
struct WorldShaderPresetFlag {
    int present;
    int v;
};
struct WorldShaderPreset {
    WorldShaderPresetVector background_color, mirror_color, floor_color, sunshine_color, ambient_color;
    WorldShaderPresetValue fog_distance;
    WorldShaderPresetFlag sharp_shadow, sky_on;
    WorldShaderPresetVector ambient_light_dir, sun_light_dir, sunbeam_color, sun_color, sky_color, polar_light_color,
        polar_light_dir;
    WorldShaderPresetValue sky_blend_power;
    float ui_colors[NUM_WORLDSHADER_SETTINGS - WORLDSHADER_FIRST_UI_COLOR][3];
};
static_assert(sizeof(WorldShaderPreset) == 440, "a preset is 440 bytes");

#define NUM_WORLDSHADER_PRESETS 6
extern const WorldShaderPreset worldshader_presets[NUM_WORLDSHADER_PRESETS];
// Fills every setting an applied preset leaves out; its colours are the interface's.
extern const WorldShaderPreset default_worldshader_preset;
// One row, "default", then a row with a null name.
extern const LightingModel lighting_model_table[2];

// NUM_WORLDSHADER_SETTINGS rows in id order, then {-1, nullptr, 0}.
extern const WorldShaderSetting worldshader_setting_table[NUM_WORLDSHADER_SETTINGS + 1];

/// The one world-shader record; never null.
WorldShader* get_world_shader();
/// Whether all three are finite and at most WORLDSHADER_VALUE_LIMIT in magnitude.
bool worldshader_values_usable(float first, float second, float third);
/// Stores setting `id` from three values (colours get alpha 1, directions and setting 14 are
/// normalised unless zero, flags become true for any value but 0). Returns 0, or 1 after
/// "set_background : no such id %i" for an id above 33, or after one line naming the setting
/// when a value is not finite or beyond WORLDSHADER_VALUE_LIMIT (nothing changed then). Does not
/// refresh the renderer.
int set_background(unsigned int id, float first, float second, float third);
/// set_background, then the renderer applies the settings; the fourth value is not used.
/// Returns set_background's result.
int set_worldshader_setting(unsigned int id, float first, float second, float third, float fourth);
/// Reads setting `id` into out: colours 0-4 r, g, b, a; values and flags out[0] (flags 0 or 1);
/// directions and colours 10-14 x, y, z and out[3] = 1; interface colours out[0..2] only.
/// Returns 0, or 1 after "get_shader : no such id %i" for an id above 33.
int get_shader(unsigned int id, float out[4]);
/// Applies preset preset_index modulo 6 (missing settings from the default preset) and the
/// default preset's interface colours. Does not refresh the renderer.
void apply_worldshader_preset();
/// The first lighting model named exactly `name`, or null.
const LightingModel* find_lighting_model(const char* name);
/// Applies one world-shader file line "<name> [values]"; '#' lines and unknown names change nothing.
void parse_worldshader_line(const char* line);
/// Reads the world-shader file at `path` line by line, then refreshes the renderer. A line longer
/// than WORLDSHADER_LINE_SIZE - 1 characters, or with a number set_background refuses, is skipped
/// after one line on standard error naming the file and line. Returns 0, or 1 after "Unable to
/// open %s" on standard error when it cannot be opened (nothing changed).
int load_worldshader(const char* path);
/// Writes all 34 settings to the file at `path`, one "<name> <values>" line each in id order,
/// through "<path>.tmp", which replaces any older file only once it is written whole. Returns 0,
/// or 1 after "Unable to open %s %s" (path, reason) or "Unable to write %s" on standard error
/// (an older file then stays as it was).
int export_worldshader(const char* path);
/// The active renderer applies the settings; nothing without a renderer.
void renderer_apply_worldshader();

#endif
