/*
 * Keeps the music volume in one static, clamped to 0..MUSIC_MAX_VOLUME whenever it is stored.
 */
#include "shell/music.h"

static int music_volume = 40;

int music_set_volume(int v)
{
    int capped = v < MUSIC_MAX_VOLUME ? v : MUSIC_MAX_VOLUME;
    music_volume = v < 0 ? 0 : capped;
    return capped;
}

int music_get_volume()
{
    return music_volume;
}

int music_max_volume()
{
    return MUSIC_MAX_VOLUME;
}
