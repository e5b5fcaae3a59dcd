/*
 * Keeps the playback speed, the speed saved over a pause and the shown fraction of a cached frame
 * as file statics. It forwards the cache-playback flag to the replay cache and fades the fighters'
 * bruises once per call.
 */
#include "net/playback.h"

#include "base/options.h"
#include "net/replay_cache.h"
#include "simulation/world.h"

static double playback_speed = 0.0;
static double saved_playback_speed = 0.0;
static double playback_fraction = 0.0;

double get_playback_speed() { return playback_speed; }
void set_playback_speed(double speed) { playback_speed = speed; }
void restore_playback_speed() { playback_speed = saved_playback_speed; }
void set_saved_playback_speed(double speed) { saved_playback_speed = speed; }
double get_saved_playback_speed() { return saved_playback_speed; }
double get_playback_fraction() { return playback_fraction; }
void set_playback_fraction(double fraction) { playback_fraction = fraction; }

// The cache keeps the flag, so the frame step and the replays window see the same one.
int is_cache_playback() { return replaycache_get_playback(); }
// Reads the same cache flag as is_cache_playback.
int get_cache_playback() { return replaycache_get_playback(); }

void set_cache_playback(int on) { replaycache_set_playback(on); }

void decay_bruises()
{
    const GameState* gs = get_game_state();
    // No fading while the bruise option is off, the game is paused or ghost mode is on.
    if (!option_value(OPT_BRUISE) || gs->game_paused != 0 || gs->ghost_mode != 0)
        return;
    // Bounded by both num_players and NUM_FIGHTERS, so a larger player count never reaches past
    // the fighters.
    for (int i = 0; i < gs->num_players && i < NUM_FIGHTERS; i++) {
        Player* p = player_get(i);
        // Values at or below BRUISE_MIN stay as they are; 1.0 becomes 0.99, then 0.9801.
        for (int b = 0; b < NUM_BODIES; b++)
            if (p->bruise[b] > BRUISE_MIN)
                p->bruise[b] *= BRUISE_DECAY;
    }
}
