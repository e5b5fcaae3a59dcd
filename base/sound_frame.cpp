/*
 * Turns each fighter's accumulated simulation values into event sounds once per match frame.
 * play_frame_sounds calls the pieces in a fixed order on fixed frame periods. Each piece compares
 * a value's growth since its last check with a threshold table through play_threshold_sound, then
 * stores the new baseline. pain_row, impact_row and splash_total are shared by both fighters, and
 * only pain_row and splash_total are reset, on match frame 1.
 */
#include <ode/ode.h>

#include "base/sound.h"
#include "simulation/blood.h"
#include "simulation/limits.h"
#include "simulation/vecmath.h"
#include "simulation/world.h"

// Rows run from the highest threshold down, so the first row exceeded is the strongest one
// reached.
const SoundThreshold impact_sounds[] = {
    {17, 50, 1, 1.0f}, {16, 20, 0, 1.0f}, {19, 10, 0, 1.0f}, {18, 5, 0, 0.2f},
    {21, 3, 0, 0.2f},  {20, 2, 0, 0.2f},  {-1, 0, 0, 0.0f},
};

const SoundThreshold pain_sounds[] = {
    {7, 100000, 0, 1.0f}, {6, 80000, 0, 1.0f}, {5, 50000, 0, 1.0f}, {4, 10000, 0, 1.0f}, {3, 3200, 0, 0.5f},
    {2, 2500, 0, 0.3f},   {1, 1200, 0, 0.3f},  {0, 800, 0, 0.3f},   {-1, 0, 0, 0.0f},
};

const SoundThreshold hit_sounds[] = {
    {15, 8000, 1, 1.0f}, {14, 4000, 1, 1.0f}, {13, 2000, 0, 1.0f},
    {12, 1000, 0, 1.0f}, {11, 500, 0, 0.5f},  {-1, 0, 0, 0.0f},
};

const SoundThreshold splash_sounds[] = {
    {48, 2500, 0, 0.5f}, {47, 2000, 0, 0.5f}, {46, 1600, 0, 0.4f}, {45, 1300, 0, 0.3f}, {44, 1000, 0, 0.2f},
    {43, 900, 0, 0.2f},  {42, 800, 0, 0.2f},  {41, 700, 0, 0.2f},  {40, 600, 0, 0.1f},  {-1, 0, 0, 0.0f},
};

// Limb speeds are summed over windows of three frames.
#define SWOOSH_WINDOW 3
// Seconds a window of summed speeds is divided by.
#define SWOOSH_WINDOW_SECONDS 0.018
#define SWOOSH_FEET_SPEED 2400.0
#define SWOOSH_HAND_SPEED 2000.0
#define PAIN_PERIOD 20
#define SPLASH_PERIOD 4
// The first splash of a fight counts a little louder.
#define SPLASH_FIRST_BONUS 100.0

// The swoosh sums in Player::limb_speed: left foot, right foot, left hand, right hand.
static const int swoosh_bodies[4] = {BODY_L_FOOT, BODY_R_FOOT, BODY_L_HAND, BODY_R_HAND};

// Remembered rows, shared by both fighters.
static int pain_row = -1;
static int impact_row = 0;
static double splash_total = 0.0;

int play_threshold_sound(int set, int channel, int* remembered, float value, const SoundThreshold* table, int loop,
                         int record)
{
    // Written negated so that a NaN value plays nothing, like any value below 1.
    if (!table || !(value >= 1.0f))
        return -1;
    for (int row = 0; table[row].effect != -1; row++) {
        if (!(value > table[row].threshold))
            continue;
        // Example on pain_sounds with 1500: row 6 (over 1200) is the first exceeded and plays
        // effect 1 at scale 0.3. If row 6 is remembered, -1 is returned without trying lower rows,
        // so one row never plays twice running.
        if (remembered && *remembered == row)
            return -1;
        play_sound_volume(set, channel, table[row].effect, table[row].interrupt, table[row].volume, loop, record);
        if (remembered)
            *remembered = row;
        return row;
    }
    return -1;
}

static Player* sounding_player(int player)
{
    if (player != 0 && player != 1)
        return nullptr;
    return player_get(player);
}

int play_pain_sound(int player, int channel, int frame)
{
    Player* p = sounding_player(player);
    if (!p)
        return -1;
    if (frame == 1)
        pain_row = -1;
    // pain_injury_prev moves only on these every-20th frames, so injury gathers over 20 frames.
    // Both fighters share pain_row.
    if (frame % PAIN_PERIOD != 0)
        return -1;
    const int row =
        play_threshold_sound(p->player_index, channel, &pain_row, p->injury - p->pain_injury_prev, pain_sounds, 0, 1);
    p->pain_injury_prev = p->injury;
    return row;
}

int play_hit_sound(int player, int channel, int frame)
{
    (void)frame;
    Player* p = sounding_player(player);
    if (!p)
        return -1;
    const float grown = p->injury - p->hit_injury_prev;
    // The baseline moves on every call, and play_frame_sounds calls this every third frame.
    p->hit_injury_prev = p->injury;
    return play_threshold_sound(p->player_index, channel, nullptr, grown, hit_sounds, 0, 1);
}

int play_impact_sound(int player, int channel, int frame)
{
    Player* p = sounding_player(player);
    if (!p || frame % 2 != 0)
        return -1;
    // impact_row starts at 0, so until another row has played, a value over 50 plays nothing.
    const int row = play_threshold_sound(p->player_index, channel, &impact_row,
                                         (p->ground_speed - p->ground_speed_prev) / 2.0f, impact_sounds, 0, 1);
    p->ground_speed_prev = p->ground_speed;
    // Zeroed after each check, so ground_speed sums only since the last one.
    p->ground_speed = 0.0f;
    return row;
}

int play_head_hit_sound_ch(int player, int channel, int frame)
{
    (void)frame;
    Player* p = sounding_player(player);
    if (!p)
        return -1;
    const float grown = p->head_force - p->head_force_prev;
    p->head_force_prev = p->head_force;
    int effect = -1;
    int interrupt = 1;
    // Example: growth 40 plays effect 9. Only the lightest sound, over 5, leaves a running sound
    // alone.
    if (grown > 100.0f) {
        effect = SOUND_HIT_HEAD3;
    } else if (grown > 30.0f) {
        effect = SOUND_HIT_HEAD2;
    } else if (grown > 5.0f) {
        effect = SOUND_HIT_HEAD1;
        interrupt = 0;
    }
    if (effect != -1)
        play_sound(p->player_index, channel, effect, interrupt, 1);
    return effect;
}

static double body_speed(const Player* p, int body)
{
    const dBodyID b = p->bodies[body];
    return b ? vec3_len(dBodyGetLinearVel(b)) : 0.0;
}

int play_swoosh_sound(int player, int channel, int frame)
{
    Player* p = sounding_player(player);
    if (!p)
        return -1;
    for (int k = 0; k < 4; k++)
        p->limb_speed[k] += body_speed(p, swoosh_bodies[k]);
    if (frame % SWOOSH_WINDOW != 0)
        return -1;
    double d[4];
    for (int k = 0; k < 4; k++) {
        // This is the change between this window's sum and the last, not a speed itself. Example:
        // a foot sum rising from 30 to 80 gives 50 / 0.018, about 2778, which is over 2400.
        d[k] = (p->limb_speed[k] - p->limb_speed_last[k]) / SWOOSH_WINDOW_SECONDS;
        p->limb_speed_last[k] = p->limb_speed[k];
        p->limb_speed[k] = 0.0;
    }
    int effect = -1;
    if (d[0] > SWOOSH_FEET_SPEED || d[1] > SWOOSH_FEET_SPEED)
        effect = SOUND_SWOOSH_FEET;
    // Checked after the feet, so hands win when both cross their limits.
    if (d[2] > SWOOSH_HAND_SPEED || d[3] > SWOOSH_HAND_SPEED)
        effect = SOUND_SWOOSH_HAND;
    if (effect != -1)
        play_sound_ex(p->player_index, channel, effect, 1, 0, 1);
    return effect;
}

int play_splash_sound(int frame)
{
    if (frame == 1) {
        splash_total = 0.0;
        set_impact_total(0.0);
        return -1;
    }
    if (frame % SPLASH_PERIOD != 0)
        return -1;
    const double landed = get_impact_total();
    double v = landed - splash_total;
    // Applies whenever the last check saw nothing landed and more than 10 lands now. Example: 0
    // before and 650 now give 750, which plays row 7, effect 41, at scale 0.2.
    if (splash_total == 0.0 && landed > 10.0)
        v += SPLASH_FIRST_BONUS;
    const int row = play_threshold_sound(0, 6, nullptr, (float)v, splash_sounds, 0, 1);
    splash_total = landed;
    // Zeroed each check, so landed counts only drops since then, and v compares consecutive
    // periods.
    set_impact_total(0.0);
    return row;
}

static int sounding_fighters(const GameState* gs)
{
    const int n = gs->num_players;
    return n < 0 ? 0 : n > NUM_FIGHTERS ? NUM_FIGHTERS : n;
}

void play_frame_sounds(GameState* gs)
{
    if (!gs || gs->ghost_mode != 0)
        return;
    const int f = gs->match_frame;
    const int n = sounding_fighters(gs);
    play_dismember_sounds(gs);
    for (int i = 0; i < n; i++) {
        // Pain is tried only when no swoosh played, and both use channel 2 + i.
        if (play_swoosh_sound(i, 2 + i, f) == -1)
            play_pain_sound(i, 2 + i, f);
        if (f % 3 != 0)
            continue;
        if (play_hit_sound(i, i, f) != -1)
            continue;
        // Hits use channel i and impacts channel 0 for both fighters. play_impact_sound also needs
        // an even frame, so impacts sound only on multiples of 6.
        play_impact_sound(i, 0, f);
    }
    if (f % 3 == 0) {
        // Both head hits share channel 4; fighter 1's goes first.
        const int second = n > 1 ? play_head_hit_sound_ch(1, 4, f) : -1;
        // Fighter 0 is checked only when fighter 1 played nothing; otherwise fighter 0's head
        // force growth carries over to the next check.
        if (second == -1 && n > 0)
            play_head_hit_sound_ch(0, 4, f);
    }
    play_splash_sound(f);
}

void play_logged_sound(int set, int channel, int effect, int interrupt, float volume)
{
    // record 0 keeps a replayed sound from being logged again, while the audio and category checks
    // still apply.
    play_sound_volume(set, channel, effect, interrupt, volume, 0, 0);
}
