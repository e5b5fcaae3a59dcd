#ifndef MODMAKER_MOD_MAKER_HOOKS_H
#define MODMAKER_MOD_MAKER_HOOKS_H

// What the mod editor asks of the application above it: the fight restarted
// on the edited world, the held camera keys its key handler sets, and the
// pointer and the mouse grab word of its drags. The application fills the
// table at start-up; a null entry does nothing, a null getter answers 0. The
// new local game, game input and the relative mouse mode come through the
// GUI's table (gui/gui_hooks.h).

struct GameState;

struct ModMakerHooks {
    /// A new local game on the world already loaded (blood stains and turn changes kept).
    void (*new_local_game_keep_world)();
    /// The held camera keys (CAMERA_KEY_* bits of base/camera.h).
    int (*get_camera_keys)();
    void (*set_camera_keys)(int keys);
    /// Moves the pointer to pixel (x, y) of the window.
    void (*warp_mouse)(int x, int y);
    /// The mouse grab word: 2 while the editor drags (the game's own motion handling leaves the
    /// mouse alone), 0 when it lets go.
    void (*set_mouse_grabbed)(int value);
    /// The camera's placement step, smoothing 0..1 (null: the camera stays).
    void (*update_camera_view)(GameState* gs, float smoothing);
};

/// The editor's hook table (never null).
ModMakerHooks* mod_maker_hooks();

#endif
