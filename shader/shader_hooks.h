#ifndef SHADER_SHADER_HOOKS_H
#define SHADER_SHADER_HOOKS_H

// What the shader renderers need of the application above them, filled by the
// application at start-up. A null field does nothing.

struct ShaderHooks {
    // Re-create the window and the renderer at the end of the frame, at this size.
    void (*request_window_resize)(int width, int height);
    // The scene pass queues the fight (fighters and objects of the current game) through the
    // renderer's draw operations, then the attached items and hair (each flag also limited by
    // its option).
    void (*draw_fight_scene)();
    void (*draw_hair_and_objs)(int want_objs, int want_hair);
    // Non-zero while the mod editor shows the scene as outlines (without the hook: never).
    int (*wireframe_mode)();
    // The game's marks of the finish pass, each for the current game: disqualification rings,
    // the ground texture, trails and particles, the dojo, the selection box.
    void (*draw_dq_rings)();
    void (*draw_ground_textures)();
    void (*draw_trails_and_particles)();
    void (*draw_dojo)();
    void (*draw_selection_box)();
};

/// Installs the hooks (copied); null clears them.
void set_shader_hooks(const ShaderHooks* hooks);
/// The installed hooks; never null.
const ShaderHooks* get_shader_hooks();

#endif
