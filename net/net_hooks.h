#ifndef NET_NET_HOOKS_H
#define NET_NET_HOOKS_H

// What the network and replay code asks of the layers above it: the game
// flow's actions (a new fight, a server match, replays played again), the
// screens and chat tabs, the scene's centre print, the console and the
// scripts' hooks. The application fills the table at start-up; a null entry
// does nothing, a null getter answers 0.

struct NetHooks {
    /// A new offline fight on the local rules.
    void (*new_local_game)();
    /// The fight of a freshly joined game server.
    void (*start_mp_game)();
    /// Plays the loaded fight again from frame 0.
    void (*restart_replay)();
    /// Plays the loaded fight again from frame 0 after reset_fight(flag).
    void (*restart_replay_flag)(int flag);
    /// The replay list's entry `index` becomes the one being watched.
    void (*set_replay_list_index)(int index);
    /// One displayed frame of cache playback at the playback speed.
    void (*step_cache_playback)();
    /// Closes the screen `screen` when it is open.
    void (*close_screen)(int screen);
    /// Shows `text` as chat tab `tab`'s caption.
    void (*set_chat_tab_caption)(int tab, const char* text);
    /// Shows `line` centred on screen for `seconds` in `font` and named colour `color` (the scene's message).
    void (*show_centerprint)(int font, int color, int seconds, const char* line);
    /// A server announcement from client `n` for the scripts.
    void (*lua_announce)(int n, const char* text);
    /// Runs a console line with a peer's rights: non-zero when it was refused (without the hook nothing runs).
    int (*console_run_peer)(const char* line);
    /// The scripts' hooks (nothing without a Lua host): leaving a game, a freeze begins, a freeze
    /// ends, play.
    void (*lua_leave_game)();
    void (*lua_enter_freeze)();
    void (*lua_exit_freeze)();
    void (*lua_play)();
    /// Loads a Lua command line into the scripts' host (nothing without a host).
    void (*lua_load_script)(const char* script);
    /// After a server's NEWGAME has started the fight: the create-room window sends its room
    /// options (null while there is no GUI).
    void (*send_room_options)();
};

/// The network layer's hook table (never null).
NetHooks* net_hooks();

#endif
