#ifndef APP_STALE_SAVES_H
#define APP_STALE_SAVES_H

// What a save cut off by a kill leaves behind: the safe-file writers' "<name>.tmp" in the save
// folders. Removed at start, before any folder is listed.

/// Removes the temporary files of the save folders (replays, autosaves, mods, exported mods, world
/// shaders) and of the files saved under fixed names (settings, history, buddies, stored login).
/// Only regular files named as a writer names its temporary file go. Returns how many were removed.
int remove_stale_saves();

#endif
