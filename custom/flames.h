#ifndef CUSTOM_FLAMES_H
#define CUSTOM_FLAMES_H

// The flame particle effects of the fighters. Their contexts and textures
// live as long as the renderer: it creates them and frees them.

/// Creates the flame contexts and their textures (renderer construction).
void create_flames();
/// Frees them; nothing when none exist.
void free_flames();
/// Draws the flame particles (the scene, option "particles"). Nothing while no flame exists.
void draw_flames();
/// Emits this frame's flame particles (the frame drawing, option "particles"). Nothing while no
/// flame exists.
void emit_flames();

#endif
