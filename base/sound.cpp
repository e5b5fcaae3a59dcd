/*
 * Keeps the category switches, the effect table, the master volume and the audio switches, and
 * turns play requests into mixer calls. play_sound and play_sound_volume first require audio on,
 * valid arguments and an enabled category, while play_effect checks only the arguments. Each path
 * logs through the recorder when asked. start_sample then resolves the channel, sets its volume
 * and starts the loaded chunk, counting every accepted start in sample_starts until
 * clear_sound_start_counts zeroes them. Nothing here clears audio_unavailable, so after
 * sound_unavailable, sound_enable cannot turn audio back on.
 */
#include "base/sound.h"

#include <SDL_mixer.h>

#include <cstring>

#include "simulation/world.h"

// Row i has id i, and category_enabled indexes this table by an effect's category, so rows must
// stay in SoundCategoryId order.
SoundCategory sound_category_table[NUM_SOUND_CATEGORIES + 1] = {
    {0, "shout", 1},   {1, "dismember", 1}, {2, "fight_alert", 1}, {3, "freeze", 1}, {4, "game_over", 1},
    {5, "grading", 1}, {6, "grip", 1},      {7, "hit", 1},         {8, "impact", 1}, {9, "joint", 1},
    {10, "menu", 1},   {11, "none", 1},     {12, "pain", 1},       {13, "ready", 1}, {14, "select_player", 1},
    {15, "splash", 1}, {16, "swoosh", 1},   {17, "weapon", 1},     {-1, nullptr, 0},
};

// Row i is effect i. SoundEffectId, the trigger effects reached as SOUND_TRIGGER + n and the
// loaded sample slots all use this index, so inserting a row shifts every later effect.
const SoundEffect sound_effect_table[NUM_SOUND_EFFECTS] = {
    {0, SOUND_CAT_PAIN, "pain1.wav"},
    {1, SOUND_CAT_PAIN, "pain2.wav"},
    {2, SOUND_CAT_PAIN, "pain3.wav"},
    {3, SOUND_CAT_PAIN, "pain4.wav"},
    {4, SOUND_CAT_PAIN, "pain5.wav"},
    {5, SOUND_CAT_PAIN, "pain6.wav"},
    {6, SOUND_CAT_PAIN, "pain7.wav"},
    {7, SOUND_CAT_PAIN, "pain8.wav"},
    {8, SOUND_CAT_HIT, "body_hit_head1.wav"},
    {9, SOUND_CAT_HIT, "body_hit_head2.wav"},
    {10, SOUND_CAT_HIT, "body_hit_head3.wav"},
    {11, SOUND_CAT_HIT, "body_hit1.wav"},
    {12, SOUND_CAT_HIT, "body_hit2.wav"},
    {13, SOUND_CAT_HIT, "body_hit3.wav"},
    {14, SOUND_CAT_HIT, "body_hit4.wav"},
    {15, SOUND_CAT_HIT, "body_hit5.wav"},
    {16, SOUND_CAT_IMPACT, "body_impact_hard1.wav"},
    {17, SOUND_CAT_IMPACT, "body_impact_hard2.wav"},
    {18, SOUND_CAT_IMPACT, "body_impact_soft1.wav"},
    {19, SOUND_CAT_IMPACT, "body_impact_soft2.wav"},
    {20, SOUND_CAT_IMPACT, "body_impact_mini1.wav"},
    {21, SOUND_CAT_IMPACT, "body_impact_mini2.wav"},
    {22, SOUND_CAT_DISMEMBER, "dismember1.wav"},
    {23, SOUND_CAT_DISMEMBER, "dismember2.wav"},
    {24, SOUND_CAT_DISMEMBER, "dismember3.wav"},
    {25, SOUND_CAT_DISMEMBER, "dismember4.wav"},
    {26, SOUND_CAT_DISMEMBER, "dismember5.wav"},
    {27, SOUND_CAT_SWOOSH, "body_swoosh_hand.wav"},
    {28, SOUND_CAT_SWOOSH, "body_swoosh_feet.wav"},
    {29, SOUND_CAT_SWOOSH, "body_swoosh.wav"},
    {30, SOUND_CAT_NONE, "footstep.wav"},
    {31, SOUND_CAT_MENU, "menu_click.wav"},
    {32, SOUND_CAT_SELECT_PLAYER, "select_player.wav"},
    {33, SOUND_CAT_JOINT, "joint_hold.wav"},
    {34, SOUND_CAT_JOINT, "joint_over.wav"},
    {35, SOUND_CAT_JOINT, "joint_change.wav"},
    {36, SOUND_CAT_FIGHT_ALERT, "fight_alert.wav"},
    {37, SOUND_CAT_GAME_OVER, "win.wav"},
    {38, SOUND_CAT_GAME_OVER, "dq.wav"},
    {39, SOUND_CAT_GAME_OVER, "draw.wav"},
    {40, SOUND_CAT_SPLASH, "splash0.wav"},
    {41, SOUND_CAT_SPLASH, "splash1.wav"},
    {42, SOUND_CAT_SPLASH, "splash2.wav"},
    {43, SOUND_CAT_SPLASH, "splash3.wav"},
    {44, SOUND_CAT_SPLASH, "splash4.wav"},
    {45, SOUND_CAT_SPLASH, "splash5.wav"},
    {46, SOUND_CAT_SPLASH, "splash6.wav"},
    {47, SOUND_CAT_SPLASH, "splash7.wav"},
    {48, SOUND_CAT_SPLASH, "splash8.wav"},
    {49, SOUND_CAT_NONE, "slowdown.wav"},
    {50, SOUND_CAT_WEAPON, "weapon-hit.wav"},
    {51, SOUND_CAT_WEAPON, "weapon-clash.wav"},
    {52, SOUND_CAT_GRADING, "grading.wav"},
    {53, SOUND_CAT_READY, "ready.wav"},
    {54, SOUND_CAT_READY, "kiai.wav"},
    {55, SOUND_CAT_SHOUT, "shout.wav"},
    {56, SOUND_CAT_FREEZE, "freeze_enter.wav"},
    {57, SOUND_CAT_FREEZE, "freeze_exit.wav"},
    {58, SOUND_CAT_GRIP, "grip.wav"},
    {59, SOUND_CAT_DISMEMBER, "neck_fracture.wav"},
    {60, SOUND_CAT_GAME_OVER, "trigger.wav"},
    {61, SOUND_CAT_NONE, "trigger1.wav"},
    {62, SOUND_CAT_NONE, "trigger2.wav"},
    {63, SOUND_CAT_NONE, "trigger3.wav"},
    {64, SOUND_CAT_NONE, "trigger4.wav"},
    {65, SOUND_CAT_NONE, "trigger5.wav"},
    {66, SOUND_CAT_NONE, "trigger6.wav"},
    {67, SOUND_CAT_NONE, "trigger7.wav"},
};

const char* const sound_folders[2] = {SOUND_FOLDER_DEFAULT, SOUND_FOLDER_FEMALE};

// Kept while audio is off; get_sound_volume reports 0 then.
static int sound_volume = SOUND_MAX_VOLUME;
static int audio_on = 0;
static int audio_unavailable = 0;

// Example: -5 gives 0 and 200 gives 128.
static int clamp_volume(int v) { return v < 0 ? 0 : v > SOUND_MAX_VOLUME ? SOUND_MAX_VOLUME : v; }

// Channel -1 is allowed and means any free channel. Invalid arguments stop a request before it is
// logged.
static int sound_args_valid(int set, int channel, int effect)
{
    return set >= 0 && set < NUM_SOUND_SETS && channel >= -1 && channel < SOUND_CHANNELS && effect >= 0 &&
           effect < NUM_SOUND_EFFECTS;
}

static int category_enabled(int effect)
{
    const int cat = sound_effect_table[effect].category;
    // A category outside 0..17 counts as disabled instead of indexing past the table.
    return cat >= 0 && cat < NUM_SOUND_CATEGORIES && sound_category_table[cat].enabled;
}

// Samples the mixer was asked to start, per set and effect.
static int sample_starts[NUM_SOUND_SETS][NUM_SOUND_EFFECTS];

int sound_start_count(int set, int effect)
{
    // Only starts the mixer accepted are counted, so a sound skipped for volume 0, a busy channel
    // or a missing sample adds nothing.
    if (set < 0 || set >= NUM_SOUND_SETS || effect < 0 || effect >= NUM_SOUND_EFFECTS)
        return 0;
    return sample_starts[set][effect];
}

void clear_sound_start_counts() { memset(sample_starts, 0, sizeof sample_starts); }

// Starts the sample at `volume` unless a running sound must not be cut.
static void start_sample(int set, int channel, int effect, int interrupt, int volume, int loop)
{
    Mix_Chunk* chunk = sound_sample(set, effect);
    if (!chunk)
        return;
    if (channel == -1) {
        // Pick the free channel first so only that channel's volume changes.
        channel = Mix_GroupAvailable(-1);
        if (channel == -1)
            return;
    } else if (!interrupt && Mix_Playing(channel)) {
        // Without interrupt, a sound still playing on that channel wins, and the new one is
        // dropped rather than queued.
        return;
    }
    // The volume stays on that channel for later sounds until something sets it again.
    Mix_Volume(channel, volume);
    // A non-zero loop passes -1 to the mixer, so the sample repeats until the channel is halted.
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) != -1)
        sample_starts[set][effect]++;
}

static SoundRecorder sound_recorder = nullptr;

void set_sound_recorder(SoundRecorder recorder) { sound_recorder = recorder; }

// Takes the frame from get_match_frame at request time, so a sound is logged even when it then
// does not start.
static void record_sound(int set, int channel, int effect, int interrupt, float volume)
{
    if (sound_recorder)
        sound_recorder(get_match_frame(), set, channel, effect, interrupt, volume);
}

void play_effect(int set, int channel, int effect, int interrupt, int record)
{
    if (!sound_args_valid(set, channel, effect))
        return;
    // Logged before the volume check, always with scale 1.0.
    if (record)
        record_sound(set, channel, effect, interrupt, 1.0f);
    if (sound_volume == 0)
        return;
    start_sample(set, channel, effect, interrupt, sound_volume, 0);
}

void play_sound(int set, int channel, int effect, int interrupt, int record)
{
    if (!audio_on || !sound_args_valid(set, channel, effect) || !category_enabled(effect))
        return;
    play_effect(set, channel, effect, interrupt, record);
}

void play_sound_ex(int set, int channel, int effect, int interrupt, int extra, int record)
{
    (void)extra;
    play_sound(set, channel, effect, interrupt, record);
}

void play_sound_volume(int set, int channel, int effect, int interrupt, float volume_scale, int loop, int record)
{
    if (!audio_on || !sound_args_valid(set, channel, effect) || !category_enabled(effect))
        return;
    // volume_scale is logged rather than the resulting volume, so a replay applies the master
    // volume of its own time.
    if (record)
        record_sound(set, channel, effect, interrupt, volume_scale);
    // Example: scale 0.2 at 128 gives (int)25.6 = 25, and 1.5 gives 192, clamped to 128. A scale
    // of 0.005 gives 0, so the logged sound stays silent.
    const int volume = clamp_volume((int)(volume_scale * (float)sound_volume));
    if (volume == 0)
        return;
    start_sample(set, channel, effect, interrupt, volume, loop);
}

void set_sound_volume(int v)
{
    // A negative volume would only query the mixer and leave the channels as they were.
    sound_volume = clamp_volume(v);
    // Channel -1 sets all channels, replacing any per-channel volumes set before.
    if (audio_on)
        Mix_Volume(-1, sound_volume);
}

int get_sound_volume() { return audio_on ? sound_volume : 0; }

int get_sound_volume_setting() { return sound_volume; }

void sound_enable()
{
    if (!audio_unavailable)
        audio_on = 1;
}

void sound_disable() { audio_on = 0; }

void sound_unavailable()
{
    audio_unavailable = 1;
    audio_on = 0;
}

int sound_is_on() { return audio_on; }

int sound_is_unavailable() { return audio_unavailable; }

void set_channel_volume(int channel, int volume)
{
    // The master volume is not changed, and channel -1 is refused here.
    if (audio_on && channel >= 0 && channel < SOUND_CHANNELS)
        Mix_Volume(channel, clamp_volume(volume));
}

void scale_channel_volume(int channel, float factor)
{
    // Example: factor 0.5 at 128 gives 64, and factor 2 clamps to 128.
    set_channel_volume(channel, (int)((float)sound_volume * factor));
}
