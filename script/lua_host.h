#ifndef SCRIPT_LUA_HOST_H
#define SCRIPT_LUA_HOST_H

#include <cstdint>

// The script host. No interpreter is built in yet, so no script is ever
// loaded and no hook is set: every hook answers "not handled".
struct LuaHost {
    /// Offers a chat line to the script "console" hook. Returns non-zero when the script took the line; 0 while no hook is set.
    int hook_console(const uint16_t* text, int type);
};

/// Returns the global script host, or nullptr before start-up made one.
LuaHost* get_lua_host();
/// Makes `host` (may be nullptr) the global script host; start-up and shutdown call it.
void set_lua_host(LuaHost* host);

#endif
