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
