#ifndef SHELL_SOUND_H
#define SHELL_SOUND_H

// Sound effect switches and volume. The player can switch each category of
// effects off; "default.cfg" stores the switches under the category names.

#define NUM_SOUND_CATEGORIES 18
// The mixer's full volume.
#define SOUND_MAX_VOLUME 128

struct SoundCategory {
    int id;
    const char* name;
    int enabled;
};

// NUM_SOUND_CATEGORIES rows, then the end row {-1, nullptr, 0}.
extern SoundCategory sound_category_table[NUM_SOUND_CATEGORIES + 1];

/// Stores the master volume (and applies it to the channels while audio is on).
void set_sound_volume(int v);
/// Returns the master volume while audio is on, else 0.
int get_sound_volume();
/// Returns the stored master volume whether or not audio is on: the player's setting.
int get_sound_volume_setting();
/// Turns audio on unless the device is unavailable.
void sound_enable();
/// Turns audio off.
void sound_disable();
/// Marks the audio device unavailable and turns audio off for the rest of the run.
void sound_unavailable();
/// Returns 1 while audio is on, else 0.
int sound_is_on();

#endif
