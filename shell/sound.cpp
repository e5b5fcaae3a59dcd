/*
 * Keeps the sound category table and three statics: the stored volume, whether audio is on, and
 * whether the device is unavailable. sound_unavailable sets a flag that nothing here clears, so
 * sound_enable does nothing afterwards.
 */
#include "shell/sound.h"

// Each row's id equals its index and every category starts enabled; the {-1, nullptr, 0} row ends
// a walk over the table.
SoundCategory sound_category_table[NUM_SOUND_CATEGORIES + 1] = {
    {0, "shout", 1},   {1, "dismember", 1},      {2, "fight_alert", 1}, {3, "freeze", 1},
    {4, "game_over", 1}, {5, "grading", 1},      {6, "grip", 1},        {7, "hit", 1},
    {8, "impact", 1},  {9, "joint", 1},          {10, "menu", 1},       {11, "none", 1},
    {12, "pain", 1},   {13, "ready", 1},         {14, "select_player", 1}, {15, "splash", 1},
    {16, "swoosh", 1}, {17, "weapon", 1},        {-1, nullptr, 0},
};

static int sound_volume = SOUND_MAX_VOLUME;
static int audio_on = 0;
static int audio_unavailable = 0;

void set_sound_volume(int v)
{
    // The channels get the volume once the mixer back-end is built in; the
    // stored value is what the settings keep.
    sound_volume = v;
}

int get_sound_volume()
{
    return audio_on ? sound_volume : 0;
}

int get_sound_volume_setting()
{
    return sound_volume;
}

void sound_enable()
{
    if (!audio_unavailable)
        audio_on = 1;
}

void sound_disable()
{
    audio_on = 0;
}

void sound_unavailable()
{
    audio_unavailable = 1;
    audio_on = 0;
}

int sound_is_on()
{
    return audio_on;
}
