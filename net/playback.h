#ifndef NET_PLAYBACK_H
#define NET_PLAYBACK_H

// How a replay plays: the replay folder, the playback speed and the speed
// saved over a pause, the fraction of a cached frame already shown, whether
// the finished fight plays from the replay cache, and the bruises fading
// while a fight runs. Main thread only.

// Speeds closer to 0 than this count as paused.
#define PLAYBACK_PAUSED_SPEED 0.001
// The replay folder, and the pattern its names are scanned with.
#define REPLAY_DIR "replay"
#define REPLAY_NAME_PATTERN "rpl"
// Bruise values fade by this factor each frame while the fight runs.
#define BRUISE_DECAY 0.99f
#define BRUISE_MIN 0.001f

double get_playback_speed();
void set_playback_speed(double speed);
/// The speed becomes the saved one (the speed before a pause).
void restore_playback_speed();
void set_saved_playback_speed(double speed);
double get_saved_playback_speed();
/// Non-zero while the finished fight plays from the replay cache (the cache keeps the flag).
int is_cache_playback();
void set_cache_playback(int on);
int get_cache_playback();
double get_playback_fraction();
void set_playback_fraction(double fraction);
/// Bruises fade (x BRUISE_DECAY) while option "bruise" is on and the fight is neither frozen nor ghosted.
void decay_bruises();

#endif
