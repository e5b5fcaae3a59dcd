/*
 * Binds script functions to named events and calls them. A script's set_event_hook looks the name
 * up in the hook table, and set_hook keeps the function as a registry reference in lua_hook_refs
 * at the name's position. Each LuaHost::hook_* entry point pushes that function through push_hook,
 * pushes its integer or string arguments and calls it through call_hook under a time budget;
 * failures go to lua_report_error under the hook's own number. The table's order therefore has to
 * match the HOOK_* numbers the entry points use, or a script's function would run on another
 * event.
 */
#include <cstdio>
#include <cstring>

#include "render/forward.h"
#include "script/lua_host.h"
#include "script/lua_local.h"

// A name's position here is its hook number: the index into lua_hook_refs and the value
// lua_hook_find returns.
static const char* const lua_hook_table[LUA_HOOKS] = {
    "new_game",
    "new_mp_game",
    "enter_frame",
    "end_game",
    "leave_game",
    "enter_freeze",
    "exit_freeze",
    "key_up",
    "key_down",
    "mouse_button_up",
    "mouse_button_down",
    "mouse_move",
    "player_select",
    "joint_select",
    "body_select",
    "spec_select_player",
    "draw2d",
    "draw3d",
    "play",
    "camera",
    "console",
    "command",
    "match_begin",
    "unload",
    "bout_mouse_down",
    "bout_mouse_up",
    "bout_mouse_over",
    "bout_mouse_outside",
    "spec_mouse_down",
    "spec_mouse_up",
    "spec_mouse_over",
    "spec_mouse_outside",
    // API function names: a function can be stored for them, nothing calls it.
    "set_rpg",
    "get_obj_pos",
    "set_obj_pos",
    "get_obj_sides",
    "set_obj_sides",
    "get_obj_rot",
    "set_obj_rot",
    "set_obj_force",
    "set_obj_color",
    "get_obj_linear_vel",
    "get_obj_angular_vel",
    "get_obj_flag",
    "set_obj_flag",
    "get_obj_vis",
    "set_obj_vis",
    "get_obj_bounce",
    "set_obj_bounce",
    "get_obj_mass",
    "set_obj_mass",
    "get_bet_info",
    "get_opener_info",
};

const char* lua_hook_name(int hook)
{
    // Out of range gives nullptr rather than a name.
    if (hook < 0 || hook >= LUA_HOOKS)
        return nullptr;
    return lua_hook_table[hook];
}

// Exact, case-sensitive linear search; null or an unknown name gives -1.
int lua_hook_find(const char* name)
{
    if (!name)
        return -1;
    for (int i = 0; i < LUA_HOOKS; i++) {
        if (strcmp(lua_hook_table[i], name) == 0)
            return i;
    }
    return -1;
}

int LuaHost::set_hook(const char* name, int index)
{
    const int hook = lua_hook_find(name);
    if (hook < 0 || !state)
        return -1;
    // The old reference is released first so the registry does not keep a replaced function alive.
    if (lua_hook_refs[hook] != LUA_HOOK_UNSET)
        luaL_unref(state, LUA_REGISTRYINDEX, lua_hook_refs[hook]);
    // Cleared before the type check, so passing nil or any non-function removes the hook; the hook
    // number is still returned.
    lua_hook_refs[hook] = LUA_HOOK_UNSET;
    if (lua_isfunction(state, index)) {
        lua_pushvalue(state, index);
        lua_hook_refs[hook] = luaL_ref(state, LUA_REGISTRYINDEX);
    }
    return hook;
}

int lua_set_event_hook(lua_State* L)
{
    if (lua_gettop(L) != 2)
        return lua_usage_error(L, "Usage: set_event_hook(string hook_name, function callback)\n");
    const char* name = luaL_checkstring(L, 1);
    LuaHost* host = lua_host_of(L);
    if (host)
        host->set_hook(name, 2);
    return 0;
}

// Pushes hook `hook`'s function; 0 when none is set (nothing pushed).
static int push_hook(LuaHost* host, int hook)
{
    if (host->lua_hook_refs[hook] == LUA_HOOK_UNSET || !host->state)
        return 0;
    lua_rawgeti(host->state, LUA_REGISTRYINDEX, host->lua_hook_refs[hook]);
    return 1;
}

// Calls hook `hook`'s pushed function with the nargs values above it; the result as an integer
// (a number or a numeric string, anything else 0), 0 after an error, which goes to standard
// error. A call that runs out of time also costs the scripts their hooks.
static int call_hook(LuaHost* host, int hook, int nargs)
{
    lua_State* L = host->state;
    char what[48];
    snprintf(what, sizeof what, "hook %s", lua_hook_name(hook));
    // One result is asked for, so the stack holds a single value afterwards, either the result or
    // the error object, and each branch pops it.
    const int rc = lua_budget_pcall(L, nargs, 1, LUA_CALL_BUDGET_MS, what);
    if (rc != 0) {
        const char* msg = lua_tostring(L, -1);
        lua_report_error(hook, msg);
        if (rc == 2)
            lua_host_overrun(host, msg);
        // The message pointer is only valid while the error value is on the stack, so it is
        // reported before the pop.
        lua_pop(L, 1);
        return 0;
    }
    // Numeric strings count as numbers: a hook returning "7" gives 7, while true or a table gives
    // 0.
    const int result = lua_isnumber(L, -1) ? (int)lua_tointeger(L, -1) : 0;
    lua_pop(L, 1);
    return result;
}

static int run_hook0(LuaHost* host, int hook)
{
    if (!push_hook(host, hook))
        return 0;
    return call_hook(host, hook, 0);
}

// Only the first n of a, b and c are pushed; a mouse move, for example, pushes x and y.
static int run_hook_ints(LuaHost* host, int hook, int n, int a, int b, int c)
{
    if (!push_hook(host, hook))
        return 0;
    const int values[3] = {a, b, c};
    for (int i = 0; i < n; i++)
        lua_pushinteger(host->state, values[i]);
    return call_hook(host, hook, n);
}

void LuaHost::hook_new_game() { run_hook0(this, HOOK_NEW_GAME); }
void LuaHost::hook_new_mp_game() { run_hook0(this, HOOK_NEW_MP_GAME); }
void LuaHost::hook_enter_frame() { run_hook0(this, HOOK_ENTER_FRAME); }
void LuaHost::hook_end_game(int result_kind) { run_hook_ints(this, HOOK_END_GAME, 1, result_kind, 0, 0); }
void LuaHost::hook_leave_game() { run_hook0(this, HOOK_LEAVE_GAME); }
void LuaHost::hook_enter_freeze() { run_hook0(this, HOOK_ENTER_FREEZE); }
void LuaHost::hook_exit_freeze() { run_hook0(this, HOOK_EXIT_FREEZE); }

int LuaHost::hook_key(int key, int down)
{
    // The hook's integer result goes back to the caller; 0 when no hook is set or the call failed.
    return run_hook_ints(this, down ? HOOK_KEY_DOWN : HOOK_KEY_UP, 1, key, 0, 0);
}

int LuaHost::hook_mouse_button(int button, int x, int y, int down)
{
    return run_hook_ints(this, down ? HOOK_MOUSE_BUTTON_DOWN : HOOK_MOUSE_BUTTON_UP, 3, button, x, y);
}

int LuaHost::hook_mouse_move(int x, int y) { return run_hook_ints(this, HOOK_MOUSE_MOVE, 2, x, y, 0); }
void LuaHost::hook_player_select(int player) { run_hook_ints(this, HOOK_PLAYER_SELECT, 1, player, 0, 0); }

void LuaHost::hook_joint_select(int player, int joint) { run_hook_ints(this, HOOK_JOINT_SELECT, 2, player, joint, 0); }

void LuaHost::hook_body_select(int player, int body) { run_hook_ints(this, HOOK_BODY_SELECT, 2, player, body, 0); }

void LuaHost::hook_spec_select_player(int player, int body, int joint)
{
    run_hook_ints(this, HOOK_SPEC_SELECT_PLAYER, 3, player, body, joint);
}

// The hook's plain quads and texts go to the renderer as runs, drawn when something else draws and
// at the end: a quad or text drawn alone costs the software rasteriser a frame's worth of state
// changes.
void LuaHost::hook_draw2d()
{
    // The call returns normally after a script error as well, so the run is always closed again.
    render_begin_quad_run();
    run_hook0(this, HOOK_DRAW2D);
    render_end_quad_run();
}

void LuaHost::hook_draw3d() { run_hook0(this, HOOK_DRAW3D); }
void LuaHost::hook_play() { run_hook0(this, HOOK_PLAY); }
int LuaHost::hook_camera() { return run_hook0(this, HOOK_CAMERA); }

// UTF-16 to UTF-8 within max bytes, never splitting a character; a lone surrogate becomes U+FFFD.
// Returns the bytes written; out holds max + 1 bytes.
static int utf16_to_utf8_cut(char* out, const uint16_t* text, int max)
{
    int n = 0;
    for (int i = 0; text[i];) {
        unsigned cp = text[i++];
        // A high surrogate followed by a low one joins into one code point: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, four bytes. The terminator is never a low
        // surrogate, so a pair is never read past the end.
        if (cp >= 0xD800 && cp <= 0xDBFF && text[i] >= 0xDC00 && text[i] <= 0xDFFF)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i++] - 0xDC00);
        else if (cp >= 0xD800 && cp <= 0xDFFF)
            cp = 0xFFFD;
        const int len = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
        // Stops at the first character that does not fit whole: with max 5, "abc€" yields "abc",
        // because the 3-byte € would need 6 bytes.
        if (n + len > max)
            break;
        if (len == 1) {
            out[n++] = (char)cp;
        } else if (len == 2) {
            out[n++] = (char)(0xC0 | (cp >> 6));
            out[n++] = (char)(0x80 | (cp & 0x3F));
        } else if (len == 3) {
            out[n++] = (char)(0xE0 | (cp >> 12));
            out[n++] = (char)(0x80 | ((cp >> 6) & 0x3F));
            out[n++] = (char)(0x80 | (cp & 0x3F));
        } else {
            out[n++] = (char)(0xF0 | (cp >> 18));
            out[n++] = (char)(0x80 | ((cp >> 12) & 0x3F));
            out[n++] = (char)(0x80 | ((cp >> 6) & 0x3F));
            out[n++] = (char)(0x80 | (cp & 0x3F));
        }
    }
    // n never exceeds max, so the terminator needs the one extra byte.
    out[n] = 0;
    return n;
}

int LuaHost::hook_console(const uint16_t* text, int type)
{
    // A null text returns 0 without calling the hook.
    if (!text || !push_hook(this, HOOK_CONSOLE))
        return 0;
    char line[LUA_CONSOLE_HOOK_BYTES + 1];
    const int len = utf16_to_utf8_cut(line, text, LUA_CONSOLE_HOOK_BYTES);
    lua_pushlstring(state, line, (size_t)len);
    lua_pushinteger(state, type);
    return call_hook(this, HOOK_CONSOLE, 2);
}

int LuaHost::hook_command(const char* text)
{
    if (!push_hook(this, HOOK_COMMAND))
        return 0;
    // A null command is passed to the script as an empty string.
    lua_pushstring(state, text ? text : "");
    return call_hook(this, HOOK_COMMAND, 1);
}

void LuaHost::hook_match_begin() { run_hook0(this, HOOK_MATCH_BEGIN); }
void LuaHost::hook_unload() { run_hook0(this, HOOK_UNLOAD); }
void LuaHost::hook_bout_mouse_down(int value) { run_hook_ints(this, HOOK_BOUT_MOUSE_DOWN, 1, value, 0, 0); }
void LuaHost::hook_bout_mouse_up(int value) { run_hook_ints(this, HOOK_BOUT_MOUSE_UP, 1, value, 0, 0); }
void LuaHost::hook_bout_mouse_over(int value) { run_hook_ints(this, HOOK_BOUT_MOUSE_OVER, 1, value, 0, 0); }

void LuaHost::hook_bout_mouse_outside(int value) { run_hook_ints(this, HOOK_BOUT_MOUSE_OUTSIDE, 1, value, 0, 0); }

void LuaHost::hook_spec_mouse_down(int value) { run_hook_ints(this, HOOK_SPEC_MOUSE_DOWN, 1, value, 0, 0); }
void LuaHost::hook_spec_mouse_up(int value) { run_hook_ints(this, HOOK_SPEC_MOUSE_UP, 1, value, 0, 0); }
void LuaHost::hook_spec_mouse_over(int value) { run_hook_ints(this, HOOK_SPEC_MOUSE_OVER, 1, value, 0, 0); }

void LuaHost::hook_spec_mouse_outside(int value) { run_hook_ints(this, HOOK_SPEC_MOUSE_OUTSIDE, 1, value, 0, 0); }
