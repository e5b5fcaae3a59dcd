#ifndef SCRIPT_LUA_LOCAL_H
#define SCRIPT_LUA_LOCAL_H

// Inside the script folder: what the host, the hooks and the API families
// share. Every API function reads its arguments into plain locals before
// anything with a destructor exists, because a Lua error leaves the function
// by longjmp.

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

struct LuaHost;

// One row of the API registration table: a global function of the scripts.
struct LuaApiRow {
    const char* name;
    lua_CFunction function;
};

/// The API registration table in its fixed order, closed by a row with a null name.
const LuaApiRow* lua_api_table();
/// Stores every API function and the global tables (VORLANIK_VERSION, JOINTS, JOINT_STATE,
/// BODYPARTS, FONTS, MSGTYPE). Runs inside a protected call.
void lua_register_api(lua_State* L);
/// Remembers the host in the interpreter's registry so that API functions reach it.
void lua_set_host_of(lua_State* L, LuaHost* host);
/// The host that owns L; nullptr when none was remembered.
LuaHost* lua_host_of(lua_State* L);

/// The API's one failure path: prints msg to the chat log (in-game, not offered to the console
/// hook) and raises it as a Lua error. Never returns.
int lua_usage_error(lua_State* L, const char* msg);

// The API functions: each reads its arguments from the Lua stack, pushes its
// results and returns their count; a failure raises through lua_usage_error
// (or the Lua library's own "bad argument" error) and does not return.

// World queries.
int lua_get_world_state(lua_State* L);
int lua_get_game_rules(lua_State* L);
int lua_get_body_info(lua_State* L);
int lua_get_joint_info(lua_State* L);
int lua_get_grip_info(lua_State* L);
int lua_get_body_on_frame_info(lua_State* L);
int lua_get_joint_on_frame_info(lua_State* L);
int lua_get_turn_frame(lua_State* L);

// Event hooks.
int lua_set_event_hook(lua_State* L);

#endif
