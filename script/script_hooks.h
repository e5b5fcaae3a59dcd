#ifndef SCRIPT_SCRIPT_HOOKS_H
#define SCRIPT_SCRIPT_HOOKS_H

// What the console and the scripts ask of the application: a new local fight,
// opening a replay by name, running an opener, refreshing the room list, the
// fighter a click may not select, the chat input's tabs, the window and the
// program's end; the scripts' screens, chat input, shift keys, screenshots and
// camera keys. The application fills the table at start-up; a null entry
// does nothing, a null getter answers 1 (not done).

#include <cstdint>

struct TextLines;

struct ScriptHooks {
    /// Starts a new offline fight in the current world.
    void (*new_local_game)();
    /// Opens replay `name` of the replay folder; 0 opened.
    int (*load_replay_named)(const char* name);
    /// Applies an opener's move string to fighter `player` (0..1) with the move feedback; 0 applied.
    int (*run_opener)(int player, const char* moves);
    /// Starts the room-list refresh thread unless it runs; 0 running.
    int (*start_server_refresh)();
    /// Stops clicks from selecting fighter `player`; -1 lets every fighter be selected.
    void (*set_select_disabled_player)(int player);
    /// Closes chat tab `tab` (its button too).
    void (*chat_tab_close)(int tab);
    /// Selects chat tab `tab` in the chat input.
    void (*chat_tab_select)(int tab);
    /// Re-creates the window at width x height at the end of the pass.
    void (*request_window_resize)(int width, int height);
    /// Saves a screenshot of this pass and reports it in the chat.
    void (*save_screenshot)();
    /// Ends the main loop after the current pass.
    void (*quit_game)();
    /// Draws UTF-16 text word-wrapped in the box (x, y, width, height) with that line height.
    void (*draw_wrapped_text)(const uint16_t* text, int font, float x, float y, float box_width, float box_height,
                              float line_height);
    /// Makes `id` the current screen and runs its entry (the scripts' menus and lessons).
    void (*set_screen)(int id);
    /// The chat input's line buffer; nullptr before start-up.
    TextLines* (*chat_input_lines)();
    /// Bit 0: left shift held; bit 1: right shift held.
    int (*shift_key_state)();
    /// Writes the window's back buffer to path (0 BMP, 1 PPM); the writer's result.
    int (*write_screenshot)(const char* path, int format);
    /// Non-zero: the keyboard's camera keys are ignored.
    void (*set_camera_input_blocked)(int blocked);
    /// The shop camera about fighter 0's chest, the fighter to one side by `angle` degrees.
    void (*camera_start_shop)(float angle);
};

/// The console's hook table (never null).
ScriptHooks* script_hooks();

#endif
