#ifndef SHELL_FIGHT_HOOKS_INSTALL_H
#define SHELL_FIGHT_HOOKS_INSTALL_H

// The one place that tells the headless simulation how to reach the window
// side: scripts, the chat log, options, the camera keyframes, the window and
// the named colours.

/// Fills the simulation's and the shader renderers' hook tables with what the game has built so far
/// and installs them.
void install_fight_hooks();

#endif
