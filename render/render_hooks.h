#ifndef RENDER_RENDER_HOOKS_H
#define RENDER_RENDER_HOOKS_H

// What a renderer asks of the layers above it: the interface fonts and text
// layers that live as long as its GL context, the scripts' textures, the
// fight pass of the scene, and what the current screen and the mod editor
// want drawn. The application fills the table at start-up; a null entry does
// nothing, a null getter answers 0.

struct RenderHooks {
    /// Loads the interface fonts into the new context: 0 loaded (without the hook: nothing loaded).
    int (*load_fonts)();
    void (*free_fonts)();
    /// The layers above make their context resources (text layer, chat layer, screen copies).
    void (*context_created)();
    /// ... and release them before the context goes.
    void (*context_released)();
    /// The scripts' own textures are loaded again after the renderer's (a new context).
    void (*script_textures_reload)();
    void (*script_textures_unload)();
    /// The first 3-D pass of a frame: the fight, its effects and the floor under it (the scene's).
    void (*draw_scene_pass)();
    /// Non-zero when the current screen takes the game's text colours rather than the menus'.
    int (*screen_uses_game_colors)();
    /// The world shader's ambient and mirror colours (RGBA) for the flames: 0 filled. Without it the
    /// flames are tinted as without shaders and have no reflection.
    int (*world_colors)(float ambient[4], float mirror[4]);
};

/// The renderers' hook table (never null).
RenderHooks* render_hooks();

#endif
