#ifndef SCRIPT_SCRIPT_HOOKS_H
#define SCRIPT_SCRIPT_HOOKS_H

// What the console asks of the application: a new local fight and opening a
// replay by name. The application fills the table at start-up; a null entry
// does nothing, a null getter answers 1 (not done).

struct ScriptHooks {
    /// Starts a new offline fight in the current world.
    void (*new_local_game)();
    /// Opens replay `name` of the replay folder; 0 opened.
    int (*load_replay_named)(const char* name);
};

/// The console's hook table (never null).
ScriptHooks* script_hooks();

#endif
