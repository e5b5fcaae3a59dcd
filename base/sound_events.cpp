/*
 * Maps game events to play_sound calls with a fixed set, channel and interrupt. Interface and
 * announcer sounds use set 2 on channels 6 and 7 and are not logged. Grip, break and match-end
 * sounds use a fighter's set and are logged for replays.
 */
#include <SDL_mixer.h>

#include "base/sound.h"
#include "simulation/limits.h"
#include "simulation/world.h"

// Trigger sounds 1..7 are the effects after "trigger.wav".
#define TRIGGER_SOUNDS 7
// A break sound is one of five variations picked by the frame.
#define BREAK_VARIATIONS 5

void play_trigger_sound(int n)
{
    if (n < 1 || n > TRIGGER_SOUNDS)
        return;
    // n = 1 plays effect 61, and n = 7 plays effect 67.
    play_sound(SOUND_SET_OWN, 7, SOUND_TRIGGER + n, 1, 0);
}

void play_fight_alert_sound() { play_sound(SOUND_SET_OWN, 7, SOUND_FIGHT_ALERT, 1, 0); }

void play_ready_sound() { play_sound(SOUND_SET_OWN, 7, SOUND_READY, 1, 0); }

void play_shout_sound() { play_sound(SOUND_SET_OWN, 7, SOUND_SHOUT, 1, 0); }

void play_freeze_enter_sound() { play_sound(SOUND_SET_OWN, 7, SOUND_FREEZE_ENTER, 1, 0); }

void play_freeze_exit_sound() { play_sound(SOUND_SET_OWN, 7, SOUND_FREEZE_EXIT, 1, 0); }

void play_grip_sound(int player)
{
    if (player != 0 && player != 1)
        return;
    // The fighter index is both set and channel: fighter 1 plays set 1 on channel 1.
    play_sound(player, player, SOUND_GRIP, 1, 1);
}

void play_joint_change_sound() { play_sound(SOUND_SET_OWN, 6, SOUND_JOINT_CHANGE, 1, 0); }

void play_joint_hold_sound() { play_sound(SOUND_SET_OWN, 7, SOUND_JOINT_HOLD, 1, 0); }

void play_kiai_sounds()
{
    const Mix_Chunk* kiai0 = sound_sample(0, SOUND_KIAI);
    const Mix_Chunk* kiai1 = sound_sample(1, SOUND_KIAI);
    play_sound(0, 2, SOUND_KIAI, 1, 0);
    // Two fighters with the same voice shout once; with a sample missing the
    // lengths cannot be compared, so the other fighter shouts alone.
    if (kiai1 && (!kiai0 || kiai0->alen != kiai1->alen))
        play_sound(1, 3, SOUND_KIAI, 1, 0);
}

static int sounding_fighters(const GameState* gs)
{
    const int n = gs->num_players;
    // Clamps num_players to 0..NUM_FIGHTERS so the loop never asks for a fighter past the limit.
    return n < 0 ? 0 : n > NUM_FIGHTERS ? NUM_FIGHTERS : n;
}

void play_break_sound(GameState* gs, int player)
{
    Player* p = player_get(player);
    if (!gs || !p || p->sound_played == p->broken_count)
        return;
    // Example: sound_pending 22 at match frame 13 plays effect 22 + 3 = 25. sound_played moves
    // even when nothing plays, so a muted break is not sounded later.
    play_sound(p->player_index, 6, p->sound_pending + gs->match_frame % BREAK_VARIATIONS, 1, 1);
    p->sound_played = p->broken_count;
}

void play_dismember_sounds(GameState* gs)
{
    if (!gs)
        return;
    for (int i = 0; i < sounding_fighters(gs); i++)
        play_break_sound(gs, i);
}

void play_match_end_sounds(const GameState* gs)
{
    if (!gs)
        return;
    // Any non-zero winners[0] counts as fighter 1.
    const int winner = gs->winners[0] == 0 ? 0 : 1;
    const int other = 1 - winner;
    switch (gs->result_kind) {
    case 0:
        play_sound(winner, 7, SOUND_WIN, 1, 1);
        break;
    case 1:
        // A draw sounds in both sets, on channels 0 and 1, so neither cuts the other.
        play_sound(1, 0, SOUND_DRAW, 1, 1);
        play_sound(0, 1, SOUND_DRAW, 1, 1);
        break;
    case 2:
        // The disqualification sound plays in the other fighter's set, not the winner's.
        play_sound(other, 7, SOUND_DQ, 1, 1);
        break;
    case 3:
        play_sound(winner, 7, SOUND_TRIGGER, 1, 1);
        play_sound(other, 7, SOUND_TRIGGER, 1, 1);
        break;
    default:
        break;
    }
}
