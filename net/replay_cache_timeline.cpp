#include <cmath>

#include "custom/hair.h"
#include "custom/trails.h"
#include "net/frame_events.h"
#include "net/replay_cache_local.h"
#include "simulation/match_end.h"
#include "simulation/world.h"

// The timeline of cache playback: the game state's match frame and a
// sub-frame position, moved by the playback speed once per displayed frame.

// Speeds closer to 0 than this count as paused.
#define PAUSED_SPEED 0.001

static int playback_ended()
{
    const GameState* gs = get_game_state();
    if (get_client_state()->game_type != 1)
        FIGHT_HOOK(script_leave_game);
    if (gs->gameover_timelimit != -1)
        fight_event_push_args(FIGHT_EVENT_RESTART_REPLAY);
    return 1;
}

// Plays what the present frame logged, moves `steps` frames and takes over
// the result the new frame holds.
static int cache_advance(int steps, double speed, double fraction)
{
    GameState* gs = get_game_state();
    frame_speech_play(gs->match_frame);
    frame_sounds_play(gs->match_frame);
    update_trails();
    gs->match_frame += steps;
    if (gs->match_frame < 0 && speed < 0.0) {
        // Backwards past the start: on from the end.
        gs->match_frame = replaycache_last_frame();
        replaycache_blend_back(gs->match_frame, fraction);
        reload_all_hair();
    }
    int result = 0;
    if (get_client_state()->game_type == 1) {
        if (!gs->match_over && mp_apply_result() && gs->match_over)
            result = 2;
    } else if (replaycache_ready()) {
        replaycache_load_state(gs);
        if (gs->match_over)
            result = 2;
    }
    if (!replaycache_has_frame(gs->match_frame)) {
        // A step past the end stops on the last frame: shown, queried and rewound from like any other.
        const int last = replaycache_last_frame();
        if (gs->match_frame > last)
            gs->match_frame = last;
        return playback_ended();
    }
    return result;
}

int replaycache_step_playback(double speed, double* fraction)
{
    if (!fraction || !replaycache_ready())
        return 1;
    if (!std::isfinite(speed))
        speed = 0.0;
    if (!std::isfinite(*fraction))
        *fraction = 0.0;
    replaycache_set_speed(speed);
    const int frame = get_game_state()->match_frame;
    double f = *fraction;
    if (speed > -PAUSED_SPEED && speed < PAUSED_SPEED) {
        replaycache_blend_forward(frame, f);
        return 0;
    }
    if (speed > 0.0 && frame + f >= replaycache_last_frame())
        return playback_ended();
    double whole = speed > 0.0 ? std::ceil(speed) : std::floor(speed);
    if (whole > REPLAY_CACHE_FRAMES)
        whole = REPLAY_CACHE_FRAMES;
    if (whole < -REPLAY_CACHE_FRAMES)
        whole = -REPLAY_CACHE_FRAMES;
    const int steps = (int)whole;
    int result = 0;
    if (speed > 0.0 && speed < 1.0) {
        replaycache_blend_forward(frame, f);
        f += speed;
        if (f > steps) {
            f -= steps;
            result = cache_advance(steps, speed, f);
        }
    } else if (speed < 0.0 && speed > -1.0) {
        replaycache_blend_back(frame, f);
        f += speed;
        if (f < steps) {
            f -= steps;
            result = cache_advance(steps, speed, f);
        }
    } else {
        if (speed > 0.0)
            replaycache_blend_forward(frame, f);
        else
            replaycache_blend_back(frame, f);
        result = cache_advance(steps, speed, f);
    }
    *fraction = f;
    return result;
}
