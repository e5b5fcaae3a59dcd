/*
 * Implements the script drawing and screen-query functions. Each one checks its argument count
 * through lua_usage_error, then reads its values with luaL_checknumber-based helpers, so a wrong
 * type raises a Lua error before anything is drawn. Shared helpers turn runs of arguments into 3-D
 * points, disk settings and 3x4 rotation matrices, and one static buffer holds the converted
 * UTF-16 text. Depending on the call, the quad run is flushed, suspended and resumed, or extended
 * by queueing. load_texture and unload_texture manage ids in the script texture table, and
 * load_texture first checks that the name stays inside the script folder.
 */
#include <climits>
#include <cmath>
#include <cstdio>

#include <ode/ode.h>

#include "base/chatlog.h"
#include "base/options.h"
#include "base/scroll_list.h"
#include "render/partial_disk.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "scene/chat_layer.h"
#include "scene/fight_scene.h"
#include "scene/fonts.h"
#include "scene/text.h"
#include "script/lua_local.h"
#include "script/script_hooks.h"
#include "script/script_textures.h"
#include "simulation/physics.h"
#include "simulation/text.h"
#include "simulation/world.h"

// Scripts draw from their draw2d and draw3d hooks: every call goes straight
// to the active renderer or the text functions in the current drawing colour.
// Plain quads and the 2-D texts of a draw2d hook are gathered into a run (see
// LuaHost::hook_draw2d): every other drawing function here draws that run
// first, so the order stays, and those that draw texts and shapes of their own
// close it while they draw.
// Angles are degrees. This family's messages are lower-case.

// The 2-D text functions convert their UTF-8 into this one buffer; a longer
// text is cut at its end.
#define LUA_TEXT_UNITS 4096
// A disk of more loops than this looks no different, and a script could
// otherwise hold the frame for seconds in a single call.
#define LUA_DISK_MAX_LOOPS 255
// Rows of the chat list, in pixels.
#define LUA_CHAT_ROW_HEIGHT 18
// The chat list's mouse area is held this far (pixels) around the window: an area further off is
// as unreachable as one just off it, and the list's row arithmetic stays in the int range.
#define LUA_CHAT_AREA_LIMIT (1 << 20)
// Face of the text functions when a script names none (FONTS.SMALL).
#define LUA_DEFAULT_FONT 1

// Multiplying by this converts degrees to radians, so 90 degrees becomes about 1.5708. Only
// euler_rot_arg uses it.
static const double deg_to_rad = 0.017453292519943295;
// The zero vectors that every object drawer below passes right after the position.
static const double zero3[3] = {0, 0, 0};
// A 3x4 matrix stored row by row, with each row padded to four entries as in ODE's dMatrix3. The
// 1s sit at indices 0, 5 and 10.
static const double identity_rot[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

// Every utf16_arg call overwrites this buffer, so a returned pointer is only good until the next
// conversion. Each text function here converts one string and draws it at once.
static uint16_t text_units[LUA_TEXT_UNITS];

// The string at `arg` as UTF-16 in the shared buffer.
static const uint16_t* utf16_arg(lua_State* L, int arg)
{
    size_t len = 0;
    // luaL_checklstring raises on anything that is neither a string nor a number, and it gives the
    // byte length even when the text contains embedded zeros.
    const char* text = luaL_checklstring(L, arg, &len);
    // The length is clamped so that narrowing it to the converter's int parameter cannot overflow.
    const int n = len > (size_t)INT_MAX ? INT_MAX : (int)len;
    return utf8_to_utf16(text_units, text, n, LUA_TEXT_UNITS);
}

// An optional font face at `arg`: absent or nil gives the default.
static int font_arg(lua_State* L, int arg) { return lua_isnoneornil(L, arg) ? LUA_DEFAULT_FONT : lua_int_arg(L, arg); }

// luaL_checknumber raises a Lua error naming the argument when the value is not a number, so a bad
// argument stops the call before it draws.
static float float_arg(lua_State* L, int arg) { return (float)lua_float(luaL_checknumber(L, arg)); }

static void float3_arg(lua_State* L, int first, float v[3])
{
    // Reads arguments first, first+1 and first+2 into v[0..2].
    for (int k = 0; k < 3; k++)
        v[k] = float_arg(L, first + k);
}

// Opens the run of quads again after a drawing that closed it (render_suspend_quad_run's result).
static void resume_quad_run(int was_open)
{
    // was_open is the value render_suspend_quad_run returned, so the run is reopened only if it
    // was open before the suspension.
    if (was_open)
        render_begin_quad_run();
}

// Expects lo <= hi. For example, clamp_int(300, 0, 255) gives 255 and clamp_int(-4, 0, 255) gives
// 0.
static int clamp_int(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

int lua_set_color(lua_State* L)
{
    if (lua_gettop(L) < 4)
        return lua_usage_error(L, "Usage: set_color(number red, number green, number blue, number alpha)");
    // All four components are read before anything changes, so a non-number raises an error and
    // the previous colour stays.
    const float r = float_arg(L, 1), g = float_arg(L, 2), b = float_arg(L, 3), a = float_arg(L, 4);
    render_set_color(r, g, b, a);
    return 0;
}

int lua_draw_text(lua_State* L)
{
    if (lua_gettop(L) < 3)
        return lua_usage_error(L, "Usage: draw_text(string text, number pos_x, number pos_y [, integer font_type])");
    // The text is converted before the coordinates are read. Plain 2-D texts join the open run, so
    // there is no flush here.
    const uint16_t* text = utf16_arg(L, 1);
    const float x = float_arg(L, 2), y = float_arg(L, 3);
    // The font is optional argument 4. Absent or nil gives face 1.
    text_draw_w(font_arg(L, 4), x, y, text);
    return 0;
}

int lua_draw_right_text(lua_State* L)
{
    if (lua_gettop(L) < 3)
        return lua_usage_error(L,
                               "Usage: draw_right_text(string text, number pos_x, number pos_y [, integer font_type])");
    const uint16_t* text = utf16_arg(L, 1);
    const float x = float_arg(L, 2), y = float_arg(L, 3);
    text_draw_right_w(font_arg(L, 4), x, y, text);
    return 0;
}

int lua_draw_centered_text(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return lua_usage_error(L, "Usage: draw_centered_text(string text, number pos_y [, integer font_type])");
    const uint16_t* text = utf16_arg(L, 1);
    const float y = float_arg(L, 2);
    // Only y is given, and text_draw_centered_w places the text horizontally itself.
    text_draw_centered_w(text, y, font_arg(L, 3));
    return 0;
}

int lua_draw_boxed_text(lua_State* L)
{
    if (lua_gettop(L) < 6)
        return lua_usage_error(L, "Usage: draw_boxed_text(string text, number pos_x, number pos_y, number "
                                  "box_width, number box_height, number line_height, [, integer font_type])");
    const uint16_t* text = utf16_arg(L, 1);
    int v[5];
    for (int k = 0; k < 5; k++)
        v[k] = lua_trunc_int(luaL_checknumber(L, 2 + k), INT_MIN);
    const int font = font_arg(L, 7);
    // The hook draws text and shapes of its own, so the run is closed around it. The suspend and
    // resume still happen when the hook is absent and nothing is drawn.
    const int run = render_suspend_quad_run();
    if (script_hooks()->draw_wrapped_text)
        script_hooks()->draw_wrapped_text(text, font, (float)v[0], (float)v[1], (float)v[2], (float)v[3], (float)v[4]);
    resume_quad_run(run);
    return 0;
}

int lua_draw_text_3d(lua_State* L)
{
    // Needs exactly nine arguments, so 8 or 10 arguments are both rejected with the usage message.
    if (lua_gettop(L) != 9)
        return lua_usage_error(L, "Usage: draw_text_3d(string text, number x, number y, number z, number ax, "
                                  "number ay, number az, integer size, integer font_type)");
    const char* text = luaL_checkstring(L, 1);
    float at[3], dir[3];
    float3_arg(L, 2, at);
    float3_arg(L, 5, dir);
    const int size = lua_int_arg(L, 8);
    const int font = lua_int_arg(L, 9);
    // Draws the gathered quads first, so they stay behind this text as the call order says.
    render_flush_quad_run();
    font_draw_text_3d(font, at[0], at[1], at[2], dir[0], dir[1], dir[2], (float)size, text);
    return 0;
}

int lua_get_string_length(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return lua_usage_error(L, "Usage: get_string_length(string message, number font)");
    const char* text = luaL_checkstring(L, 1);
    // Only measures, so the quad run is untouched. The font is required here and has no default.
    const int font = lua_int_arg(L, 2);
    lua_pushnumber(L, font_text_width(font, text));
    return 1;
}

int lua_draw_quad(lua_State* L)
{
    if (lua_gettop(L) < 4)
        return lua_usage_error(L, "Usage: draw_quad(number pos_x, number pos_y, number width, number height [, "
                                  "integer texture_id])");
    const float x = float_arg(L, 1), y = float_arg(L, 2), w = float_arg(L, 3), h = float_arg(L, 4);
    // Without a texture id, the rectangle joins the current run and takes corners. For example, x
    // = 10 and w = 20 give a right edge of 30.
    if (lua_isnoneornil(L, 5)) {
        render_draw_rect(x, y, x + w, y + h);
        return 0;
    }
    const int id = lua_int_arg(L, 5);
    ScriptTextures* table = get_script_textures();
    // An unknown id, a missing table or a missing renderer draws nothing, but the run is still
    // flushed.
    Texture* tex = table ? table->get(id) : nullptr;
    render_flush_quad_run();
    if (tex && renderer)
        tex->draw_rect(x, y, w, h);
    return 0;
}

int lua_draw_line(lua_State* L)
{
    if (lua_gettop(L) < 5)
        return lua_usage_error(
            L, "Usage: draw_line(number pos1_x, number pos1_y,number pos2_x, number pos2_y, number width)");
    const float x1 = float_arg(L, 1), y1 = float_arg(L, 2), x2 = float_arg(L, 3), y2 = float_arg(L, 4);
    const float width = float_arg(L, 5);
    render_flush_quad_run();
    render_draw_line(x1, y1, x2, y2, width);
    return 0;
}

// The disk arguments from `first` on: inner, outer, slices, loops, start, sweep, blend.
struct DiskArgs {
    // inner and outer are the radii, slices and loops count the subdivisions, start and sweep are
    // in degrees, and blend is passed through unchecked.
    float inner, outer;
    int slices, loops;
    float start, sweep;
    int blend;
};

static DiskArgs disk_args(lua_State* L, int first)
{
    DiskArgs d;
    d.inner = float_arg(L, first);
    d.outer = float_arg(L, first + 1);
    // Negative counts become 0. Slices stop at PARTIAL_DISK_MAX_SLICES, and loops stop at 255, so
    // a loops value of 1000 draws 255.
    d.slices = clamp_int(lua_int_arg(L, first + 2), 0, PARTIAL_DISK_MAX_SLICES);
    d.loops = clamp_int(lua_int_arg(L, first + 3), 0, LUA_DISK_MAX_LOOPS);
    d.start = float_arg(L, first + 4);
    d.sweep = float_arg(L, first + 5);
    d.blend = lua_int_arg(L, first + 6);
    return d;
}

int lua_draw_disk(lua_State* L)
{
    if (lua_gettop(L) < 9)
        return lua_usage_error(L, "Usage: draw_disk(number pos_x, number pos_y, number inner, number outer, integer "
                                  "slices, integer loops, number start, number sweep, integer blend)");
    const float x = float_arg(L, 1), y = float_arg(L, 2);
    const DiskArgs d = disk_args(L, 3);
    // A draw hook's disks in a row share one run: one by one, each costs a frame's worth of state
    // changes in the software rasteriser.
    if (renderer && render_quad_run_is_open()) {
        render_queue_disk(x, y, d.inner, d.outer, d.slices, d.loops, d.start, d.sweep, d.blend);
        return 0;
    }
    // Unbinds any texture left from an earlier textured draw, so the disk is drawn untextured.
    if (renderer)
        texture_unbind();
    render_flush_quad_run();
    render_draw_disk(x, y, d.inner, d.outer, d.slices, d.loops, d.start, d.sweep, d.blend);
    return 0;
}

int lua_draw_line_3d(lua_State* L)
{
    if (lua_gettop(L) < 7)
        return lua_usage_error(L, "Usage: draw_line(number pos1_x, number pos1_y,number pos1_z, number pos2_x, "
                                  "number pos2_y,number pos2_z, number width)");
    float a[3], b[3];
    float3_arg(L, 1, a);
    float3_arg(L, 4, b);
    const float width = float_arg(L, 7);
    // Flushes so earlier quads stay below the line.
    render_flush_quad_run();
    render_draw_line_3d(a, b, width);
    return 0;
}

int lua_draw_triangle(lua_State* L)
{
    if (lua_gettop(L) < 9)
        return lua_usage_error(L, "Usage: draw_triangle(number pos_x1, number pos_y1, number pos_z1,number pos_x2, "
                                  "number pos_y2, number pos_z2, number pos_x3, number pos_y3, number pos_z3)");
    float a[3], b[3], c[3];
    float3_arg(L, 1, a);
    float3_arg(L, 4, b);
    float3_arg(L, 7, c);
    render_flush_quad_run();
    render_draw_triangle(a, b, c);
    return 0;
}

int lua_draw_disk_3d(lua_State* L)
{
    if (lua_gettop(L) < 10)
        return lua_usage_error(L, "Usage: draw_disk_3d(number pos_x, number pos_y, number pos_z, number inner, "
                                  "number outer, integer slices, integer loops, number start, number sweep, "
                                  "integer blend)");
    float at[3];
    float3_arg(L, 1, at);
    // The disk settings start at argument 4, after the three position numbers.
    const DiskArgs d = disk_args(L, 4);
    if (renderer)
        texture_unbind();
    render_flush_quad_run();
    render_draw_disk_3d(at, d.outer, d.inner, d.slices, d.loops, d.start, d.sweep, d.blend);
    return 0;
}

// Position (three numbers from argument 1), each narrowed to single precision.
static void position_arg(lua_State* L, double pos[3])
{
    // Reads arguments 1 to 3. Every shape function starts its arguments with this position.
    for (int k = 0; k < 3; k++)
        pos[k] = lua_float(luaL_checknumber(L, 1 + k));
}

// The rotation of three Euler angles in degrees from argument `first`.
static void euler_rot_arg(lua_State* L, int first, double rot[12])
{
    double a[3];
    for (int k = 0; k < 3; k++)
        a[k] = lua_float(luaL_checknumber(L, first + k)) * deg_to_rad;
    dMatrix3 m;
    rotation_from_euler(m, a[0], a[1], a[2]);
    // Copies into doubles, because the object drawers take double rotations whatever dReal's
    // precision.
    for (int k = 0; k < 12; k++)
        rot[k] = m[k];
}

// The rotation table at `arg` ("r0" .. "r11", a missing entry 0); anything but a table gives the
// identity.
static void matrix_rot_arg(lua_State* L, int arg, double rot[12])
{
    // Starts from the identity, so a non-table argument, or no argument at all, leaves an
    // unrotated shape.
    for (int k = 0; k < 12; k++)
        rot[k] = identity_rot[k];
    if (!lua_istable(L, arg))
        return;
    static const char* const keys[12] = {"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11"};
    for (int k = 0; k < 12; k++) {
        lua_getfield(L, arg, keys[k]);
        // lua_tonumber of a missing key gives 0, so a partly filled table does not fall back to
        // identity. For example, {r0 = 1} leaves every other entry 0.
        rot[k] = (double)(float)lua_tonumber(L, -1);
        lua_pop(L, 1);
    }
}

static void draw_box_shape(const double pos[3], const double rot[12], const double size[3])
{
    // Each shape flushes the run first and then draws in the solid pass.
    render_flush_quad_run();
    render_draw_object_box_dreal(pos, zero3, zero3, rot, size, PASS_SOLID, nullptr, nullptr, false, 0);
}

static void draw_capsule_shape(const double pos[3], const double rot[12], float height, float radius)
{
    render_flush_quad_run();
    render_draw_object_capsule_dreal(pos, zero3, zero3, rot, height, radius, PASS_SOLID, nullptr, nullptr, false, 0);
}

static void draw_sphere_shape(const double pos[3], const double rot[12], float radius)
{
    render_flush_quad_run();
    render_draw_object_sphere_dreal(pos, zero3, zero3, rot, radius, PASS_SOLID, nullptr, nullptr, false, 0);
}

int lua_draw_sphere(lua_State* L)
{
    if (lua_gettop(L) < 4)
        return lua_usage_error(L, "Usage: draw_sphere( number pos_x, number pos_y, number pos_z, number radius)");
    double pos[3];
    position_arg(L, pos);
    // A plain sphere has no rotation arguments and is always drawn with the identity.
    draw_sphere_shape(pos, identity_rot, float_arg(L, 4));
    return 0;
}

int lua_draw_box(lua_State* L)
{
    const int n = lua_gettop(L);
    // Accepts only 6 arguments (no rotation) or 9 (three Euler angles), so 7 or 8 arguments are
    // rejected.
    if (n != 6 && n != 9)
        return lua_usage_error(L, "Usage: draw_box( number pos_x, number pos_y, number pos_z, number size_x, number "
                                  "size_y, number size_z, number rotation_x, rotation_y, rotation_z)");
    double pos[3], size[3], rot[12];
    position_arg(L, pos);
    for (int k = 0; k < 3; k++)
        size[k] = lua_float(luaL_checknumber(L, 4 + k));
    if (n == 9)
        euler_rot_arg(L, 7, rot);
    else
        for (int k = 0; k < 12; k++)
            rot[k] = identity_rot[k];
    draw_box_shape(pos, rot, size);
    return 0;
}

int lua_draw_capsule(lua_State* L)
{
    const int n = lua_gettop(L);
    // Accepts 5 or 8 arguments. The Euler angles start at argument 6.
    if (n != 5 && n != 8)
        return lua_usage_error(L, "Usage: draw_capsule( number pos_x, number pos_y, number pos_z, number height, "
                                  "number radius, number rotation_x, rotation_y, rotation_z)");
    double pos[3], rot[12];
    position_arg(L, pos);
    const float height = float_arg(L, 4), radius = float_arg(L, 5);
    if (n == 8)
        euler_rot_arg(L, 6, rot);
    else
        for (int k = 0; k < 12; k++)
            rot[k] = identity_rot[k];
    draw_capsule_shape(pos, rot, height, radius);
    return 0;
}

int lua_draw_sphere_m(lua_State* L)
{
    const int n = lua_gettop(L);
    if (n != 4 && n != 5)
        return lua_usage_error(L, "Usage: draw_sphere_m( number pos_x, number pos_y, number pos_z, number radius, "
                                  "table matrix_rot)");
    double pos[3], rot[12];
    position_arg(L, pos);
    const float radius = float_arg(L, 4);
    // With 4 arguments, argument 5 is none, and the sphere stays unrotated.
    matrix_rot_arg(L, 5, rot);
    draw_sphere_shape(pos, rot, radius);
    return 0;
}

int lua_draw_box_m(lua_State* L)
{
    const int n = lua_gettop(L);
    if (n != 6 && n != 7)
        return lua_usage_error(L, "Usage: draw_box_m( number pos_x, number pos_y, number pos_z, number size_x, "
                                  "number size_y, number size_z, table matrix_rot)");
    double pos[3], size[3], rot[12];
    position_arg(L, pos);
    for (int k = 0; k < 3; k++)
        size[k] = lua_float(luaL_checknumber(L, 4 + k));
    matrix_rot_arg(L, 7, rot);
    draw_box_shape(pos, rot, size);
    return 0;
}

int lua_draw_capsule_m(lua_State* L)
{
    const int n = lua_gettop(L);
    if (n != 5 && n != 6)
        return lua_usage_error(L, "Usage: draw_capsule_m( number pos_x, number pos_y, number pos_z, number height, "
                                  "number radius, table matrix_rot)");
    double pos[3], rot[12];
    position_arg(L, pos);
    const float height = float_arg(L, 4), radius = float_arg(L, 5);
    matrix_rot_arg(L, 6, rot);
    draw_capsule_shape(pos, rot, height, radius);
    return 0;
}

int lua_draw_zuli(lua_State* L)
{
    if (lua_gettop(L) < 3)
        return lua_usage_error(L, "Usage: draw_zuli(number pos_x, number pos_y, number pos_z)");
    float at[3];
    float3_arg(L, 1, at);
    // The preview draws on its own, so the run is closed around it, and nothing is drawn without a
    // renderer.
    const int run = render_suspend_quad_run();
    if (renderer)
        draw_zuli_preview(at[0], at[1], at[2]);
    resume_quad_run(run);
    return 0;
}

// A window coordinate as the chat functions take it: a number outside the int range (or NaN) is
// the lowest int.
static int chat_coord_arg(lua_State* L, int arg)
{
    const double v = luaL_checknumber(L, arg);
    // The test is written as a negation so that NaN fails it. For example, 3e9 gives INT_MIN,
    // while -2147483648.5 passes and truncates to INT_MIN.
    if (!(v > (double)INT_MIN - 1.0 && v < (double)INT_MAX + 1.0))
        return INT_MIN;
    return (int)v;
}

int lua_draw_chat_messages(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return lua_usage_error(L, "Usage: draw_chat_messages(number pos_x, number pos_y)");
    const float x = float_arg(L, 1), y = float_arg(L, 2);
    // Uses the smaller of the stored line count and the visible line count. For example, 40 stored
    // lines with 10 visible gives n = 10.
    int n = chatlog_get_line_count();
    const int visible = chatlog_get_visible_lines();
    if (visible < n)
        n = visible;
    if (ScrollList* list = chatlog_get_widget()) {
        // Worked in doubles so that huge y values cannot overflow. For example, a height of 600, y
        // = 100 and 5 rows give a top of 600 - 100 - 90 = 410.
        const double top = (double)option_value(OPT_HEIGHT) - (double)y - (double)(LUA_CHAT_ROW_HEIGHT * n);
        // Both values are held to plus or minus 2^20 before they become the list's mouse area.
        const int left = clamp_int(lua_trunc_int(x, 0), -LUA_CHAT_AREA_LIMIT, LUA_CHAT_AREA_LIMIT);
        const int at = clamp_int(lua_trunc_int(top, 0), -LUA_CHAT_AREA_LIMIT, LUA_CHAT_AREA_LIMIT);
        // The list's area is updated even when no renderer draws the log.
        list->set_area(left, at, LUA_CHAT_ROW_HEIGHT);
    }
    const int run = render_suspend_quad_run();
    if (renderer)
        draw_chat_log(x, y);
    resume_quad_run(run);
    return 0;
}

int lua_draw_chat_message(lua_State* L)
{
    if (lua_gettop(L) < 3)
        return lua_usage_error(L, "Usage: draw_chat_message(integer index, number pos_x, number pos_y)");
    const int index = lua_int_arg(L, 1);
    const int x = chat_coord_arg(L, 2), y = chat_coord_arg(L, 3);
    const ScrollList* list = chatlog_get_widget();
    // A missing list or an index outside 0 to count-1 is reported through lua_usage_error, so it
    // is printed in chat and raised.
    if (!list || index < 0 || index >= list->count)
        return lua_usage_error(L, "message index out of range");
    const int run = render_suspend_quad_run();
    if (renderer)
        draw_chat_entry(index, (float)x, (float)y);
    resume_quad_run(run);
    return 0;
}

int lua_get_window_size(lua_State* L)
{
    if (lua_gettop(L) != 0)
        return lua_usage_error(L, "Usage: x, y = get_window_size()");
    // Both values come from the options, not from a query to the window.
    lua_pushinteger(L, option_value(OPT_WIDTH));
    lua_pushinteger(L, option_value(OPT_HEIGHT));
    return 2;
}

int lua_get_screen_pos(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return lua_usage_error(L, "Usage: x,y,z = get_screen_pos(number x, number y, number z)");
    float at[3];
    float3_arg(L, 1, at);
    double out[3];
    render_project(at[0], at[1], at[2], out);
    for (int k = 0; k < 3; k++)
        lua_pushinteger(L, lua_trunc_int(out[k], 0));
    return 3;
}

static int push_projection(lua_State* L, const double at[3])
{
    double out[3];
    render_project((float)at[0], (float)at[1], (float)at[2], out);
    for (int k = 0; k < 3; k++)
        lua_pushnumber(L, out[k]);
    return 3;
}

int lua_get_body_screen_pos(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return lua_usage_error(L, "Usage: x, y, z = get_body_screen_pos(integer player_index, integer body_index)");
    int player, body;
    // Reads and fills the player and body indices. body_pose gives both a position and a rotation,
    // and only the position is projected.
    lua_player_body_args(L, &player, &body);
    double pos[3], rot[12];
    body_pose(player_get(player), body, pos, rot);
    return push_projection(L, pos);
}

int lua_get_joint_screen_pos(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return lua_usage_error(L, "Usage: x, y, z = get_joint_screen_pos(integer player_index, integer joint_index)");
    int player, joint;
    lua_player_joint_args(L, &player, &joint);
    double at[3] = {0, 0, 0};
    const Player* p = player_get(player);
    // A joint whose hinge is null projects the origin (0, 0, 0).
    if (p->hinges[joint]) {
        dVector3 anchor;
        dJointGetHingeAnchor(p->hinges[joint], anchor);
        for (int k = 0; k < 3; k++)
            at[k] = anchor[k];
    }
    return push_projection(L, at);
}

// Whether a texture name stays inside the script folder, also once the texture loader has taken a
// "[tag]" out of it.
static bool texture_name_inside(const char* name)
{
    char stripped[SCRIPT_TEXTURE_NAME_SIZE];
    n_strncpyz(stripped, name, (int)sizeof stripped);
    // Both forms must pass, the name as given and the name with its tag taken out, since the
    // loader may use either.
    strip_clan_tag(stripped);
    return script_name_inside(name) && script_name_inside(stripped);
}

int lua_load_texture(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: texid = load_texture(string texture_name)");
    const char* name = luaL_checkstring(L, 1);
    char path[SCRIPT_TEXTURE_NAME_SIZE];
    // snprintf cuts a name that is too long for the buffer. The prefix is 12 characters, so path +
    // 12 is the name exactly as it survived that cut.
    snprintf(path, sizeof path, "data/script/%s", name);
    // The name as it stands in the path, which a long name may have cut.
    if (!texture_name_inside(path + sizeof "data/script/" - 1))
        return lua_usage_error(L, "invalid texture name");
    ScriptTextures* table = get_script_textures();
    // With no texture table, the result is 0. Otherwise it is whatever table->load returns.
    lua_pushinteger(L, table ? table->load(path) : 0);
    return 1;
}

int lua_unload_texture(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: unload_texture(texture id)");
    const int id = lua_int_arg(L, 1);
    // With no texture table, unload_texture does nothing and raises no error.
    if (ScriptTextures* table = get_script_textures())
        table->unload(id);
    return 0;
}
