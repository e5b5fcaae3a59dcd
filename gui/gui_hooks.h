#ifndef GUI_GUI_HOOKS_H
#define GUI_GUI_HOOKS_H

// What the screens ask of the application above them: the game-flow actions
// their buttons start (a local fight, a lesson, quitting), the window and
// its input focus, and the rescans of the file folders they list. The
// application fills the table at start-up; a null entry does nothing, a null
// getter answers 0.

namespace gcn {
class Container;
}
class GuiWindow;
class ModMaker;

struct GuiHooks {
    /// A new offline fight on the local rules.
    void (*new_local_game)();
    /// A lesson: runs the script (a Lua command line) and starts its fight.
    void (*start_tutorial)(const char* script);
    /// Ends the main loop after the current pass.
    void (*quit_game)();
    /// Mouse and camera keys go to the game; answers the previous setting.
    int (*enable_game_input)();
    /// ... or to the GUI.
    void (*disable_game_input)();
    /// Non-zero while the window is minimised.
    int (*is_window_minimized)();
    /// Re-creates the window at width x height at the end of the pass.
    void (*request_window_resize)(int width, int height);
    /// Milliseconds between the last two frames.
    int (*get_frame_delta_ms)();
    /// Relative mouse mode on (the motion turns the camera) or off; 0, 1 when refused.
    int (*set_camera_grab)(int on);
    /// Rescan the replay, mod, script and shader folders: the count, -1 when unreadable.
    int (*refresh_replay_list)();
    int (*refresh_mod_list)();
    int (*refresh_script_list)();
    int (*refresh_shader_list)();
    /// Starts the room list's refresh thread (the room browser and buddy list opening); null does
    /// nothing.
    int (*start_server_refresh)();
    /// The mod editor (display 35), which stands above the GUI: made over the top container and
    /// deleted with the GUI as its window; `editor` gets the same object seen as the editor. Null
    /// leaves display 35 without a window.
    GuiWindow* (*mod_maker_create)(gcn::Container* top, ModMaker** editor);
};

/// The screens' hook table (never null).
GuiHooks* gui_hooks();

#endif
