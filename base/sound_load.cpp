/*
 * Owns the loaded samples: one chunk slot per set and effect, read by sound_sample and filled by
 * load_custom_sound. load_custom_sound frees each slot before reloading it from the custom folder,
 * then the voice's folder, then the default folder. free_sound_sets releases everything and leaves
 * every slot nullptr.
 */
#include <SDL_mixer.h>

#include <cstdio>
#include <cstring>

#include "base/sound.h"
#include "simulation/limits.h"
#include "simulation/paths.h"

// Room for "custom/<name>/<file>" with the longest bare name.
#define SOUND_PATH_SIZE (PATH_NAME_MAX * 2 + 64)

static Mix_Chunk* sound_sets[NUM_SOUND_SETS][NUM_SOUND_EFFECTS];

Mix_Chunk* sound_sample(int set, int effect)
{
    if (set < 0 || set >= NUM_SOUND_SETS || effect < 0 || effect >= NUM_SOUND_EFFECTS)
        return nullptr;
    return sound_sets[set][effect];
}

// The fighters with a female voice whatever their appearance says.
static int is_female_name(const char* name) { return strcmp(name, "varoro") == 0 || strcmp(name, "ukeko") == 0; }

static Mix_Chunk* load_sample(const char* folder, const char* file)
{
    char path[SOUND_PATH_SIZE];
    // A failed join loads nothing, and the caller moves on to its next folder.
    if (path_join_bare(path, sizeof path, folder, file) != 0)
        return nullptr;
    return Mix_LoadWAV(resolve_path(path));
}

int load_custom_sound(int set, const char* name, int voice)
{
    if (set < 0 || set >= NUM_SOUND_SETS || !name)
        return 2;
    if (sound_is_unavailable())
        return 1;
    const char* fallback = sound_folders[0];
    // A listed name overrides voice. Voice 0 or 1 picks its folder, and any other voice keeps the
    // default. Example: "ukeko" with voice 0 uses the female folder.
    if (is_female_name(name))
        fallback = sound_folders[1];
    else if (voice == 0 || voice == 1)
        fallback = sound_folders[voice];
    // A name from outside reaches a path only as a bare folder name under "custom".
    char custom[SOUND_PATH_SIZE];
    const int has_custom = path_join_bare(custom, sizeof custom, "custom", name) == 0;
    // Skips a second, identical attempt in the default folder when the fallback already is that
    // folder.
    const int fallback_is_default = strcmp(fallback, SOUND_FOLDER_DEFAULT) == 0;
    for (int i = 0; i < NUM_SOUND_EFFECTS; i++) {
        const char* file = sound_effect_table[i].file;
        // The old sample is freed first, so a file found nowhere leaves the slot empty instead of
        // keeping the previous load.
        Mix_FreeChunk(sound_sets[set][i]);
        Mix_Chunk* chunk = has_custom ? load_sample(custom, file) : nullptr;
        if (!chunk)
            chunk = load_sample(fallback, file);
        if (!chunk && !fallback_is_default)
            chunk = load_sample(SOUND_FOLDER_DEFAULT, file);
        if (!chunk)
            fprintf(stderr, "load_custom_sound: %s %s\n", file, Mix_GetError());
        sound_sets[set][i] = chunk;
    }
    // Missing samples still return 0.
    return 0;
}

void free_sound_sets()
{
    for (int s = 0; s < NUM_SOUND_SETS; s++) {
        for (int i = 0; i < NUM_SOUND_EFFECTS; i++) {
            Mix_FreeChunk(sound_sets[s][i]);
            sound_sets[s][i] = nullptr;
        }
    }
}
