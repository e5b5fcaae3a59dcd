/*
 * Maps small integer colour ids to RGB triples held in a fixed table, and passes chosen colours on
 * to a renderer through two function pointers that set_color_output installs. Every table lookup
 * sends the id through checked_id, so a bad id reads row 0 instead of reading outside the table.
 * The "first" variants fall back to a second id when the first one resolves to 0. The set_*
 * functions do nothing until callbacks are installed. The packing helpers turn float components
 * into bytes or packed integers through trunc_part, so NaN and huge inputs still give defined
 * results.
 */
#include "base/colors.h"

#include <cmath>
#include <cstdio>

// Indexed by the UI_TEXT_* constants, and each entry is a row id of color_table: 80 is
// text_disabled, 79 text_sel, 78 text_bg and 77 text.
int ui_text_colors[4] = {80, 79, 78, 77};

// Each row's id equals its index. Row 130, with a null name, ends the table, and checked_id never
// selects it because valid ids stop at NUM_NAMED_COLORS - 1. Components above 1.0, such as gold's
// 1.3, are stored as they are; only the clamped getter and rgb_to_int lower them.
NamedColor color_table[NUM_NAMED_COLORS + 1] = {
    {0, "none", {1.0f, 1.0f, 1.0f}},
    {1, "white", {1.0f, 1.0f, 1.0f}},
    {2, "red", {1.0f, 0.0f, 0.0f}},
    {3, "dark_red", {0.58f, 0.0f, 0.0f}},
    {4, "blue", {0.0f, 0.0f, 1.0f}},
    {5, "dark_blue", {0.16f, 0.66f, 0.86f}},
    {6, "purple", {1.0f, 0.0f, 1.0f}},
    {7, "black", {0.01f, 0.01f, 0.01f}},
    {8, "grey", {0.5f, 0.5f, 0.5f}},
    {9, "yellow", {1.0f, 1.0f, 0.0f}},
    {10, "green", {0.0f, 1.0f, 0.0f}},
    {11, "neptune", {0.2f, 0.6f, 1.0f}},
    {12, "ecto", {0.2f, 1.0f, 0.6f}},
    {13, "spring", {0.6f, 1.0f, 0.2f}},
    {14, "violet", {0.6f, 0.2f, 1.0f}},
    {15, "pink", {1.0f, 0.2f, 0.6f}},
    {16, "orange", {1.0f, 0.73f, 0.15f}},
    {17, "skin", {0.95f, 0.8f, 0.8f}},
    {18, "light_orange", {1.0f, 0.9f, 0.3f}},
    {19, "brown", {0.4f, 0.2f, 0.0f}},
    {20, "blood", {0.65f, 0.02f, 0.14f}},
    {21, "relax", {0.93f, 0.75f, 0.65f}},
    {22, "relax_active", {0.96f, 0.89f, 0.97f}},
    {23, "hold", {0.85f, 0.28f, 0.0f}},
    {24, "hold_active", {0.88f, 0.52f, 0.32f}},
    {25, "fracture", {0.5f, 0.5f, 1.0f}},
    {26, "acid", {0.7f, 1.1f, 0.1f}},
    {27, "amethyst", {1.0f, 0.2f, 0.95f}},
    {28, "aqua", {0.0f, 0.5f, 1.0f}},
    {29, "bronze", {0.8f, 0.4f, 0.2f}},
    {30, "demon", {0.2f, 0.2f, 0.2f}},
    {31, "dragon", {1.0f, 0.2f, 0.9f}},
    {32, "elf", {0.6f, 0.0f, 0.9f}},
    {33, "gold", {1.3f, 1.0f, 0.3f}},
    {34, "marine", {0.2f, 0.2f, 0.9f}},
    {35, "noxious", {1.5f, 0.8f, 0.3f}},
    {36, "orc", {0.0f, 0.5f, 0.1f}},
    {37, "quicksilver", {0.8f, 0.8f, 0.8f}},
    {38, "radioactive", {0.3f, 1.4f, 1.0f}},
    {39, "sapphire", {0.6f, 0.9f, 1.2f}},
    {40, "toxic", {0.3f, 1.5f, 0.3f}},
    {41, "vampire", {1.0f, 0.0f, 0.0f}},
    {42, "chronos", {1.4f, 0.8f, 0.8f}},
    {43, "gaia", {0.55f, 0.45f, 0.65f}},
    {44, "gladiator", {0.75f, 0.65f, 0.5f}},
    {45, "hydra", {0.7f, 0.3f, 0.3f}},
    {46, "pharos", {0.9f, 1.08f, 1.4f}},
    {47, "sphinx", {1.2f, 1.0f, 0.5f}},
    {48, "titan", {0.5f, 0.7f, 0.55f}},
    {49, "typhon", {0.65f, 1.0f, 1.0f}},
    {50, "pure", {1.3f, 1.3f, 1.3f}},
    {51, "dark", {0.06f, 0.06f, 0.06f}},
    {52, "dusky", {0.12f, 0.12f, 0.12f}},
    {53, "coal", {0.18f, 0.18f, 0.18f}},
    {54, "ash", {0.66f, 0.66f, 0.66f}},
    {55, "ghostly", {0.8f, 0.8f, 0.8f}},
    {56, "deepblue", {0.0f, 0.0f, 0.2f}},
    {57, "garnet", {0.78f, 0.0f, 0.24f}},
    {58, "hotpink", {1.0f, 0.05f, 0.56f}},
    {59, "darkcerulean", {0.44f, 0.41f, 1.0f}},
    {60, "lightpink", {1.0f, 0.61f, 0.89f}},
    {61, "pumpkin", {1.0f, 0.46f, 0.09f}},
    {62, "azurite", {0.12f, 0.21f, 0.3f}},
    {63, "ivory", {0.72f, 0.76f, 0.99f}},
    {64, "parrot", {0.16f, 0.63f, 0.61f}},
    {65, "shaman", {0.39f, 0.0f, 0.0f}},
    {66, "sakura", {1.0f, 0.83f, 0.85f}},
    {67, "peach", {0.87f, 0.44f, 0.44f}},
    {68, "flame", {0.72f, 0.0f, 0.0f}},
    {69, "deep", {0.09f, 0.09f, 0.09f}},
    {70, "ruby", {0.67f, 0.0f, 0.0f}},
    {71, "crimson", {1.39f, 0.0f, 0.0f}},
    {72, "nova", {0.98f, 0.74f, 0.21f}},
    {73, "maroon", {0.64f, 0.01f, 0.01f}},
    {74, "coral", {0.17f, 0.58f, 0.86f}},
    {75, "indigo", {0.18f, 0.58f, 0.73f}},
    {76, "sangria", {0.68f, 0.0f, 0.0f}},
    {77, "text", {0.01f, 0.01f, 0.01f}},
    {78, "text_bg", {1.0f, 1.0f, 1.0f}},
    {79, "text_sel", {0.16f, 0.66f, 0.86f}},
    {80, "text_disabled", {0.5f, 0.5f, 0.5f}},
    {81, "menu_text", {0.01f, 0.01f, 0.01f}},
    {82, "menu_text_bg", {1.0f, 1.0f, 1.0f}},
    {83, "menu_text_sel", {0.16f, 0.66f, 0.86f}},
    {84, "menu_text_disabled", {0.5f, 0.5f, 0.5f}},
    {85, "msg_notype", {0.01f, 0.01f, 0.01f}},
    {86, "msg_whisper", {0.0f, 0.0f, 0.0f}},
    {87, "msg_server", {0.5f, 0.5f, 0.5f}},
    {88, "msg_urlserver", {0.0f, 0.0f, 1.0f}},
    {89, "msg_ingame", {0.58f, 0.0f, 0.0f}},
    {90, "msg_gamurl", {0.0f, 0.0f, 1.0f}},
    {91, "msg_user", {0.01f, 0.01f, 0.01f}},
    {92, "msg_player", {1.4f, 0.2f, 0.0f}},
    {93, "msg_url", {0.16f, 0.66f, 0.86f}},
    {94, "msg_urlsel", {1.0f, 0.0f, 1.0f}},
    {95, "opal", {0.0f, 0.09f, 0.0f}},
    {96, "void", {0.0f, 0.0f, 0.0f}},
    {97, "antiquewhite2", {0.933f, 0.8745f, 0.8f}},
    {98, "cadetblue3", {0.438f, 0.773f, 0.804f}},
    {99, "chocolate", {0.823f, 0.412f, 0.118f}},
    {100, "darkgoldenrod4", {0.545f, 0.396f, 0.031f}},
    {101, "darkolivegreen", {0.333f, 0.4196f, 0.184f}},
    {102, "darkslateblue", {0.282f, 0.239f, 0.545f}},
    {103, "darkseagreen1", {0.561f, 0.737f, 0.561f}},
    {104, "darkslategrey", {0.184f, 0.31f, 0.31f}},
    {105, "deeppink3", {0.84f, 0.063f, 0.463f}},
    {106, "dodgerblue4", {0.063f, 0.306f, 0.545f}},
    {107, "hotpink4", {0.545f, 0.227f, 0.384f}},
    {108, "lemonchiffon4", {0.545f, 0.537f, 0.439f}},
    {109, "lightblue3", {0.678f, 0.847f, 0.902f}},
    {110, "midnightblue", {0.098f, 0.098f, 0.439f}},
    {111, "palevioletred4", {0.86f, 0.439f, 0.576f}},
    {112, "violetred4", {0.816f, 0.125f, 0.565f}},
    {113, "purple4", {0.333f, 0.102f, 0.545f}},
    {114, "mediumorchid4", {0.729f, 0.333f, 0.8275f}},
    {115, "magenta4", {0.545f, 0.0f, 0.545f}},
    {116, "mediumpurple3", {0.537f, 0.408f, 0.804f}},
    {117, "thistle4", {0.86f, 0.561f, 0.847f}},
    {118, "firebrick3", {0.804f, 0.149f, 0.149f}},
    {119, "aquamarine", {0.498f, 1.0f, 0.831f}},
    {120, "burlywood4", {0.871f, 0.722f, 0.529f}},
    {121, "lightpink4", {1.0f, 0.714f, 0.757f}},
    {122, "mediumspringgreen", {0.0f, 0.98f, 0.604f}},
    {123, "palegreen", {0.596f, 0.984f, 0.596f}},
    {124, "sgiolivedrab", {0.557f, 0.557f, 0.22f}},
    {125, "monochrome", {0.9176f, 0.9176f, 0.9176f}},
    {126, "omni", {0.925f, 0.882f, 0.678f}},
    {127, "zeal", {0.2549f, 0.239f, 0.0f}},
    {128, "magma", {0.17647f, 0.0f, 0.0549f}},
    {129, "crusher", {0.2078f, 0.1098f, 0.1098f}},
    {130, nullptr, {0.0f, 0.0f, 0.0f}},
};

// Null until set_color_output runs; emit_rgba and set_named_color_rgb test for null before each
// call.
static ColorSetRgbaFn output_rgba;
static ColorSetKeepAlphaFn output_keep_alpha;

// Can be called again to swap renderers. Passing null for either pointer turns the functions that
// use it back into no-ops.
void set_color_output(ColorSetRgbaFn set_rgba, ColorSetKeepAlphaFn set_keep_alpha)
{
    output_rgba = set_rgba;
    output_keep_alpha = set_keep_alpha;
}

static void emit_rgba(float r, float g, float b, float a)
{
    if (output_rgba)
        output_rgba(r, g, b, a);
}

// Colour ids arrive from mods, customisation files and server lines; an id
// that names no row means "no custom colour".
static int checked_id(int id) { return (id >= 0 && id < NUM_NAMED_COLORS) ? id : 0; }

// Example: first_id(200, 5) gives 5 because 200 maps to 0, first_id(3, 5) gives 3, and two bad ids
// give 0.
static int first_id(int a, int b)
{
    a = checked_id(a);
    return a != 0 ? a : checked_id(b);
}

// Returns a pointer into the static table, so the caller sees any later rewrite of that row.
const float* get_named_color(int id) { return color_table[checked_id(id)].rgb; }

void get_named_color_rgb(int id, float out[3])
{
    const float* c = get_named_color(id);
    out[0] = c[0];
    out[1] = c[1];
    out[2] = c[2];
}

void get_first_named_color_rgb(int a, int b, float out[3]) { get_named_color_rgb(first_id(a, b), out); }

// Only the upper bound is applied. Example: gold {1.3, 1.0, 0.3} becomes {1.0, 1.0, 0.3}.
void get_named_color_clamped(int id, float out[3])
{
    const float* c = get_named_color(id);
    for (int i = 0; i < 3; i++)
        out[i] = c[i] > 1.0f ? 1.0f : c[i];
}

int get_named_color_name(int id, char* dst, size_t size)
{
    // A size of 0 leaves no room even for the terminator.
    if (!dst || size == 0)
        return 1;
    // The name is never null here, since checked_id excludes the end row. snprintf cuts the name
    // to size - 1 characters and terminates it.
    snprintf(dst, size, "%s", color_table[checked_id(id)].name);
    return 0;
}

void set_named_color(int id)
{
    const float* c = get_named_color(id);
    emit_rgba(c[0], c[1], c[2], 1.0f);
}

void set_named_color_alpha(int id, float alpha)
{
    const float* c = get_named_color(id);
    emit_rgba(c[0], c[1], c[2], alpha);
}

// Uses the second callback only, so with just the RGBA callback installed this call does nothing.
void set_named_color_rgb(int id)
{
    const float* c = get_named_color(id);
    if (output_keep_alpha)
        output_keep_alpha(c[0], c[1], c[2]);
}

// Lets a custom colour id fall back to a default colour when it is 0 or out of range.
void set_first_named_color(int a, int b) { set_named_color(first_id(a, b)); }

void set_first_named_color_alpha(int a, int b, float alpha) { set_named_color_alpha(first_id(a, b), alpha); }

// No table lookup and no id check here; components are passed on unclamped.
void set_color_vec3(const float rgb[3]) { emit_rgba(rgb[0], rgb[1], rgb[2], 1.0f); }

void set_color_vec4(const float rgba[4]) { emit_rgba(rgba[0], rgba[1], rgba[2], rgba[3]); }

void blend_named_color(int id, float rgb[3], float t)
{
    // Colour 0 and any bad id blend toward pure red, not toward row 0's white.
    static const float pure_red[3] = {1.0f, 0.0f, 0.0f};
    id = checked_id(id);
    const float* c = id == 0 ? pure_red : color_table[id].rgb;
    // Example: t = 0.25 and rgb {0, 0, 1} toward red give {0.25, 0, 0.75}.
    for (int i = 0; i < 3; i++)
        rgb[i] = t * c[i] + (1.0f - t) * rgb[i];
}

void lerp_color3(const float from[3], const float to[3], float t, float out[3])
{
    for (int i = 0; i < 3; i++) {
        // Per component, so out may alias from or to.
        float f = from[i];
        // Example: from 1 and to 0 with t = 0.5 give 0.5, t = 0 gives to, and t = 2 gives from. A
        // negative t goes past to.
        out[i] = t > 1.0f ? f : t * f + (1.0f - t) * to[i];
    }
}

// Integer part of v, truncated toward zero. Colour components can come from
// scripts and files, so NaN and values beyond 64 bits give a defined result
// instead of an undefined conversion.
static int64_t trunc_part(float v)
{
    if (std::isnan(v))
        return 0;
    // 9.2e18 lies just below INT64_MAX, about 9.22e18, so every value that reaches the cast fits
    // in int64_t.
    if (v >= 9.2e18f)
        return INT64_MAX;
    if (v <= -9.2e18f)
        return INT64_MIN;
    // The cast truncates toward zero, so -0.7 becomes 0 and 254.9 becomes 254.
    return (int64_t)v;
}

// Packing keeps the low 32 bits, as a 32-bit sum would.
static int32_t wrap32(int64_t v) { return (int32_t)(uint32_t)(uint64_t)v; }

void color_to_bytes(const float rgba[4], unsigned char out[4])
{
    // The 255.99 factor maps 1.0 to 255 and 0.5 to 127. Only the low byte is kept, so an
    // over-bright 1.3 gives 332 & 0xFF = 76.
    for (int i = 0; i < 4; i++)
        out[i] = (unsigned char)(trunc_part(rgba[i] * 255.99f) & 0xFF);
}

int rgb_to_int(float r, float g, float b)
{
    float c[3] = {r, g, b};
    uint64_t part[3];
    for (int i = 0; i < 3; i++)
        part[i] = c[i] > 1.0f ? 255u : (uint64_t)trunc_part(c[i] * 255.0f);
    return wrap32((int64_t)(part[0] + part[1] * 256u + part[2] * 65536u));
}

// Alpha lands in the top byte and red in the low byte, while int_to_color4 reads red from the high
// byte, so the two do not use the same byte order.
uint32_t color4_to_int(const float rgba[4]) { return (uint32_t)(uint64_t)color4_to_int_wide(rgba); }

// Truncating to 32 bits only matters when a component is far above 1.0 or below 0.
int color3_to_int(const float rgb[3]) { return wrap32(color3_to_int_wide(rgb)); }

// Sums in unsigned 64 bits: parts from huge components would overflow a
// signed sum, and the callers want the low bits anyway.
static int64_t color_to_int_wide(const float* c, int n)
{
    uint64_t sum = 0;
    uint64_t scale = 1;
    // Scale runs 1, 256, 65536, 16777216 for n up to 4.
    for (int i = 0; i < n; i++, scale *= 256u)
        sum += (uint64_t)trunc_part(c[i] * 255.0f) * scale;
    return (int64_t)sum;
}

int64_t color4_to_int_wide(const float rgba[4]) { return color_to_int_wide(rgba, 4); }

int64_t color3_to_int_wide(const float rgb[3]) { return color_to_int_wide(rgb, 3); }

void int_to_color4(uint32_t packed, float out[4])
{
    // Example: 0xFF000080 gives {1, 0, 0, 128 / 255 ≈ 0.502}.
    for (int i = 0; i < 4; i++)
        out[i] = (float)((packed >> (24 - 8 * i)) & 0xFFu) / 255.0f;
}

// Lets a caller prefer an optional colour pointer and fall back to a default one.
const float* first_non_null(const float* p, const float* q) { return p ? p : q; }
