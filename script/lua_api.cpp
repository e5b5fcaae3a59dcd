#include <cstring>

#include "script/lua_host.h"
#include "script/lua_local.h"
#include "base/chatlog.h"
#include "simulation/world.h"

// The script API in its fixed registration order; each family adds its rows
// where they belong.
static const LuaApiRow lua_api_rows[] = {
    {"get_world_state", lua_get_world_state},
    {"get_game_rules", lua_get_game_rules},
    {"get_body_info", lua_get_body_info},
    {"get_joint_info", lua_get_joint_info},
    {"get_grip_info", lua_get_grip_info},
    {"get_body_on_frame_info", lua_get_body_on_frame_info},
    {"get_joint_on_frame_info", lua_get_joint_on_frame_info},
    {"get_turn_frame", lua_get_turn_frame},
    {"set_event_hook", lua_set_event_hook},
    {nullptr, nullptr},
};

const LuaApiRow* lua_api_table()
{
    return lua_api_rows;
}

// The registry key of the owning host: the address of this variable.
static const char host_key = 0;

void lua_set_host_of(lua_State* L, LuaHost* host)
{
    lua_pushlightuserdata(L, (void*)&host_key);
    lua_pushlightuserdata(L, host);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

LuaHost* lua_host_of(lua_State* L)
{
    lua_pushlightuserdata(L, (void*)&host_key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    LuaHost* host = (LuaHost*)lua_touserdata(L, -1);
    lua_pop(L, 1);
    return host;
}

int lua_usage_error(lua_State* L, const char* msg)
{
    chatlog_print_ex(msg, MSG_INGAME, 1);
    // The message is data, never a format.
    return luaL_error(L, "%s", msg);
}

static void set_int_field(lua_State* L, const char* key, int value)
{
    lua_pushinteger(L, value);
    lua_setfield(L, -2, key);
}

// A table of template names in upper case, each mapped to its row index.
static void set_name_table(lua_State* L, const char* global, const char* const* names, int count)
{
    lua_newtable(L);
    for (int i = 0; i < count; i++) {
        char key[32];
        strncpy(key, names[i], sizeof key - 1);
        key[sizeof key - 1] = 0;
        for (char* c = key; *c; c++) {
            if (*c >= 'a' && *c <= 'z')
                *c = (char)(*c - 'a' + 'A');
        }
        set_int_field(L, key, i);
    }
    lua_setglobal(L, global);
}

void lua_register_api(lua_State* L)
{
    for (const LuaApiRow* row = lua_api_rows; row->name; row++) {
        lua_pushcfunction(L, row->function);
        lua_setglobal(L, row->name);
    }
    lua_pushstring(L, "4.7");
    lua_setglobal(L, "VORLANIK_VERSION");

    // The built-in templates, never the loaded mod's tables.
    const char* joint_names[NUM_JOINTS];
    for (int j = 0; j < NUM_JOINTS; j++)
        joint_names[j] = default_joints[j].name;
    set_name_table(L, "JOINTS", joint_names, NUM_JOINTS);
    lua_newtable(L);
    set_int_field(L, "FORWARD", MOTOR_FWD);
    set_int_field(L, "BACK", MOTOR_BACK);
    set_int_field(L, "HOLD", MOTOR_HOLD);
    set_int_field(L, "RELAX", MOTOR_RELAX);
    lua_setglobal(L, "JOINT_STATE");
    const char* body_names[NUM_BODIES];
    for (int b = 0; b < NUM_BODIES; b++)
        body_names[b] = default_bodies[b].name;
    set_name_table(L, "BODYPARTS", body_names, NUM_BODIES);

    lua_newtable(L);
    set_int_field(L, "BIG", 0);
    set_int_field(L, "MEDIUM", 2);
    set_int_field(L, "SMALL", 1);
    lua_setglobal(L, "FONTS");
    lua_newtable(L);
    set_int_field(L, "NONE", MSG_NONE);
    set_int_field(L, "SERVER", MSG_SERVER);
    set_int_field(L, "URL", MSG_URL);
    set_int_field(L, "INGAME", MSG_INGAME);
    set_int_field(L, "USER", MSG_USER);
    set_int_field(L, "PLAYER", MSG_PLAYER);
    lua_setglobal(L, "MSGTYPE");
}
