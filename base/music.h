#ifndef BASE_MUSIC_H
#define BASE_MUSIC_H

// Background music: a playlist of the Ogg files in one user's folder
// "custom/<user>", played one at a time with a fade-in. When a track ends the
// mixer calls music_finished on its audio thread, where no mixer call is
// allowed: the hook only raises a flag, and music_poll on the main thread
// starts the next track by the playlist mode. Everything else is main thread
// only.

#define MUSIC_MAX_VOLUME 128
// Lengths of the user and file texts, terminator included.
#define MUSIC_TEXT_SIZE 256
// Fade-in of every track, in milliseconds.
#define MUSIC_FADE_IN_MS 2000

enum MusicMode { MUSIC_NORMAL = 0, MUSIC_RANDOM = 1, MUSIC_REPEAT = 2 };

/// Makes user's folder the playlist (falling back to "zuli", "vav", "varoro", "ukeko" in turn when it holds no
/// track) and plays its first track. Returns 0, or -1 when no folder holds a track.
int music_start(const char* user);
/// Makes user's folder the playlist and plays the track at the position when it holds any. Returns 0.
int music_play_user(const char* user);
/// Makes user's folder the playlist without playing. Returns the number of tracks.
int music_set_user(const char* user);
/// Rescans the playlist and plays the track at the position (wrapped into the list).
/// Returns 0 played, 1 no tracks, 2 audio off, 3 the file could not be loaded.
int music_play_current();
/// Stops the music playing and plays path once with the fade-in. Returns 0, 2 audio off, 3 not loadable
/// ("Unable to load music file <path>" on stderr; the previous music is stopped all the same) or refused
/// ("Refused music file <path>": not "custom/<relative path>", or a part that is empty, "." or "..").
int music_load_file(const char* path);
/// Plays the track at the position and moves on to the next one.
void music_next();
/// Plays the track before the one playing (the last one before the first) and moves the position after it.
void music_prev();
/// Plays the track at the position and picks a random next one other than it.
void music_random_next();
void music_pause();
void music_resume();
/// Halts and frees the music while audio is on.
void music_stop();
/// The mixer's music-finished hook. Safe on any thread: it only marks the track as ended.
void music_finished();
/// Starts the next track by the mode when the playing one has ended since the last call (main loop, each pass).
void music_poll();
/// Unhooks, halts and frees the music and the playlist (shutdown, before the audio device is closed).
void music_shutdown();

/// Stores the music volume: 0 for a negative v, else min(v, 128), and applies it while audio is on.
/// Returns min(v, 128).
int music_set_volume(int v);
/// Returns the stored music volume (40 at start).
int music_get_volume();
/// Returns 128.
int music_max_volume();
/// Stores the playlist mode (MusicMode; other values make ended tracks start nothing).
void music_set_mode(int mode);
/// Returns "normal", "random", "repeat", or "unknown" for any other mode.
const char* music_mode_name();

/// The path of the file playing; "" when none.
const char* music_get_file();
/// The playlist index of the track playing, -1 before the first.
int music_get_track_index();
/// The number of tracks in the playlist.
int music_track_count();
/// The name of track i, or "none" outside 0..count-1.
const char* music_track_name(int i);
/// The user whose folder is the playlist.
const char* music_get_user();

#endif
