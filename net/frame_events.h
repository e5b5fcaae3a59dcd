#ifndef NET_FRAME_EVENTS_H
#define NET_FRAME_EVENTS_H

// The per-frame sound and speech logs of replays: what was played and said
// in each match frame 0..REPLAY_CACHE_FRAMES-1, so that a fight shown from the
// replay cache sounds and speaks as it did. Until the logs are allocated
// nothing is kept, so the simulation may call these unconditionally. Main
// thread only.
//
// This file is linked by the headless simulation, so it never touches the
// audio library: playback goes through the player function the application
// installs.

// Sound events one frame keeps; further sounds of that frame are dropped.
#define FRAME_SOUND_SLOTS 64
// Bytes of one fighter's logged speech, terminator included.
#define FRAME_SPEECH_SIZE 32
// Seconds a replayed speech text stays above its fighter.
#define FRAME_SPEECH_SECONDS 5

// One played sound as play_sound_volume takes it again.
typedef void (*FrameSoundPlayer)(int set, int channel, int effect, int interrupt, float volume);

/// Allocates the sound log (REPLAY_CACHE_FRAMES frames of FRAME_SOUND_SLOTS slots, all empty).
/// Returns 0, also when it already exists; 1 when memory ran out (nothing is kept then).
int frame_sounds_alloc();
/// Frees the sound log; afterwards nothing is kept. Safe to call when none is allocated.
void frame_sounds_free();
/// Clears every logged sound (each fight start). Nothing while no log is allocated.
void frame_sounds_clear();
/// Logs one played sound for match frame `frame` in the first free slot. Nothing while no log is
/// allocated, for a frame outside 0..REPLAY_CACHE_FRAMES-1 or when the frame's slots are full.
void frame_sounds_add(int frame, int set, int channel, int effect, int interrupt, float volume);
/// Plays the sounds logged for frame `frame` in slot order through the installed player; the log is
/// kept. Nothing without a player, without a log or for a frame out of range.
void frame_sounds_play(int frame);
/// Installs the function that frame_sounds_play calls for each logged sound; nullptr removes it.
void frame_sounds_set_player(FrameSoundPlayer player);

/// Allocates the speech log (REPLAY_CACHE_FRAMES frames of two empty texts). Returns 0, also when it
/// already exists; 1 when memory ran out (nothing is kept then).
int frame_speech_alloc();
/// Frees the speech log; afterwards nothing is kept. Safe to call when none is allocated.
void frame_speech_free();
/// Clears the speech log (each fight start). Nothing while no log is allocated.
void frame_speech_clear();
/// Logs the emote text of each fighter (0 and 1) that was set in match frame `frame`. Nothing while no
/// log is allocated or for a frame out of range.
void frame_speech_store(int frame);
/// Shows each text logged in frame `frame` above its fighter for FRAME_SPEECH_SECONDS. Nothing while
/// no log is allocated or for a frame out of range.
void frame_speech_play(int frame);
/// The text fighter `fighter` (0 or 1) said in frame `frame`, "" when none; nullptr without a log or
/// for indices out of range.
const char* frame_speech_get(int frame, int fighter);

#endif
