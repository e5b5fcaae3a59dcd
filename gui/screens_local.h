#ifndef GUI_SCREENS_LOCAL_H
#define GUI_SCREENS_LOCAL_H

// Shared by the screen files of gui/ only.

/// Makes `id` current without entering it (the enter operations that switch on their own).
void screens_set_current(int id);
/// Non-zero while the player is logged in to the game's web account.
int screens_logged_in();
/// Toggles and closes display `id` of the GUI hub; nothing without a hub.
void screens_toggle(int id);
void screens_close(int id);
/// Closes display `id` and the menus, shows the Hud again and makes play current.
void screens_back_to_play(int id);

#endif
