#ifndef NET_REPLAY_CACHE_H
#define NET_REPLAY_CACHE_H

// The replay snapshot cache: per match frame, the world state and the events
// that replay playback needs to show a fight again. Until a cache is
// allocated every store is dropped, so the simulation may call these
// unconditionally. Main thread only.

struct GameState;

/// Adds an event value (with the blood pool's present impact total) to cache frame `frame`.
/// Does nothing while no cache is allocated.
void replaycache_add_event(int frame, int value);
/// Adds `damage` to the hit value of a fighter's (0 or 1) part in cache frame `frame` and stores
/// `impact` with it. Does nothing without a cache, above the last cache frame or for other players.
void replaycache_add_hit(int frame, int player, int part, float damage, float impact);
/// Zeroes the whole cache and marks every frame's fighter entries empty (each fight start).
/// Does nothing while no cache is allocated.
void replaycache_clear();
/// Stores the present world state as cache frame `frame`; frames past the cache and a missing
/// cache are ignored.
void replaycache_store_frame(int frame);
/// Stores both fighters' joints in cache frame `frame`; ignored as replaycache_store_frame.
void replaycache_store_joints(int frame);
/// Stores the match words of the current frame (result, end frame, per-fighter words).
/// Does nothing while no cache is allocated or for a null state.
void replaycache_store_state(const GameState* state);
/// 1 when the option "replaycache" is on and frame 0 is cached, else 0 (always 0 without a cache).
int replaycache_ready();
/// Stores the 16-float stain shape of landed drop `drop` in cache frame `frame`.
/// Does nothing while no cache is allocated or for a null shape.
void replaycache_store_blood(int frame, const float stain[16], int drop);

#endif
