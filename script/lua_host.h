#ifndef SCRIPT_LUA_HOST_H
#define SCRIPT_LUA_HOST_H

#include <cstdint>

// The script host. No interpreter is built in yet, so no script is ever
// loaded and no hook is set: every hook answers "not handled".
struct LuaHost {
    /// Offers a chat line to the script "console" hook. Returns non-zero when the script took the line; 0 while no hook is set.
    int hook_console(const uint16_t* text, int type);
    /// Runs the "enter_frame" hook (once per simulated frame of a running match); nothing while none is set.
    void hook_enter_frame();
    /// Runs the "end_game" hook with the match's result kind; nothing while none is set.
    void hook_end_game(int result_kind);
    /// Runs the "enter_freeze" hook (turn freeze, server pause); nothing while none is set.
    void hook_enter_freeze();
    /// Runs the "exit_freeze" hook (server unpause); nothing while none is set.
    void hook_exit_freeze();
    /// Runs the "match_begin" hook at the end of every fight start; nothing while none is set.
    void hook_match_begin();
    /// Runs the "leave_game" hook; nothing while none is set.
    void hook_leave_game();
    /// Runs a script command (file name under "data/script/" and an optional argument).
    /// Returns 0 when it ran, 1 while no interpreter is built in.
    int load_script(const char* command);
};

/// Returns the global script host, or nullptr before start-up made one.
LuaHost* get_lua_host();
/// Makes `host` (may be nullptr) the global script host; start-up and shutdown call it.
void set_lua_host(LuaHost* host);

#endif
