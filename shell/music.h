#ifndef SHELL_MUSIC_H
#define SHELL_MUSIC_H

// The music volume, kept in "default.cfg".

#define MUSIC_MAX_VOLUME 128

/// Stores the music volume: 0 for a negative v, else min(v, 128). Returns min(v, 128).
int music_set_volume(int v);
/// Returns the stored music volume (40 at start).
int music_get_volume();
/// Returns 128.
int music_max_volume();

#endif
