/*
 * Routes each fight event to the subsystem that keeps it. The replay cache, frame speech and
 * sounds, trails, hair and received looks are handled directly here, and any other kind goes to
 * the receiver installed with set_window_fight_events. fight_event_headless answers 1 for exactly
 * the kinds that apply_fight_event handles itself, so the two switches must name the same kinds.
 */
#include "net/fight_events_apply.h"

#include "custom/custom_store.h"
#include "custom/hair.h"
#include "custom/trails.h"
#include "net/frame_events.h"
#include "net/replay_cache.h"
#include "simulation/fight_events.h"
#include "simulation/world.h"

// The window side's receiver; while it is null, kinds not handled here are dropped.
static void (*window_side)(const FightEvent* ev);

void set_window_fight_events(void (*apply)(const FightEvent* ev)) { window_side = apply; }

int fight_event_headless(int kind)
{
    switch (kind) {
    case FIGHT_EVENT_REPLAY_CACHE_CLEAR:
    case FIGHT_EVENT_REPLAY_CACHE_STORE_FRAME:
    case FIGHT_EVENT_REPLAY_CACHE_STORE_JOINTS:
    case FIGHT_EVENT_REPLAY_CACHE_STORE_STATE:
    case FIGHT_EVENT_REPLAY_CACHE_ADD_EVENT:
    case FIGHT_EVENT_REPLAY_CACHE_ADD_HIT:
    case FIGHT_EVENT_REPLAY_CACHE_STORE_BLOOD:
    case FIGHT_EVENT_FRAME_EVENTS_CLEAR:
    case FIGHT_EVENT_FRAME_SPEECH_STORE:
    case FIGHT_EVENT_TRAILS_RESET:
    case FIGHT_EVENT_TRAILS_UPDATE:
    case FIGHT_EVENT_HAIR_RELOAD_ALL:
    case FIGHT_EVENT_COMMIT_RECEIVED_CUSTOMS:
        return 1;
    default:
        return 0;
    }
}

void apply_fight_event(const FightEvent* ev)
{
    if (!ev)
        return;
    switch (ev->kind) {
    case FIGHT_EVENT_REPLAY_CACHE_CLEAR:
        replaycache_clear();
        break;
    case FIGHT_EVENT_REPLAY_CACHE_STORE_FRAME:
        replaycache_store_frame(ev->arg[0]);
        break;
    case FIGHT_EVENT_REPLAY_CACHE_STORE_JOINTS:
        replaycache_store_joints(ev->arg[0]);
        break;
    case FIGHT_EVENT_REPLAY_CACHE_STORE_STATE:
        // The event carries no state, so the live game state at the moment of applying is what
        // gets stored.
        replaycache_store_state(get_game_state());
        break;
    case FIGHT_EVENT_REPLAY_CACHE_ADD_EVENT:
        replaycache_add_event(ev->arg[0], ev->arg[1]);
        break;
    case FIGHT_EVENT_REPLAY_CACHE_ADD_HIT:
        replaycache_add_hit(ev->arg[0], ev->arg[1], ev->arg[2], ev->value[0], ev->value[1]);
        break;
    case FIGHT_EVENT_REPLAY_CACHE_STORE_BLOOD:
        replaycache_store_blood(ev->arg[0], ev->shape, ev->arg[1]);
        break;
    // A single clear event empties both frame speech and frame sounds.
    case FIGHT_EVENT_FRAME_EVENTS_CLEAR:
        frame_speech_clear();
        frame_sounds_clear();
        break;
    case FIGHT_EVENT_FRAME_SPEECH_STORE:
        frame_speech_store(ev->arg[0]);
        break;
    case FIGHT_EVENT_TRAILS_RESET:
        reset_trails();
        break;
    case FIGHT_EVENT_TRAILS_UPDATE:
        update_trails();
        break;
    case FIGHT_EVENT_HAIR_RELOAD_ALL:
        reload_all_hair();
        break;
    case FIGHT_EVENT_COMMIT_RECEIVED_CUSTOMS:
        commit_received_customs(ev->arg[0]);
        break;
    // Every kind not listed above reaches this branch.
    default:
        if (window_side)
            window_side(ev);
        break;
    }
}
