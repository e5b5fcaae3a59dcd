/*
 * Each function forwards one event to the running Lua host. The host is looked up again on every
 * call, so a call made while no host exists does nothing and returns the no-host default.
 */
#include "app/script_calls.h"

#include "script/lua_host.h"

void script_call_enter_frame()
{
    if (LuaHost* host = get_lua_host())
        host->hook_enter_frame();
}

void script_call_end_game(int result_kind)
{
    if (LuaHost* host = get_lua_host())
        host->hook_end_game(result_kind);
}

void script_call_enter_freeze()
{
    if (LuaHost* host = get_lua_host())
        host->hook_enter_freeze();
}

void script_call_exit_freeze()
{
    if (LuaHost* host = get_lua_host())
        host->hook_exit_freeze();
}

void script_call_match_begin()
{
    if (LuaHost* host = get_lua_host())
        host->hook_match_begin();
}

void script_call_leave_game()
{
    if (LuaHost* host = get_lua_host())
        host->hook_leave_game();
}

void script_call_new_game()
{
    if (LuaHost* host = get_lua_host())
        host->hook_new_game();
}

void script_call_play()
{
    if (LuaHost* host = get_lua_host())
        host->hook_play();
}

void script_call_draw3d()
{
    if (LuaHost* host = get_lua_host())
        host->hook_draw3d();
}

void script_call_draw2d()
{
    if (LuaHost* host = get_lua_host())
        host->hook_draw2d();
}

int script_call_load(const char* command)
{
    LuaHost* host = get_lua_host();
    // A missing host counts as a failed load: the result is 1.
    return host ? host->load_script(command) : 1;
}

int script_call_console(const uint16_t* text, int type)
{
    LuaHost* host = get_lua_host();
    // A missing host returns 0, so the chat line counts as not taken by any script.
    return host ? host->hook_console(text, type) : 0;
}
