#ifndef SHADER_STAIN_HOOK_H
#define SHADER_STAIN_HOOK_H

// The blood-stain reset of the active renderer, reachable without a window:
// the renderer installs its clearing function when it starts, and until then
// (and in headless programs) a reset does nothing.

/// Installs the function renderer_reset_stains calls; null uninstalls it.
void set_renderer_reset_stains(void (*fn)());
/// Asks the active renderer to clear its accumulated blood stains; nothing when none is installed.
void renderer_reset_stains();

#endif
