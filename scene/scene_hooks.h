#ifndef SCENE_SCENE_HOOKS_H
#define SCENE_SCENE_HOOKS_H

// What the frame, the HUD and the scripts' helpers ask of the layers above
// them: the window and its main loop, the scripts' draw hooks and the
// screens' table. The application fills the table at start-up; a null entry
// does nothing, a null getter answers 0. Main thread only.

struct GameState;

struct SceneHooks {
    /// Non-zero during the second frame callback of a pass (null: every run draws).
    int (*is_frame_repeat)();
    /// Non-zero in a pass that leaves the picture already presented on the screen: the frame moves
    /// the game and the camera but draws nothing (null: every pass draws).
    int (*is_picture_skipped)();
    /// Non-zero while the window is minimised (null: the window is drawn).
    int (*is_window_minimized)();
    /// Shows the pointer of a CURSOR_* kind (null: the pointer stays as it is).
    void (*set_mouse_cursor)(int kind);
    /// The version shown in the title and on the about page, at most 127 characters (null: an
    /// empty version).
    const char* (*version_text)();
    /// Non-zero while the window is full screen (null: 0, windowed).
    int (*is_fullscreen)();
    /// Flips full screen and asks for the window's re-creation (null: nothing changes).
    void (*toggle_fullscreen)();
    /// The running scripts' "draw3d" and "draw2d" hooks (null: no script draws).
    void (*script_draw3d)();
    void (*script_draw2d)();
    /// 1 when the fight scene is drawn under screen `id`, 0 when only the screen's page shows
    /// (null: 0).
    int (*screen_shows_scene)(int id);
    /// The page screen `id` draws (null entry or null answer: no page).
    void (*(*screen_page)(int id))();
    /// The chat line gives way: its window closes and the game view takes the input (null: nothing).
    void (*leave_chat_input)();
    /// The credits window's scroll position in pixels (null: 0).
    double (*credits_scroll_y)();
    /// The camera's placement step for this frame, smoothing 0..1 (null: the camera stays).
    void (*update_camera_view)(GameState* gs, float smoothing);
};

/// The scene's hook table (never null).
SceneHooks* scene_hooks();

#endif
