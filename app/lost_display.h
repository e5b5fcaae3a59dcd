#ifndef APP_LOST_DISPLAY_H
#define APP_LOST_DISPLAY_H

// The X display can go away under the game (the server ends, the session closes). Xlib then calls
// its I/O error handler and ends the process when that returns; the game's own handler makes the
// saves of a clean quit first.

/// Installs the handler; called once before SDL starts its video, so that SDL's own handler for a
/// lost display hands over to it.
void install_lost_display_handler();

#endif
