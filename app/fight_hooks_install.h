#ifndef APP_FIGHT_HOOKS_INSTALL_H
#define APP_FIGHT_HOOKS_INSTALL_H

// The one place that tells the headless simulation how to reach the window
// side: scripts, the chat log, options, the camera keyframes, the window and
// the named colours, and the window side of the fight's record.

struct FightEvent;

/// Fills the simulation's hook table with what the game has built so far and installs it, then
/// fills the other layers' hook tables (install_layer_hooks).
void install_fight_hooks();
/// The window side of the fight's record of what happened: messages, options, markers, the view,
/// sounds, blood drawn and the game flow a fight's end starts; the kinds net/'s driver keeps
/// itself are ignored.
void apply_window_fight_event(const FightEvent* ev);
/// Fills the hook tables through which the lower layers reach the ones above them: the chat log's,
/// the sound recorder, the renderer's, the network's, the scene's and the scripts'.
void install_layer_hooks();

#endif
