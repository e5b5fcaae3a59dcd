#ifndef BASE_COLORS_H
#define BASE_COLORS_H

#include <cstddef>
#include <cstdint>

// The named colours: the common currency for colours in customisation
// records, mods, chat lines and the interface. Ids come from files and
// servers, so every function here maps an id outside 0..NUM_NAMED_COLORS-1
// to colour 0 ("none") instead of reading outside the table.

#define NUM_NAMED_COLORS 130
// Rows 77..84 are the interface text colours, 85..94 the chat message colours.
#define FIRST_UI_NAMED_COLOR 77
#define LAST_UI_NAMED_COLOR 94

struct NamedColor {
    int id;            // equal to the row index
    const char* name;  // shown to scripts
    float rgb[3];      // r, g, b; components may exceed 1.0 (over-bright)
};

// NUM_NAMED_COLORS rows, then the end row {130, nullptr, {0, 0, 0}}.
// Only the interface rows are rewritten at run time (world-shader settings).
extern NamedColor color_table[NUM_NAMED_COLORS + 1];

// The interface text colours as colour ids, entries in this order: disabled,
// selected, background, text. Game colours 80, 79, 78, 77 at start.
enum { UI_TEXT_DISABLED = 0, UI_TEXT_SELECTED = 1, UI_TEXT_BACKGROUND = 2, UI_TEXT_TEXT = 3 };
extern int ui_text_colors[4];

/// Drawing-colour operations the set_* functions call; the active renderer
/// installs them. Null (the default) makes the set_* functions do nothing.
typedef void (*ColorSetRgbaFn)(float r, float g, float b, float a);
typedef void (*ColorSetKeepAlphaFn)(float r, float g, float b);
void set_color_output(ColorSetRgbaFn set_rgba, ColorSetKeepAlphaFn set_keep_alpha);

/// Pointer to the three floats r, g, b of colour `id` (row 0 for a bad id).
const float* get_named_color(int id);
/// Copies r, g, b of colour `id` into out[3].
void get_named_color_rgb(int id, float out[3]);
/// Copies r, g, b of colour `a`, or of `b` when `a` is 0 (a custom colour with a default).
void get_first_named_color_rgb(int a, int b, float out[3]);
/// Copies r, g, b of colour `id` with every component above 1.0 lowered to 1.0.
void get_named_color_clamped(int id, float out[3]);
/// Copies the name of colour `id` into dst (at most size-1 characters, always
/// terminated). Returns 0, or 1 when dst is null or size is 0.
int get_named_color_name(int id, char* dst, size_t size);

/// Sets the drawing colour to colour `id` with alpha 1.
void set_named_color(int id);
/// Sets the drawing colour to colour `id` with the given alpha.
void set_named_color_alpha(int id, float alpha);
/// Sets the r, g, b of the drawing colour to colour `id`; the alpha stays.
void set_named_color_rgb(int id);
/// set_named_color of `a`, or of `b` when `a` is 0.
void set_first_named_color(int a, int b);
/// set_named_color_alpha of `a`, or of `b` when `a` is 0.
void set_first_named_color_alpha(int a, int b, float alpha);
/// Sets the drawing colour to rgb[3] with alpha 1.
void set_color_vec3(const float rgb[3]);
/// Sets the drawing colour to rgba[4].
void set_color_vec4(const float rgba[4]);

/// rgb := t * colour + (1 - t) * rgb per component; colour 0 blends towards pure red.
void blend_named_color(int id, float rgb[3], float t);
/// out := from when t > 1, else t * from + (1 - t) * to per component (t not clamped below 0).
void lerp_color3(const float from[3], const float to[3], float t, float out[3]);

/// out[i] := integer part of rgba[i] * 255.99, kept in its low 8 bits.
void color_to_bytes(const float rgba[4], unsigned char out[4]);
/// R + G*256 + B*65536, each part 255 above 1.0, else the integer part of c * 255.
int rgb_to_int(float r, float g, float b);
/// R + G*256 + B*65536 + A*16777216 (modulo 2^32), each part the integer part of c * 255, not clamped.
uint32_t color4_to_int(const float rgba[4]);
/// R + G*256 + B*65536, each part the integer part of c * 255, not clamped.
int color3_to_int(const float rgb[3]);
/// The packing of color4_to_int in 64 bits, so no part wraps.
int64_t color4_to_int_wide(const float rgba[4]);
/// The packing of color3_to_int in 64 bits, so no part wraps.
int64_t color3_to_int_wide(const float rgb[3]);
/// Unpacks 0xRRGGBBAA (red in the high byte) into out[4], each byte / 255.
void int_to_color4(uint32_t packed, float out[4]);
/// p when p is not null, else q.
const float* first_non_null(const float* p, const float* q);

#endif
