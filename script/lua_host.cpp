#include "script/lua_host.h"

static LuaHost* lua_host = nullptr;

LuaHost* get_lua_host()
{
    return lua_host;
}

void set_lua_host(LuaHost* host)
{
    lua_host = host;
}

int LuaHost::hook_console(const uint16_t* text, int type)
{
    (void)text;
    (void)type;
    return 0;
}

void LuaHost::hook_enter_frame()
{
}

void LuaHost::hook_end_game(int result_kind)
{
    (void)result_kind;
}

void LuaHost::hook_enter_freeze()
{
}

void LuaHost::hook_exit_freeze()
{
}

void LuaHost::hook_match_begin()
{
}

void LuaHost::hook_leave_game()
{
}

int LuaHost::load_script(const char* command)
{
    (void)command;
    return 1;
}
