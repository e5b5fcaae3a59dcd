/*
 * Hands an ANNOUNCE number and text to the script host's global announce_callback through
 * lua_budget_pcall. Failures are written to standard error, and the Lua stack is left as it was
 * found.
 */
#include "script/lua_announce.h"

#include <cstdio>

#include "script/lua_host.h"
#include "script/lua_local.h"

int lua_announce(int number, const char* text)
{
    LuaHost* host = get_lua_host();
    if (!host || !host->state)
        return 1;
    lua_State* L = host->state;
    lua_getglobal(L, "announce_callback");
    lua_pushinteger(L, number);
    lua_pushstring(L, text ? text : "");
    // A missing function fails the call like a script error, with Lua's own message.
    const int rc = lua_budget_pcall(L, 2, 0, LUA_CALL_BUDGET_MS, "announce_callback");
    if (rc != 0) {
        const char* msg = lua_tostring(L, -1);
        fprintf(stderr, "error running function `announce_callback': %s\n", msg ? msg : "(no message)");
        // A return of 2 additionally passes the message to lua_host_overrun.
        if (rc == 2)
            lua_host_overrun(host, msg);
        // Pops the error value so each failed call leaves the stack balanced.
        lua_pop(L, 1);
        return 2;
    }
    return 0;
}
