#ifndef SHADER_WORLD_SHADER_H
#define SHADER_WORLD_SHADER_H

// The world shader: 34 named settings for the look of the world (background,
// floor, mirror, sun, sky, polar light) and the interface text colours, read
// from world-shader files in "data/shader/". Settings 0 to 15 live in the one
// WorldShader record, 16 to 33 are r, g, b of the colour table rows 77 to 94.
// Main thread only.

#define NUM_WORLDSHADER_SETTINGS 34
// Setting ids from this one up are interface colours.
#define WORLDSHADER_FIRST_UI_COLOR 16
// The colour table row of setting WORLDSHADER_FIRST_UI_COLOR.
#define WORLDSHADER_UI_COLOR_ROW 77
// World-shader lines are read in pieces of 255 characters.
#define WORLDSHADER_LINE_SIZE 256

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
};

// NUM_WORLDSHADER_SETTINGS rows in id order, then {-1, nullptr, 0}.
extern const WorldShaderSetting worldshader_setting_table[NUM_WORLDSHADER_SETTINGS + 1];

/// The one world-shader record; never null.
WorldShader* get_world_shader();
/// Stores setting `id` from three values (colours get alpha 1, directions are normalised, flags
/// become true for any value but 0). Returns 0, or 1 after "set_background : no such id %i" for
/// an id above 33. Does not refresh the renderer.
int set_background(unsigned int id, float first, float second, float third);
/// Applies one world-shader file line "<name> [values]"; '#' lines and unknown names change nothing.
void parse_worldshader_line(const char* line);
/// Reads the world-shader file at `path` line by line, then refreshes the renderer. Returns 0, or
/// 1 after "Unable to open %s" on standard error when it cannot be opened (nothing changed).
int load_worldshader(const char* path);
/// The active renderer applies the settings; nothing without a renderer.
void renderer_apply_worldshader();

#endif
