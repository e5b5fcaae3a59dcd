#ifndef SHADER_SHADER_HOOKS_H
#define SHADER_SHADER_HOOKS_H

// What the shader renderers need of the application above them, filled by the
// application at start-up. A null field does nothing.

struct ShaderHooks {
    // Re-create the window and the renderer at the end of the frame, at this size.
    void (*request_window_resize)(int width, int height);
    // Non-zero while the mod editor wants the scene drawn as outlines.
    int (*wireframe_mode)();
};

/// Installs the hooks (copied); null clears them.
void set_shader_hooks(const ShaderHooks* hooks);
/// The installed hooks; never null.
const ShaderHooks* get_shader_hooks();

#endif
