#ifndef NET_REPLAY_CACHE_LOCAL_H
#define NET_REPLAY_CACHE_LOCAL_H

// Shared by the replay cache's files: the frame store and its bookkeeping.

#include <cstddef>

#include "net/replay_cache.h"
#include "simulation/world.h"

// The hands in the order the cache keeps them.
static const int cached_hands[2] = {BODY_R_HAND, BODY_L_HAND};

/// Frame `frame` for writing, emptied on its first write since the last clear; nullptr without a
/// cache or out of range.
ReplayCacheFrame* cache_frame_write(int frame);
/// Frame `frame` for writing only when something was stored in it since the last clear, else nullptr
/// (playback marks the blood flags of stored frames and nothing else).
ReplayCacheFrame* cache_frame_stored(int frame);
/// The newest used frame among 2..REPLAY_CACHE_FRAMES-1, -1 when none is.
int cache_newest_used();
/// The value of a named option through the fight hooks; 0 without them.
int cache_option(const char* name);
/// The playback speed set by replaycache_set_speed.
double cache_speed();

/// Starts the thread that empties `frames` frames of `frame_bytes` bytes at `block` (at most
/// REPLAY_CACHE_FRAMES) with `empty`, a stretch ahead of the newest frame written. Nothing when it
/// runs already or is switched off.
void cache_prefault_start(void* block, size_t frame_bytes, int frames, void (*empty)(void* frame));
/// Takes frame `frame` for its first write since a clear: 1 when the thread emptied it already,
/// 0 when the caller empties it (also without the thread). Waits while the thread empties it.
int cache_prefault_take(int frame);
/// Tells the thread frame `frame` was written for the first time since a clear; cheap.
void cache_prefault_written(int frame);
/// After a clear: the frames taken below `written_top` are the thread's to empty again, from the first.
void cache_prefault_cleared(int written_top);
/// Whether caches allocated from now on start the thread.
void cache_prefault_set_enabled(int enabled);
/// Frames at the block's start the thread has gone through since the last clear (emptied, or taken
/// before it came); 0 without the thread.
int cache_prefault_ready();
/// Stops and joins the thread; the block may be freed afterwards. Safe when none runs.
void cache_prefault_stop();

#endif
