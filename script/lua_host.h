#ifndef SCRIPT_LUA_HOST_H
#define SCRIPT_LUA_HOST_H

#include <cstdint>

struct lua_State;

// Named events scripts may give a function for (set_event_hook); the index is
// the hook number. 32 to 52 carry API function names: they can be set, but
// nothing calls them.
#define LUA_HOOKS 53
// A hook reference while no function is set (the Lua library's LUA_NOREF).
#define LUA_HOOK_UNSET (-2)
// Bytes of a chat line the console hook is given at most.
#define LUA_CONSOLE_HOOK_BYTES 299

enum LuaHookId {
    HOOK_NEW_GAME = 0,
    HOOK_NEW_MP_GAME = 1,
    HOOK_ENTER_FRAME = 2,
    HOOK_END_GAME = 3,
    HOOK_LEAVE_GAME = 4,
    HOOK_ENTER_FREEZE = 5,
    HOOK_EXIT_FREEZE = 6,
    HOOK_KEY_UP = 7,
    HOOK_KEY_DOWN = 8,
    HOOK_MOUSE_BUTTON_UP = 9,
    HOOK_MOUSE_BUTTON_DOWN = 10,
    HOOK_MOUSE_MOVE = 11,
    HOOK_PLAYER_SELECT = 12,
    HOOK_JOINT_SELECT = 13,
    HOOK_BODY_SELECT = 14,
    HOOK_SPEC_SELECT_PLAYER = 15,
    HOOK_DRAW2D = 16,
    HOOK_DRAW3D = 17,
    HOOK_PLAY = 18,
    HOOK_CAMERA = 19,
    HOOK_CONSOLE = 20,
    HOOK_COMMAND = 21,
    HOOK_MATCH_BEGIN = 22,
    HOOK_UNLOAD = 23,
    HOOK_BOUT_MOUSE_DOWN = 24,
    HOOK_BOUT_MOUSE_UP = 25,
    HOOK_BOUT_MOUSE_OVER = 26,
    HOOK_BOUT_MOUSE_OUTSIDE = 27,
    HOOK_SPEC_MOUSE_DOWN = 28,
    HOOK_SPEC_MOUSE_UP = 29,
    HOOK_SPEC_MOUSE_OVER = 30,
    HOOK_SPEC_MOUSE_OUTSIDE = 31,
    HOOK_SET_RPG = 32
};

// The one Lua interpreter of the program: its libraries, the script API, the
// start-up script "data/script/startup.lua", user scripts from
// "data/script/" and the functions scripts set for the named events. Main
// thread only. Every call into Lua is protected: a failing script costs one
// line on standard error (hooks; at most 1 KiB, and the same message again
// from the same hook is only counted) or in the chat log (script loads), never
// the program. Every call is timed too: a script load that runs past 2 s, or a
// hook, remove_hooks or announce call past 100 ms, fails with "script <name>
// took too long" in the chat log and every hook is released. The interpreter
// holds at most 256 MiB; past that a script gets Lua's "not enough memory".
// Scripts load source text only: a precompiled chunk is refused by every
// loader, and no script can reach a metatable whose finaliser the host runs.
struct LuaHost {
    lua_State* state;
    int script_error;              // 1 after the last script load failed, 0 after one ran
    int lua_hook_refs[LUA_HOOKS];  // registry reference per hook, LUA_HOOK_UNSET when none

    /// Opens the interpreter and runs "startup.lua" (a failure is reported like any script's).
    LuaHost();
    /// Closes the interpreter; every hook and global goes with it. Writes the counts of repeated
    /// hook errors not yet told.
    ~LuaHost();
    LuaHost(const LuaHost&) = delete;
    LuaHost& operator=(const LuaHost&) = delete;

    /// Builds the interpreter: libraries, API, global tables, no hooks, then "startup.lua".
    /// Returns 0 (also when already open), 1 when the interpreter could not be created (the host then
    /// runs nothing).
    int open();
    /// Runs a script command: a file name under "data/script/" (at most 64 characters; subfolders
    /// allowed, "..", backslashes and control characters refused) and an optional argument (at
    /// most 32 characters) that becomes the global ARG1. Any name but "startup.lua" first releases
    /// every hook and runs "startup.lua" again. Returns 0 when the script ran, 1 when it could not
    /// be loaded or failed ("Error <message>" in the chat log, script_error 1).
    int load_script(const char* command);
    /// load_script("startup.lua"); same result.
    int load_startup();
    /// Calls the start-up script's global remove_hooks with text; a failure goes to standard error.
    void remove_hooks(const char* text);
    /// Releases every hook reference.
    void clear_hooks();
    /// Sets hook `name` to the function at stack index `index`, or clears it for any other value.
    /// An unknown name does nothing. Returns the hook number, -1 for an unknown name.
    int set_hook(const char* name, int index);

    // Dispatchers: each calls the hook's function when one is set. Those with a result return what
    // the function returned as an integer (a number or numeric string; anything else, and any
    // error, 0); non-zero means the script took the event.
    void hook_new_game();
    void hook_new_mp_game();
    /// Once per simulated frame of a running match.
    void hook_enter_frame();
    /// A live fight has just ended, with the end-reason code (0 score .. 3 trigger).
    void hook_end_game(int result_kind);
    void hook_leave_game();
    void hook_enter_freeze();
    void hook_exit_freeze();
    /// "key_down" with down non-zero, else "key_up"; key in the classic key numbering.
    int hook_key(int key, int down);
    /// "mouse_button_down" with down non-zero, else "mouse_button_up".
    int hook_mouse_button(int button, int x, int y, int down);
    int hook_mouse_move(int x, int y);
    void hook_player_select(int player);
    void hook_joint_select(int player, int joint);
    void hook_body_select(int player, int body);
    void hook_spec_select_player(int player, int body, int joint);
    void hook_draw2d();
    void hook_draw3d();
    void hook_play();
    int hook_camera();
    /// Offers a chat line (UTF-16, null ignored) to "console" as UTF-8 of at most 299 bytes.
    int hook_console(const uint16_t* text, int type);
    /// A typed "/" line no console command took, without its slash.
    int hook_command(const char* text);
    /// A new fight has been built.
    void hook_match_begin();
    void hook_unload();
    // Hooks 24 to 31: set by scripts, fired by no event yet.
    void hook_bout_mouse_down(int value);
    void hook_bout_mouse_up(int value);
    void hook_bout_mouse_over(int value);
    void hook_bout_mouse_outside(int value);
    void hook_spec_mouse_down(int value);
    void hook_spec_mouse_up(int value);
    void hook_spec_mouse_over(int value);
    void hook_spec_mouse_outside(int value);
};

/// Name of hook `hook` (0..52), nullptr out of range.
const char* lua_hook_name(int hook);
/// Hook number of `name` (exact match), -1 when none.
int lua_hook_find(const char* name);

/// Returns the global script host, or nullptr before start-up made one.
LuaHost* get_lua_host();
/// Makes `host` (may be nullptr) the global script host; start-up and shutdown call it.
void set_lua_host(LuaHost* host);

#endif
