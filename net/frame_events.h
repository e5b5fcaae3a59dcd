#ifndef NET_FRAME_EVENTS_H
#define NET_FRAME_EVENTS_H

// The per-frame sound and speech stores of replays: what was played and said
// in each match frame, so that replay playback can play it again. Until the
// stores are allocated nothing is kept, so the simulation may call these
// unconditionally. Main thread only.

/// Clears every stored sound event (each fight start). Nothing while no store is allocated.
void frame_sounds_clear();
/// Clears the per-frame speech store (each fight start). Nothing while no store is allocated.
void frame_speech_clear();
/// Stores each fighter's present speech text in frame `frame` when the text belongs to that frame.
/// Nothing while no store is allocated.
void frame_speech_store(int frame);

#endif
